#include "review/frmPersonTongji.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

namespace quenby {

frmPersonTongji::frmPersonTongji(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmPersonTongji"));
    setWindowTitle(QStringLiteral("人员统计报表"));
    addExitButtonRow(this, QStringLiteral("返回(&X)"));
    resize(640, 420);
}

void frmPersonTongji::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPathNoFrame);
}

void frmPersonTongji::closingActions()
{
}

} // namespace quenby
