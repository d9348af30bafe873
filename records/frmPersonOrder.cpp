#include "records/frmPersonOrder.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

frmPersonOrder::frmPersonOrder(QWidget* parent) : Form(parent, Qt::Widget)
{
    setObjectName(QStringLiteral("frmPersonOrder"));
    setWindowTitle(QStringLiteral("人员排序"));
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

void frmPersonOrder::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmPersonOrder::closingActions()
{
    enableMainMenuItem(QStringLiteral("MnuPersonOrder"));
    ReturnToPersonWh();
}

} // namespace quenby
