#include "review/frmPSfilter.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/WindowFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

frmPSfilter::frmPSfilter(QWidget* parent) : Form(parent, separateWindowFlags())
{
    setObjectName(QStringLiteral("frmPSfilter"));
    setWindowTitle(QStringLiteral("申报资格审查"));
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

void frmPSfilter::setUp()
{
    applySkin(this, gSkinPathNoFrame);
}

void frmPSfilter::closingActions()
{
    if (!m_reviewDone)
        ReturnToPersonWh();
}

} // namespace quenby
