#include "output/frmPlanApplyOut.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

frmPlanApplyOut::frmPlanApplyOut(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmPlanApplyOut"));
    setWindowTitle(QStringLiteral("计划表输出"));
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

void frmPlanApplyOut::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmPlanApplyOut::closingActions()
{
    enableMainMenuItem(QStringLiteral("mnuReportSB"));
    ReturnToPersonWh();
}

} // namespace quenby
