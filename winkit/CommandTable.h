#pragma once
// The main window's commands, as data: for each menu item, the window it
// opens and how (closing the other windows first, new or single instance,
// values handed over, whether the failure flag is read, how it is shown,
// which items it disables, the title of its error box), and what closing the
// window does in the main window (the items it enables again, whether the
// record list opens again). The windows read their closing entries here;
// the program's root creates them by class name (shell/WindowFactory.h) and
// runs the rows.
#include "ui/UiServices.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quenby {

enum class CommandKind {
    OpenWindow, // the common steps of opening a working window
    RecordList, // PersonDataEdit
    Exit,       // the exit question
    Help        // the edition's help file
};
enum class ClosingStep { No, Yes, YesThenYield };
enum class InstanceRule { None, New, Single };
enum class ShownAs { None, Child, Separate, Modal };

struct CommandRow {
    QString item;                 // menu item
    CommandKind kind = CommandKind::OpenWindow;
    QString window;               // window class
    ClosingStep closing = ClosingStep::No;
    InstanceRule instance = InstanceRule::None;
    QString applyType;            // strApplyType, set before the set-up
    QString caption;              // caption, set after the set-up
    QStringList disabledButtons;  // buttons disabled after the set-up
    bool readsFlag = false;       // Occurerror read before showing
    ShownAs shownAs = ShownAs::None;
    QStringList disableAfter;     // menu items disabled after showing
    bool showsCountPanel = false; // panel 2 made visible
    QString errorTitle;           // empty: no error box of its own
    ui::Icon errorIcon = ui::Icon::Critical;
    QStringList enableOnClose;    // menu items enabled again when the window closes (hidden ones stay as they are)
    bool returnsOnClose = false;  // the record list opens again when the window closes
};

// Every command of the menu bar, in menu order.
const QList<CommandRow>& commandTable();
// The row of a menu item; nullptr when the item runs nothing.
const CommandRow* commandRow(const QString& item);
// The first row that opens a window class; nullptr when no command opens it.
// Every row of one class says the same about closing.
const CommandRow* commandRowOfWindow(const QString& windowClass);

// The commands of the record list window's own menu bar, in menu order: the
// main bar's commands with the list's differences (the bureau unit window
// modeless, a new about window after closing the others, no record list
// command; its exit ends the program without the main window's closing).
const QList<CommandRow>& recordListCommandTable();
const CommandRow* recordListCommandRow(const QString& item);

} // namespace quenby
