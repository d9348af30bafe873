/*
 * Holds one table that ties each window's class name to its frame kind, role and starting place,
 * and hands a window its frame from it. A window passes its class name to giveProgramWindowKind(),
 * which fetches the table and leaves the work to the platform layer. Skinning and button making
 * stand apart from the table and keep no state between calls.
 */
#include "winkit/WindowFrame.h"

#include "widgets/Skin.h"

#include <QPushButton>
#include <QString>

namespace quenby {

namespace {

using platform::WindowKind;
using platform::WindowRole;

// The first field is what the windowClass argument of giveProgramWindowKind() is looked up by, so
// a renamed window needs its row changed with it, or it falls back to the sizeable frame.
platform::WindowKindTable buildProgramWindows()
{
    using Place = platform::WindowPlace;
    // Fixed sizes throughout but for the main window and the record list; no
    // window but those two can be maximised. A working window inside the main
    // window takes its place in the main window's area (FrmMain); the code
    // picker, built in from the pickers, gives its frame and place itself.
    return {
        {"FrmMain", WindowKind::Sizeable, WindowRole::Window, Place::Own},
        {"frmWelCome", WindowKind::FixedMinimise, WindowRole::Window, Place::Centred},
        {"frmSplash", WindowKind::NoCaption, WindowRole::Splash, Place::Centred},
        {"frmAbout", WindowKind::FixedClose, WindowRole::Dialog, Place::Centred},
        {"frmPersonWh", WindowKind::Sizeable, WindowRole::Window, Place::Own},
        {"frmUserUnitSet", WindowKind::FixedNoButtons, WindowRole::Window, Place::AboveCentre},
        {"frmZZStyle", WindowKind::FixedNoButtons, WindowRole::Window, Place::Centred},
        {"frmPSTypeSet", WindowKind::FixedMinimise, WindowRole::Window, Place::AboveCentre},
        {"frmPersonOrder", WindowKind::FixedClose, WindowRole::Window, Place::AboveCentre},
        {"frmDataSend", WindowKind::FixedNoButtons, WindowRole::Dialog, Place::Centred},
        {"FrmDataBackUp", WindowKind::FixedNoButtons, WindowRole::Dialog, Place::OnOwner},
        {"frmDataEmport", WindowKind::FixedClose, WindowRole::Window, Place::AboveCentre},
        {"frmDataImport", WindowKind::FixedClose, WindowRole::Window, Place::AboveCentre},
        {"frmPersonApplyOut", WindowKind::FixedMinimise, WindowRole::Window, Place::AboveCentre},
        {"frmPlanApplyOut", WindowKind::FixedMinimise, WindowRole::Window, Place::AboveCentre},
        {"frmDevApplyOut", WindowKind::FixedMinimise, WindowRole::Window, Place::AboveCentre},
        {"frmListApplyOut", WindowKind::FixedMinimise, WindowRole::Window, Place::Centred},
        {"dlgPrintGoOn", WindowKind::NoCaption, WindowRole::Tool, Place::OnOwner},
        {"frmAwoke", WindowKind::FixedMinimise, WindowRole::Window, Place::Centred},
        {"frmPSfilter", WindowKind::FixedMinimise, WindowRole::Window, Place::Centred},
        {"frmPSfilterResult", WindowKind::FixedMinimise, WindowRole::Window, Place::Centred},
        {"frmPersonTongji", WindowKind::FixedMinimise, WindowRole::Window, Place::Centred},
        {"frmGenZongTongji", WindowKind::FixedMinimise, WindowRole::Window, Place::Centred},
    };
}

} // namespace

const platform::WindowKindTable& programWindows()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid and later calls cost no rebuilding.
    static const platform::WindowKindTable table = buildProgramWindows();
    return table;
}

void giveProgramWindowKind(QWidget* window, const QString& windowClass, std::function<QAbstractButton*()> cancel)
{
    platform::giveWindowKind(window, programWindows(), windowClass, std::move(cancel));
}

void applySkin(QWidget* window, const QString& skinPath)
{
    // The skin lives only for this call and the file is loaded anew for each window. apply()
    // follows load() with no check between, so the missing-file case rests on Skin itself.
    platform::Skin skin;
    skin.load(skinPath);
    skin.apply(window);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    // The parent owns the button and deletes it; with a null parent that falls to the caller.
    // Placing it in a layout and connecting it are also left to the caller.
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace quenby
