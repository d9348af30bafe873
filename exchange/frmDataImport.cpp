#include "exchange/frmDataImport.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

namespace quenby {

frmDataImport::frmDataImport(QWidget* parent) : Form(parent, Qt::Widget)
{
    setObjectName(QStringLiteral("frmDataImport"));
    setWindowTitle(QStringLiteral("数据接收、数据导入"));
    addExitButtonRow(this, QStringLiteral("退出"));
    resize(640, 420);
}

void frmDataImport::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPathNoFrame);
}

void frmDataImport::closingActions()
{
    unsetCursor();
}

} // namespace quenby
