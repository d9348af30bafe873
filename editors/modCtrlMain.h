#pragma once
// Helpers for the editor controls a window hosts, found by the start of
// their names (the data-entry window uses the prefix "A1ctrlUser").
#include <QString>

class QWidget;

namespace velmora {

// Removes from the window every control whose name begins with the prefix,
// letter case aside; a name shorter than the prefix never matches.
void RemoveCtrlsByPrefix(QWidget* window, const QString& prefix);

// IsChange of the state record of the last matching control in the window's
// control list; false when none matches. A matching control that is no
// editor is an error (platform::Error).
bool GetCtrlIsChange(QWidget* window, const QString& prefix);

// Whether a file exists at the path; false for anything malformed.
bool FileExists(const QString& path);

} // namespace velmora
