#include "editors/LibraryWindows.h"

namespace velmora {

using platform::WindowKind;
using platform::WindowRole;

const platform::WindowKindTable& libraryWindows()
{
    static const platform::WindowKindTable table = {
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
    return platform::findWindowKind(libraryWindows(), windowClass);
}

void giveLibraryWindowKind(QWidget* window, const QString& windowClass, std::function<QAbstractButton*()> cancel)
{
    platform::giveWindowKind(window, libraryWindows(), windowClass, std::move(cancel));
}

} // namespace velmora
