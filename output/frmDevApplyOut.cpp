#include "output/frmDevApplyOut.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

namespace quenby {

frmDevApplyOut::frmDevApplyOut(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmDevApplyOut"));
    setWindowTitle(QStringLiteral("进展表输出"));
    addExitButtonRow(this, QStringLiteral("返回(&X)"));
    resize(640, 420);
}

void frmDevApplyOut::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmDevApplyOut::closingActions()
{
}

} // namespace quenby
