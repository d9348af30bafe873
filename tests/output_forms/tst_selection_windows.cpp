// The selection windows of the outputs and the yearly list window, driven
// headless: what they list, the tick counter, the printer and selection
// checks, and the documents their print commands make.
#include "ProgramFixture.h"

#include "output/frmDevApplyOut.h"
#include "output/frmListApplyOut.h"
#include "output/frmPersonApplyOut.h"
#include "output/frmPlanApplyOut.h"
#include "shell/FrmMain.h"
#include "winkit/MainWindowRequests.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

using ui::Answer;

namespace {

// Flattens the logged message boxes to "title/text" in the order they were shown, so one QCOMPARE
// checks the whole sequence: a missing, extra or reordered box fails it.
QStringList messages(const ui::ScriptedUiServices& services)
{
    QStringList out;
    for (const ui::LoggedCall& call : services.messageBoxes())
        out << call.title + QLatin1Char('/') + call.text;
    return out;
}

// Reads one column of the top-level rows in display order, so comparing it with a literal list
// checks content, sorting and row count at once. An empty tree gives an empty list.
QStringList column(QTreeWidget* list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

// Lists the .docx files with an underscore in their name, sorted by name, so comparisons don't
// depend on the order in which the documents were made. The tests compare exact lists and counts
// with it, which works only if the folder holds no documents when a test begins.
QStringList documents()
{
    return QDir(platform::documentsFolder()).entryList({QStringLiteral("*_*.docx")}, QDir::Files, QDir::Name);
}

// Saves a picture of the window when OUTPUT_SHOTS names a folder.
void shoot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("OUTPUT_SHOTS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Inserts one record whose name is built from its order: 3 gives 人员3. The tests recognise records
// by these names in lists and file names. The state decides which windows list the record, the
// category which application form is printed for it.
QString person(db::Connection& conn, int order, const QString& state, const QString& category = QStringLiteral("01"))
{
    formtest::RecordOptions o;
    o.order = order;
    o.rows = 1;
    o.state = state;
    o.category = category;
    o.name = QStringLiteral("人员%1").arg(order);
    return formtest::insertRecord(conn, o);
}

} // namespace

// Each test makes its ProgramFolder and scripted services first, inserts its records, and only
// then sets up the window, because setUp() fills the list from the database. The window is
// declared last, so it is destroyed before the services and the database folder it works with.
class TestSelectionWindows : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. bureauUnits() and
    // yearLists() switch the global to 1, and without the reset that value would leak into the
    // tests that run after them.
    void init() { quenby::gEditionType = 2; }

    // Follows the ticks in both directions, from a row to the box for all and from that box to the
    // rows, and then tries to print with nothing ticked.
    void tickCounter()
    {
        formtest::ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        // The states come out as 02, 03, 01, 02, 03. All five people are expected in the list, so
        // the type "ShB" doesn't filter by state.
        for (int i = 1; i <= 5; ++i)
            person(folder.db(), i, QStringLiteral("0%1").arg(1 + i % 3));
        quenby::frmPersonApplyOut window;
        // Set before setUp(), because the type decides which records the list is filled with: with
        // "JT" the same window class lists only state 03, as printTicked() shows.
        window.strApplyType = QStringLiteral("ShB");
        window.setUp();
        window.show();
        shoot(&window, QStringLiteral("frmPersonApplyOut"));
        QVERIFY(window.optGr->isHidden() && window.optJt->isHidden());
        QCOMPARE(column(window.lvPerson, 1), (QStringList{"人员1", "人员2", "人员3", "人员4", "人员5"}));
        QCOMPARE(window.lvPerson->headerItem()->text(2), QStringLiteral("申报类别"));
        QCOMPARE(window.lblSta->text(), QStringLiteral("被选中的数：5"));
        QVERIFY(window.chkAllPerson->isChecked());

        // Unticking one row must clear the box for all without that change running back into the
        // rows: row 0 has to stay ticked and the count drops by one only, from 5 to 4.
        window.lvPerson->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        QVERIFY(!window.chkAllPerson->isChecked());
        // The label has two wordings. After a single row changes it reads 被选中的人数, while filling
        // the list or using the box for all gives 被选中的数, so the expected texts here differ on
        // purpose.
        QCOMPARE(window.lblSta->text(), QStringLiteral("被选中的人数：4"));
        QCOMPARE(window.lvPerson->topLevelItem(0)->checkState(0), Qt::Checked);
        // Ticking the last missing row completes the list, so the box for all must tick itself
        // again.
        window.lvPerson->topLevelItem(1)->setCheckState(0, Qt::Checked);
        QVERIFY(window.chkAllPerson->isChecked());
        QCOMPARE(window.lblSta->text(), QStringLiteral("被选中的人数：5"));

        // The box is ticked at this point, so click() turns it off and clears every row: the count
        // goes from 5 to 0.
        window.chkAllPerson->click();
        QCOMPARE(window.lblSta->text(), QStringLiteral("被选中的数：0"));
        QCOMPARE(window.lvPerson->topLevelItem(4)->checkState(0), Qt::Unchecked);

        // Without a printer only the printer message; then nothing ticked.
        window.cmdPrint->click();
        // Nothing is ticked at either click, yet the first one raised only the printer message.
        // The printer check therefore comes first, and the selection check is reached only once a
        // printer exists.
        scripted.services.setPrinters({QStringLiteral("打印机")});
        window.cmdPrint->click();
        QCOMPARE(messages(scripted.services),
                 (QStringList{"打印机检测/系统检测到本机器没有安装打印机，请先安装。", "申报表输出/没有选择人员或者单位信息！"}));
        QVERIFY(documents().isEmpty());
        window.Occurerror = false;
        window.close();
    }

    // The answers are in the order the run asks for them: OK for the warning at the start, then
    // Yes or No for the question between two documents. One document needs no such question, so
    // the survey row has OK alone.
    void printTicked_data()
    {
        QTest::addColumn<QString>("applyType");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("made");
        // The category shows in the file name: person 1 with 01 gets the A form, person 3 with 03
        // the C form. Person 2 is unticked by the test and gets none.
        QTest::newRow("application forms, all") << "ShB" << QStringList{"OK", "Yes"}
                                                << QStringList{"CorvessaA类项目申请表_人员1", "CorvessaC类项目申请表_人员3"};
        QTest::newRow("application forms, stop") << "ShB" << QStringList{"OK", "No"}
                                                 << QStringList{"CorvessaA类项目申请表_人员1"};
        QTest::newRow("completion surveys") << "JT" << QStringList{"OK"} << QStringList{"个人项目结题情况调查表_人员2"};
    }

    // Prints from a list with one row left out and compares the files made with the expected
    // names, for a run that goes on, one that is stopped and one with a single document.
    void printTicked()
    {
        QFETCH(QString, applyType);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, made);
        formtest::ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        scripted.services.setPrinters({QStringLiteral("打印机")});
        // Three different states and categories. "ShB" lists all three people, which puts person 2
        // at index 1, while "JT" lists only person 2, the one in state 03.
        person(folder.db(), 1, QStringLiteral("01"), QStringLiteral("01"));
        person(folder.db(), 2, QStringLiteral("03"), QStringLiteral("02"));
        person(folder.db(), 3, QStringLiteral("02"), QStringLiteral("03"));
        quenby::frmPersonApplyOut window;
        window.strApplyType = applyType;
        window.setUp();
        // Person 2 unticked in the application list.
        if (applyType == QLatin1String("ShB"))
            window.lvPerson->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        // Queued before the click, because the whole run with its questions takes place inside
        // click().
        for (const QString& a : answers)
            scripted.services.enqueue(a == QLatin1String("No") ? Answer::No : a == QLatin1String("Yes") ? Answer::Yes : Answer::OK);
        window.cmdPrint->click();
        // value(0) gives an empty text when no box was logged, so the comparison fails with a
        // readable message where at(0) would abort the test program.
        QCOMPARE(messages(scripted.services).value(0), QStringLiteral("注意/请您不要修改输出表格的内容，确保表格内容与数据库保持一致！"));
        QCOMPARE(scripted.services.messageBoxes().value(0).icon, ui::Icon::Exclamation);
        // Keeps the first two parts between underscores, the document's title and the person's
        // name, and drops what follows the second underscore, so the test doesn't depend on the
        // rest of the file name.
        QStringList stems;
        for (const QString& d : documents())
            stems << d.section(QLatin1Char('_'), 0, 1);
        QCOMPARE(stems, made);
        // The button must be usable again after the run, also when the clerk answered No halfway.
        QVERIFY(window.cmdPrint->isEnabled());
    }

    // With edition 1 the selection window offers a choice between people and units. The test
    // switches to the units and prints their completion surveys.
    void bureauUnits()
    {
        quenby::gEditionType = 1;
        formtest::ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        scripted.services.setPrinters({QStringLiteral("打印机")});
        person(folder.db(), 1, QStringLiteral("03"));
        // Units are inserted in the order 2, 1, 3 but expected as 1, 2, so the list has to sort
        // them itself. Unit 3 is in state 02 and must not appear among the completed ones.
        for (int order : {2, 1, 3}) {
            formtest::RecordOptions o;
            o.unit = true;
            o.order = order;
            o.rows = 1;
            o.state = order == 3 ? QStringLiteral("02") : QStringLiteral("03");
            o.name = QStringLiteral("单位%1").arg(order);
            formtest::insertRecord(folder.db(), o);
        }
        quenby::frmPersonApplyOut window;
        window.strApplyType = QStringLiteral("JT");
        window.setUp();
        window.setWindowTitle(QStringLiteral("结题表输出"));
        // The window isn't shown yet, so isVisible() would be false for every child. isHidden()
        // tells only whether the button itself was hidden.
        QVERIFY(!window.optGr->isHidden() && window.optGr->isChecked());
        QCOMPARE(window.lvPerson->topLevelItemCount(), 1);
        // Changing the radio button refills the same list: the one person is replaced by the two
        // units, the header changes to the unit's name and the count is taken anew.
        window.optJt->setChecked(true);
        QCOMPARE(window.lvPerson->headerItem()->text(1), QStringLiteral("单位名称"));
        QCOMPARE(column(window.lvPerson, 1), (QStringList{"单位1", "单位2"}));
        QCOMPARE(column(window.lvPerson, 0), (QStringList{"1", "2"}));
        QCOMPARE(window.lblSta->text(), QStringLiteral("被选中的数：2"));
        window.show();
        shoot(&window, QStringLiteral("frmPersonApplyOut-bureau"));
        {
            // Opened while the first window stays open, to check that the progress window offers
            // the unit choice in this edition too. The block closes and destroys it before
            // printing starts.
            quenby::frmDevApplyOut progress;
            progress.setUp();
            progress.show();
            QVERIFY(!progress.optJt->isHidden());
            shoot(&progress, QStringLiteral("frmDevApplyOut-bureau"));
            progress.close();
        }
        // With the units chosen, the files must carry the 集体 title instead of the 个人 one that
        // printTicked() expects for people.
        window.cmdPrint->click();
        QStringList stems;
        for (const QString& d : documents())
            stems << d.section(QLatin1Char('_'), 0, 1);
        QCOMPARE(stems, (QStringList{"集体项目结题情况调查表_单位1", "集体项目结题情况调查表_单位2"}));
    }

    // The progress window filters by the year in its combo box. The test goes from the current
    // year to 2008 and then to a year without records.
    void progressWindow()
    {
        formtest::ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        scripted.services.setPrinters({QStringLiteral("打印机")});
        const int thisYear = QDate::currentDate().year();
        // Person 1 belongs to the current year, persons 2 and 3 to 2008. Person 3 is in state 03,
        // so the 2008 list must hold person 2 alone: year and state both count.
        for (int i = 1; i <= 3; ++i) {
            formtest::RecordOptions o;
            o.order = i;
            o.rows = 1;
            o.state = i == 3 ? QStringLiteral("03") : QStringLiteral("02");
            o.year = QString::number(i == 1 ? thisYear : 2008);
            o.name = QStringLiteral("人员%1").arg(i);
            formtest::insertRecord(folder.db(), o);
        }
        quenby::frmDevApplyOut window;
        window.setUp();
        window.show();
        shoot(&window, QStringLiteral("frmDevApplyOut"));
        // The years run from 2006 to one after the current year, with the current one preselected.
        // The text carries 年, while the item data holds the plain number that the searches use.
        QCOMPARE(window.cboYear->itemText(0), QStringLiteral("2006年"));
        QCOMPARE(window.cboYear->itemData(window.cboYear->count() - 1).toInt(), thisYear + 1);
        QCOMPARE(window.cboYear->currentData().toInt(), thisYear);
        QCOMPARE(column(window.lvPerson, 1), QStringList{"人员1"});
        window.cboYear->setCurrentIndex(window.cboYear->findData(2008));
        // setCurrentIndex() doesn't emit activated(), which Qt sends only when a user picks an
        // entry. The window refills its list on that signal, so the test sends it by hand.
        emit window.cboYear->activated(window.cboYear->currentIndex());
        QCOMPARE(column(window.lvPerson, 1), QStringList{"人员2"});
        window.cmdPrint->click();
        QCOMPARE(window.windowTitle(), QStringLiteral("进展表输出"));
        const QStringList made = documents();
        // A failed QCOMPARE leaves the test function, so made.first() below is reached only when
        // there is a file.
        QCOMPARE(made.size(), 1);
        // Reads the saved file back, which proves that the values reached the document on disk.
        // The year must be the chosen 2008, not the current one.
        ooxml::WordDocument doc = ooxml::WordDocument::load(QDir(platform::documentsFolder()).filePath(made.first()));
        QCOMPARE(doc.bookmarkText(QStringLiteral("Year")), QStringLiteral("2008"));
        QCOMPARE(doc.bookmarkText(QStringLiteral("E0601")), QStringLiteral("E0601-1"));

        // A year without progress data: an empty list, nothing to print.
        window.cboYear->setCurrentIndex(0);
        // Index 0 is 2006, a year that none of the three records has.
        emit window.cboYear->activated(0);
        QCOMPARE(window.lvPerson->topLevelItemCount(), 0);
        QCOMPARE(window.lblSta->text(), QStringLiteral("被选中的数：0"));
        // An empty list disables the button. A filled list with nothing ticked leaves it enabled
        // and answers with a message, as tickCounter() shows.
        QVERIFY(!window.cmdPrint->isEnabled());
    }

    // The plan window lists only state 02, so of the three people just the second appears.
    void planWindow()
    {
        formtest::ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        person(folder.db(), 1, QStringLiteral("01"));
        person(folder.db(), 2, QStringLiteral("02"));
        person(folder.db(), 3, QStringLiteral("03"));
        quenby::frmPlanApplyOut window;
        window.setUp();
        window.show();
        shoot(&window, QStringLiteral("frmPlanApplyOut"));
        // Here the pointer itself is null: this window has no choice between people and units at
        // all, while frmPersonApplyOut has the buttons and hides them.
        QVERIFY(!window.optGr);
        QCOMPARE(column(window.lvPerson, 1), QStringList{"人员2"});
        // Unticks the only row. The printer is installed before the click, so the selection
        // message is the only one expected.
        window.chkAllPerson->click();
        scripted.services.setPrinters({QStringLiteral("打印机")});
        window.cmdPrint->click();
        QCOMPARE(messages(scripted.services), QStringList{"计划表输出/没有选择人员或者单位信息！"});
    }

    // A selection window closed while its run hands out events between two
    // documents, in any way a clerk can close it then: the run stops there,
    // asks nothing more, and the window goes as any closed window goes.
    void closedDuringTheRun_data()
    {
        // "item" is the menu entry that opens the window, "windowClass" the object name it is
        // found by, and "made" the number of documents finished before the run notices the
        // closing.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("made");
        const QList<QPair<const char*, const char*>> windows = {{"mnuReportSB", "frmPersonApplyOut"},
                                                                {"mnuReportJH", "frmPlanApplyOut"}};
        for (const auto& [item, windowClass] : windows) {
            for (const char* how : {"exit button", "Escape", "frame"})
                QTest::addRow("%s, %s", windowClass, how) << item << windowClass << how << 1;
            // A menu command runs once the event that chose it has been
            // handled: at the run's next hand-out, after one more document.
            QTest::addRow("%s, another command", windowClass) << item << windowClass << "another command" << 2;
        }
    }

    // Opens the window through the real main form, closes it from a timer in the middle of the
    // print run, and then checks the documents, the questions and the forms left open.
    void closedDuringTheRun()
    {
        QFETCH(QString, item);
        QFETCH(QString, windowClass);
        QFETCH(QString, how);
        QFETCH(int, made);
        formtest::ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        scripted.services.setPrinters({QStringLiteral("打印机")});
        // State 02 is listed by both windows under test, so each shows three rows. Even the case
        // that ends after two documents leaves one unprinted, which proves that the run stopped
        // early.
        for (int i = 1; i <= 3; ++i)
            person(folder.db(), i, QStringLiteral("02"));
        quenby::gSkinPathNoFrame = QStringLiteral(CORV_OSTREL_DIR "/皮肤/WindowsVistaWithOutFrame.skn");
        auto* main = new quenby::FrmMain;
        quenby::gMainForm = main;
        main->load();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->runCommand(item);
        // Handles the events still queued by the command, so that the window it opens can be found
        // below.
        QCoreApplication::processEvents();
        quenby::Form* window = nullptr;
        for (quenby::Form* form : quenby::Form::openForms()) {
            if (form->objectName() == windowClass)
                window = form;
        }
        QVERIFY(window);
        // Becomes null when the window is deleted. The plain pointer may dangle once the run has
        // ended, so the checks after the click use only the guard.
        QPointer<quenby::Form> guard(window);
        // The window is known here only as a Form, so its widgets are looked up by object name.
        QCOMPARE(window->findChild<QTreeWidget*>(QStringLiteral("lvPerson"))->topLevelItemCount(), 3);
        // Drops what start-up and opening the window logged, so the questions counted below belong
        // to this run alone.
        scripted.services.clearLog();
        // The warning before the run; the questions would go on.
        scripted.services.enqueue(Answer::OK);
        // Two Yes answers would carry the run through all three documents. If it failed to stop,
        // the counts of documents and questions would show it.
        scripted.services.enqueue(Answer::Yes);
        scripted.services.enqueue(Answer::Yes);
        // Runs at the run's first hand-out of events, after its first document.
        QTimer::singleShot(0, window, [window, main, how] {
            // The timer belongs to the window and is dropped if the window is destroyed first. In
            // the frame case the form may sit in a sub-window, which is then what gets closed; a
            // form without one is closed directly.
            if (how == QLatin1String("exit button"))
                window->findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
            else if (how == QLatin1String("Escape"))
                QTest::keyClick(window, Qt::Key_Escape);
            else if (how == QLatin1String("frame"))
                window->subWindow() ? window->subWindow()->close() : window->close();
            else
                main->menuItem(QStringLiteral("MnuPersonOrder"))->trigger();
        });
        // Returns only when the run has ended. The timer above fires inside this call.
        window->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();

        QCOMPARE(documents().size(), made);
        int questions = 0;
        // A question comes before each document but the first, so 1 document means 0 questions and
        // 2 documents mean 1. A question asked after the closing would break this.
        for (const ui::LoggedCall& call : scripted.services.calls())
            questions += call.kind == QLatin1String("goon") ? 1 : 0;
        QCOMPARE(questions, made - 1);
        // Deletion may still be pending here, so a window that is closed but not yet destroyed is
        // accepted as well.
        QVERIFY(!guard || guard->isClosed());
        // What follows a closing follows it: the record list, or the chosen command's window.
        QTRY_VERIFY(!guard);
        QStringList open;
        for (quenby::Form* form : quenby::Form::openForms())
            open << form->objectName();
        QCOMPARE(open, QStringList{how == QLatin1String("another command") ? "frmPersonOrder" : "frmPersonWh"});
        QVERIFY(main->menuItem(QStringLiteral("mnuReportSB"))->isEnabled());
        delete main;
        // No event loop runs between the tests, so pending deletions are carried out now, while
        // the database folder and the scripted services still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        quenby::gSkinPathNoFrame.clear();
    }

    // Enters years in the list window and reads back the three documents it makes: applications,
    // progress and completions.
    void yearLists()
    {
        quenby::gEditionType = 1;
        formtest::ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        // Inserted as 3, 2, 1, while the document must list them as 1, 2, 3: the rows follow the
        // order field, not the order of insertion.
        for (int i = 1; i <= 3; ++i) {
            formtest::RecordOptions o;
            o.order = 4 - i;
            o.rows = 1;
            o.state = QStringLiteral("01");
            o.year = QStringLiteral("2010");
            o.name = QStringLiteral("人员%1").arg(4 - i);
            formtest::insertRecord(folder.db(), o);
        }
        // The department record stores a code from the RZQ93 table. The document must show the
        // caption that belongs to it, which is looked up further down for the comparison.
        const QString unitCode = folder.db().scalar(QStringLiteral("SELECT DmCod FROM RZQ93 ORDER BY DmCod LIMIT 1")).toString();
        folder.db().Execute(QStringLiteral("INSERT INTO TS_DeptInfo (DeptID, DeptName) VALUES (?, ?)"),
                            {formtest::newKey(), unitCode});
        quenby::frmListApplyOut window;
        window.setUp();
        window.show();
        shoot(&window, QStringLiteral("frmListApplyOut"));
        QCOMPARE(window.txtJZYear->text(), QString::number(QDate::currentDate().year()));

        // Only digits and Backspace reach a year box; Enter moves on.
        window.txtSHBYear->clear();
        window.txtSHBYear->setFocus();
        // keyClicks() sends the keys straight to the box. The a, the Tab, the minus and the x are
        // dropped, which leaves 2, 0, 1, 0.
        QTest::keyClicks(window.txtSHBYear, QStringLiteral("2a0\t1-0x"));
        QCOMPARE(window.txtSHBYear->text(), QStringLiteral("2010"));
        window.activateWindow();
        window.txtSHBYear->setFocus();
        QTest::keyClick(window.txtSHBYear, Qt::Key_Return);
        // Focus can be judged only in an active window. Where the platform didn't activate it, the
        // check passes without a verdict.
        QVERIFY(!window.txtSHBYear->hasFocus() || !window.isActiveWindow());

        // Blanks alone count as no year, so the command must ask for one.
        window.txtJTYear->setText(QStringLiteral("  "));
        window.cmdJTApplyOut->click();
        QCOMPARE(messages(scripted.services), QStringList{"注意/请您输入结题年份！"});

        window.cmdSHBApplyOut->click();
        // Still the one box from the blank year: this command raised none.
        QCOMPARE(messages(scripted.services).size(), 1);
        QVERIFY(!window.lastDocument().isEmpty());
        // lastDocument() names the newest document, so it is read right after each command and
        // before the next one replaces it.
        ooxml::WordDocument doc = ooxml::WordDocument::load(window.lastDocument());
        QCOMPARE(doc.bookmarkText(QStringLiteral("SHBYear")), QStringLiteral("2010"));
        const QString unitName = folder.db().scalar(QStringLiteral("SELECT DmCpt FROM RZQ93 WHERE DmCod = ?"), {unitCode}).toString();
        QCOMPARE(doc.bookmarkText(QStringLiteral("DeptName")), unitName);
        const formtest::TableRead rows = formtest::readTable(doc, QStringLiteral("ListData"));
        QCOMPARE(rows.rows.size(), 3);
        QVERIFY(rows.rows.at(0).startsWith(QStringLiteral("1|人员1|")));
        QVERIFY(rows.rows.at(2).startsWith(QStringLiteral("3|人员3|")));
        QVERIFY(window.cmdSHBApplyOut->isEnabled());

        // The progress list of a year without funded persons: year and unit, an empty row.
        window.txtJZYear->setText(QStringLiteral("2010"));
        window.cmdJZApplyOut->click();
        ooxml::WordDocument progress = ooxml::WordDocument::load(window.lastDocument());
        QCOMPARE(progress.bookmarkText(QStringLiteral("JZYear")), QStringLiteral("2010"));
        QCOMPARE(formtest::readTable(progress, QStringLiteral("listData")).rows.size(), 1);

        // The completion list of the year of the completion date (the fixture's dates lie in 2003).
        folder.db().Execute(QStringLiteral("UPDATE P01 SET P0123 = '03'"));
        // Without F02 rows person 2 drops out of the completion list. Person 3 then moves up to
        // number 2, so the first column is a running number and not the stored order.
        folder.db().Execute(QStringLiteral("DELETE FROM F02 WHERE A00 = (SELECT A00 FROM A01 WHERE A0101 = '人员2')"));
        window.txtJTYear->setText(QStringLiteral("2003"));
        window.cmdJTApplyOut->click();
        ooxml::WordDocument completion = ooxml::WordDocument::load(window.lastDocument());
        QCOMPARE(completion.bookmarkText(QStringLiteral("JTYear")), QStringLiteral("2003"));
        const formtest::TableRead done = formtest::readTable(completion, QStringLiteral("listData"));
        QCOMPARE(done.rows.size(), 2);
        QVERIFY(done.rows.at(0).startsWith(QStringLiteral("1|人员1|P0109-1|")));
        QVERIFY(done.rows.at(1).startsWith(QStringLiteral("2|人员3|")));
        QCOMPARE(messages(scripted.services).size(), 1);
    }
};

// Expands to main(), which redirects the user folders before it creates the QApplication. The
// include below supplies the meta-object code that a Q_OBJECT class in a .cpp file needs.
CORV_PLATFORM_TEST_MAIN(TestSelectionWindows)
#include "tst_selection_windows.moc"
