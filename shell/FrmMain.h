#pragma once
// The main window: a frame that holds the record list and the other child
// windows, carries the menu bar from which every working window is opened,
// and shows the status bar. Closing it ends the program.
#include "winkit/CommandTable.h"
#include "winkit/MainWindowRequests.h"
#include "widgets/Skin.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace quenby {

class Form;

class FrmMain : public QMainWindow, public MainWindowRequests {
    Q_OBJECT
public:
    explicit FrmMain(QWidget* parent = nullptr);
    ~FrmMain() override;

    // The start: position from the user settings, caption, own unit (bureau
    // edition) or record list, menus by edition, skin. Runs before showing.
    void load();

    // Opens a new record list window without closing others.
    void PersonDataEdit() override;
    // The window-switch rule: close the other windows, open a fresh record list.
    void ReturnToPersonWh();
    // The rule as a closing step: within a close pass at once, as the pass
    // runs from the event loop; otherwise (a window closed by its own button,
    // key or close box) once that event has returned, and dropped when a
    // close pass runs first (the command that ran it opens its own window).
    void requestReturnToPersonWh() override;
    // Closes every window but this one, each with its closing actions,
    // yielding to the message loop after each (and once more when asked).
    void CloseOtherWindows(bool extraYield = false);

    // Runs the command of a menu item, as choosing it does.
    void runCommand(const QString& item);
    // Runs a command of either menu bar (errors reported as its row says).
    void runCommandRow(const CommandRow& row) override;

    // The menus the bar shows: a child window's own (the record list's),
    // or this window's own when the list is empty.
    void useMenus(const QList<QMenu*>& menus) override;
    bool showsOwnMenus() const { return m_ownMenusShown; }

    // A menu item (or a menu's own item) by its name; nullptr when unknown.
    QAction* menuItem(const QString& name) const override;
    QMenu* menu(const QString& name) const;
    void setItemEnabled(const QString& name, bool enabled) override;

    // Status bar panels, numbered 1 to 4.
    void setPanelText(int panel, const QString& text) override;
    QString panelText(int panel) const;
    void setPanelVisible(int panel, bool visible) override;
    bool panelVisible(int panel) const;

    QMdiArea* mdiArea() const override { return m_mdi; }
    QWidget* ownerWidget() override { return this; }
    // Shows a window as a child window inside this one.
    void showChild(Form* window, bool maximised);
    // The kept instance of a window opened by a command marked single.
    Form* singleInstance(const QString& windowClass) const;
    bool isClosing() const { return m_closing; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void dropHiddenMenus();
    // Centres a child in the area; with `grow`, first makes this window as
    // large as the child needs (within its screen).
    void placeChild(QMdiSubWindow* frame, bool grow);
    void buildStatusBar();
    void restorePosition();
    void savePosition();
    void LoadOwnUnitInfo();
    void openWindow(const CommandRow& row);
    void showHelpFile();
    void askExit();
    void refreshClock();

    QMdiArea* m_mdi = nullptr;
    QHash<QString, QAction*> m_items;
    QHash<QString, QMenu*> m_menus;
    QList<QMenu*> m_topMenus;
    bool m_ownMenusShown = true;
    QLabel* m_panels[4] = {};
    platform::Skin Skin1;
    QHash<QString, QPointer<Form>> m_single;
    bool m_closing = false;
    // Close passes finished so far (a requested return is dropped once it
    // moved).
    quint64 m_closePasses = 0;
};

// The one main window; the windows reach it as mainWindow() (MainWindowRequests.h).
extern QPointer<FrmMain> gMainForm;

} // namespace quenby
