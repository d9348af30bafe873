#include "exchange/frmDataEmport.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

frmDataEmport::frmDataEmport(QWidget* parent) : Form(parent, Qt::Widget)
{
    setObjectName(QStringLiteral("frmDataEmport"));
    setWindowTitle(QStringLiteral("数据上报、数据导出"));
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

void frmDataEmport::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPathNoFrame);
}

void frmDataEmport::closingActions()
{
    unsetCursor();
    enableMainMenuItem(QStringLiteral("MnuDataEmport"));
    ReturnToPersonWh();
}

} // namespace quenby
