#pragma once
// What a working window may ask of the main window, which sits above every
// window: the main window implements it and the program's root makes it
// known, so that no window names the main window's class.
#include <QList>
#include <QString>

class QAction;
class QMdiArea;
class QMenu;
class QWidget;

namespace quenby {

struct CommandRow;

class MainWindowRequests {
public:
    // The main window itself, as the owner a window centres on.
    virtual QWidget* ownerWidget() = 0;
    // Opens a new record list window without closing others.
    virtual void PersonDataEdit() = 0;
    // Runs a command of either menu bar (errors reported as its row says).
    virtual void runCommandRow(const CommandRow& row) = 0;
    // The menus the bar shows: a child window's own (the record list's),
    // or the main window's own when the list is empty.
    virtual void useMenus(const QList<QMenu*>& menus) = 0;
    // A menu item of the main bar by its name; nullptr when unknown.
    virtual QAction* menuItem(const QString& name) const = 0;
    virtual void setItemEnabled(const QString& name, bool enabled) = 0;
    // Status bar panels, numbered 1 to 4.
    virtual void setPanelText(int panel, const QString& text) = 0;
    virtual void setPanelVisible(int panel, bool visible) = 0;
    // The area holding the child windows.
    virtual QMdiArea* mdiArea() const = 0;
    // The return to the record list as a closing step (see Form).
    virtual void requestReturnToPersonWh() = 0;

protected:
    ~MainWindowRequests() = default;
};

// The main window; nullptr when there is none (before it is made, once it
// is gone, and in tests of a window alone).
MainWindowRequests* mainWindow();
// How mainWindow() finds it; set by the program's root.
void setMainWindowLookup(MainWindowRequests* (*lookup)());

// What closing a working window does to the main window, run from the
// window's entry in the command table (Form); nothing when there is no main
// window. The return to the record list goes through requestReturnToPersonWh
// (its close pass destroys windows). A menu item hidden in this edition is
// not enabled.
void ReturnToPersonWh();
void enableMainMenuItem(const QString& name);

} // namespace quenby
