#pragma once
// What an editor control reaches of the window that hosts it: the toolbar
// buttons "Add" and "Delete", which its grid enables when it moves to a
// stored row. The photo folder and the open record's funding category and
// year are library-wide values (CurrentRecord()).
#include <QString>

namespace velmora {

class EditorHost {
public:
    virtual ~EditorHost() = default;
    // Enables or disables the toolbar button with this key ("Add", "Delete",
    // "Save", ...); an unknown key is passed over.
    virtual void setToolbarButtonEnabled(const QString& key, bool enabled) = 0;
};

} // namespace velmora
