// The two statistics windows opened from the bureau edition's menu: the
// year list and title, the unit picked and emptied, the figures computed and
// printed into their sheets (read back), an empty database, persons without
// an application year, and an amount that is no number.
#include "ReviewWindowFixture.h"

#include "core/review/Statistics.h"
#include "ooxml/Workbook.h"

#include <QComboBox>
#include <QLabel>

using namespace reviewwindows;
using quenby::Form;

namespace {

// Runs a menu command on the main window, then looks the opened window up by object name. Returns
// nullptr when no such window is open or a visible one isn't exposed in time. A window that exists
// but is hidden is returned without waiting, so callers still check isVisible() themselves.
Form* openStatistics(Program& program, const QString& command, const QString& className)
{
    program.main->runCommand(command);
    Form* window = shelltest::openForm(className);
    if (window && window->isVisible() && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

QStringList comboItems(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// A missing box gives a marker text with its name, not an empty string. A failed comparison then
// says which box is absent, and a missing box can't pass for one that is merely empty.
QString boxText(QWidget* window, const QString& name)
{
    auto* box = window->findChild<QLineEdit*>(name);
    return box ? box->text() : QStringLiteral("<no box %1>").arg(name);
}

} // namespace

// Each test function builds its own Program and fills it before opening a window, because the year
// list is checked right after opening.
class TestStatisticsWindows : public QObject {
    Q_OBJECT

private slots:
    // One window is carried through all the steps, so their order matters: each block starts from
    // the unit, year and figures the block before it left behind.
    void applicants()
    {
        Program program;
        // Only this person has both unit 001001 and year 2024. The second has another year, the
        // third another unit, the fourth no year, so the narrowed figures further down cover
        // exactly one person.
        program.person({{"A0130", "001001"}, {"A0137", "2024"}, {"A0136", "01"}, {"A0106", QDate(1984, 6, 1)},
                        {"A0112", "1"}, {"A0116", "900"}, {"A0117", "06"}},
                       "01", {{"P0102", 12.5}});
        program.person({{"A0130", "001001"}, {"A0137", "2023"}, {"A0136", "07"}, {"A0106", QDate(1979, 6, 1)}},
                       "01", {{"P0102", 30}});
        program.person({{"A0130", "001002"}, {"A0137", "2024"}, {"A0136", "02"}});
        program.person({{"A0130", "001001"}, {"A0136", "03"}}); // no application year
        Form* window = openStatistics(program, QStringLiteral("MnuStatX"), QStringLiteral("frmPersonTongji"));
        QVERIFY(window && window->isVisible());
        QVERIFY(!window->Occurerror);
        QVERIFY(program.messages().isEmpty());
        QCOMPARE(window->windowTitle(), QStringLiteral("人员统计报表"));
        auto* years = child<QComboBox>(window, "cboYear");
        // 2024 is held by two persons but listed once, and the person without a year adds no
        // entry. The order also matters: the steps below choose years by index, 1 for 2023 and 2
        // for 2024.
        QCOMPARE(comboItems(years), (QStringList{"所有", "2023", "2024"}));
        QCOMPARE(child<QLabel>(window, "lblYear")->text(), QStringLiteral("所有"));
        QCOMPARE(child<QLabel>(window, "lblTitle")->text(), QStringLiteral("年度申请Orvane人员统计表"));
        QCOMPARE(window->findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^txtStat\\d\\d$"))).size(), 49);
        // Before the first computation the boxes are empty, which keeps "not computed yet" apart
        // from a computed "0".
        QCOMPARE(boxText(window, "txtStat11"), QString());

        // Every person, every year.
        child<QPushButton>(window, "cmdTongji")->click();
        const auto all = corv::review::applicantFigures(program.db(), {}, kToday);
        // The loop ties each figure to its box by name. The literal values after it are needed as
        // well: a mistake inside applicantFigures could show on both sides of this comparison and
        // go unnoticed.
        for (const auto& figure : all)
            QCOMPARE(boxText(window, figure.box), figure.text);
        QCOMPARE(boxText(window, "txtStat14"), QString("0"));
        QCOMPARE(boxText(window, "txtStat16"), QString("1"));
        // 12.5 + 30 = 42.5; the two persons without an amount add nothing.
        QCOMPARE(boxText(window, "txtStat25"), QString("42.5"));

        // One unit and one year.
        pickCode(child<QLineEdit>(window, "txtDept"), QStringLiteral("市委办公厅"));
        years->setCurrentIndex(2);
        QCOMPARE(child<QLabel>(window, "lblYear")->text(), QStringLiteral("2024"));
        child<QPushButton>(window, "cmdTongji")->click();
        // The unit was picked by its name, while the expected figures are asked for by its code
        // 001001, so this also checks that the window turns the one into the other.
        const auto narrowed = corv::review::applicantFigures(program.db(), {"001001", "2024"}, kToday);
        for (const auto& figure : narrowed)
            QCOMPARE(boxText(window, figure.box), figure.text);
        QCOMPARE(boxText(window, "txtStat11"), QString("1"));
        // This figure was 1 over all persons and drops to 0 here, which shows that the conditions
        // really narrow the count.
        QCOMPARE(boxText(window, "txtStat16"), QString("0"));
        QCOMPARE(boxText(window, "txtStat24"), QString("40"));
        QCoreApplication::processEvents();
        // Pictures are written only when LOOK_SHOTS names a folder; an ordinary run leaves none.
        if (!qEnvironmentVariableIsEmpty("LOOK_SHOTS"))
            window->grab().save(qEnvironmentVariable("LOOK_SHOTS") + QStringLiteral("/frmPersonTongji.png"));

        // Another year without computing: the title follows, the figures stay.
        years->setCurrentIndex(1);
        // The boxes still hold the 2024 figures while 2023 is chosen. The sheet must therefore
        // carry 2023 in its title above the figures shown in the window, with nothing computed
        // anew by printing.
        child<QPushButton>(window, "cmdPrint")->click();
        QVERIFY(program.messages().isEmpty());
        QCOMPARE(program.documents().size(), 1);
        ooxml::Workbook book = ooxml::Workbook::load(program.documents().first());
        ooxml::Worksheet& sheet = book.sheet(1);
        QCOMPARE(sheet.cellText(1, 1), QStringLiteral("2023年度申请Orvane人员统计表"));
        QCOMPARE(sheet.cellText(2, 2), QStringLiteral("市委办公厅"));
        for (const auto& row : corv::review::applicantGrid()) {
            // Figures stand on every second sheet row, one column in from the left. Figure row 1,
            // column 1 goes to cell (4, 2), and row 8, column 8 to (18, 9). The odd rows between,
            // such as 3 and 17, hold the headings checked below.
            for (const auto& figure : row.figures)
                QCOMPARE(sheet.cellText(2 + 2 * figure.row, 1 + figure.column), boxText(window, figure.box));
        }
        QCOMPARE(sheet.cellText(4, 2), QStringLiteral("1"));
        QCOMPARE(sheet.cellText(18, 9), QStringLiteral("1"));
        QCOMPARE(sheet.cellText(20, 7), QStringLiteral("1"));
        // Headings of the template stay beside the figures.
        QCOMPARE(sheet.cellText(3, 2), QStringLiteral("A类"));
        QCOMPARE(sheet.cellText(17, 9), QStringLiteral("其他单位"));

        // Emptying the unit removes its condition.
        pickCode(child<QLineEdit>(window, "txtDept"), QString());
        QCOMPARE(child<QLineEdit>(window, "txtDept")->text(), QString());
        years->setCurrentIndex(0);
        child<QPushButton>(window, "cmdTongji")->click();
        // Back to the sum over everybody, so neither the earlier unit nor the earlier year lingers
        // once both are reset and the figures are computed again.
        QCOMPARE(boxText(window, "txtStat25"), QString("42.5"));

        child<QPushButton>(window, "cmdExit")->click();
        QCoreApplication::processEvents();
        QVERIFY(shelltest::openForms(QStringLiteral("frmPersonTongji")).isEmpty());
        // Leaving the statistics closes that window alone; the record list stays open.
        QCOMPARE(shelltest::openForms(QStringLiteral("frmPersonWh")).size(), 1);
    }

    // No person at all: the single unselected entry, the title at "XXXX".
    void emptyDatabase()
    {
        Program program;
        Form* window = openStatistics(program, QStringLiteral("MnuStatX"), QStringLiteral("frmPersonTongji"));
        QVERIFY(window && window->isVisible());
        auto* years = child<QComboBox>(window, "cboYear");
        QCOMPARE(comboItems(years), QStringList{"所有"});
        // The entry for all years is listed but not chosen, unlike with persons present, where the
        // label already shows it. Computing and printing must therefore work with no current
        // entry.
        QCOMPARE(years->currentIndex(), -1);
        QCOMPARE(child<QLabel>(window, "lblYear")->text(), QStringLiteral("XXXX"));
        child<QPushButton>(window, "cmdTongji")->click();
        // With nobody to count or sum, these figures come out as "0" and not as empty boxes.
        QCOMPARE(boxText(window, "txtStat24"), QString("0"));
        QCOMPARE(boxText(window, "txtStat25"), QString("0"));
        QCOMPARE(boxText(window, "txtStat21"), QString("0"));
        child<QPushButton>(window, "cmdPrint")->click();
        QCOMPARE(ooxml::Workbook::load(program.documents().first()).sheet(1).cellText(1, 1),
                 QStringLiteral("XXXX年度申请Orvane人员统计表"));
    }

    void tracking()
    {
        Program program;
        const QString a = program.person({{"A0101", "甲"}, {"A0130", "001001"}, {"A0137", "2023"}}, "02");
        const QString b = program.person({{"A0101", "乙"}, {"A0130", "001002"}, {"A0137", "2024"}}, "02");
        program.insert("E02", {{"A00", a}, {"E0299", 1}, {"SHBYear", "2023"}});
        // A second E02 row for the same person and year. There are three E02 rows in all while
        // txtStat11 is expected to be 2, so counting rows instead of persons would fail.
        program.insert("E02", {{"A00", a}, {"E0299", 2}, {"SHBYear", "2023"}});
        program.insert("E02", {{"A00", b}, {"E0299", 1}, {"SHBYear", "2024"}});
        program.insert("E05", {{"A00", a}, {"E0599", 1}, {"SHBYear", "2023"}, {"E0501", 1.25}, {"E0502", QVariant()}});
        program.insert("E05", {{"A00", b}, {"E0599", 1}, {"SHBYear", "2024"}, {"E0501", 2}, {"E0502", 3}});
        program.insert("F02", {{"A00", a}, {"F0299", 1}});
        program.insert("F05", {{"A00", a}, {"F0501", 10}, {"F0502", 5.5}, {"F0503", 4}});
        Form* window = openStatistics(program, QStringLiteral("MnuStatY"), QStringLiteral("frmGenZongTongji"));
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("跟踪统计报表"));
        QCOMPARE(child<QLabel>(window, "lblTitle")->text(), QStringLiteral("年Orvane人员调查、跟踪情况统计表"));
        auto* years = child<QComboBox>(window, "cboYear");
        QCOMPARE(comboItems(years), (QStringList{"所有", "2023", "2024"}));
        child<QPushButton>(window, "cmdTongji")->click();
        const QStringList boxes{"txtStat11", "txtStat12", "txtStat13", "txtStat21", "txtStat22", "txtStat23", "txtStat24"};
        QStringList shown;
        for (const QString& box : boxes)
            shown << boxText(window, box);
        // The sums by hand: 1.25 + 2 = 3.25 for E0501, and NULL + 3 = 3 for E0502, where the NULL
        // adds nothing. The last three come from the single F05 row.
        QCOMPARE(shown, (QStringList{"2", "3.25", "3", "1", "10", "5.5", "4"}));
        QCoreApplication::processEvents();
        if (!qEnvironmentVariableIsEmpty("LOOK_SHOTS"))
            window->grab().save(qEnvironmentVariable("LOOK_SHOTS") + QStringLiteral("/frmGenZongTongji.png"));

        // Narrowed to 2023, only the first person's E05 row remains: 1.25, and 0 for the NULL. The
        // F05 row was stored without a SHBYear and still counts, so txtStat22 stays at 10.
        years->setCurrentIndex(1);
        child<QPushButton>(window, "cmdTongji")->click();
        QCOMPARE(boxText(window, "txtStat11"), QString("1"));
        QCOMPARE(boxText(window, "txtStat12"), QString("1.25"));
        QCOMPARE(boxText(window, "txtStat13"), QString("0"));
        QCOMPARE(boxText(window, "txtStat22"), QString("10"));

        child<QPushButton>(window, "cmdPrint")->click();
        ooxml::Workbook book = ooxml::Workbook::load(program.documents().first());
        // The tracking figures go to the second sheet, the applicants' to the first. Cell (2, 2)
        // stays empty because no unit was picked. Row 4 takes the txtStat1x boxes and row 6 the
        // txtStat2x ones.
        ooxml::Worksheet& sheet = book.sheet(2);
        QCOMPARE(sheet.cellText(1, 1), QStringLiteral("2023年Orvane人员调查、跟踪情况统计表"));
        QCOMPARE(sheet.cellText(2, 2), QString());
        QCOMPARE(sheet.cellText(4, 2), QStringLiteral("1"));
        QCOMPARE(sheet.cellText(4, 3), QStringLiteral("1.25"));
        QCOMPARE(sheet.cellText(4, 4), QStringLiteral("0"));
        QCOMPARE(sheet.cellText(6, 2), QStringLiteral("1"));
        QCOMPARE(sheet.cellText(6, 5), QStringLiteral("4"));

        // An amount that is no number is named and left out of its sum.
        program.db().Execute(QStringLiteral("UPDATE E05 SET E0501 = '两万' WHERE A00 = ?"), {a});
        // Called only to take away messages gathered so far, so that the comparison below sees
        // just what the click brings.
        program.messages();
        child<QPushButton>(window, "cmdTongji")->click();
        QCOMPARE(program.messages(),
                 QStringList{exclamation(QStringLiteral("跟踪统计报表"),
                                         QStringLiteral("人员“甲”（%1）的计划配套金额（E05.E0501）不是数字：“两万”，未计入合计。").arg(a))});
        // 2023 is still chosen, so the spoilt amount was the only one in the sum and 0 is left;
        // the other person's 2 belongs to 2024.
        QCOMPARE(boxText(window, "txtStat12"), QString("0"));
    }

    // A stored amount that is no number is named in one message and left out
    // of its sum; every figure is worked out from the other amounts.
    void trackingFiguresBesideAnUnusableAmount_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("shown");
        // The expected texts follow the order of the box list in the test function. Each row
        // differs from the full result in one place only: without the second person's 2, the sum
        // 3.25 falls to 1.25, while the counts keep that person.
        QTest::newRow("planned matching amount") << "E05" << "E0501" << QStringList{"2", "1.25", "3", "1", "10", "5.5", "4"};
        QTest::newRow("actual matching amount") << "E05" << "E0502" << QStringList{"2", "3.25", "0", "1", "10", "5.5", "4"};
        QTest::newRow("project investment") << "F05" << "F0501" << QStringList{"2", "3.25", "3", "1", "0", "5.5", "4"};
        QTest::newRow("funding used") << "F05" << "F0503" << QStringList{"2", "3.25", "3", "1", "10", "5.5", "0"};
    }
    void trackingFiguresBesideAnUnusableAmount()
    {
        QFETCH(QString, set);
        QFETCH(QString, column);
        QFETCH(QStringList, shown);
        Program program;
        const QString a = program.person({{"A0101", "甲"}, {"A0130", "001001"}, {"A0137", "2023"}}, "02");
        const QString b = program.person({{"A0101", "乙"}, {"A0130", "001002"}, {"A0137", "2024"}}, "02");
        program.insert("E02", {{"A00", a}, {"E0299", 1}, {"SHBYear", "2023"}});
        program.insert("E02", {{"A00", b}, {"E0299", 1}, {"SHBYear", "2024"}});
        program.insert("E05", {{"A00", a}, {"E0599", 1}, {"SHBYear", "2023"}, {"E0501", 1.25}, {"E0502", QVariant()}});
        program.insert("E05", {{"A00", b}, {"E0599", 1}, {"SHBYear", "2024"}, {"E0501", 2}, {"E0502", 3}});
        program.insert("F02", {{"A00", a}, {"F0299", 1}});
        program.insert("F05", {{"A00", a}, {"F0501", 10}, {"F0502", 5.5}, {"F0503", 4}});
        // F05 has a row for the first person only. For E05 the second person is taken, since that
        // one has a number in both columns and the first person's E0502 is NULL.
        const QString holder = set == QLatin1String("F05") ? a : b;
        // Table and column names can't be bound as parameters, so they are put into the
        // statement's text; the key is bound.
        program.db().Execute(QStringLiteral("UPDATE %1 SET %2 = '两万' WHERE A00 = ?").arg(set, column), {holder});
        Form* window = openStatistics(program, QStringLiteral("MnuStatY"), QStringLiteral("frmGenZongTongji"));
        QVERIFY(window && window->isVisible());
        program.messages();
        child<QPushButton>(window, "cmdTongji")->click();
        const QStringList messages = program.messages();
        // Exactly one message: the first person's NULL in E0502 counts as no amount and must not
        // be reported as unusable.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(QStringLiteral("“两万”")), qPrintable(messages.first()));
        QStringList texts;
        for (const char* box : {"txtStat11", "txtStat12", "txtStat13", "txtStat21", "txtStat22", "txtStat23", "txtStat24"})
            texts << boxText(window, QString::fromLatin1(box));
        QCOMPARE(texts, shown);
    }

    // Requested amounts of any size are summed and shown in plain digits; a
    // value that is no number is named and every other figure still shown.
    void applicantsWithAmountsOfAnySize()
    {
        Program program;
        program.person({{"A0101", "甲"}, {"A0130", "001001"}, {"A0137", "2024"}, {"A0136", "01"}}, "01",
                       {{"P0102", 920000000000000.0}});
        program.person({{"A0101", "乙"}, {"A0130", "001001"}, {"A0137", "2024"}, {"A0136", "02"}}, "01",
                       {{"P0102", 1e15}});
        // The text begins with digits, yet it must not be read as 12: the whole amount is left out
        // and reported.
        const QString c = program.person({{"A0101", "丙"}, {"A0130", "001001"}, {"A0137", "2024"}, {"A0136", "02"}},
                                         "01", {{"P0102", QStringLiteral("12万")}});
        Form* window = openStatistics(program, QStringLiteral("MnuStatX"), QStringLiteral("frmPersonTongji"));
        QVERIFY(window && window->isVisible());
        program.messages();
        child<QPushButton>(window, "cmdTongji")->click();
        QCOMPARE(program.messages(),
                 QStringList{exclamation(QStringLiteral("人员统计报表"),
                                         QStringLiteral("人员“丙”（%1）的申请资助金额（P01.P0102）不是数字：“12万”，未计入合计。").arg(c))});
        // 920000000000000 + 1000000000000000, both exact as doubles. The point is the form: plain
        // digits, with no exponent such as 1.92e+15.
        QCOMPARE(boxText(window, "txtStat25"), QStringLiteral("1920000000000000"));
        // Wider than its box: shown from its first digit, and whole when pointed at.
        auto* total = child<QLineEdit>(window, "txtStat25");
        // QLineEdit leaves the cursor at the end after setText and scrolls to it, so a long number
        // would show only its tail unless the cursor is moved to the start.
        QCOMPARE(total->cursorPosition(), 0);
        // Whether the text fits depends on the font in use, so the tooltip is demanded only when
        // it is too wide; the 8 pixels allow for the space the box keeps around its text.
        if (total->fontMetrics().horizontalAdvance(total->text()) > total->contentsRect().width() - 8)
            QCOMPARE(total->toolTip(), total->text());
        const auto boxes = window->findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^txtStat\\d\\d$")));
        QCOMPARE(boxes.size(), 49);
        for (QLineEdit* box : boxes)
            QVERIFY2(!box->text().isEmpty(), qPrintable(box->objectName()));
        // Two persons have A0136 "02", one of them the person with the unusable amount: leaving an
        // amount out of the sum doesn't leave its person out of the counts.
        QCOMPARE(boxText(window, "txtStat12"), QStringLiteral("2"));
    }

    void printWithoutWorkbook()
    {
        Program program;
        // The workbook is removed from this test's own program folder before printing. The print
        // must then end in a single message under the window's title and produce no document.
        QFile::remove(program.folder.file("StatX.xlsx"));
        Form* window = openStatistics(program, QStringLiteral("MnuStatY"), QStringLiteral("frmGenZongTongji"));
        child<QPushButton>(window, "cmdPrint")->click();
        const QStringList messages = program.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QStringLiteral("跟踪统计报表|")), qPrintable(messages.first()));
        QVERIFY(program.documents().isEmpty());
    }
};

CORV_PLATFORM_TEST_MAIN(TestStatisticsWindows)
#include "tst_statistics_windows.moc"
