#include "output/frmListApplyOut.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

frmListApplyOut::frmListApplyOut(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmListApplyOut"));
    setWindowTitle(QStringLiteral("局级单位一览表输出"));
    QPushButton* cmdExit = makeButton(this, "cmdExit", QStringLiteral("退出"));
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(640, 420);
}

void frmListApplyOut::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmListApplyOut::closingActions()
{
    ReturnToPersonWh();
}

} // namespace quenby
