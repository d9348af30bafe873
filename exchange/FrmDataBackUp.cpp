#include "exchange/FrmDataBackUp.h"

#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/ValueHelpers.h"
#include "shell/WindowFrame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

FrmDataBackUp::FrmDataBackUp(QWidget* parent) : Form(parent, noCloseBoxWindowFlags())
{
    setObjectName(QStringLiteral("FrmDataBackUp"));
    setWindowTitle(QStringLiteral("数据备份与数据恢复"));
    cmdBackUp = makeButton(this, "cmdBackUp", QStringLiteral("开始备份"));
    cmdShowOpen = makeButton(this, "cmdShowOpen", QStringLiteral("浏览"));
    cmdResume = makeButton(this, "cmdResume", QStringLiteral("开始恢复"));
    cmdRShowOpen = makeButton(this, "cmdRShowOpen", QStringLiteral("浏览"));
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("退出"));
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(); });

    auto* backup = new QGroupBox(QStringLiteral("数据备份"), this);
    auto* backupRow = new QHBoxLayout(backup);
    backupRow->addStretch();
    backupRow->addWidget(cmdShowOpen);
    backupRow->addWidget(cmdBackUp);
    auto* restore = new QGroupBox(QStringLiteral("数据恢复"), this);
    auto* restoreRow = new QHBoxLayout(restore);
    restoreRow->addStretch();
    restoreRow->addWidget(cmdRShowOpen);
    restoreRow->addWidget(cmdResume);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(backup);
    layout->addWidget(restore);
    layout->addLayout(buttons);
    resize(520, 300);
}

void FrmDataBackUp::setUp()
{
    applySkin(this, gSkinPath);
    // Opens centred on its owner, the main window (else on the screen).
    if (QWidget* owner = gMainForm.data()) {
        const QRect frame = frameGeometry();
        const QPoint offset = pos() - frame.topLeft();
        move(owner->frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2) + offset);
    } else {
        CenterForm(this, false);
    }
}

} // namespace quenby
