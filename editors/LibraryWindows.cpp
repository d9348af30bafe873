#include "editors/LibraryWindows.h"

namespace velmora {

using platform::WindowKind;
using platform::WindowRole;

const platform::WindowKindTable& libraryWindows()
{
    using Place = platform::WindowPlace;
    // The code picker, shared with the program, gives its frame and place itself.
    static const platform::WindowKindTable table = {
        // The data-entry window: modal over the record list, so no minimise
        // button that would hide it and leave the program blocked.
        {"frmPersonWh", WindowKind::FixedClose, WindowRole::Dialog, Place::Centred},
        {"frmC04", WindowKind::FixedNoButtons, WindowRole::Dialog, Place::Centred},
        {"frmPicturePreview", WindowKind::FixedClose, WindowRole::Dialog, Place::Centred},
    };
    return table;
}

void giveLibraryWindowKind(QWidget* window, const QString& windowClass, std::function<QAbstractButton*()> cancel)
{
    platform::giveWindowKind(window, libraryWindows(), windowClass, std::move(cancel));
}

} // namespace velmora
