#include "review/frmGenZongTongji.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

frmGenZongTongji::frmGenZongTongji(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmGenZongTongji"));
    setWindowTitle(QStringLiteral("跟踪统计报表"));
    QPushButton* cmdExit = makeButton(this, "cmdExit", QStringLiteral("返回(&X)"));
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(640, 420);
}

void frmGenZongTongji::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPathNoFrame);
}

void frmGenZongTongji::closingActions()
{
    ReturnToPersonWh();
}

} // namespace quenby
