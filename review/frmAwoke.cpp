#include "review/frmAwoke.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

frmAwoke::frmAwoke(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmAwoke"));
    setWindowTitle(QStringLiteral("提醒管理"));
    QPushButton* cmdExit = makeButton(this, "cmdExit", QStringLiteral("结束"));
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(640, 420);
}

void frmAwoke::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmAwoke::closingActions()
{
    ReturnToPersonWh();
}

} // namespace quenby
