#include "review/frmPSfilterResult.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

namespace quenby {

frmPSfilterResult::frmPSfilterResult(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmPSfilterResult"));
    setWindowTitle(QStringLiteral("申报资格审查结果"));
    addExitButtonRow(this, QStringLiteral("退出"));
    resize(640, 420);
}

void frmPSfilterResult::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmPSfilterResult::closingActions()
{
}

} // namespace quenby
