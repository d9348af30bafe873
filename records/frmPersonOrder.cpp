#include "records/frmPersonOrder.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

namespace quenby {

frmPersonOrder::frmPersonOrder(QWidget* parent) : Form(parent, Qt::Widget)
{
    setObjectName(QStringLiteral("frmPersonOrder"));
    setWindowTitle(QStringLiteral("人员排序"));
    addExitButtonRow(this, QStringLiteral("退出"));
    resize(640, 420);
}

void frmPersonOrder::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmPersonOrder::closingActions()
{
}

} // namespace quenby
