// The main window's commands: every row of the dispatch table, the window-
// switch rule, the exit question, the help command and the about window.
#include "ShellFixture.h"

#include "winkit/CommandTable.h"
#include "exchange/frmDataEmport.h"
#include "exchange/frmDataImport.h"
#include "output/frmDevApplyOut.h"
#include "output/frmListApplyOut.h"
#include "output/frmPersonApplyOut.h"
#include "output/frmPlanApplyOut.h"
#include "records/frmPSTypeSet.h"
#include "records/frmPersonOrder.h"
#include "records/frmPersonWh.h"
#include "records/frmZZStyle.h"
#include "review/frmAwoke.h"
#include "review/frmGenZongTongji.h"
#include "review/frmPSfilter.h"
#include "review/frmPSfilterResult.h"
#include "review/frmPersonTongji.h"
#include "shell/frmAbout.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QDate>
#include <QTreeView>
#include <QTreeWidget>

using namespace quenby;
using shelltest::ProgramFolder;

namespace {

// Stand-ins for a window whose set-up reports its own failure, and for one
// whose set-up fails without catching.
class FlagForm : public Form {
    Q_OBJECT
    Q_PROPERTY(QString strApplyType MEMBER strApplyType)
public:
    // The object name is set to the class name the factory was asked for, because
    // shelltest::openForms and the checks in dispatchTable look windows up by that name.
    explicit FlagForm(const QString& className) : Form(nullptr, Qt::Window)
    {
        setObjectName(className);
        for (const char* name : {"cmdBackUp", "cmdShowOpen", "cmdResume", "cmdRShowOpen"})
            (new QPushButton(this))->setObjectName(QString::fromLatin1(name));
    }
    // The failure is only noted in the flag and nothing is thrown, so whether the window still
    // appears depends on the command reading the flag afterwards.
    void setUp() override { Occurerror = true; }
    QString strApplyType;
};

// Inherits the constructor and the buttons of FlagForm and differs only in how its set-up fails:
// an exception leaves setUp, and the command has to catch it and report it.
class FailingForm : public FlagForm {
    Q_OBJECT
public:
    using FlagForm::FlagForm;
    // dispatchTable expects this very text in the error box, which shows that the exception's own
    // message reaches the user.
    void setUp() override { throw db::DbError(QStringLiteral("窗口装载失败")); }
};

// Puts another way of creating a window in place for one scope.
class FactoryOverride {
public:
    // setWindowFactory hands back the factory it replaces, and that one is kept for the
    // destructor. The override must be made after startMain where the main window's own first
    // record list should still be a real one.
    FactoryOverride(const QString& windowClass, WindowFactory factory)
        : m_class(windowClass), m_previous(setWindowFactory(windowClass, std::move(factory)))
    {
    }
    // Runs at the end of the scope even when a failed QVERIFY returns early, so a replaced factory
    // cannot leak into the next test or row.
    ~FactoryOverride() { setWindowFactory(m_class, m_previous); }

private:
    QString m_class;
    WindowFactory m_previous;
};

// How often a window of the program ran its activation step.
int& activations()
{
    // One counter for all Counting<W> classes, since the static lives in this plain function and
    // not in the template. It is returned by reference so that a test can set it back to 0 just
    // before the activation it measures.
    static int count = 0;
    return count;
}

// A program window that counts its activations.
template <typename W>
class Counting : public W {
public:
    Counting() : W(nullptr) {}
    // Counts first and then runs the window's real activation step, so the window behaves as it
    // does in the program.
    void activated() override
    {
        ++activations();
        W::activated();
    }
};

// Gives a factory that makes a new Counting<W> at each call. The cast to Form* gives every lambda
// the same return type whatever W is, so all of them fit one WindowFactory column in the data
// table.
template <typename W>
WindowFactory counting()
{
    return [] { return static_cast<Form*>(new Counting<W>); };
}

// The bureau edition's main window with its own unit, so that it starts
// with a record list and nothing else.
FrmMain* startMain(const ProgramFolder& folder)
{
    return shelltest::startMainWindow(folder);
}

int listsOpen()
{
    return int(shelltest::openForms(QStringLiteral("frmPersonWh")).size());
}

// What a command did, seen while its window is open.
struct Opening {
    // Guarded, because a modal window has already been closed when the caller gets this struct and
    // may have been deleted. Callers therefore accept a null pointer for modal windows and rely on
    // the plain values copied below.
    QPointer<Form> window;
    bool modal = false;
    // Tells a kept window from a new one: the first look leaves a mark on the window, and a later
    // look that finds the mark is seeing the same object again.
    bool wasOpenedBefore = false;
    int listsWhileOpen = 0;
};

// Runs a menu command; a modal window is looked at and closed from inside
// its own loop.
Opening runCommand(FrmMain* main, const QString& item, const QString& windowClass, bool modal)
{
    Opening opening;
    const auto look = [&opening](Form* form) {
        opening.window = form;
        opening.modal = form->windowModality() == Qt::ApplicationModal;
        // Read before the mark is set a few lines below; the other way round every window would
        // seem to have been opened before.
        opening.wasOpenedBefore = form->property("openedBefore").toBool();
        opening.listsWhileOpen = listsOpen();
        form->setProperty("openedBefore", true);
    };
    if (modal) {
        // Has to be arranged before the command is run, because a modal window keeps
        // main->runCommand from returning until it is closed. The references taken by the lambdas
        // stay valid for the same reason: this function is still on the stack.
        shelltest::whenModal([&look](Form* form) {
            look(form);
            form->closeWindow();
        });
    }
    // Guarded: a window closed by the command may be deleted and its
    // address taken by the new one.
    QList<QPointer<Form>> before;
    // Notes which windows of the class were open before the command, so that a new one can be told
    // from them afterwards. For MnuDataEdit the record list opened at the start is already among
    // them.
    for (Form* form : shelltest::openForms(windowClass))
        before.append(QPointer<Form>(form));
    main->runCommand(item);
    if (!modal) {
        // The window the command opened, or the kept one it showed again.
        Form* shown = main->singleInstance(windowClass);
        // A window that was not there before wins over the kept instance. If the command opened
        // none and there is no kept one, shown stays null and so does opening.window, which is how
        // the caller sees that nothing was shown.
        for (Form* form : shelltest::openForms(windowClass)) {
            if (!before.contains(QPointer<Form>(form)))
                shown = form;
        }
        if (shown)
            look(shown);
    }
    return opening;
}

} // namespace

// Lets a factory be a column type for QTest::addColumn and QFETCH in activatedOncePerActivation.
Q_DECLARE_METATYPE(quenby::WindowFactory)

class TestShellDispatch : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, also after a failed one, so
    // windows left over by an early return are gone before the next main window is made.
    void cleanup() { shelltest::dropAllWindows(); }

    // One row for each command. The values of a row are taken in the order of the columns, so a
    // new column needs a value at the same place in every row.
    void dispatchTable_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("closesOthers");
        QTest::addColumn<bool>("single");
        QTest::addColumn<QString>("applyType");
        QTest::addColumn<QStringList>("disabledButtons");
        // True where the command looks at Occurerror after the set-up and then shows nothing.
        // Where it is false, a window that has set the flag is still expected to appear.
        QTest::addColumn<bool>("readsFlag");
        QTest::addColumn<QString>("shownAs");
        QTest::addColumn<QStringList>("disabledItems");
        QTest::addColumn<bool>("returnsToList");
        QTest::addColumn<QString>("errorTitle");
        QTest::addColumn<int>("errorIcon");

        const int critical = int(ui::Icon::Critical);
        const QStringList none;
        // item, window, caption, closes others, single, strApplyType, buttons disabled, flag, shown as,
        // items disabled, closing returns to the list, error box title, icon
        QTest::newRow("MnuDataSend") << "MnuDataSend" << "frmDataSend" << "数据下发" << false << true << ""
                                     << none << false << "modal" << none << false << "Quenby" << critical;
        QTest::newRow("MnuDataBackup") << "MnuDataBackup" << "FrmDataBackUp" << "数据备份与数据恢复" << false << true
                                       << "" << QStringList{"cmdResume", "cmdRShowOpen"} << false << "modal" << none
                                       << false << "Quenby" << critical;
        QTest::newRow("MnuResume") << "MnuResume" << "FrmDataBackUp" << "数据备份与数据恢复" << false << true << ""
                                   << QStringList{"cmdBackUp", "cmdShowOpen"} << false << "modal" << none << false
                                   << "Quenby" << critical;
        // Exit and help open no window of their own; dispatchTable checks them in branches of
        // their own that return early, so their other window columns are only fillers.
        QTest::newRow("MnuSystemExit") << "MnuSystemExit" << "" << "" << false << false << "" << none << false
                                       << "exit" << none << false << "" << 0;
        // The one window command that neither closes the others nor reuses its window, so lists
        // add up: the one from the start, then one more for each command. Several checks in
        // dispatchTable make an exception for this row.
        QTest::newRow("MnuDataEdit") << "MnuDataEdit" << "frmPersonWh" << "信息维护" << false << false << "" << none
                                     << true << "child" << QStringList{"MnuDataEdit", "MnuBrowseOption"} << false
                                     << "Quenby" << critical;
        QTest::newRow("MnuPersonOrder") << "MnuPersonOrder" << "frmPersonOrder" << "人员排序" << true << false << ""
                                        << none << true << "child" << QStringList{"MnuPersonOrder"} << true
                                        << "Quenby" << critical;
        QTest::newRow("menuPSType") << "menuPSType" << "frmPSTypeSet" << "资助状态管理" << true << false << "" << none
                                    << true << "separate" << none << true << "修改资助状态" << critical;
        // The one modal row that closes the other windows. As its window does not return to the
        // list either, no record list is open once it has been closed.
        QTest::newRow("mnuDeptInfo") << "mnuDeptInfo" << "frmUserUnitSet" << "局级单位信息" << true << false << ""
                                     << none << true << "modal" << none << false << "局级单位信息" << critical;
        QTest::newRow("MnuDataEmport") << "MnuDataEmport" << "frmDataEmport" << "数据导出向导 - 简介" << true << false
                                       << "" << none << true << "child" << QStringList{"MnuDataEmport"} << true
                                       << "Quenby" << critical;
        QTest::newRow("MnuDataImport") << "MnuDataImport" << "frmDataImport" << "数据导入向导 - 简介" << true << false
                                       << "" << none << true << "child" << QStringList{"MnuDataImport"} << true
                                       << "Quenby" << critical;
        QTest::newRow("mnuAwoke") << "mnuAwoke" << "frmAwoke" << "提醒管理" << true << false << "" << none << false
                                  << "separate" << none << true << "提醒管理" << critical;
        QTest::newRow("mnuSelect") << "mnuSelect" << "frmPSfilter" << "申报资格审查" << true << false << "" << none
                                   << false << "separate" << none << true << "初评筛选" << critical;
        QTest::newRow("mnuPSManage") << "mnuPSManage" << "frmPSfilterResult" << "申报资格审查结果" << true << false
                                     << "" << none << false << "separate" << none << true << "初评管理" << critical;
        QTest::newRow("MnuStatX") << "MnuStatX" << "frmPersonTongji" << "人员统计报表" << true << false << "" << none
                                  << true << "separate" << none << true << "数据统计" << critical;
        QTest::newRow("MnuStatY") << "MnuStatY" << "frmGenZongTongji" << "跟踪统计报表" << true << false << "" << none
                                  << true << "separate" << none << true << "数据统计" << critical;
        QTest::newRow("mnuReportSB") << "mnuReportSB" << "frmPersonApplyOut" << "申报表输出" << true << false << "ShB"
                                     << none << true << "child" << QStringList{"mnuReportSB"} << true << "申报表输出"
                                     << critical;
        QTest::newRow("mnuReportJH") << "mnuReportJH" << "frmPlanApplyOut" << "计划表输出" << true << false << "Plan"
                                     << none << true << "separate" << none << true << "计划表输出" << critical;
        QTest::newRow("mnuReportJZ") << "mnuReportJZ" << "frmDevApplyOut" << "进展表输出" << true << false << "Dev"
                                     << none << true << "separate" << none << true << "进展表输出" << critical;
        // Opens the same window class as mnuReportSB but disables no item, not even the one of
        // mnuReportSB; dispatchTable checks that separately.
        QTest::newRow("mnuReportJT") << "mnuReportJT" << "frmPersonApplyOut" << "结题表输出" << true << false << "JT"
                                     << none << true << "child" << none << true << "结题表输出" << critical;
        QTest::newRow("mnuOutPutList") << "mnuOutPutList" << "frmListApplyOut" << "局级单位一览表输出" << true << false
                                       << "" << none << false << "separate" << none << true << "一览表输出" << critical;
        QTest::newRow("MnuHelp") << "MnuHelp" << "" << "" << false << false << "" << none << false << "help" << none
                                 << false << "联机帮助" << int(ui::Icon::Information);
        QTest::newRow("MnuAbout") << "MnuAbout" << "frmAbout" << "关于" << false << true << "" << none << false
                                  << "separate" << none << true << "Quenby" << critical;
    }

    // Exit and help are checked on their own. Every other row goes through three blocks, each with
    // a fresh program folder and main window: the normal course with two commands in a row, a
    // set-up that only sets the failure flag, and a set-up that throws.
    void dispatchTable()
    {
        QFETCH(QString, item);
        QFETCH(QString, windowClass);
        QFETCH(QString, shownAs);
        QFETCH(QString, errorTitle);
        QFETCH(int, errorIcon);

        // Every item of the table has a row, and no other item runs anything.
        QVERIFY(commandRow(item));

        if (shownAs == QLatin1String("exit")) {
            ProgramFolder folder;
            ui::ScopedScriptedUi scripted;
            FrmMain* main = startMain(folder);
            // Answers are queued before the command is run, because the question is put and
            // answered inside runCommand. With No the window, the list and the program all stay.
            scripted.services.enqueue(ui::Answer::No);
            main->runCommand(item);
            const ui::LoggedCall* question = scripted.services.lastMessageBox();
            QVERIFY(question);
            QCOMPARE(question->text, QStringLiteral("要退出系统吗？"));
            QCOMPARE(question->title, QStringLiteral("请确认"));
            QCOMPARE(question->buttons, ui::Buttons::YesNo);
            QCOMPARE(question->icon, ui::Icon::Question);
            QVERIFY(main->isVisible());
            QVERIFY(!scripted.services.ended());
            QCOMPARE(listsOpen(), 1);
            scripted.services.enqueue(ui::Answer::Yes);
            main->runCommand(item);
            QVERIFY(!main->isVisible());
            QVERIFY(scripted.services.ended());
            QCOMPARE(listsOpen(), 0); // closed with the main window, no fresh one
            return;
        }

        if (shownAs == QLatin1String("help")) {
            ProgramFolder folder;
            ui::ScopedScriptedUi scripted;
            FrmMain* main = startMain(folder);
            main->runCommand(item);
            QVERIFY(scripted.services.calls().isEmpty()); // no help file: nothing
            // Only the file's presence matters here, so an empty file will do: the scripted
            // services log the request to open it and start no viewer.
            QFile(folder.file(QStringLiteral("Ostrel帮助.chm"))).open(QIODevice::WriteOnly);
            main->runCommand(item);
            QCOMPARE(scripted.services.calls().size(), 1);
            QCOMPARE(scripted.services.calls().first().kind, QStringLiteral("help"));
            QCOMPARE(scripted.services.calls().first().text, folder.file(QStringLiteral("Ostrel帮助.chm")));
            // The help file's name depends on the edition and only the one for edition 1 was
            // created, so nothing further is logged and the count stays at 1.
            gEditionType = 2; // the other edition's file
            main->runCommand(item);
            QCOMPARE(scripted.services.calls().size(), 1);
            gEditionType = 1;
            // The file is there but opening it is made to fail, which is the one case here in
            // which the help command shows a message.
            scripted.services.setOpenDocumentResult(false);
            main->runCommand(item);
            QCOMPARE(scripted.services.lastMessageBox()->title, errorTitle);
            QCOMPARE(int(scripted.services.lastMessageBox()->icon), errorIcon);
            QCOMPARE(listsOpen(), 1); // no window was closed
            return;
        }

        QFETCH(QString, caption);
        QFETCH(bool, closesOthers);
        QFETCH(bool, single);
        QFETCH(QString, applyType);
        QFETCH(QStringList, disabledButtons);
        QFETCH(bool, readsFlag);
        QFETCH(QStringList, disabledItems);
        QFETCH(bool, returnsToList);
        const bool modal = shownAs == QLatin1String("modal");

        // Shown as the table says, with what is handed over, closing the others or not.
        {
            // The braces end this block's folder, services and overrides before the next block
            // makes its own; otherwise two main windows would be alive at once.
            ProgramFolder folder;
            ui::ScopedScriptedUi scripted;
            FrmMain* main = startMain(folder);
            QCOMPARE(listsOpen(), 1);
            const int listsBefore = listsOpen();

            Opening first = runCommand(main, item, windowClass, modal);
            QVERIFY2(first.window || modal, "no window shown");
            QVERIFY(scripted.services.messageBoxes().isEmpty());
            // A modal window can only be looked at from inside its own loop, so its caption and
            // the values handed over to it are not checked here.
            if (!modal) {
                Form* window = first.window;
                QCOMPARE(window->objectName(), windowClass);
                QCOMPARE(window->windowTitle(), caption);
                QCOMPARE(window->property("strApplyType").toString(), applyType);
                if (shownAs == QLatin1String("child")) {
                    QVERIFY(window->subWindow());
                    QCOMPARE(window->subWindow()->mdiArea(), main->mdiArea());
                } else {
                    // The alternative to a child: a visible top-level window that leaves the main
                    // window usable.
                    QVERIFY(window->isWindow() && window->isVisible());
                    QCOMPARE(window->windowModality(), Qt::NonModal);
                }
                for (const QString& name : disabledItems)
                    QVERIFY2(!main->menuItem(name)->isEnabled(), qPrintable(name));
                // Both report commands use one window class, so this shows that the items to
                // disable are chosen by command and not by class.
                if (item == QLatin1String("mnuReportJT"))
                    QVERIFY(main->menuItem(QStringLiteral("mnuReportSB"))->isEnabled());
            } else {
                QVERIFY(first.modal);
            }
            // Starting from one list, a command that closes the others leaves 0, MnuDataEdit gives
            // 1 + 1 = 2, and the rest leave 1.
            const int expectedLists = closesOthers ? 0 : listsBefore + (item == QLatin1String("MnuDataEdit"));
            // For a modal window the number was taken while it was open; by now it is closed and
            // the number could be a different one.
            QCOMPARE(modal ? first.listsWhileOpen : listsOpen(), expectedLists);
            if (item == QLatin1String("MnuDataEdit"))
                QVERIFY(main->panelVisible(2));

            // The instance rule: a second command.
            Opening second = runCommand(main, item, windowClass, modal);
            QVERIFY(second.window || modal);
            // A modal window is made afresh each time even where the row says single, so only the
            // windows shown without waiting, such as frmAbout, are expected to be the same object
            // again.
            QCOMPARE(second.wasOpenedBefore, single && !modal);
            if (!modal) {
                // After two commands one window of the class is open, either reused or opened in
                // place of the first. MnuDataEdit gives 2 + 1 = 3: the list from the start and one
                // for each command.
                const int sameClassOpen = int(shelltest::openForms(windowClass).size());
                // A command that closes the others closes the first window,
                // and the record list its closing opened, too.
                QCOMPARE(sameClassOpen, closesOthers || single ? 1 : 2 + (item == QLatin1String("MnuDataEdit")));
                if (closesOthers)
                    QCOMPARE(listsOpen(), windowClass == QLatin1String("frmPersonWh") ? 1 : 0);
            }
            // Handed-over buttons, on a window opened afresh each time.
            if (modal && windowClass == QLatin1String("FrmDataBackUp")) {
                // A third run just for the buttons, as this window is modal and has to be
                // inspected from inside its loop. For MnuDataBackup the restore pair must be
                // disabled and every other button enabled; for MnuResume it is the backup pair.
                shelltest::whenModal([&](Form* form) {
                    for (QPushButton* button : form->findChildren<QPushButton*>()) {
                        QCOMPARE(button->isEnabled(), !disabledButtons.contains(button->objectName()));
                    }
                    form->closeWindow();
                });
                main->runCommand(item);
            }

            // Closing: the items come back, and the list returns or not.
            if (!modal) {
                for (Form* window : shelltest::openForms(windowClass))
                    window->closeWindow();
                // The return to the record list does not happen within closeWindow but once the
                // closing event has been handled, so the events must be processed before the lists
                // are counted.
                QCoreApplication::processEvents();
                // (A hidden item reads as disabled whatever was set.)
                for (const QString& name : disabledItems) {
                    if (main->menuItem(name)->isVisible())
                        QVERIFY2(main->menuItem(name)->isEnabled(), qPrintable(name));
                }
                if (returnsToList) {
                    // Exactly one list, and its count shown in the panel, however many windows
                    // were closed in the loop above.
                    QCOMPARE(listsOpen(), 1);
                    QVERIFY(main->panelVisible(2));
                }
            } else {
                // Closing a modal window brings no list back: where the command had closed the
                // others there is still none, otherwise the one from the start remains.
                QCOMPARE(listsOpen(), closesOthers ? 0 : listsBefore);
            }
            QVERIFY(!scripted.services.ended());
            // Done by hand before the block ends, while the program folder and the scripted
            // services that the windows work with still exist.
            shelltest::dropAllWindows();
        }

        // The failure flag: read where the table says, else the window shows at once.
        {
            ProgramFolder folder;
            ui::ScopedScriptedUi scripted;
            FrmMain* main = startMain(folder);
            FactoryOverride flagged(windowClass, [windowClass] { return new FlagForm(windowClass); });
            // The states are compared with those before the command and not with true, since an
            // item the edition hides reads as disabled from the start.
            QList<bool> itemsBefore;
            for (const QString& name : disabledItems)
                itemsBefore.append(main->menuItem(name)->isEnabled());
            // Where the flag is read no window appears, not even for the modal mnuDeptInfo, so no
            // visitor for a modal window is set up; it would have nothing to look at.
            Opening opening = runCommand(main, item, windowClass, modal && !readsFlag);
            if (readsFlag) {
                QVERIFY(!opening.window);
                // The comparison on the right counts as 1 or 0: for frmPersonWh the list from the
                // start is still open, for any other class nothing may be left behind.
                QVERIFY(shelltest::openForms(windowClass).size() == (windowClass == QLatin1String("frmPersonWh")));
                for (int i = 0; i < disabledItems.size(); ++i)
                    QCOMPARE(main->menuItem(disabledItems.at(i))->isEnabled(), itemsBefore.at(i));
            } else {
                QVERIFY(opening.window);
            }
            shelltest::dropAllWindows();
        }

        // A failing set-up: the command's own error box, and nothing shown.
        {
            ProgramFolder folder;
            ui::ScopedScriptedUi scripted;
            FrmMain* main = startMain(folder);
            FactoryOverride failing(windowClass, [windowClass] { return new FailingForm(windowClass); });
            // Called directly and not through the helper above, since the set-up fails before
            // there is a window to look at or close, modal or not.
            main->runCommand(item);
            const ui::LoggedCall* box = scripted.services.lastMessageBox();
            QVERIFY(box);
            QCOMPARE(box->text, QStringLiteral("窗口装载失败"));
            QCOMPARE(box->title, errorTitle);
            QCOMPARE(int(box->icon), errorIcon);
            QVERIFY(!QApplication::activeModalWidget());
            const int leftOpen = int(shelltest::openForms(windowClass).size());
            // Only MnuDataEdit leaves one window of its class, the list from the start, because it
            // does not close the others; the window whose set-up failed must not be among the open
            // ones in any row.
            QCOMPARE(leftOpen, windowClass == QLatin1String("frmPersonWh") && !closesOthers ? 1 : 0);
        }
    }

    // A working window closed by another command's closing step opens a
    // fresh list; the step closes that list too.
    void closingStepClosesTheReturnedList()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder);
        main->runCommand(QStringLiteral("mnuAwoke"));
        QVERIFY(shelltest::openForm(QStringLiteral("frmAwoke")));
        QCOMPARE(listsOpen(), 0);
        int listsCreated = 0;
        // Counts the lists and passes the work on to the factory in place so far. That one is
        // fetched while the lambda is being made, before the override takes effect; fetched inside
        // the call it would be this lambda itself, without end.
        FactoryOverride counting(QStringLiteral("frmPersonWh"), [&listsCreated, previous = windowFactory(QStringLiteral("frmPersonWh"))] {
            ++listsCreated;
            return previous();
        });
        main->runCommand(QStringLiteral("MnuStatX"));
        // The one list made here came from closing frmAwoke. It has to be closed in the same step,
        // which the next checks show: frmPersonTongji is the only window left.
        QCOMPARE(listsCreated, 1);
        QCOMPARE(Form::openForms().size(), 1);
        QCOMPARE(Form::openForms().first()->objectName(), QStringLiteral("frmPersonTongji"));
        QVERIFY(!main->panelVisible(2));
        // The list's item is enabled again, so the returned list ran its closing actions and was
        // not merely dropped.
        QVERIFY(main->menuItem(QStringLiteral("MnuDataEdit"))->isEnabled());
    }

    void closingTheMainWindowOpensNoList()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder);
        main->runCommand(QStringLiteral("MnuPersonOrder"));
        main->runCommand(QStringLiteral("mnuAwoke")); // a separate window as well
        int listsCreated = 0;
        FactoryOverride counting(QStringLiteral("frmPersonWh"), [&listsCreated, previous = windowFactory(QStringLiteral("frmPersonWh"))] {
            ++listsCreated;
            return previous();
        });
        // frmAwoke is open at this point, and closing it for this command opens a list that is
        // closed again at once. The count of 1 proves that the factory is being watched, so the 0
        // after closing the main window means something.
        main->runCommand(QStringLiteral("MnuPersonOrder"));
        QCOMPARE(listsCreated, 1); // the closing step's own return
        listsCreated = 0;
        // Closing frmPersonOrder normally brings the list back; while the main window itself is
        // closing, that return must not take place.
        main->close(); // the frame's close box asks nothing
        QVERIFY(scripted.services.messageBoxes().isEmpty());
        QVERIFY(scripted.services.ended());
        QCOMPARE(listsCreated, 0);
        // The child window ran its closing actions.
        QVERIFY(main->menuItem(QStringLiteral("MnuPersonOrder"))->isEnabled());
    }

    void aboutWindow()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder);
        main->runCommand(QStringLiteral("mnuReportJH"));
        QVERIFY(shelltest::openForm(QStringLiteral("frmPlanApplyOut")));
        main->runCommand(QStringLiteral("MnuAbout"));
        auto* about = qobject_cast<frmAbout*>(shelltest::openForm(QStringLiteral("frmAbout")));
        QVERIFY(about);
        // The blank at the end belongs to the expected title.
        QCOMPARE(about->lblTitle->text(), QStringLiteral("Corvessa申报系统V2.0 "));
        QVERIFY(about->lblVersion->text().isEmpty());
        // For the three lines about the maker only the label at the start is checked, not what
        // follows it.
        QVERIFY(about->lblCompany->text().startsWith(QStringLiteral("研制：")));
        QVERIFY(about->lblCompanyAddress->text().startsWith(QStringLiteral("地址：")));
        QVERIFY(about->lblCompanyTel->text().startsWith(QStringLiteral("电话：")));
        // Opened over the working window, which stays.
        QVERIFY(shelltest::openForm(QStringLiteral("frmPlanApplyOut")));
        main->runCommand(QStringLiteral("MnuAbout"));
        QCOMPARE(shelltest::openForms(QStringLiteral("frmAbout")).size(), 1);

        // Esc closes it and replaces the working window by a fresh list.
        QTest::keyClick(about, Qt::Key_Escape);
        // Lets the return to the list run; it replaces frmPlanApplyOut, which the about window had
        // left open underneath.
        QCoreApplication::processEvents();
        QVERIFY(!shelltest::openForm(QStringLiteral("frmAbout")));
        QVERIFY(!shelltest::openForm(QStringLiteral("frmPlanApplyOut")));
        QCOMPARE(listsOpen(), 1);
        // The fresh list is the only window left, so neither the about window nor the working
        // window has survived.
        QCOMPARE(Form::openForms().size(), 1);

        // Enter closes it as well; a new about window opens afterwards.
        main->runCommand(QStringLiteral("MnuAbout"));
        about = qobject_cast<frmAbout*>(shelltest::openForm(QStringLiteral("frmAbout")));
        QVERIFY(about && !about->property("openedBefore").isValid());
        QTest::keyClick(about, Qt::Key_Return);
        QVERIFY(!shelltest::openForm(QStringLiteral("frmAbout")));
        QCOMPARE(listsOpen(), 1);
    }

    // An invalid QVariant stands for a setting that is not there at all. The text <dir> is
    // replaced in the test, because the temporary folder does not exist yet when the rows are
    // made.
    void systemInformation_data()
    {
        QTest::addColumn<QVariant>("msinfoPath");
        QTest::addColumn<QVariant>("toolsLocation");
        QTest::addColumn<bool>("makeExecutable");
        QTest::addColumn<QString>("started");
        QTest::newRow("nothing found") << QVariant() << QVariant() << false << "";
        QTest::newRow("first key, existing program") << QVariant("<dir>/msinfo") << QVariant() << true
                                                     << "<dir>/msinfo";
        // The first key is present but names a missing file. Nothing is started even though the
        // second key would lead to a program, so the second key counts only when the first is
        // absent.
        QTest::newRow("first key, no such file") << QVariant("<dir>/none") << QVariant("<dir>") << true << "";
        // The second key holds a folder and not a program, so the file name MSINFO32.EXE is added
        // to it: a folder /tmp/x would start /tmp/x/MSINFO32.EXE.
        QTest::newRow("second key") << QVariant() << QVariant("<dir>") << true << "<dir>/MSINFO32.EXE";
        QTest::newRow("second key, not executable") << QVariant() << QVariant("<dir>") << false << "";
    }

    void systemInformation()
    {
        QFETCH(QVariant, msinfoPath);
        QFETCH(QVariant, toolsLocation);
        QFETCH(bool, makeExecutable);
        QFETCH(QString, started);
        QTemporaryDir dir;
        // An invalid value is passed through unchanged, so the checks below can still tell an
        // absent setting from one with a text.
        const auto resolve = [&dir](QVariant value) {
            return value.isValid() ? QVariant(value.toString().replace(QStringLiteral("<dir>"), dir.path())) : value;
        };
        // Both files exist in every row; the rows differ in the settings and in the owner's
        // execute permission, which is what makeExecutable stands for.
        for (const QString& name : {QStringLiteral("msinfo"), QStringLiteral("MSINFO32.EXE")}) {
            QFile program(dir.filePath(name));
            QVERIFY(program.open(QIODevice::WriteOnly));
            program.close();
            if (makeExecutable)
                program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
        }
        ui::ScopedScriptedUi scripted;
        const QString root = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\");
        if (msinfoPath.isValid())
            scripted.services.setSystemSetting(root + QStringLiteral("Shared Tools\\MSINFO\\PATH"), resolve(msinfoPath));
        if (toolsLocation.isValid())
            scripted.services.setSystemSetting(root + QStringLiteral("Shared Tools Location\\MSINFO"),
                                               resolve(toolsLocation));
        frmAbout about;
        about.StartSysInfo();
        // Stays empty when nothing was started, which then equals the empty text expected by the
        // rows that end in the message.
        QString startedProgram;
        for (const ui::LoggedCall& call : scripted.services.calls()) {
            if (call.kind == QLatin1String("start"))
                startedProgram = call.text;
        }
        QCOMPARE(startedProgram, resolve(started).toString());
        if (started.isEmpty()) {
            QCOMPARE(scripted.services.lastMessageBox()->text,
                     QStringLiteral("System Information Is Unavailable At This Time"));
            QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("关于"));
            QCOMPARE(scripted.services.lastMessageBox()->icon, ui::Icon::Information);
        } else {
            QVERIFY(scripted.services.messageBoxes().isEmpty());
        }
    }

    void keyValues()
    {
        ui::ScopedScriptedUi scripted;
        scripted.services.setSystemSetting(QStringLiteral("R\\K\\text"), QStringLiteral("C:\\tools"));
        scripted.services.setSystemSetting(QStringLiteral("R\\K\\number"), 0x00010A03);
        // Starts with some text to show that a value that is not found empties the variable and
        // does not leave the old content there.
        QString value = QStringLiteral("old");
        QVERIFY(!frmAbout::GetKeyValue(QStringLiteral("R"), QStringLiteral("K"), QStringLiteral("none"), value));
        QVERIFY(value.isEmpty());
        QVERIFY(frmAbout::GetKeyValue(QStringLiteral("R"), QStringLiteral("K"), QStringLiteral("text"), value));
        QCOMPARE(value, QStringLiteral("C:\\tools"));
        // Bytes 03 0A 01 00: the trailing zero goes, the rest from the last to the first.
        QVERIFY(frmAbout::GetKeyValue(QStringLiteral("R"), QStringLiteral("K"), QStringLiteral("number"), value));
        // Each byte is written in hex without a leading zero: 01, 0A, 03 become 1, A, 3. The text
        // is therefore not the usual way to write the number, which would be 10A03.
        QCOMPARE(value, QStringLiteral("&h1A3"));
    }

    void recordListSetUpFailure()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder);
        // This command closes the list opened at the start, so the later count of 0 lists speaks
        // only of the one that failed.
        main->runCommand(QStringLiteral("MnuPersonOrder"));
        main->menuItem(QStringLiteral("MnuPersonOrder"))->setEnabled(true);
        gConn->Execute(QStringLiteral("drop table A01"));
        scripted.services.clearLog();
        main->runCommand(QStringLiteral("MnuDataEdit"));
        QCOMPARE(scripted.services.messageBoxes().size(), 1);
        QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("人员维护"));
        QCOMPARE(scripted.services.lastMessageBox()->icon, ui::Icon::Critical);
        QCOMPARE(listsOpen(), 0);
        QVERIFY(!main->panelVisible(2));
        // The command can be given again after the failure, since the item is not left disabled by
        // a list that never appeared.
        QVERIFY(main->menuItem(QStringLiteral("MnuDataEdit"))->isEnabled());
    }

    // A command chosen from a menu of either bar runs once the choosing
    // event has been handled: the record list that owns the menu (and whose
    // menus the bar shows) is still whole while Qt's menu code handles it.
    void menuChoiceRunsAfterItsEvent()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder);
        // Guarded, so that it turns null if the list is deleted. The checks right after the
        // trigger use this to show that the owner of the chosen menu is still alive.
        QPointer<Form> list(shelltest::openForm(QStringLiteral("frmPersonWh")));
        QVERIFY(list);
        QAction* order = list->findChild<QAction*>(QStringLiteral("MnuPersonOrder"));
        QVERIFY(order);
        QVERIFY(main->menuBar()->actions().contains(list->findChild<QMenu*>(QStringLiteral("MnuInfoManage"))->menuAction()));
        // QAction::trigger runs its slots before it returns. Were the command run there, the list
        // would be closed, with its menus, while Qt was still working with one of them.
        order->trigger();
        QVERIFY(list);
        QVERIFY(!list->isClosing());
        QVERIFY(!shelltest::openForm(QStringLiteral("frmPersonOrder")));
        // Now the command runs: the order window opens and its closing step takes the list away.
        QCoreApplication::processEvents();
        QVERIFY(shelltest::openForm(QStringLiteral("frmPersonOrder")));
        QCOMPARE(listsOpen(), 0);

        // The main window's own bar the same way.
        main->menuItem(QStringLiteral("mnuReportJH"))->trigger();
        QVERIFY(shelltest::openForm(QStringLiteral("frmPersonOrder")));
        QVERIFY(!shelltest::openForm(QStringLiteral("frmPlanApplyOut")));
        QCoreApplication::processEvents();
        QVERIFY(shelltest::openForm(QStringLiteral("frmPlanApplyOut")));
        QVERIFY(!shelltest::openForm(QStringLiteral("frmPersonOrder")));
    }

    // Each window that a command shows without waiting for it runs its
    // activation step once each time it becomes the active window, whether
    // it sits inside the main window or stands on its own.
    void activatedOncePerActivation_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<WindowFactory>("factory");
        QTest::newRow("record list") << "MnuDataEdit" << "frmPersonWh" << counting<frmPersonWh>();
        QTest::newRow("person order") << "MnuPersonOrder" << "frmPersonOrder" << counting<frmPersonOrder>();
        QTest::newRow("funding state") << "menuPSType" << "frmPSTypeSet" << counting<frmPSTypeSet>();
        QTest::newRow("export") << "MnuDataEmport" << "frmDataEmport" << counting<frmDataEmport>();
        QTest::newRow("import") << "MnuDataImport" << "frmDataImport" << counting<frmDataImport>();
        QTest::newRow("reminders") << "mnuAwoke" << "frmAwoke" << counting<frmAwoke>();
        QTest::newRow("review criteria") << "mnuSelect" << "frmPSfilter" << counting<frmPSfilter>();
        QTest::newRow("review result") << "mnuPSManage" << "frmPSfilterResult" << counting<frmPSfilterResult>();
        QTest::newRow("applicants statistics") << "MnuStatX" << "frmPersonTongji" << counting<frmPersonTongji>();
        QTest::newRow("tracking statistics") << "MnuStatY" << "frmGenZongTongji" << counting<frmGenZongTongji>();
        QTest::newRow("application output") << "mnuReportSB" << "frmPersonApplyOut" << counting<frmPersonApplyOut>();
        QTest::newRow("completion output") << "mnuReportJT" << "frmPersonApplyOut" << counting<frmPersonApplyOut>();
        QTest::newRow("plan output") << "mnuReportJH" << "frmPlanApplyOut" << counting<frmPlanApplyOut>();
        QTest::newRow("progress output") << "mnuReportJZ" << "frmDevApplyOut" << counting<frmDevApplyOut>();
        QTest::newRow("list output") << "mnuOutPutList" << "frmListApplyOut" << counting<frmListApplyOut>();
        QTest::newRow("about") << "MnuAbout" << "frmAbout" << counting<frmAbout>();
    }

    void activatedOncePerActivation()
    {
        QFETCH(QString, item);
        QFETCH(QString, windowClass);
        QFETCH(WindowFactory, factory);
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder);
        // Activation can only be measured from a known state, so the main window has to be the
        // active one before anything else is opened.
        QVERIFY(QTest::qWaitForWindowActive(main));
        FactoryOverride countingWindows(windowClass, factory);
        if (item == QLatin1String("MnuDataEdit"))
            main->PersonDataEdit(); // the start's list is open: a second one
        else
            main->runCommand(item);
        QCoreApplication::processEvents();
        Form* window = nullptr;
        for (Form* form : shelltest::openForms(windowClass)) {
            // With MnuDataEdit two lists are open and only the second was made by the counting
            // factory; the cast picks that one. In the other rows every open window of the class
            // came from the factory.
            if (dynamic_cast<Counting<frmPersonWh>*>(form) || item != QLatin1String("MnuDataEdit"))
                window = form;
        }
        QVERIFY(window && window->isVisible());
        // A child inside the main window has a frame and is activated through the MDI area; a
        // window without one is activated through the window system in the other branch.
        if (QMdiSubWindow* frame = window->subWindow()) {
            // Another child to step away to: a record list.
            if (main->mdiArea()->subWindowList().size() < 2)
                main->PersonDataEdit();
            QMdiSubWindow* other = nullptr;
            for (QMdiSubWindow* child : main->mdiArea()->subWindowList()) {
                if (child != frame)
                    other = child;
            }
            QVERIFY(other);
            main->mdiArea()->setActiveSubWindow(other);
            QCoreApplication::processEvents();
            // Opening the window and stepping away from it may have counted already, so the
            // counter is cleared only after those events are handled and right before the one
            // activation to be measured.
            activations() = 0;
            main->mdiArea()->setActiveSubWindow(frame);
        } else {
            main->activateWindow();
            // The window system may report a change of the active window later, so each change is
            // waited for before the counter is cleared or read.
            QVERIFY(QTest::qWaitForWindowActive(main));
            activations() = 0;
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
        }
        QCoreApplication::processEvents();
        // Both 0 and 2 fail, so a step that runs once for the frame and again for the form inside
        // it would be noticed.
        QCOMPARE(activations(), 1);
    }

    void returnToListFailure()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder);
        main->runCommand(QStringLiteral("mnuAwoke"));
        // Put in place only after the start, whose own list must still succeed; from here on each
        // new list fails in its set-up.
        FactoryOverride failing(QStringLiteral("frmPersonWh"),
                                [] { return new FailingForm(QStringLiteral("frmPersonWh")); });
        shelltest::openForm(QStringLiteral("frmAwoke"))->closeWindow();
        // The return to the list runs once the closing's event has been handled.
        QCOMPARE(listsOpen(), 0);
        QCoreApplication::processEvents();
        QVERIFY(scripted.services.lastMessageBox());
        QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("信息维护"));
        QCOMPARE(scripted.services.lastMessageBox()->icon, ui::Icon::Critical);
        // After a failed return no window is open at all: frmAwoke has closed and the failed list
        // is not kept.
        QVERIFY(Form::openForms().isEmpty());
    }

    void recordListByCategory_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QStringList>("names");
        // The names follow the stored order number and not the order of insertion: 李四 has A0199 =
        // 1 and comes before 张三 with 2.
        QTest::newRow("persons") << "1" << "人数:2" << QStringList{"李四", "张三"};
        QTest::newRow("units") << "6" << "单位数:1" << QStringList{"某单位"};
    }

    void recordListByCategory()
    {
        QFETCH(QString, category);
        QFETCH(QString, panel);
        QFETCH(QStringList, names);
        ProgramFolder folder;
        {
            auto conn = shelltest::openDatabase(folder);
            conn->Execute(QStringLiteral("insert into A01 (A00, A0101, A0199) values ('p1', '张三', 2), ('p2', '李四', 1)"));
            conn->Execute(QStringLiteral("insert into B01 (A00, B0101, B0199) values ('u1', '某单位', 1)"));
            // The category must be stored before startMain, as the list fills itself at the start:
            // category 1 shows the rows of A01, category 6 those of B01.
            conn->Execute(QStringLiteral("update ZZStyle set ZZType = ?"), {category});
        }
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder);
        auto* list = shelltest::openForm(QStringLiteral("frmPersonWh"))->findChild<QTreeView*>(QStringLiteral("lstvPerson"));
        QVERIFY(list);
        QCOMPARE(main->panelText(2), panel);
        QStringList listed;
        // Read through the view's general model interface; column 1 holds the name for persons and
        // units alike.
        for (int i = 0; i < list->model()->rowCount(); ++i)
            listed.append(list->model()->index(i, 1).data().toString());
        QCOMPARE(listed, names);
        // Closing the list hides the count and gives the record list command back.
        shelltest::openForm(QStringLiteral("frmPersonWh"))->closeWindow();
        QVERIFY(!main->panelVisible(2));
        QVERIFY(main->menuItem(QStringLiteral("MnuDataEdit"))->isEnabled());
    }

    void fundingCategoryWindow()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        gConn = shelltest::openDatabase(folder);
        // Without a stored row the window has no earlier choice to show, so none of the seven
        // options may be checked.
        gConn->Execute(QStringLiteral("delete from ZZStyle"));
        gEditionType = 2;
        auto* window = new frmZZStyle;
        window->setUp();
        QVERIFY(!window->option(QStringLiteral("6"))->isEnabled());
        for (const char* zz : {"1", "2", "3", "4", "5", "6", "7"})
            QVERIFY(!window->option(QString::fromLatin1(zz))->isChecked());
        // 2006 to next year, each with its year as item data.
        QCOMPARE(window->cboYear->count(), QDate::currentDate().year() + 1 - 2006 + 1);
        // The count checked above includes both ends: in 2026 it is 2026 + 1 - 2006 + 1 = 22
        // entries, 2006 to 2027.
        QCOMPARE(window->cboYear->itemData(0).toInt(), 2006);
        // The current year is selected at first, not the last entry, which is next year.
        QCOMPARE(window->cboYear->currentData().toInt(), QDate::currentDate().year());
        window->option(QStringLiteral("2"))->setChecked(true);
        window->cboYear->setCurrentIndex(window->cboYear->findText(QStringLiteral("2010年")));
        window->cmdOK_Click();
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("资助类型信息设置成功！"));
        QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("注意"));
        // The three columns are joined into one text, so category 2, its name B类 and the year 2010
        // are checked at one go.
        QCOMPARE(gConn->scalar(QStringLiteral("select ZZType || TypeName || ZZYear from ZZStyle")).toString(),
                 QStringLiteral("2B类2010"));
        // IsUnload tells the two ways of leaving apart: it stays false after a stored choice and
        // is true after an exit, as the next two windows show.
        QVERIFY(!window->IsUnload);

        // Opened again: the stored choice shows; leaving writes nothing.
        window = new frmZZStyle;
        window->setUp();
        QVERIFY(window->option(QStringLiteral("2"))->isChecked());
        QCOMPARE(window->cboYear->currentText(), QStringLiteral("2010年"));
        // Another option is chosen before leaving, so that an exit that stored the current state
        // would change the 2 checked below to 5.
        window->option(QStringLiteral("5"))->setChecked(true);
        window->cmdExit_Click();
        QVERIFY(window->IsUnload);
        QCOMPARE(gConn->scalar(QStringLiteral("select ZZType from ZZStyle")).toString(), QStringLiteral("2"));

        // Closed by the window manager (it shows no close box): an exit,
        // also after a choice was made; nothing written.
        window = new frmZZStyle;
        window->setUp();
        window->option(QStringLiteral("4"))->setChecked(true);
        window->close();
        QVERIFY(window->IsUnload);
        QCOMPARE(gConn->scalar(QStringLiteral("select ZZType from ZZStyle")).toString(), QStringLiteral("2"));

        // A failed store ends the program.
        window = new frmZZStyle;
        window->setUp();
        // Dropped only after the set-up has read the table, so it is the storing in cmdOK_Click
        // that fails and not the opening of the window.
        gConn->Execute(QStringLiteral("drop table ZZStyle"));
        window->cmdOK_Click();
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("资助类型信息设置失败！"));
        QVERIFY(scripted.services.ended());
    }

    void ownUnitUnreadable()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        gConn = shelltest::openDatabase(folder);
        // The main window is put together by hand here, because the table has to be gone before
        // load() reads the own unit from it.
        gConn->Execute(QStringLiteral("drop table TS_DeptInfo"));
        gEditionType = 1;
        gSkinPath = folder.file(QStringLiteral("皮肤/WindowsVista1.skn"));
        auto* main = new FrmMain;
        // Set before load(), since windows made while loading may reach the main window through
        // this global.
        gMainForm = main;
        main->load();
        QCOMPARE(scripted.services.messageBoxes().size(), 1);
        QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("读本单位信息"));
        QCOMPARE(scripted.services.lastMessageBox()->icon, ui::Icon::Critical);
        // Without its own unit the main window opens no record list, and the panel for the unit
        // stays empty.
        QCOMPARE(listsOpen(), 0);
        QVERIFY(main->panelText(1).isEmpty());
        // The menus were still set up by edition.
        QVERIFY(!main->menuItem(QStringLiteral("MnuBrowseOption"))->isVisible());
        QVERIFY(main->menuItem(QStringLiteral("mnuZZ"))->isVisible());
    }
};

QTEST_MAIN(TestShellDispatch)
#include "tst_shell_dispatch.moc"
