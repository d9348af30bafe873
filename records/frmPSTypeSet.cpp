#include "records/frmPSTypeSet.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

namespace quenby {

frmPSTypeSet::frmPSTypeSet(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmPSTypeSet"));
    setWindowTitle(QStringLiteral("资助状态管理"));
    addExitButtonRow(this, QStringLiteral("退出"));
    resize(640, 420);
}

void frmPSTypeSet::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmPSTypeSet::closingActions()
{
}

} // namespace quenby
