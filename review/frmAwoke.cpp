#include "review/frmAwoke.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

namespace quenby {

frmAwoke::frmAwoke(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmAwoke"));
    setWindowTitle(QStringLiteral("提醒管理"));
    addExitButtonRow(this, QStringLiteral("结束"));
    resize(640, 420);
}

void frmAwoke::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmAwoke::closingActions()
{
}

} // namespace quenby
