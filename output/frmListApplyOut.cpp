#include "output/frmListApplyOut.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

namespace quenby {

frmListApplyOut::frmListApplyOut(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmListApplyOut"));
    setWindowTitle(QStringLiteral("局级单位一览表输出"));
    addExitButtonRow(this, QStringLiteral("退出"));
    resize(640, 420);
}

void frmListApplyOut::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmListApplyOut::closingActions()
{
}

} // namespace quenby
