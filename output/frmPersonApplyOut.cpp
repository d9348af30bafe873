#include "output/frmPersonApplyOut.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

frmPersonApplyOut::frmPersonApplyOut(QWidget* parent) : Form(parent, Qt::Widget)
{
    setObjectName(QStringLiteral("frmPersonApplyOut"));
    setWindowTitle(QStringLiteral("申报表输出"));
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

void frmPersonApplyOut::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPath);
}

void frmPersonApplyOut::closingActions()
{
    enableMainMenuItem(QStringLiteral("mnuReportSB"));
    ReturnToPersonWh();
}

} // namespace quenby
