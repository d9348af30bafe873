#include "exchange/frmDataEmport.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

namespace quenby {

frmDataEmport::frmDataEmport(QWidget* parent) : Form(parent, Qt::Widget)
{
    setObjectName(QStringLiteral("frmDataEmport"));
    setWindowTitle(QStringLiteral("数据上报、数据导出"));
    addExitButtonRow(this, QStringLiteral("退出"));
    resize(640, 420);
}

void frmDataEmport::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPathNoFrame);
}

void frmDataEmport::closingActions()
{
    unsetCursor();
}

} // namespace quenby
