// The review criteria window and the review result window, opened from the
// bureau edition's menu: defaults, digit boxes, the code picker, the checks
// and their messages, the run, the coloured result list with its filters,
// the result sheet read back, and the way back to the record list.
#include "ReviewWindowFixture.h"

#include "ooxml/Workbook.h"
#include "review/frmPSfilter.h"
#include "review/frmPSfilterResult.h"

#include <QComboBox>

using namespace reviewwindows;
using quenby::Form;

namespace {

// Seeds people with chosen birth dates, categories and stored outcomes, opens one of the two
// windows through the main window and compares texts, messages, list columns and database values
// with what the pinned date makes of them. The tests meet at P0110: the criteria window writes it
// in a run, while the result window shows it, filters by it and prints it. The result window can
// therefore be tested alone by storing outcomes beforehand. The criteria window stays alive but
// hidden behind the results, so closing has to be checked for both.
const QString kNotice = QStringLiteral("注意");

// Gives null when the form did not open or was not exposed in time, so a caller that verifies the
// pointer covers both cases.
Form* openCriteria(Program& program)
{
    program.main->runCommand(QStringLiteral("mnuSelect"));
    Form* window = shelltest::openForm(QStringLiteral("frmPSfilter"));
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

// Returns the texts from top to bottom, so one comparison checks order, number and content of the
// rows.
QStringList listColumn(QTreeWidget* list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

} // namespace

// Each test, and each row of checks_data, starts from a new Program with its own database and
// messages.
class TestReviewWindows : public QObject {
    Q_OBJECT

private slots:
    void criteriaDefaults()
    {
        Program program;
        Form* window = openCriteria(program);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("申报资格审查"));
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        // The unsuffixed boxes apply to A0136 01 and those ending in _d to 04, as pickedCodeIsUsed
        // shows. They have separate values: the age limit is 45 in the first set and 40 in the
        // second.
        const QList<QPair<const char*, QString>> shown{
            {"txtOld", "45"},          {"txtXueWei", "硕士"},   {"txtZCJB", "副高级"},   {"txtZWJB", "副处级"},
            {"txtOld_d", "40"},        {"txtXueWei_d", "硕士"}, {"txtZCJB_d", "副高级"}, {"txtZWJB_d", "副处级"},
            {"txtOldG_1", "45"},       {"txtZYZG_1", "高级技工"}, {"txtOldG_2", "45"},     {"txtZYZG_2", "技师"}};
        for (const auto& [name, text] : shown)
            QCOMPARE(child<QLineEdit>(window, name)->text(), text);
        // Code boxes take no typing and are filled by the picker; the checks test uses this flag
        // to tell them from the age boxes.
        QVERIFY(child<QLineEdit>(window, "txtXueWei")->isReadOnly());
        QVERIFY(program.messages().isEmpty());
        if (!qEnvironmentVariableIsEmpty("LOOK_SHOTS"))
            window->grab().save(qEnvironmentVariable("LOOK_SHOTS") + QStringLiteral("/frmPSfilter.png"));
    }

    // Digits and Backspace only, at most three; Enter moves on.
    void ageBoxTakesDigits()
    {
        Program program;
        Form* window = openCriteria(program);
        QLineEdit* age = child<QLineEdit>(window, "txtOld");
        // The box opens with 45, which would leave room for just one more digit.
        age->clear();
        age->setFocus();
        // The letter, the hyphen and the space are dropped, which leaves 45.
        QTest::keyClicks(age, QStringLiteral("4a-5 "));
        QCOMPARE(age->text(), QStringLiteral("45"));
        // The 6 still fits as the third digit and the 7 is refused, hence 456.
        QTest::keyClicks(age, QStringLiteral("67"));
        QCOMPARE(age->text(), QStringLiteral("456"));
        QTest::keyClick(age, Qt::Key_Backspace);
        QCOMPARE(age->text(), QStringLiteral("45"));
    }

    // Each row names a box, the text it should end up with and the message that must follow. An
    // empty pick empties the box. The last row picks a code that exists but is not accepted as a
    // criterion.
    void checks_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("message");
        QTest::newRow("age empty") << "txtOldG_2" << "" << "审查条件-年龄 不能为空！";
        QTest::newRow("degree emptied") << "txtXueWei_d" << "" << "审查条件-学位 不能为空！";
        QTest::newRow("title emptied") << "txtZCJB" << "" << "审查条件-职称级别 不能为空！";
        QTest::newRow("post emptied") << "txtZWJB_d" << "" << "审查条件-职务级别 不能为空！";
        QTest::newRow("qualification emptied") << "txtZYZG_1" << "" << "审查条件-职业资格 不能为空！";
        QTest::newRow("post without level") << "txtZWJB" << "无级别" << "职务级别不能选择无级别、未定级、级别不祥信息项！";
    }
    // A refused criterion must give its own message first and the general failure message second,
    // keep the window open and leave the database as it was.
    void checks()
    {
        QFETCH(QString, box);
        QFETCH(QString, pick);
        QFETCH(QString, message);
        Program program;
        // With the default criteria this person would pass, as 甲 does in runShowsResults, so a
        // null outcome at the end shows that the run stopped before it stored anything.
        const QString key = program.person({{"A0136", "01"}, {"A0106", QDate(1990, 1, 1)}, {"A0112", "1"}});
        Form* window = openCriteria(program);
        QLineEdit* target = child<QLineEdit>(window, box.toLatin1().constData());
        // Read-only boxes can be changed just through the picker; an age box is emptied directly.
        if (target->isReadOnly())
            pickCode(target, pick);
        else
            target->clear();
        // Makes sure the box really holds the wanted text, so the messages below come from this
        // criterion.
        QCOMPARE(target->text(), pick);
        child<QPushButton>(window, "cmdOK")->click();
        QCOMPARE(program.messages(), (QStringList{exclamation(kNotice, message), exclamation(kNotice, "审查失败！！")}));
        QVERIFY(window->isVisible());
        QVERIFY(program.db().scalar(QStringLiteral("SELECT P0110 FROM P01 WHERE A00 = ?"), {key}).isNull());
    }

    // A picked code changes only the criterion of its own box, and the run uses it.
    void pickedCodeIsUsed()
    {
        // The two people differ in category alone, 01 and 04. Both are 34, under either age limit,
        // so the post level decides between them.
        Program program;
        const QString key = program.person({{"A0136", "01"}, {"A0106", QDate(1990, 1, 1)}, {"A0112", "9"},
                                            {"A0122", "5"}, {"A0138", "0251"}});
        const QString d = program.person({{"A0136", "04"}, {"A0106", QDate(1990, 1, 1)}, {"A0112", "9"},
                                          {"A0122", "5"}, {"A0138", "0251"}});
        Form* window = openCriteria(program);
        pickCode(child<QLineEdit>(window, "txtZWJB"), QStringLiteral("正科级"));
        QCOMPARE(child<QLineEdit>(window, "txtZWJB")->text(), QStringLiteral("正科级"));
        // The box of the other category keeps its default.
        QCOMPARE(child<QLineEdit>(window, "txtZWJB_d")->text(), QStringLiteral("副处级"));
        child<QPushButton>(window, "cmdOK")->click();
        // The lowered level lets the first person pass with 11, while the second is still measured
        // against 副处级 and gets 12.
        QCOMPARE(program.db().scalar(QStringLiteral("SELECT P0110 FROM P01 WHERE A00 = ?"), {key}).toString(),
                 QStringLiteral("11"));
        QCOMPARE(program.db().scalar(QStringLiteral("SELECT P0110 FROM P01 WHERE A00 = ?"), {d}).toString(),
                 QStringLiteral("12"));
    }

    // A completed run hides the criteria and shows the results; closing the
    // results closes both and opens one record list.
    void runShowsResults()
    {
        Program program;
        // Four different results: 甲 is 34 and passes, 乙 is 54 against a limit of 40, 丙 comes with
        // a stored 1 and is shown as 未审查, and 丁 has no birth date and ends with a blank outcome.
        program.person({{"A0101", "甲"}, {"A0136", "01"}, {"A0137", "2024"}, {"A0106", QDate(1990, 1, 1)}, {"A0112", "1"}});
        program.person({{"A0101", "乙"}, {"A0136", "04"}, {"A0137", "2024"}, {"A0106", QDate(1970, 1, 1)}, {"A0112", "1"}});
        program.person({{"A0101", "丙"}, {"A0136", "07"}, {"A0137", "2024"}}, "01", {{"P0110", "1"}});
        program.person({{"A0101", "丁"}, {"A0136", "02"}, {"A0137", "2024"}});
        // Closing the results may delete this window. The QPointer then turns null, where a plain
        // pointer would dangle in the check after the close.
        QPointer<Form> window = openCriteria(program);
        child<QPushButton>(window, "cmdOK")->click();
        QCOMPARE(program.messages(), QStringList{exclamation(kNotice, "审查成功！！！")});
        // Hidden, not gone: the object must still exist while the results are showing.
        QVERIFY(window && !window->isVisible());
        Form* result = shelltest::openForm(QStringLiteral("frmPSfilterResult"));
        QVERIFY(result && result->isVisible());
        QCOMPARE(result->windowTitle(), QStringLiteral("申报资格审查结果"));
        auto* list = child<QTreeWidget>(result, "lsvPSfilterResult");
        QCOMPARE(list->columnCount(), 13);
        QCOMPARE(listColumn(list, 0), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(listColumn(list, 1), (QStringList{"甲", "乙", "丙", "丁"}));
        // Ages on the pinned date in 2024: 1990 gives 34 and 1970 gives 54. Without a birth date
        // the cell stays blank.
        QCOMPARE(listColumn(list, 2), (QStringList{"34", "54", "", ""}));
        QCOMPARE(listColumn(list, 11), (QStringList{"是", "否", "未审查", ""}));
        QCOMPARE(listColumn(list, 12), (QStringList{"", "超龄。", "", ""}));
        // Colour marks the outcome cell itself: red for a failure, blue for one not yet reviewed.
        QCOMPARE(list->topLevelItem(1)->foreground(11).color(), QColor(Qt::red));
        QCOMPARE(list->topLevelItem(2)->foreground(11).color(), QColor(Qt::blue));
        // The hidden data counts rows from zero behind the letter A, while the visible number
        // starts at 1.
        QCOMPARE(list->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("A0"));
        if (!qEnvironmentVariableIsEmpty("LOOK_SHOTS"))
            result->grab().save(qEnvironmentVariable("LOOK_SHOTS") + QStringLiteral("/frmPSfilterResult.png"));

        child<QPushButton>(result, "cmdExit")->click();
        QCoreApplication::processEvents();
        // Either state is accepted, deleted already or closed but still in memory.
        QVERIFY(!window || window->isClosed());
        QVERIFY(shelltest::openForms(QStringLiteral("frmPSfilter")).isEmpty());
        QVERIFY(shelltest::openForms(QStringLiteral("frmPSfilterResult")).isEmpty());
        QCOMPARE(shelltest::openForms(QStringLiteral("frmPersonWh")).size(), 1);
    }

    // Leaving the criteria without a run must lead back to the record list too, and open it once.
    void exitWithoutRunOpensList()
    {
        Program program;
        Form* window = openCriteria(program);
        child<QPushButton>(window, "cmdExit")->click();
        QCoreApplication::processEvents();
        QVERIFY(shelltest::openForms(QStringLiteral("frmPSfilter")).isEmpty());
        QCOMPARE(shelltest::openForms(QStringLiteral("frmPersonWh")).size(), 1);
    }

    void resultFilters()
    {
        Program program;
        // Each person differs in what one filter looks at: 丙 in the year, 丁 in the category, 甲 in
        // the outcome. 戊 has state 02 and must stay out of the list throughout, although year and
        // category would fit.
        program.person({{"A0101", "甲"}, {"A0136", "01"}, {"A0137", "2024"}}, "01", {{"P0110", "11"}});
        program.person({{"A0101", "乙"}, {"A0136", "05"}, {"A0137", "2024"}}, "01", {{"P0110", "12"}});
        program.person({{"A0101", "丙"}, {"A0136", "05"}, {"A0137", "2023"}}, "01", {{"P0110", "12"}});
        program.person({{"A0101", "丁"}, {"A0136", "07"}, {"A0137", "2024"}}, "01", {{"P0110", "12"}});
        program.person({{"A0101", "戊"}, {"A0136", "01"}, {"A0137", "2024"}}, "02", {{"P0110", "12"}});
        program.main->runCommand(QStringLiteral("mnuPSManage"));
        Form* result = shelltest::openForm(QStringLiteral("frmPSfilterResult"));
        QVERIFY(result);
        auto* list = child<QTreeWidget>(result, "lsvPSfilterResult");
        auto* year = child<QLineEdit>(result, "txtSHYear");
        auto* outcome = child<QComboBox>(result, "cboIsTongGuo");
        auto* category = child<QComboBox>(result, "cboA0136");
        QCOMPARE(year->text(), QStringLiteral("2024"));
        // The item text begins with a space, which belongs to the expected value.
        QCOMPARE(outcome->itemText(1), QStringLiteral(" 是"));
        QCOMPARE(listColumn(list, 1), (QStringList{"甲", "乙", "丁"}));

        // Typing a year alone does not query; the button does.
        year->clear();
        QCOMPARE(listColumn(list, 1), (QStringList{"甲", "乙", "丁"}));
        child<QPushButton>(result, "cmdQuery")->click();
        // An empty year lifts that condition, so 丙 of 2023 joins the others.
        QCOMPARE(listColumn(list, 1), (QStringList{"甲", "乙", "丙", "丁"}));
        // A choice in a list queries at once.
        outcome->setCurrentIndex(2);
        // Setting the index in code does not send activated, which Qt keeps for a choice by the
        // user, so the signal is emitted by hand.
        emit outcome->activated(2);
        // Entry 2 keeps the failures, stored as 12, and 甲 with 11 drops out.
        QCOMPARE(listColumn(list, 1), (QStringList{"乙", "丙", "丁"}));
        category->setCurrentIndex(5);
        emit category->activated(5);
        // Entry 5 stands for category 05. It works together with the outcome chosen before, so 丁
        // of 07 goes and the other two remain.
        QCOMPARE(listColumn(list, 1), (QStringList{"乙", "丙"}));
        year->setText(QStringLiteral("2019"));
        child<QPushButton>(result, "cmdQuery")->click();
        // A year without people must give an empty list and no message.
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(program.messages().isEmpty());
    }

    // The sheet holds every application record whatever the list shows.
    void resultSheet()
    {
        Program program;
        program.person({{"A0101", "甲"}, {"A0136", "01"}, {"A0137", "2024"}, {"A0106", QDate(1979, 6, 1)},
                        {"A0130", "001001"}, {"A0114", "某所"}, {"A0112", "1"}, {"A0122", "2"}, {"A0138", "0242"},
                        {"A0149", "超龄。"}},
                       "01", {{"P0110", "12"}, {"P0109", "项目"}, {"P0102", 20}});
        // This person is of 2020 and so missing from the list, which opens on 2024, but must still
        // reach the sheet.
        program.person({{"A0101", "乙"}, {"A0136", "05"}, {"A0137", "2020"}});
        program.main->runCommand(QStringLiteral("mnuPSManage"));
        Form* result = shelltest::openForm(QStringLiteral("frmPSfilterResult"));
        QCOMPARE(child<QTreeWidget>(result, "lsvPSfilterResult")->topLevelItemCount(), 1);
        child<QPushButton>(result, "cmdResultList")->click();
        const QStringList documents = program.documents();
        QVERIFY(program.messages().isEmpty());
        QCOMPARE(documents.size(), 1);
        QVERIFY(documents.first().startsWith(platform::documentsFolder()));
        ooxml::Workbook book = ooxml::Workbook::load(documents.first());
        ooxml::Worksheet& sheet = book.sheet(3);
        // One full row, with the codes turned into words: unit 001001 becomes 市委办公厅, A0122 2
        // becomes 副高级 and A0138 0242 becomes 副处级. The birth date 1979-06-01 gives an age of 45.
        const QStringList first{"甲", "45", "市委办公厅", "某所", "博士", "副高级", "副处级", "A类", "项目", "20", "否", "超龄。"};
        for (int c = 0; c < first.size(); ++c)
            QCOMPARE(sheet.cellText(3, c + 1), first.at(c));
        QCOMPARE(sheet.cellText(4, 1), QStringLiteral("乙"));
        // No outcome was stored for 乙, which the sheet writes as 未筛选.
        QCOMPARE(sheet.cellText(4, 11), QStringLiteral("未筛选"));
        // Two people fill rows 3 and 4, so nothing may follow them.
        QVERIFY(!sheet.hasRow(5));
        // The template stays as it was.
        QCOMPARE(ooxml::Workbook::load(program.folder.file("StatX.xlsx")).sheet(3).cellText(3, 1), QString());
    }

    // With the workbook gone the export must report once and leave no document.
    void resultSheetFailure()
    {
        Program program;
        QFile::remove(program.folder.file("StatX.xlsx"));
        program.main->runCommand(QStringLiteral("mnuPSManage"));
        Form* result = shelltest::openForm(QStringLiteral("frmPSfilterResult"));
        child<QPushButton>(result, "cmdResultList")->click();
        const QStringList messages = program.messages();
        QCOMPARE(messages.size(), 1);
        // A recorded message is its title, its text and the number of its icon, joined by bars.
        // Title and icon are checked here, while the text between them is left open.
        QVERIFY2(messages.first().startsWith(QStringLiteral("审查一览表输出|")), qPrintable(messages.first()));
        QVERIFY(messages.first().endsWith(QStringLiteral("|%1").arg(int(ui::Icon::Critical))));
        QVERIFY(program.documents().isEmpty());
    }
};

CORV_PLATFORM_TEST_MAIN(TestReviewWindows)
#include "tst_review_windows.moc"
