// The real program of both editions, driven end to end through the record
// list as a user would: filters, name search, the gates of plan, the stages
// of plan, progress and completion and a modify in the library's
// data-entry window, a delete with its photo, an add through the category
// window, a menu command that closes the list and returns to it, the
// category switch (bureau edition) and the exit. A driver preloaded into the
// program plays the clicks; the scripted desktop services answer the
// message boxes and log them.
#include "DrivenProgram.h"
#include "db/Connection.h"

#include <QTest>

using uidriver::DrivenProgram;

namespace {

const QString kP1 = QStringLiteral("11111111-0000-4000-8000-000000000001");
const QString kP2 = QStringLiteral("11111111-0000-4000-8000-000000000002");
const QString kP3 = QStringLiteral("11111111-0000-4000-8000-000000000003");
const QString kU1 = QStringLiteral("22222222-0000-4000-8000-000000000001");

// Three persons in display order: P1 funded with a plan row (2024), P2
// applied (2024), P3 completed (2025) with a photo; one unit, funded.
void addRecords(const DrivenProgram& program, int edition)
{
    db::Connection conn;
    conn.Open(program.file(QStringLiteral("ExpertKemb.mdb")));
    conn.Execute(QStringLiteral("INSERT INTO A01 (A00, A0101, A0103, A0136, A0137, A0199) VALUES "
                                "(?, '张三', '110101197001010011', '03', '2024', 1), "
                                "(?, '张四', '110101197001010022', '01', '2024', 2), "
                                "(?, '李五', '110101197001010033', '05', '2025', 3)"),
                 {kP1, kP2, kP3});
    conn.Execute(QStringLiteral("INSERT INTO P01 (A00, P0123) VALUES (?, '02'), (?, '01'), (?, '03'), (?, '02')"),
                 {kP1, kP2, kP3, kU1});
    conn.Execute(QStringLiteral("INSERT INTO Plan1 (A00) VALUES (?)"), {kP1});
    conn.Execute(QStringLiteral("INSERT INTO B01 (A00, B0101, B0124, B0199) VALUES (?, '甲单位', '2024', 1)"), {kU1});
    if (edition == 1) {
        const QString unit = conn.scalar(QStringLiteral("select min(DmCod) from RZQ94 where DmAttr = 1")).toString();
        conn.Execute(QStringLiteral("insert into TS_DeptInfo (DeptID, DeptName, DeptAddr, PostNo) "
                                    "values ('x', ?, '某路1号', '100000')"),
                     {unit});
    }
    QFile photo(program.file(QStringLiteral("ExpertPhotos/") + kP3 + QStringLiteral(".jpg")));
    QVERIFY(photo.open(QIODevice::WriteOnly));
    photo.write("jpg");
}

} // namespace

class TestRecordListBinary : public QObject {
    Q_OBJECT

private slots:
    void endToEnd_data()
    {
        QTest::addColumn<int>("edition");
        QTest::newRow("Ostrel") << 1;
        QTest::newRow("Pimsey") << 2;
    }

    void endToEnd()
    {
        QFETCH(int, edition);
        DrivenProgram program(QString::fromUtf8(edition == 1 ? QUENBY_OSTREL_EXE : QUENBY_PIMSEY_EXE));
        addRecords(program, edition);
        const QString list = QStringLiteral("frmPersonWh/lstvPerson");
        QStringList steps = {
            "wait\tcmdEnter", "click\tcmdEnter", "wait\t" + list,
            "count\t" + list,
            "enabled\tfrmPersonWh/JTProject", "visible\tfrmPersonWh/mnuZZ",
            "enabled\tfrmPersonWh/MnuDataEdit", "enabled\tMnuDataEdit",
            // Filters: a year, then a state, then a name search.
            "combo\tfrmPersonWh/cboYear\t2024", "count\t" + list,
            "combo\tfrmPersonWh/cboPSType\t资助", "count\t" + list,
            "text\tfrmPersonWh/cmbPerson\t李", "enter\tfrmPersonWh/cmbPerson", "count\t" + list,
            "read\tfrmPersonWh/cboPSType",
            "combo\tfrmPersonWh/cboPSType\t所有状态", "combo\tfrmPersonWh/cboYear\t所有",
            // Plan on an applied record: refused.
            "row\t" + list + "\t1", "click\tfrmPersonWh/PlanInfo",
            // The stages of the data-entry window.
            "row\t" + list + "\t0", "click\tfrmPersonWh/PlanInfo", "wait\tfrmPersonWh/Exit",
            "children\tfrmPersonWh\tA1ctrlUser", "click\tfrmPersonWh/Exit", "gone\tfrmPersonWh/labPersonName",
            "row\t" + list + "\t0", "click\tfrmPersonWh/DevInfo", "wait\tfrmPersonWh/Exit",
            "children\tfrmPersonWh\tA1ctrlUser", "click\tfrmPersonWh/Exit", "gone\tfrmPersonWh/labPersonName",
            "row\t" + list + "\t2", "click\tfrmPersonWh/JTInfo", "wait\tfrmPersonWh/Exit",
            "children\tfrmPersonWh\tA1ctrlUser", "click\tfrmPersonWh/Exit", "gone\tfrmPersonWh/labPersonName",
            "dblclick\t" + list + "\t1", "wait\tfrmPersonWh/Exit", "read\tfrmPersonWh/labPersonName",
            "click\tfrmPersonWh/Exit", "gone\tfrmPersonWh/labPersonName",
            // Delete the completed person with the photo.
            "tick\t" + list + "\t2", "click\tfrmPersonWh/Delete", "sleep\t300", "count\t" + list,
            // Add through the category window: a person (grassroots edition) or a
            // unit (bureau edition, while persons stay listed).
            "click\tfrmPersonWh/AddNew", "wait\tfrmZZStyle/cmdOK",
        };
        if (edition == 1) {
            steps << "check\tfrmZZStyle/optF" << "click\tfrmZZStyle/cmdOK" << "wait\tfrmPersonWh/B01_B0101_v"
                  << "text\tfrmPersonWh/B01_B0101_v\t丙单位" << "click\tfrmPersonWh/Save" << "sleep\t300"
                  << "click\tfrmPersonWh/Exit" << "gone\tfrmPersonWh/B01_B0101_v";
        } else {
            steps << "check\tfrmZZStyle/optB" << "click\tfrmZZStyle/cmdOK" << "wait\tfrmPersonWh/A01_A0101_v"
                  << "text\tfrmPersonWh/A01_A0101_v\t赵六" << "text\tfrmPersonWh/A01_A0103_v\t110101197509011234"
                  << "click\tfrmPersonWh/Save" << "sleep\t300" << "click\tfrmPersonWh/Exit"
                  << "gone\tfrmPersonWh/A01_A0101_v";
        }
        steps << QStringList{
            "sleep\t300", "count\t" + list,
            // A menu command closes the list; closing its window brings a fresh one.
            "click\tfrmPersonWh/mnuReportSB", "wait\tfrmPersonApplyOut", "enabled\tmnuReportSB",
            "close\tfrmPersonApplyOut", "wait\t" + list, "enabled\tmnuReportSB",
            "count\t" + list,
        };
        if (edition == 1)
            steps << "click\tfrmPersonWh/JTProject" << "sleep\t300" << "count\t" + list;
        steps << "click\tfrmPersonWh/MnuSystemExit";
        const int code = program.run(steps, {"OK", "Yes", "OK", "Yes"});
        const QStringList shown = program.messages();
        QVERIFY2(code == 0 && program.driverFailures().isEmpty(), qPrintable(program.report()));

        // All, a year, a year and a state, a name; after the delete and the
        // add; the fresh list after the output window; the units.
        const QStringList counts = edition == 1 ? QStringList{"3", "2", "1", "1", "2", "2", "2", "2"}
                                                : QStringList{"3", "2", "1", "1", "2", "3", "3"};
        QCOMPARE(program.readings("count\t" + list), counts);
        QCOMPARE(program.readings("enabled\tfrmPersonWh/JTProject"), QStringList{edition == 1 ? "1" : "0"});
        QCOMPARE(program.readings("visible\tfrmPersonWh/mnuZZ"), QStringList{edition == 1 ? "1" : "0"});
        QCOMPARE(program.readings("enabled\tfrmPersonWh/MnuDataEdit"), QStringList{"0"});
        QCOMPARE(program.readings("enabled\tMnuDataEdit"), QStringList{"0"});
        QCOMPARE(program.readings("enabled\tmnuReportSB"), (QStringList{"0", "1"}));
        QCOMPARE(program.readings("read\tfrmPersonWh/cboPSType"), QStringList{"资助"});
        QCOMPARE(program.readings("read\tfrmPersonWh/labPersonName").value(0).contains("张四"), true);
        const QStringList stages = program.readings("children\tfrmPersonWh");
        QCOMPARE(stages.size(), 3);
        // Plan, progress and completion open their own stage's first set.
        QCOMPARE(stages, (QStringList{"A1ctrlUserPP01", "A1ctrlUserE02", "A1ctrlUserJP01"}));

        const QString plan = QStringLiteral(
            "注意|只有资助状态为正在资助的信息项才能维护计划信息！如果需要维护这个人或者单位的计划信息，请到信息管理中的资助状态管理中更改其资助状态。|OK");
        QCOMPARE(shown.value(0), plan);
        QCOMPARE(shown.value(1), QStringLiteral("删除人员|删除您所选择的人员吗？|Yes"));
        QCOMPARE(shown.value(2), QStringLiteral("注意|资助类型信息设置成功！|OK"));
        QCOMPARE(shown.last(), QStringLiteral("请确认|要退出系统吗？|Yes"));

        db::Connection conn;
        conn.Open(program.file(QStringLiteral("ExpertKemb.mdb")));
        QCOMPARE(conn.scalar(QStringLiteral("select group_concat(A0101, ',') from (select A0101 from A01 order by A0199)")).toString(),
                 edition == 1 ? QStringLiteral("张三,张四") : QStringLiteral("张三,张四,赵六"));
        QCOMPARE(conn.scalar(QStringLiteral("select group_concat(B0101, ',') from (select B0101 from B01 order by B0199)")).toString(),
                 edition == 1 ? QStringLiteral("甲单位,丙单位") : QStringLiteral("甲单位"));
        QCOMPARE(conn.scalar(QStringLiteral("select count(*) from P01 where A00 = ?"), {kP3}).toLongLong(), 0);
        QVERIFY(!QFile::exists(program.file(QStringLiteral("ExpertPhotos/") + kP3 + QStringLiteral(".jpg"))));
        QCOMPARE(conn.scalar(QStringLiteral("select ZZType from ZZStyle")).toString(),
                 edition == 1 ? QStringLiteral("6") : QStringLiteral("2"));
    }
};

QTEST_GUILESS_MAIN(TestRecordListBinary)
#include "tst_record_list_binary.moc"
