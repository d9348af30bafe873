#include "records/frmPSTypeSet.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

frmPSTypeSet::frmPSTypeSet(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmPSTypeSet"));
    setWindowTitle(QStringLiteral("资助状态管理"));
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

void frmPSTypeSet::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmPSTypeSet::closingActions()
{
    ReturnToPersonWh();
}

} // namespace quenby
