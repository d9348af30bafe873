#pragma once
// The program's two menu bars from one table: the main window's and the
// record list window's own copy of it. The list's bar repeats the main one
// with a few differences of its own (other separator places, the bureau unit
// item under another name, an unused order-view item and pop-up menu, no
// lower-level unit item), so each row says under which name, if any, it
// appears in each bar.
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace quenby {

enum class MenuBarKind { Main, RecordList };

// Which editions do without a row of the table once its bar's window is
// loaded: the bureau's own items in the other edition, the unused ones in
// every edition. The two bars' first separators trade places (the main bar's
// system menu begins with one, the list's has it below the copy item), so the
// other one is hidden in each bar.
enum class EditionHiding { No, Every, EveryInMainBar, EveryInRecordListBar, BureauOnly };

struct MenuBarItems {
    QList<QMenu*> topMenus;           // the bar's menus, in order
    QHash<QString, QMenu*> menus;     // by name
    QHash<QString, QAction*> items;   // every item, separator and menu by name
};

// Builds the menus of one bar as children of `owner`, each item hidden or
// shown as designed; choosing an item runs `command` with the item's name
// in that bar once the click or key that chose it has been handled (the
// command may close `owner`, menus and all; see afterEvent), while `owner`
// is still there.
MenuBarItems buildMenuBar(MenuBarKind kind, QWidget* owner, const std::function<void(const QString&)>& command);

// Hides the items of a built bar that the table's rows leave out of the
// edition (its flag, gEditionType); the bar's window does so once it is
// loaded, and the hidden items then stay as they are.
void hideEditionItems(MenuBarKind kind, const QHash<QString, QAction*>& items, short edition);

} // namespace quenby
