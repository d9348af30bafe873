// The reminders window opened from the bureau edition's menu on a pinned
// date: the year and month lists, the conclusion list shown on opening, the
// progress list on its tab, narrowing by a unit of the tree, and both lists
// printed into new documents from their templates.
#include "ReviewWindowFixture.h"

#include "fixtures/OoxmlFixture.h"
#include "ooxml/WordDocument.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QSet>
#include <QTabWidget>

using namespace reviewwindows;
using quenby::Form;

namespace {

// Seeds a fresh program with funded people whose state, funding year and conclusion date decide
// which list they belong to, then works the window through its own widgets and reads the lists or
// the printed documents back. The helpers read names out of a list, find tree nodes by caption and
// hash a template to see whether it changed. Names are compared as whole lists, so a missing,
// extra or misplaced person fails. Order matters inside a test: the progress list stays empty
// until its query button is clicked, and a tree click reaches the list of the showing tab.
QStringList names(QTreeWidget* list)
{
    QStringList texts;
    // Column 1 holds the name; column 0 is the running number.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(1);
    return texts;
}

// Searches all levels of the tree for the exact caption and gives the first match, or null when
// there is none.
QTreeWidgetItem* node(QTreeWidget* tree, const QString& caption)
{
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

// Each test builds its own Program, so no people, messages or documents carry over from one to the
// next.
class TestReminderWindow : public QObject {
    Q_OBJECT

    void addFunded(Program& program, const QString& name, const QString& unit, const QString& state,
                   const QString& fundingYear, const QDate& conclusion)
    {
        // Values under A go to the person record and those under P to the project record. Just the
        // arguments vary between people; the rest is fixed so that one expected row can be written
        // out in full. The topic is built from the name (进展甲 gives 课题进展甲), which ties a printed
        // row to its person.
        program.person({{"A0101", name}, {"A0130", unit}, {"A0136", "01"}, {"A0137", "2020"}, {"A0104", "2"},
                        {"A0106", QDate(1981, 3, 4)}, {"A0114", "某院"}, {"A0123", "所长"}},
                       state, {{"P0125", fundingYear}, {"P0122", conclusion}, {"P0109", "课题" + name}});
    }

private slots:
    void lists()
    {
        // The conclusion dates split the people around the pinned month, June 2024: 2024-05-01 and
        // 2023-12-01 are due, 2026 and 2027 are not. 结题甲 has state 03 and 结题乙 state 02, and both
        // must be listed as due.
        Program program;
        addFunded(program, "进展甲", "001001", "02", "2022", QDate(2026, 1, 1));
        addFunded(program, "进展乙", "001002", "02", "2023", QDate(2027, 1, 1));
        addFunded(program, "结题甲", "001001", "03", "2020", QDate(2024, 5, 1));
        addFunded(program, "结题乙", "002001", "02", "2020", QDate(2023, 12, 1));
        program.main->runCommand(QStringLiteral("mnuAwoke"));
        Form* window = shelltest::openForm(QStringLiteral("frmAwoke"));
        QVERIFY(window && window->isVisible());
        QVERIFY(program.messages().isEmpty());
        QCOMPARE(window->windowTitle(), QStringLiteral("提醒管理"));
        auto* tabs = child<QTabWidget>(window, "SSTabAwoke");
        // Tab 1, the conclusion list, shows first; this is why that list is filled on opening
        // while the progress list still has no rows.
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("进展情况列表"));
        auto* years = child<QComboBox>(window, "cboJZYear");
        QCOMPARE(years->itemText(0), QStringLiteral("2006年"));
        QCOMPARE(years->itemText(years->count() - 1), QStringLiteral("2025年"));
        QCOMPARE(years->currentText(), QStringLiteral("2024年"));
        QCOMPARE(child<QComboBox>(window, "cboJTtime")->currentText(), QStringLiteral("2024年"));
        QCOMPARE(child<QComboBox>(window, "cboJTMonth")->currentText(), QStringLiteral("6月"));

        auto* progress = child<QTreeWidget>(window, "lvwJZPerson");
        auto* conclusion = child<QTreeWidget>(window, "lvwJTPerson");
        QCOMPARE(conclusion->columnCount(), 8);
        QCOMPARE(names(conclusion), (QStringList{"结题甲", "结题乙"}));
        QCOMPARE(progress->topLevelItemCount(), 0);
        // The stored codes must appear as words: A0136 01 as A类 and A0104 2 as 女.
        const QStringList first{"1", "结题甲", "A类", "2020", "女", "1981-03-04", "某院", "所长"};
        for (int c = 0; c < first.size(); ++c)
            QCOMPARE(conclusion->topLevelItem(0)->text(c), first.at(c));
        // The hidden data goes with the row, not with the order of adding: 结题乙 was the fourth
        // person added and carries A1 in the second row.
        QCOMPARE(conclusion->topLevelItem(1)->data(0, Qt::UserRole).toString(), QStringLiteral("A1"));

        // A unit of the tree narrows the showing tab's list to it and the units below.
        auto* tree = child<QTreeWidget>(window, "tvDept");
        QTreeWidgetItem* party = node(tree, QStringLiteral("市委工作部门"));
        QVERIFY(party);
        QCOMPARE(party->data(0, Qt::UserRole).toString(), QStringLiteral("G001"));
        QVERIFY(party->childCount() > 0);
        tree->setCurrentItem(party);
        // Qt sends itemClicked for mouse clicks, not for setCurrentItem, so the test has to emit
        // it itself.
        emit tree->itemClicked(party, 0);
        // 结题乙 belongs to unit 002001, outside this branch, and drops out; 结题甲 of 001001 stays.
        QCOMPARE(names(conclusion), QStringList{"结题甲"});
        QCOMPARE(progress->topLevelItemCount(), 0);

        tabs->setCurrentIndex(0);
        child<QPushButton>(window, "cmdJZQuery")->click();
        QCOMPARE(names(progress), (QStringList{"进展甲", "进展乙"}));
        QTreeWidgetItem* office = node(tree, QStringLiteral("市委办公厅"));
        emit tree->itemClicked(office, 0);
        QCOMPARE(names(progress), QStringList{"进展甲"});
        // The other tab keeps its list.
        QCOMPARE(names(conclusion), QStringList{"结题甲"});
        // The years carry their number as item data, so the entry is found by 2023 and not by its
        // caption.
        years->setCurrentIndex(years->findData(2023));
        child<QPushButton>(window, "cmdJZQuery")->click();
        // 进展甲, funded in 2022, still counts for 2023, and 进展乙 of the other unit must not come back
        // with the new query.
        QCOMPARE(names(progress), QStringList{"进展甲"});
        QVERIFY(program.messages().isEmpty());
        QCoreApplication::processEvents();
        if (!qEnvironmentVariableIsEmpty("LOOK_SHOTS"))
            window->grab().save(qEnvironmentVariable("LOOK_SHOTS") + QStringLiteral("/frmAwoke.png"));

        child<QPushButton>(window, "cmdClose")->click();
        // Lets whatever the close has queued run before the open forms are counted.
        QCoreApplication::processEvents();
        QVERIFY(shelltest::openForms(QStringLiteral("frmAwoke")).isEmpty());
        QCOMPARE(shelltest::openForms(QStringLiteral("frmPersonWh")).size(), 1);
    }

    // Each print makes a new document from its template, for every unit.
    void printing()
    {
        Program program;
        addFunded(program, "进展甲", "001001", "02", "2022", QDate(2026, 1, 1));
        addFunded(program, "进展乙", "001002", "02", "2023", QDate(2027, 1, 1));
        addFunded(program, "结题甲", "001001", "03", "2020", QDate(2024, 5, 1));
        program.main->runCommand(QStringLiteral("mnuAwoke"));
        Form* window = shelltest::openForm(QStringLiteral("frmAwoke"));
        auto* tree = child<QTreeWidget>(window, "tvDept");
        // Narrows the window to 001001 first, so that 进展乙 of 001002 in the printed rows proves
        // that printing ignores the chosen unit.
        emit tree->itemClicked(node(tree, QStringLiteral("市委办公厅")), 0);
        const QString progressTemplate = program.folder.file("WordMod/Corvessa工作项目进展人员提示表.docx");
        const QByteArray before = outputHash(progressTemplate);

        // The progress query is not clicked beforehand: the print must find its people without a
        // filled list. The same list is printed again after the conclusion list, to show that a
        // repeat gets a new file instead of replacing the first.
        child<QPushButton>(window, "cmdPrint_tx")->click();
        child<QPushButton>(window, "cmdPrint_jt")->click();
        child<QPushButton>(window, "cmdPrint_tx")->click();
        QVERIFY(program.messages().isEmpty());
        const QStringList documents = program.documents();
        QCOMPARE(documents.size(), 3);
        // A set drops duplicates, so three entries mean three different paths.
        QCOMPARE(QSet<QString>(documents.begin(), documents.end()).size(), 3);
        QVERIFY(child<QPushButton>(window, "cmdPrint_tx")->isEnabled());

        ooxml::WordDocument progress = ooxml::WordDocument::load(documents.at(0));
        QVERIFY(progress.text().contains(QStringLiteral("应报送2024年度进展情况人员")));
        // Rows come back as cells joined by a bar, and mid(1) skips the row above the numbered
        // ones. The last cell holds a single space, which the comparison includes.
        const QStringList rows = fixture::tableRows(progress, QStringLiteral("ListData"));
        QCOMPARE(rows.mid(1), (QStringList{"1|市委办公厅|某院|进展甲|A类|课题进展甲|2022| ",
                                           "2|市委组织部|某院|进展乙|A类|课题进展乙|2023| "}));
        ooxml::WordDocument conclusion = ooxml::WordDocument::load(documents.at(1));
        QVERIFY(conclusion.text().contains(QStringLiteral("2024年应报送结题情况人员")));
        QCOMPARE(fixture::tableRows(conclusion, QStringLiteral("ListData")).mid(1),
                 QStringList{"1|市委办公厅|某院|结题甲|A类|课题结题甲|2020| "});
        // Three prints later the template must still have the same bytes.
        QCOMPARE(outputHash(progressTemplate), before);
    }

    // A print that cannot find its template must end in one message titled 表输出, leave no document
    // behind and give the button back for another try.
    void printWithoutTemplate()
    {
        Program program;
        QFile::remove(program.folder.file("WordMod/Corvessa工作项目结题人员提示表.docx"));
        program.main->runCommand(QStringLiteral("mnuAwoke"));
        Form* window = shelltest::openForm(QStringLiteral("frmAwoke"));
        child<QPushButton>(window, "cmdPrint_jt")->click();
        const QStringList messages = program.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QStringLiteral("表输出|")), qPrintable(messages.first()));
        QVERIFY(child<QPushButton>(window, "cmdPrint_jt")->isEnabled());
        QVERIFY(program.documents().isEmpty());
    }

private:
    // Gives an empty array when the file cannot be opened; a readable file, even an empty one,
    // gives 32 bytes.
    static QByteArray outputHash(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                              : QByteArray();
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output is included below, after the class
// is complete.
CORV_PLATFORM_TEST_MAIN(TestReminderWindow)
#include "tst_reminder_window.moc"
