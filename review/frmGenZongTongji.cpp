#include "review/frmGenZongTongji.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

namespace quenby {

frmGenZongTongji::frmGenZongTongji(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmGenZongTongji"));
    setWindowTitle(QStringLiteral("跟踪统计报表"));
    addExitButtonRow(this, QStringLiteral("返回(&X)"));
    resize(640, 420);
}

void frmGenZongTongji::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPathNoFrame);
}

void frmGenZongTongji::closingActions()
{
}

} // namespace quenby
