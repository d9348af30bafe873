// The real program backs up its database, changes a record, restores the
// backup (which ends it) and starts again on the restored data.
#include "DrivenProgram.h"

#include "db/Connection.h"

#include <QTest>

using uidriver::DrivenProgram;

namespace {

QString tab(const QStringList& fields)
{
    return fields.join(QLatin1Char('\t'));
}

QString orderOf(const QString& database, const QString& name)
{
    db::Connection conn;
    conn.Open(database);
    return conn.scalar(QStringLiteral("select A0199 from A01 where A0101 = ?"), {name}).toString();
}

} // namespace

class TestMaintenanceBinary : public QObject {
    Q_OBJECT

private slots:
    void backupChangeRestoreRestart()
    {
        DrivenProgram program(QStringLiteral(QUENBY_PIMSEY_EXE));
        const QString database = program.file(QStringLiteral("ExpertKemb.mdb"));
        {
            db::Connection conn;
            conn.Open(database);
            conn.Execute(QStringLiteral("insert into A01 (A00, A0101, A0199) values "
                                        "('11111111-1111-4111-8111-111111111111', '甲', 1), "
                                        "('22222222-2222-4222-8222-222222222222', '乙', 2)"));
        }
        const QString backup = program.file(QStringLiteral("backups/first"));
        QDir(program.path()).mkpath(QStringLiteral("backups"));

        int exitCode = program.run({tab({"click", "frmWelCome/cmdEnter"}),
                                    tab({"property", "frmPersonWh", "visible", "true"}),
                                    tab({"click", "MnuDataBackup"}),
                                    tab({"property", "FrmDataBackUp/cmdResume", "enabled", "false"}),
                                    tab({"focus", "FrmDataBackUp/cmdShowOpen"}),
                                    tab({"click", "FrmDataBackUp/cmdShowOpen"}),
                                    tab({"click", "FrmDataBackUp/cmdBackUp"}),
                                    tab({"click", "FrmDataBackUp/cmdExit"}),
                                    tab({"click", "MnuPersonOrder"}),
                                    tab({"click", "frmPersonOrder/cmdDown"}),
                                    tab({"click", "frmPersonOrder/cmdSave"}),
                                    tab({"click", "MnuResume"}),
                                    tab({"property", "FrmDataBackUp/cmdBackUp", "enabled", "false"}),
                                    tab({"focus", "FrmDataBackUp/txtResumePath"}),
                                    tab({"click", "FrmDataBackUp/cmdRShowOpen"}),
                                    tab({"click", "FrmDataBackUp/cmdResume"})},
                                   {"path:" + backup, "OK", "OK", "path:" + backup + ".mdb", "Yes", "OK"});
        QVERIFY(exitCode != -1);
        QVERIFY2(program.driverFailures().isEmpty(), qPrintable(program.report()));
        QCOMPARE(program.messages(),
                 (QStringList{"数据备份|数据备份成功！|OK", "人员排序|保存成功！|OK",
                              "数据备份与数据恢复|您确定进行数据恢复操作吗？|Yes",
                              "数据恢复|数据恢复成功！程序需要重新启动，请重新启动系统！|OK"}));
        QVERIFY(program.ended());
        QCOMPARE(exitCode, 0);
        // The backup holds the order before the change, and so does the working file now.
        QCOMPARE(orderOf(backup + ".mdb", QStringLiteral("甲")), QStringLiteral("1"));
        QCOMPARE(orderOf(database, QStringLiteral("甲")), QStringLiteral("1"));
        QCOMPARE(orderOf(database, QStringLiteral("乙")), QStringLiteral("2"));

        // Started again, the program runs on the restored data.
        exitCode = program.run({tab({"click", "frmWelCome/cmdEnter"}),
                                tab({"property", "frmPersonWh", "visible", "true"}),
                                tab({"click", "MnuSystemExit"})},
                               {"Yes"});
        QVERIFY(exitCode != -1);
        QVERIFY2(program.driverFailures().isEmpty(), qPrintable(program.report()));
        QCOMPARE(program.messages(), (QStringList{"请确认|要退出系统吗？|Yes"}));
        QVERIFY(program.ended());
        QCOMPARE(exitCode, 0);
        QCOMPARE(orderOf(database, QStringLiteral("甲")), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestMaintenanceBinary)
#include "tst_maintenance_binary.moc"
