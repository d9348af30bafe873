#include "exchange/frmDataSend.h"

#include "shell/Globals.h"
#include "shell/WindowFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

frmDataSend::frmDataSend(QWidget* parent) : Form(parent, noCloseBoxWindowFlags())
{
    setObjectName(QStringLiteral("frmDataSend"));
    setWindowTitle(QStringLiteral("数据下发"));
    QPushButton* cmdClose = makeButton(this, "cmdClose", QStringLiteral("关闭"));
    connect(cmdClose, &QPushButton::clicked, this, [this] { closeWindow(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(330, 351);
}

void frmDataSend::setUp()
{
    applySkin(this, gSkinPath);
}

} // namespace quenby
