#include "output/frmPersonApplyOut.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"
#include "core/Twips.h"

namespace quenby {

frmPersonApplyOut::frmPersonApplyOut(QWidget* parent) : Form(parent, Qt::Widget)
{
    setObjectName(QStringLiteral("frmPersonApplyOut"));
    setWindowTitle(QStringLiteral("申报表输出"));
    addExitButtonRow(this, QStringLiteral("返回(&X)"));
    // The designed size, fixed (the selection list fills it once built).
    setFixedSize(platform::twipsToPixels(11175), platform::twipsToPixels(7485));
}

void frmPersonApplyOut::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmPersonApplyOut::closingActions()
{
    enableMainMenuItem(QStringLiteral("mnuReportSB"));
    ReturnToPersonWh();
}

} // namespace quenby
