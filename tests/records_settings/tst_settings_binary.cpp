// The bureau edition's first run in the real program: the welcome window,
// the bureau unit window opened before the record list, its checks, the
// code picker and the save; the next start shows the unit, and changing the
// unit ends the program. The grassroots edition never opens the window.
#include "ProgramRun.h"

#include "db/Connection.h"
#include "db/Recordset.h"

using settingstest::ProgramRun;

namespace {

QString tab(const QStringList& fields)
{
    return fields.join(QLatin1Char('\t'));
}

} // namespace

class TestSettingsBinary : public QObject {
    Q_OBJECT

private slots:
    void bureauFirstRunThroughTheUnitWindow()
    {
        ProgramRun program(QStringLiteral(QUENBY_OSTREL_EXE), QStringLiteral(CORV_SEED_DB));
        QString first, firstCaption, second;
        {
            db::Connection conn;
            conn.Open(program.file(QStringLiteral("ExpertKemb.mdb")));
            QCOMPARE(conn.scalar(QStringLiteral("select count(*) from TS_DeptInfo")).toInt(), 0);
            db::Recordset rs;
            rs.Open(QStringLiteral("select DmCod, dmcpt from RZQ94 where dmcpt <> '' and DmAttr = 1 order by DmCod limit 2"), conn);
            first = rs.value(0).toString();
            firstCaption = rs.value(1).toString();
            rs.MoveNext();
            second = rs.value(0).toString();
        }

        const QString w = QStringLiteral("frmUserUnitSet/");
        int exitCode = -1;
        QVERIFY(program.run(
            {"No", "OK", "OK", "OK", "Yes"},
            {tab({"click", "frmWelCome/cmdEnter"}),
             tab({"check", w + "cmdOK", "text", "保存(&S)"}),
             tab({"focus", w + "txtDeptName"}),
             tab({"click", w + "cmdExit"}),                       // the start-up question: No
             tab({"check", w + "cmdExit", "text", "放弃(&C)"}),
             tab({"click", w + "cmdOK"}),                         // no unit yet
             tab({"dblclick", w + "txtDeptName"}),
             tab({"pick", "fmGrpCod/tvGrpCod", first}),
             tab({"click", "fmGrpCod/cmdOK"}),
             tab({"check", w + "txtDeptName", "text", firstCaption}),
             tab({"focus", w + "txtDeptName"}),
             tab({"set", w + "txtDeptAddr", "某路1号"}),
             tab({"type", w + "txtPostNo", "1000a8"}),
             tab({"click", w + "cmdOK"}),                         // five digits
             tab({"type", w + "txtPostNo", "0"}),
             tab({"type", w + "txtsTelPhone1", "010-8888x"}),
             tab({"click", w + "cmdOK"}),                         // saved, the list opens
             tab({"check", "frmPersonWh", "visible", "true"}),
             tab({"click", "MnuSystemExit"})},
            &exitCode));
        QVERIFY2(program.driverFailures().isEmpty(), qPrintable(program.driverFailures().join('\n')));
        QCOMPARE(program.messages(),
                 (QStringList{"注意|Ostrel必须设置局级单位信息！否则，不能进入该系统。放弃进入吗？|No",
                              "注意|局级单位名称不能为空！|OK",
                              "注意|邮政编码必须为六位数字编码！|OK",
                              "信息保存|局级单位信息保存成功！|OK",
                              "请确认|要退出系统吗？|Yes",
                              "end"}));
        QCOMPARE(exitCode, 0);
        {
            db::Connection conn;
            conn.Open(program.file(QStringLiteral("ExpertKemb.mdb")));
            db::Recordset rs;
            rs.Open(QStringLiteral("select * from TS_DeptInfo"), conn);
            QCOMPARE(rs.RecordCount(), 1);
            QCOMPARE(rs.value(QStringLiteral("DeptName")).toString(), first);
            QCOMPARE(rs.value(QStringLiteral("PostNo")).toString(), QStringLiteral("100080"));
            QCOMPARE(rs.value(QStringLiteral("sTelPhone1")).toString(), QStringLiteral("010-8888"));
            QCOMPARE(rs.value(QStringLiteral("DeptID")).toString().size(), 36);
        }

        // The next start shows the unit; changing it ends the program.
        QVERIFY(program.run(
            {"OK", "OK"},
            {tab({"click", "frmWelCome/cmdEnter"}),
             tab({"check", "frmPersonWh", "visible", "true"}),
             tab({"check", "sbStatusBarPanel1", "text", "单位:" + firstCaption + "  地址:某路1号  邮编:100080"}),
             tab({"click", "mnuDeptInfo"}),
             tab({"check", w + "cmdOK", "text", "编辑(&E)"}),
             tab({"focus", w + "cmdExit"}),
             tab({"check", w + "txtDeptAddr", "enabled", "false"}),
             tab({"click", w + "cmdOK"}),
             tab({"dblclick", w + "txtDeptName"}),
             tab({"pick", "fmGrpCod/tvGrpCod", second}),
             tab({"click", "fmGrpCod/cmdOK"}),
             tab({"click", w + "cmdOK"})},
            &exitCode));
        QVERIFY2(program.driverFailures().isEmpty(), qPrintable(program.driverFailures().join('\n')));
        QCOMPARE(program.messages(),
                 (QStringList{"信息保存|局级单位信息保存成功！|OK",
                              "注意|您对局级单位信息进行了修改，系统将重新启动，启动后请您更改相应人员的主管单位信息！|OK",
                              "end"}));
        db::Connection conn;
        conn.Open(program.file(QStringLiteral("ExpertKemb.mdb")));
        QCOMPARE(conn.scalar(QStringLiteral("select DeptName from TS_DeptInfo")).toString(), second);
    }

    void grassrootsEditionNeverOpensTheWindow()
    {
        ProgramRun program(QStringLiteral(QUENBY_PIMSEY_EXE), QStringLiteral(CORV_SEED_DB));
        QVERIFY(program.run({"Yes"},
                            {tab({"click", "frmWelCome/cmdEnter"}),
                             tab({"check", "frmPersonWh", "visible", "true"}),
                             tab({"check", "mnuDeptInfo", "visible", "false"}),
                             tab({"click", "MnuSystemExit"})}));
        QCOMPARE(program.driverFailures().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSettingsBinary)
#include "tst_settings_binary.moc"
