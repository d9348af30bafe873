#include "winkit/WindowFrame.h"

#include "widgets/Skin.h"

#include <QPushButton>
#include <QString>

namespace quenby {

namespace {

using platform::WindowKind;
using platform::WindowRole;

platform::WindowKindTable buildProgramWindows()
{
    // Fixed sizes throughout but for the main window and the record list; no
    // window but those two can be maximised.
    return {
        {"FrmMain", WindowKind::Sizeable, WindowRole::Window},
        {"frmWelCome", WindowKind::FixedMinimise, WindowRole::Window},
        {"frmSplash", WindowKind::NoCaption, WindowRole::Splash},
        {"frmAbout", WindowKind::FixedClose, WindowRole::Dialog},
        {"frmPersonWh", WindowKind::Sizeable, WindowRole::Window},
        {"frmUserUnitSet", WindowKind::FixedNoButtons, WindowRole::Window},
        {"frmZZStyle", WindowKind::FixedNoButtons, WindowRole::Window},
        {"frmPSTypeSet", WindowKind::FixedMinimise, WindowRole::Window},
        {"frmPersonOrder", WindowKind::FixedClose, WindowRole::Window},
        {"frmDataSend", WindowKind::FixedNoButtons, WindowRole::Dialog},
        {"FrmDataBackUp", WindowKind::FixedNoButtons, WindowRole::Dialog},
        {"frmDataEmport", WindowKind::FixedClose, WindowRole::Window},
        {"frmDataImport", WindowKind::FixedClose, WindowRole::Window},
        {"frmPersonApplyOut", WindowKind::FixedMinimise, WindowRole::Window},
        {"frmPlanApplyOut", WindowKind::FixedMinimise, WindowRole::Window},
        {"frmDevApplyOut", WindowKind::FixedMinimise, WindowRole::Window},
        {"frmListApplyOut", WindowKind::FixedMinimise, WindowRole::Window},
        {"dlgPrintGoOn", WindowKind::NoCaption, WindowRole::Tool},
        {"frmAwoke", WindowKind::FixedMinimise, WindowRole::Window},
        {"frmPSfilter", WindowKind::FixedMinimise, WindowRole::Window},
        {"frmPSfilterResult", WindowKind::FixedMinimise, WindowRole::Window},
        {"frmPersonTongji", WindowKind::FixedMinimise, WindowRole::Window},
        {"frmGenZongTongji", WindowKind::FixedMinimise, WindowRole::Window},
        // Built in from the pickers, which give it this frame themselves.
        {"fmGrpCod", WindowKind::FixedClose, WindowRole::Dialog},
    };
}

} // namespace

const platform::WindowKindTable& programWindows()
{
    static const platform::WindowKindTable table = buildProgramWindows();
    return table;
}

const ProgramWindow* programWindow(const QString& windowClass)
{
    return platform::findWindowKind(programWindows(), windowClass);
}

void giveProgramWindowKind(QWidget* window, const QString& windowClass, std::function<QAbstractButton*()> cancel)
{
    platform::giveWindowKind(window, programWindows(), windowClass, std::move(cancel));
}

void applySkin(QWidget* window, const QString& skinPath)
{
    platform::Skin skin;
    skin.load(skinPath);
    skin.apply(window);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace quenby
