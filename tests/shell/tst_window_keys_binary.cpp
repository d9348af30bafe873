// The real program of both editions, driven as a person works: the export
// and import wizards chosen from the menu answer their keys at once, with no
// click into them first (Escape cancels, and so does Alt+X, as every exit
// button); and on the bureau edition's first run a close from the window
// manager of the unit window asks the cancel button's question, where Yes
// ends the program before the record list opens.
#include "DrivenProgram.h"
#include "db/Connection.h"

#include <QTest>

using uidriver::DrivenProgram;

namespace {

const QString kList = QStringLiteral("frmPersonWh/lstvPerson");
const QString kStartQuestion = QStringLiteral("Ostrel必须设置局级单位信息！否则，不能进入该系统。放弃进入吗？");

} // namespace

class TestWindowKeysBinary : public QObject {
    Q_OBJECT

private slots:
    void wizardKeys_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("key");
        for (const int edition : {1, 2}) {
            for (const auto& [item, window] : {std::pair{"MnuDataEmport", "frmDataEmport"},
                                               std::pair{"MnuDataImport", "frmDataImport"}}) {
                for (const char* key : {"Escape", "Alt+X"})
                    QTest::addRow("edition %d %s %s", edition, window, key)
                        << edition << QString::fromLatin1(item) << QString::fromLatin1(window) << QString::fromLatin1(key);
            }
        }
    }

    // Chosen from the menu, the wizard opens on its introduction with the
    // keyboard in it: the key cancels it at once and the record list returns.
    void wizardKeys()
    {
        QFETCH(int, edition);
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(QString, key);
        DrivenProgram program(DrivenProgram::editionExecutable(edition));
        if (edition == 1)
            program.addOwnUnit();
        const QStringList steps{
            "wait\tcmdEnter",
            "click\tcmdEnter",
            "wait\t" + kList,
            "menu\t" + item,
            "wait\t" + window + "/cmdNav1",
            "press\t" + key,
            "gone\t" + window,
            "wait\t" + kList,
            "quit",
        };
        const int code = program.run(steps);
        QVERIFY2(program.driverFailures().isEmpty(), qPrintable(program.report()));
        QVERIFY2(program.driverLog().contains(QStringLiteral("done")), qPrintable(program.report()));
        QCOMPARE(code, 0);
        // Cancelled: nothing was asked or written.
        QVERIFY2(program.messages().isEmpty(), qPrintable(program.report()));
    }

    // First run of the bureau edition: the window manager's close of the unit
    // window asks the start-up question; No keeps the entry, Yes ends the
    // program and no record list opens.
    void firstRunWindowManagerClose()
    {
        DrivenProgram program(DrivenProgram::editionExecutable(1));
        const QStringList steps{
            "wait\tcmdEnter",
            "click\tcmdEnter",
            "wait\tfrmUserUnitSet/txtDeptName",
            "wmclose\tfrmUserUnitSet",
            "expect\tfrmUserUnitSet/cmdExit\t放弃(&C)",
            "focus\tfrmUserUnitSet/txtDeptName",
            "wmclose\tfrmUserUnitSet",
            "sleep\t30000",
        };
        const int code = program.run(steps, {"No", "Yes"});
        QCOMPARE(code, 0);
        const QStringList asked = program.messages();
        QCOMPARE(asked, (QStringList{QStringLiteral("注意|") + kStartQuestion + QStringLiteral("|No"),
                                     QStringLiteral("注意|") + kStartQuestion + QStringLiteral("|Yes")}));
        QVERIFY2(!program.driverLog().contains(QStringLiteral("ok\tsleep\t30000")), qPrintable(program.report()));
        db::Connection conn;
        conn.Open(program.database());
        QCOMPARE(conn.scalar(QStringLiteral("select count(*) from TS_DeptInfo")).toInt(), 0);
    }
};

QTEST_MAIN(TestWindowKeysBinary)

#include "tst_window_keys_binary.moc"
