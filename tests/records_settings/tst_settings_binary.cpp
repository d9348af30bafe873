// The bureau edition's first run in the real program: the welcome window,
// the bureau unit window opened before the record list, its checks, the
// code picker and the save; the next start shows the unit, and changing the
// unit ends the program. The grassroots edition never opens the window.
#include "DrivenProgram.h"

#include "db/Connection.h"
#include "db/Recordset.h"

#include <QTest>

using uidriver::DrivenProgram;

namespace {

// Builds one driver command by joining its parts with tabs: the action comes first, then the
// control it works on, then a value where the action needs one.
QString tab(const QStringList& fields)
{
    return fields.join(QLatin1Char('\t'));
}

} // namespace

// Drives real executables through DrivenProgram: the steps go in as one list and the message box
// answers as another, and the test then compares the messages, the exit code and the database
// file.
class TestSettingsBinary : public QObject {
    Q_OBJECT

private slots:
    // Both starts use the same DrivenProgram, so the second start finds the row that the first one
    // saved.
    void bureauFirstRunThroughTheUnitWindow()
    {
        DrivenProgram program(QStringLiteral(QUENBY_OSTREL_EXE));
        QString first, firstCaption, second;
        {
            // The block ends this connection's life before the program starts to work on the same
            // database file.
            db::Connection conn;
            conn.Open(program.file(QStringLiteral("ExpertKemb.mdb")));
            QCOMPARE(conn.scalar(QStringLiteral("select count(*) from TS_DeptInfo")).toInt(), 0);
            db::Recordset rs;
            // Takes the two lowest codes that have a caption. The first is saved in the first run
            // and the second replaces it in the second run; a caption is needed because the text
            // box and the status bar are compared with it.
            rs.Open(QStringLiteral("select DmCod, dmcpt from RZQ94 where dmcpt <> '' and DmAttr = 1 order by DmCod limit 2"), conn);
            first = rs.value(0).toString();
            firstCaption = rs.value(1).toString();
            rs.MoveNext();
            second = rs.value(0).toString();
        }

        const QString w = QStringLiteral("frmUserUnitSet/");
        // The answers match the boxes in order: No to the start-up question keeps the window open,
        // three times OK covers the missing name, the short post code and the saved notice, and
        // Yes confirms leaving. Typing 1000a8 leaves 10008 because the letter is dropped, so that
        // save is refused; the extra 0 then makes 100080.
        int exitCode = program.run({tab({"click", "frmWelCome/cmdEnter"}),
                                    tab({"property", w + "cmdOK", "text", "保存(&S)"}),
                                    tab({"focus", w + "txtDeptName"}),
                                    tab({"click", w + "cmdExit"}),                       // the start-up question: No
                                    tab({"property", w + "cmdExit", "text", "放弃(&C)"}),
                                    tab({"click", w + "cmdOK"}),                         // no unit yet
                                    tab({"dblclick", w + "txtDeptName"}),
                                    tab({"pick", "fmGrpCod/tvGrpCod", first}),
                                    tab({"click", "fmGrpCod/cmdOK"}),
                                    tab({"property", w + "txtDeptName", "text", firstCaption}),
                                    tab({"focus", w + "txtDeptName"}),
                                    tab({"text", w + "txtDeptAddr", "某路1号"}),
                                    tab({"type", w + "txtPostNo", "1000a8"}),
                                    tab({"click", w + "cmdOK"}),                         // five digits
                                    tab({"type", w + "txtPostNo", "0"}),
                                    tab({"type", w + "txtsTelPhone1", "010-8888x"}),
                                    tab({"click", w + "cmdOK"}),                         // saved, the list opens
                                    tab({"property", "frmPersonWh", "visible", "true"}),
                                    tab({"click", "MnuSystemExit"})},
                                   {"No", "OK", "OK", "OK", "Yes"});
        QVERIFY(exitCode != -1);
        // Checked before the messages, because a step that failed would make the later comparisons
        // hard to read; the report becomes the failure text.
        QVERIFY2(program.driverFailures().isEmpty(), qPrintable(program.report()));
        // Each entry is title, text and the answer given, so an extra, missing or reordered box
        // fails here.
        QCOMPARE(program.messages(),
                 (QStringList{"注意|Ostrel必须设置局级单位信息！否则，不能进入该系统。放弃进入吗？|No",
                              "注意|局级单位名称不能为空！|OK",
                              "注意|邮政编码必须为六位数字编码！|OK",
                              "信息保存|局级单位信息保存成功！|OK",
                              "请确认|要退出系统吗？|Yes"}));
        QVERIFY(program.ended());
        QCOMPARE(exitCode, 0);
        {
            db::Connection conn;
            conn.Open(program.file(QStringLiteral("ExpertKemb.mdb")));
            db::Recordset rs;
            rs.Open(QStringLiteral("select * from TS_DeptInfo"), conn);
            QCOMPARE(rs.RecordCount(), 1);
            // The row keeps the unit's code, while the window showed its caption.
            QCOMPARE(rs.value(QStringLiteral("DeptName")).toString(), first);
            QCOMPARE(rs.value(QStringLiteral("PostNo")).toString(), QStringLiteral("100080"));
            QCOMPARE(rs.value(QStringLiteral("sTelPhone1")).toString(), QStringLiteral("010-8888"));
            // A GUID written with hyphens and without braces has 36 characters.
            QCOMPARE(rs.value(QStringLiteral("DeptID")).toString().size(), 36);
        }

        // The next start shows the unit; changing it ends the program.
        exitCode = program.run({tab({"click", "frmWelCome/cmdEnter"}),
                                tab({"property", "frmPersonWh", "visible", "true"}),
                                tab({"property", "sbStatusBarPanel1", "text", "单位:" + firstCaption + "  地址:某路1号  邮编:100080"}),
                                tab({"click", "MnuSDeptInfo"}),  // the record list's own bar is active
                                tab({"property", w + "cmdOK", "text", "编辑(&E)"}),
                                tab({"focus", w + "cmdExit"}),
                                tab({"property", w + "txtDeptAddr", "enabled", "false"}),
                                tab({"click", w + "cmdOK"}),
                                tab({"dblclick", w + "txtDeptName"}),
                                tab({"pick", "fmGrpCod/tvGrpCod", second}),
                                tab({"click", "fmGrpCod/cmdOK"}),
                                tab({"click", w + "cmdOK"})},
                               {"OK", "OK"});
        QVERIFY(exitCode != -1);
        QVERIFY2(program.driverFailures().isEmpty(), qPrintable(program.report()));
        // No start-up question appears this time because a unit is stored; the changed code brings
        // the restart notice after the saved notice.
        QCOMPARE(program.messages(),
                 (QStringList{"信息保存|局级单位信息保存成功！|OK",
                              "注意|您对局级单位信息进行了修改，系统将重新启动，启动后请您更改相应人员的主管单位信息！|OK"}));
        QVERIFY(program.ended());
        db::Connection conn;
        conn.Open(program.file(QStringLiteral("ExpertKemb.mdb")));
        QCOMPARE(conn.scalar(QStringLiteral("select DeptName from TS_DeptInfo")).toString(), second);
    }

    void grassrootsEditionNeverOpensTheWindow()
    {
        // A different executable is started here, so the edition comes from the program itself and
        // not from a setting made by the test.
        DrivenProgram program(QStringLiteral(QUENBY_PIMSEY_EXE));
        // The record list has to be visible straight after the welcome window, and the single Yes
        // is for the question on leaving.
        QVERIFY(program.run({tab({"click", "frmWelCome/cmdEnter"}),
                             tab({"property", "frmPersonWh", "visible", "true"}),
                             tab({"property", "mnuDeptInfo", "visible", "false"}),
                             tab({"click", "MnuSystemExit"})},
                            {"Yes"}) != -1);
        QCOMPARE(program.driverFailures().size(), 0);
    }
};

// No GUI application is needed in the test process, since the windows belong to the program being
// driven.
QTEST_GUILESS_MAIN(TestSettingsBinary)
#include "tst_settings_binary.moc"
