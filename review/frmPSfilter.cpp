#include "review/frmPSfilter.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

namespace quenby {

frmPSfilter::frmPSfilter(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmPSfilter"));
    setWindowTitle(QStringLiteral("申报资格审查"));
    addExitButtonRow(this, QStringLiteral("退出"));
    resize(640, 420);
}

void frmPSfilter::setUp()
{
    applySkin(this, gSkinPathNoFrame);
}

void frmPSfilter::closingActions()
{
}

} // namespace quenby
