#include "exchange/frmDataImport.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

frmDataImport::frmDataImport(QWidget* parent) : Form(parent, Qt::Widget)
{
    setObjectName(QStringLiteral("frmDataImport"));
    setWindowTitle(QStringLiteral("数据接收、数据导入"));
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

void frmDataImport::setUp()
{
    Occurerror = false;
    applySkin(this, gSkinPathNoFrame);
}

void frmDataImport::closingActions()
{
    unsetCursor();
    enableMainMenuItem(QStringLiteral("MnuDataImport"));
    if (gMainForm && gMainForm->menuItem(QStringLiteral("MnuUserUnitSet1"))->isVisible())
        enableMainMenuItem(QStringLiteral("MnuUserUnitSet1"));
    ReturnToPersonWh();
}

} // namespace quenby
