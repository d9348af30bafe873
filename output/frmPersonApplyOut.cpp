#include "output/frmPersonApplyOut.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

namespace quenby {

frmPersonApplyOut::frmPersonApplyOut(QWidget* parent) : Form(parent, Qt::Widget)
{
    setObjectName(QStringLiteral("frmPersonApplyOut"));
    setWindowTitle(QStringLiteral("申报表输出"));
    addExitButtonRow(this, QStringLiteral("返回(&X)"));
    resize(640, 420);
}

void frmPersonApplyOut::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmPersonApplyOut::closingActions()
{
}

} // namespace quenby
