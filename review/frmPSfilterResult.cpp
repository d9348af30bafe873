#include "review/frmPSfilterResult.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

frmPSfilterResult::frmPSfilterResult(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmPSfilterResult"));
    setWindowTitle(QStringLiteral("申报资格审查结果"));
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

void frmPSfilterResult::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmPSfilterResult::closingActions()
{
    ReturnToPersonWh();
}

} // namespace quenby
