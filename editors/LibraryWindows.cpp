#include "editors/LibraryWindows.h"

namespace velmora {

using platform::WindowKind;
using platform::WindowRole;

const QList<LibraryWindow>& libraryWindows()
{
    static const QList<LibraryWindow> table = {
        // The data-entry window: modal over the record list, so no minimise
        // button that would hide it and leave the program blocked.
        {"frmPersonWh", WindowKind::FixedClose, WindowRole::Dialog},
        {"frmC04", WindowKind::FixedNoButtons, WindowRole::Dialog},
        {"frmPicturePreview", WindowKind::FixedClose, WindowRole::Dialog},
        // Shared with the program, which gives it this frame itself.
        {"fmGrpCod", WindowKind::FixedClose, WindowRole::Dialog},
    };
    return table;
}

const LibraryWindow* libraryWindow(const QString& windowClass)
{
    for (const LibraryWindow& row : libraryWindows()) {
        if (row.windowClass == windowClass)
            return &row;
    }
    return nullptr;
}

void giveLibraryWindowKind(QWidget* window, const QString& windowClass, std::function<QAbstractButton*()> cancel)
{
    const LibraryWindow* row = libraryWindow(windowClass);
    platform::giveWindowKind(window, row ? row->kind : WindowKind::Sizeable, row ? row->role : WindowRole::Window,
                             std::move(cancel));
}

} // namespace velmora
