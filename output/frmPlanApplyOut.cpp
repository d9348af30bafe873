#include "output/frmPlanApplyOut.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

namespace quenby {

frmPlanApplyOut::frmPlanApplyOut(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmPlanApplyOut"));
    setWindowTitle(QStringLiteral("计划表输出"));
    addExitButtonRow(this, QStringLiteral("返回(&X)"));
    resize(640, 420);
}

void frmPlanApplyOut::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmPlanApplyOut::closingActions()
{
}

} // namespace quenby
