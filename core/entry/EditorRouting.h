#pragma once
// Which editor shows a chosen menu item, and whether the record's funding
// state lets the user change that set. Pure rules: the window reads the
// database and hands the facts in.
#include <QString>
#include <QVariant>
#include <optional>

namespace corv {

// The menu groups of the data-entry window, numbered from 1.
enum MenuGroup : int { BasicGroup = 1, ProjectGroup = 2, PlanGroup = 3, ProgressGroup = 4, CompletionGroup = 5 };

// A chosen menu item: its key (the table edited), its group and its caption.
struct MenuChoice {
    QString key;
    int group = 0;
    QString caption;
};

// The editor code for a chosen item. `storedCategory` is the A0136 of the
// holder's A01 row (std::nullopt when the holder has no A01 row); it is only
// consulted for the key "A01" in category 7.
QString EditorCodeFor(const MenuChoice& choice, int fundingType,
                      const std::optional<QVariant>& storedCategory = std::nullopt);

// What the funding state does to the editing frame of a chosen set.
enum class SetLock {
    Leave,  // the frame stays as the opening left it
    Lock,   // read-only: the frame is disabled
    Unlock  // the project set of the stage being reported: the frame is enabled
};
SetLock LockFor(const QString& fundingState, const MenuChoice& choice);

} // namespace corv
