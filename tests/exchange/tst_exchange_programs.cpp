// The real programs exchanging one package: a grassroots installation
// (Pimsey) exports through its export wizard, a bureau installation (Ostrel)
// imports the same file through its import wizard. Each runs in a program
// folder of its own, driven by a preloaded test driver, with message boxes
// answered and logged by the scripted desktop services.
#include "DrivenProgram.h"
#include "db/Connection.h"

#include <QFile>
#include <QTest>

using uidriver::DrivenProgram;

namespace {

// These 34 characters are the common part of the keys; a two-digit tail such as "01" completes a
// 36-character GUID.
const QString kKey = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000");

} // namespace

// Each case starts from fresh DrivenProgram objects and judges a run three ways: the exit code
// with the driver's failures, the logged message boxes, and what is left in the files and the
// database.
class TestExchangePrograms : public QObject {
    Q_OBJECT

private slots:
    void grassrootsExportsBureauImports()
    {
        DrivenProgram pimsey(QStringLiteral(QUENBY_PIMSEY_EXE));
        {
            // The connection lives in a block of its own, so it is gone before the program starts
            // and opens the same database.
            db::Connection conn;
            conn.Open(pimsey.database());
            // Each list is bound as a whole to the five placeholders' first four columns and the
            // birth date in order: key, order number, name, birth date. The key at index 0 is then
            // reused for the project and the study row.
            const QVariantList people[] = {{kKey + "01", 1, "张一", "1970-01-02"}, {kKey + "02", 2, "李二", "1981-03-04"}};
            for (const QVariantList& p : people) {
                conn.Execute("INSERT INTO A01 (A00, A0199, A0101, A0104, A0106, A0137) VALUES (?, ?, ?, '1', ?, '2024')", p);
                conn.Execute("INSERT INTO P01 (A00, P0123, P0109) VALUES (?, '01', '项目')", {p.at(0)});
                conn.Execute("INSERT INTO A02 (A00, A0299, A0203) VALUES (?, 1, '学习经历')", {p.at(0)});
            }
        }
        // Person 01 alone gets a photo; its text is compared byte for byte after the import.
        pimsey.write(QStringLiteral("ExpertPhotos/") + kKey + "01.jpg", QStringLiteral("photo of 01"));
        const QString package = pimsey.file(QStringLiteral("上报.arj"));
        // The commands run in order and walk the wizard from step 0: Next to the kinds, Next to
        // the persons, Next to the path because this edition passes over the units, Next to the
        // last page, then cmdNav4 finishes. The year 2024 must match A0137 of the rows above,
        // which select the persons.
        const int exported = pimsey.run({"click cmdEnter",
                                          "wait frmPersonWh",
                                          "menu MnuDataEmport",
                                          "wait frmDataEmport",
                                          "click cmdNav3",
                                          "check chkType1",
                                          "combo cboSHBYear 2024",
                                          "click cmdNav3",
                                          "click cmdNav3",
                                          "text txtFileDir " + package,
                                          "click cmdNav3",
                                          "click cmdNav4",
                                          "gone frmDataEmport",
                                          "wait frmPersonWh",
                                          "exit 0"});
        QVERIFY2(exported == 0 && pimsey.driverFailures().isEmpty(), qPrintable(pimsey.report()));
        // A logged message reads title, text and given answer, parted by bars. Comparing the whole
        // list also rules out extra boxes.
        QCOMPARE(pimsey.messages(), QStringList{QStringLiteral("数据导出|信息导出成功！|OK")});
        QVERIFY(QFileInfo::exists(package));
        // The export's work folder must be removed once the package is written.
        QVERIFY(!QFileInfo::exists(pimsey.file(QStringLiteral("outTemp"))));

        DrivenProgram ostrel(QStringLiteral(QUENBY_OSTREL_EXE));
        {
            db::Connection conn;
            conn.Open(ostrel.database());
            // The unit code is taken from the code table and not fixed here, so it exists whatever
            // codes the seed database carries.
            const QString unit = conn.scalar("SELECT min(DmCod) FROM RZQ94").toString();
            conn.Execute("INSERT INTO TS_DeptInfo (DeptID, DeptName, DeptAddr, PostNo) VALUES ('x', ?, '某路1号', '100000')",
                         {unit});
        }
        // The package is copied under another name into the second program's folder, so the import
        // cannot depend on the name the exporter gave it.
        const QString received = ostrel.file(QStringLiteral("收到.arj"));
        QVERIFY(QFile::copy(package, received));
        // The bureau program stops at the unit list as well, hence the wait for lvDept and one
        // Next more after the persons than the export needed.
        const int imported = ostrel.run({"click cmdEnter",
                                          "wait frmPersonWh",
                                          "menu MnuDataImport",
                                          "wait frmDataImport",
                                          "click cmdNav3",
                                          "text txtFileDir " + received,
                                          "click cmdNav3",
                                          "wait lvPerson",
                                          "click cmdNav3",
                                          "wait lvDept",
                                          "click cmdNav3",
                                          "click cmdNav4",
                                          "gone frmDataImport",
                                          "wait frmPersonWh",
                                          "exit 0"});
        QVERIFY2(imported == 0 && ostrel.driverFailures().isEmpty(), qPrintable(ostrel.report()));
        QCOMPARE(ostrel.messages(), QStringList{QStringLiteral("数据导入|信息导入成功！|OK")});
        QVERIFY(!QFileInfo::exists(ostrel.file(QStringLiteral("inputTemp"))));

        db::Connection conn;
        conn.Open(ostrel.database());
        // The inner query sorts by A0199 before the names are joined, which makes the expected
        // text "张一,李二" depend on the imported order numbers.
        QCOMPARE(conn.scalar("SELECT group_concat(A0101, ',') FROM (SELECT A0101 FROM A01 ORDER BY A0199)").toString(),
                 QStringLiteral("张一,李二"));
        QCOMPARE(conn.scalar("SELECT count(*) FROM A02 WHERE A0203 = '学习经历'").toInt(), 2);
        QCOMPARE(conn.scalar("SELECT count(*) FROM P01").toInt(), 2);
        QFile photo(ostrel.file(QStringLiteral("ExpertPhotos/") + kKey + "01.jpg"));
        QVERIFY(photo.open(QIODevice::ReadOnly));
        QCOMPARE(photo.readAll(), QByteArray("photo of 01"));
    }

    // On the real program: a package path naming an existing file is asked
    // about again at Finish, and No keeps the file; a person whose key has a
    // trailing blank (an older file's) is deleted with the other ticked one.
    void existingPackageAndAnOddKey()
    {
        DrivenProgram pimsey(QStringLiteral(QUENBY_PIMSEY_EXE));
        // With its trailing blank this key has 37 characters. Code that trims keys, or compares
        // them trimmed, would miss the row when deleting.
        const QString odd = kKey + "02 ";
        {
            db::Connection conn;
            conn.Open(pimsey.database());
            for (const QVariantList& p : {QVariantList{kKey + "01", 1, "张一"}, QVariantList{odd, 2, "李二"}}) {
                conn.Execute("INSERT INTO A01 (A00, A0199, A0101, A0104, A0106, A0137) VALUES (?, ?, ?, '1', '1970-01-02', '2024')", p);
                conn.Execute("INSERT INTO P01 (A00, P0123, P0109) VALUES (?, '01', '项目')", {p.at(0)});
                conn.Execute("INSERT INTO A02 (A00, A0299, A0203) VALUES (?, 1, '学习经历')", {p.at(0)});
            }
        }
        pimsey.write(QStringLiteral("old.arj"), QStringLiteral("old"));
        const QString list = QStringLiteral("frmPersonWh/lstvPerson");
        // The three answers are used up in order: OK to the refused key, No to overwriting, Yes to
        // deleting. After No the wizard must still be there, so the script waits for cmdNav4
        // before cmdNav1 closes it. Then the list must go from two rows to none. Lines built with
        // tabs part the command, the target and its number.
        const int code = pimsey.run({"click cmdEnter",
                                     "wait frmPersonWh",
                                     "menu MnuDataEmport",
                                     "wait frmDataEmport",
                                     "click cmdNav3",
                                     "check chkType1",
                                     "combo cboSHBYear 2024",
                                     "click cmdNav3",
                                     "click cmdNav3",
                                     "text txtFileDir " + pimsey.file(QStringLiteral("old.arj")),
                                     "click cmdNav3",
                                     "click cmdNav4",
                                     "sleep 300",
                                     "wait frmDataEmport/cmdNav4",
                                     "click cmdNav1",
                                     "gone frmDataEmport",
                                     "wait\t" + list,
                                     "rows\t" + list + "\t2",
                                     "tick\t" + list + "\t0",
                                     "tick\t" + list + "\t1",
                                     "click\tfrmPersonWh/Delete",
                                     "rows\t" + list + "\t0",
                                     "exit 0"},
                                    {"OK", "No", "Yes"});
        QVERIFY2(code == 0 && pimsey.driverFailures().isEmpty(), qPrintable(pimsey.report()));
        // The odd key cannot go into a package: named when the list is left.
        QCOMPARE(pimsey.messages(), (QStringList{QStringLiteral("选择人员|人员 李二 的编号不是本系统生成的编号，接收单位无法接收，不能上报。|OK"),
                                                 QStringLiteral("提示|是否覆盖现有文件|No"),
                                                 QStringLiteral("删除人员|删除您所选择的人员吗？|Yes")}));
        QFile old(pimsey.file(QStringLiteral("old.arj")));
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The file's old text proves that No left it untouched, which its mere existence would
        // not.
        QCOMPARE(old.readAll(), QByteArray("old"));
        db::Connection conn;
        conn.Open(pimsey.database());
        // Zero persons means that the key with the blank was matched too; the A02 count shows that
        // the dependent rows went along.
        QCOMPARE(conn.scalar("SELECT count(*) FROM A01").toInt(), 0);
        QCOMPARE(conn.scalar("SELECT count(*) FROM A02").toInt(), 0);
    }
};

// The windows belong to the started programs, so this process needs no GUI application of its own.
QTEST_GUILESS_MAIN(TestExchangePrograms)
#include "tst_exchange_programs.moc"
