// The working windows the menu commands open, each as a person meets it, in
// both editions: wholly inside the main window (shown maximised as at every
// start, and at its first-run normal size), at a size the user cannot change
// and without a maximise button, and closed by the keys of its exit button,
// Escape and Alt+X alike, pressed right after it opened, with no click into it
// first.
#include "ShellFixture.h"

#include "winkit/CommandTable.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>

using namespace quenby;
using shelltest::ProgramFolder;

namespace {

// The child frame of a window inside the main window, or the window itself.
QWidget* outerFrame(Form* window)
{
    return window->subWindow() ? static_cast<QWidget*>(window->subWindow()) : window;
}

bool hasMaximiseButton(Form* window)
{
    return outerFrame(window)->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
}

// The window's outer rectangle in screen coordinates.
QRect screenRect(Form* window)
{
    if (QMdiSubWindow* frame = window->subWindow())
        return QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    return window->frameGeometry();
}

// The main window's area in screen coordinates: its child area for a child
// window, its whole frame for a window of its own.
QRect mainArea(FrmMain* main, Form* window)
{
    if (window->subWindow()) {
        QWidget* viewport = main->mdiArea()->viewport();
        return QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    }
    return main->frameGeometry();
}

// Where a key typed now goes: the focused widget, or the active window when
// nothing has the focus (then only the window's own shortcuts can answer).
QWidget* keyboardTarget()
{
    return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
}

struct Seen {
    bool shown = false;
    bool exitButtonShown = false;
    bool fixedSize = false;
    bool maximiseButton = true;
    QRect rect;
    QRect area;
    bool closedByKey = false;
};

void look(FrmMain* main, Form* window, const QString& exitButton, Seen& seen)
{
    seen.shown = true;
    auto* exit = window->findChild<QAbstractButton*>(exitButton);
    seen.exitButtonShown = exit && exit->isEnabled() && exit->isVisibleTo(window);
    seen.fixedSize = window->minimumSize() == window->maximumSize();
    seen.maximiseButton = hasMaximiseButton(window);
    seen.rect = screenRect(window);
    seen.area = mainArea(main, window);
}

void pressKey(Form* window, const QString& key, Seen& seen)
{
    QPointer<Form> guard(window);
    // The key comes once the window shows as the active one, as a person
    // sees it: no click into it first.
    if (!QTest::qWaitForWindowActive(outerFrame(window)->window()))
        qWarning("%s is not active", qPrintable(window->objectName()));
    QWidget* target = keyboardTarget();
    if (!target) {
        qWarning("no window is active");
        return;
    }
    if (key == QLatin1String("Escape"))
        QTest::keyClick(target, Qt::Key_Escape);
    else
        QTest::keyClick(target, Qt::Key_X, Qt::AltModifier);
    // A caption's own key clicks its button a moment later, as on screen.
    seen.closedByKey = QTest::qWaitFor([&guard] { return !guard || guard->isClosed(); }, 2000);
}

// Opens the window by its command, looks at it and presses the key.
Seen openAndPress(FrmMain* main, const QString& item, const QString& windowClass, bool modal,
                  const QString& exitButton, const QString& key)
{
    Seen seen;
    if (modal) {
        shelltest::whenModal([&](Form* window) {
            if (window->objectName() != windowClass)
                return;
            look(main, window, exitButton, seen);
            pressKey(window, key, seen);
            if (!seen.closedByKey)
                window->closeWindow();
        });
        main->runCommand(item);
        return seen;
    }
    main->runCommand(item);
    Form* window = shelltest::openForm(windowClass);
    if (!window || !window->isVisible())
        return seen;
    if (!QTest::qWaitForWindowExposed(outerFrame(window)->window()))
        return seen;
    if (!QTest::qWaitForWindowActive(outerFrame(window)->window()))
        return seen;
    QCoreApplication::processEvents();
    look(main, window, exitButton, seen);
    pressKey(window, key, seen);
    return seen;
}

FrmMain* startMain(const ProgramFolder& folder, short edition, bool maximised)
{
    FrmMain* main = shelltest::startMainWindow(folder, edition);
    if (maximised)
        main->showMaximized();
    if (!QTest::qWaitForWindowExposed(main))
        return nullptr;
    // The commands are chosen in the active main window, as from its menus.
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main))
        return nullptr;
    QCoreApplication::processEvents();
    return main;
}

} // namespace

class TestCommandWindows : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { shelltest::dropAllWindows(); }

    void commandWindows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<QString>("exitButton");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<int>("edition");

        struct Row {
            const char* item;
            const char* windowClass;
            bool modal;
            const char* exitButton;
            bool bureauOnly;
        };
        const Row rows[] = {
            {"MnuDataSend", "frmDataSend", true, "cmdClose", false},
            {"MnuDataBackup", "FrmDataBackUp", true, "cmdExit", false},
            {"MnuResume", "FrmDataBackUp", true, "cmdExit", false},
            {"MnuPersonOrder", "frmPersonOrder", false, "cmdExit", false},
            {"menuPSType", "frmPSTypeSet", false, "cmdExit", false},
            {"mnuDeptInfo", "frmUserUnitSet", true, "cmdExit", true},
            {"MnuDataEmport", "frmDataEmport", false, "cmdNav1", false},
            {"MnuDataImport", "frmDataImport", false, "cmdNav1", false},
            {"mnuAwoke", "frmAwoke", false, "cmdExit", true},
            {"mnuSelect", "frmPSfilter", false, "cmdExit", true},
            {"mnuPSManage", "frmPSfilterResult", false, "cmdExit", true},
            {"MnuStatX", "frmPersonTongji", false, "cmdExit", true},
            {"MnuStatY", "frmGenZongTongji", false, "cmdExit", true},
            {"mnuReportSB", "frmPersonApplyOut", false, "cmdExit", false},
            {"mnuReportJH", "frmPlanApplyOut", false, "cmdExit", false},
            {"mnuReportJZ", "frmDevApplyOut", false, "cmdExit", false},
            {"mnuReportJT", "frmPersonApplyOut", false, "cmdExit", false},
            {"mnuOutPutList", "frmListApplyOut", false, "cmdExit", true},
            {"MnuAbout", "frmAbout", false, "cmdOK", false},
        };
        for (const Row& row : rows) {
            // Every exit button answers both keys.
            for (const QString& key : {QStringLiteral("Escape"), QStringLiteral("Alt+X")}) {
                for (const int edition : {1, 2}) {
                    if (edition == 2 && row.bureauOnly)
                        continue;
                    // Maximised as every start shows it; the child windows also at the
                    // first-run normal size, smaller than most of them.
                    for (const bool maximised : {true, false}) {
                        if (!maximised && (key != QLatin1String("Escape") || edition != 1 || row.modal
                                           || commandRow(QString::fromLatin1(row.item))->shownAs != ShownAs::Child))
                            continue;
                        QTest::addRow("%s %s edition %d%s", row.item, qPrintable(key), edition,
                                      maximised ? "" : " first-run size")
                            << QString::fromLatin1(row.item) << QString::fromLatin1(row.windowClass) << row.modal
                            << QString::fromLatin1(row.exitButton) << key << maximised << edition;
                    }
                }
            }
        }
    }

    void commandWindows()
    {
        QFETCH(QString, item);
        QFETCH(QString, windowClass);
        QFETCH(bool, modal);
        QFETCH(QString, exitButton);
        QFETCH(QString, key);
        QFETCH(bool, maximised);
        QFETCH(int, edition);

        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        FrmMain* main = startMain(folder, short(edition), maximised);
        QVERIFY(main);
        const Seen seen = openAndPress(main, item, windowClass, modal, exitButton, key);
        QVERIFY2(seen.shown, "the window did not show");
        QVERIFY2(seen.exitButtonShown, qPrintable(exitButton + QStringLiteral(" not shown")));
        QVERIFY2(seen.fixedSize, "the user can change its size");
        QVERIFY2(!seen.maximiseButton, "it has a maximise button");
        QVERIFY2(seen.area.contains(seen.rect),
                 qPrintable(QStringLiteral("window at %1,%2 %3x%4 outside the main window's %5,%6 %7x%8")
                                .arg(seen.rect.x()).arg(seen.rect.y()).arg(seen.rect.width()).arg(seen.rect.height())
                                .arg(seen.area.x()).arg(seen.area.y()).arg(seen.area.width()).arg(seen.area.height())));
        QVERIFY2(seen.closedByKey, qPrintable(key + QStringLiteral(" did not close it")));
        QVERIFY(!scripted.services.ended());
    }
};

// The screen of a clerk's desktop, not the offscreen platform's small default.
int main(int argc, char** argv)
{
    QTemporaryDir config;
    shelltest::onAClerksScreen(config);
    QApplication app(argc, argv);
    TestCommandWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_command_windows.moc"
