/*
 * Greets the user, names the edition and leads into the program. The constructor builds the
 * controls and connects the buttons; setUp then writes the edition's name and applies the skin, so
 * gEditionType and gSkinPath must be set before it runs. Entering creates and loads the main
 * window behind the splash and closes this one. gMainForm is what tells the two kinds of closing
 * apart: while it is null, closing this window ends the program.
 */
#include "shell/frmWelCome.h"

#include "core/Domain.h"
#include "error/Error.h"
#include "shell/EditionHelp.h"
#include "winkit/FileHelpers.h"
#include "shell/FrmMain.h"
#include "winkit/Globals.h"
#include "shell/MainModule.h"
#include "winkit/ValueHelpers.h"
#include "shell/frmSplash.h"
#include "ui/UiServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

frmWelCome::frmWelCome(QWidget* parent)
    : Form(parent, QStringLiteral("frmWelCome"))
{
    setWindowTitle(QStringLiteral("欢迎您使用Corvessa申报系统"));
    setStyleSheet(QStringLiteral("quenby--frmWelCome { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 #f4f8fd, stop:1 #c9dcf2); }"));
    setAttribute(Qt::WA_StyledBackground);

    SkinLabel1 = new QLabel(QStringLiteral("欢迎您使用Corvessa申报系统"), this);
    SkinLabel1->setObjectName(QStringLiteral("SkinLabel1"));
    QFont headline = SkinLabel1->font();
    headline.setPointSize(18);
    headline.setBold(true);
    SkinLabel1->setFont(headline);
    SkinLabel1->setAlignment(Qt::AlignCenter);

    SkinLabel2 = new QLabel(QStringLiteral("当前版本： "), this);
    SkinLabel2->setObjectName(QStringLiteral("SkinLabel2"));
    VersionInfo = new QLabel(this);
    VersionInfo->setObjectName(QStringLiteral("VersionInfo"));

    cmdEnter = new QPushButton(QStringLiteral("进入系统"), this);
    cmdEnter->setObjectName(QStringLiteral("cmdEnter"));
    cmdSeeLiuCheng = new QPushButton(QStringLiteral("查看操作流程"), this);
    cmdSeeLiuCheng->setObjectName(QStringLiteral("cmdSeeLiuCheng"));
    cmdSeeHelp = new QPushButton(QStringLiteral("查看帮助"), this);
    cmdSeeHelp->setObjectName(QStringLiteral("cmdSeeHelp"));
    // One fixed size keeps the three buttons equal although their captions differ in length.
    for (QPushButton* button : {cmdEnter, cmdSeeLiuCheng, cmdSeeHelp})
        button->setFixedSize(120, 34);

    auto* version = new QHBoxLayout;
    version->addStretch();
    version->addWidget(SkinLabel2);
    version->addWidget(VersionInfo);
    version->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdEnter);
    buttons->addWidget(cmdSeeLiuCheng);
    buttons->addWidget(cmdSeeHelp);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 30);
    layout->addStretch();
    layout->addWidget(SkinLabel1);
    layout->addSpacing(20);
    layout->addLayout(version);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(560, 340);

    connect(cmdEnter, &QPushButton::clicked, this, &frmWelCome::cmdEnter_Click);
    connect(cmdSeeHelp, &QPushButton::clicked, this, &frmWelCome::cmdSeeHelp_Click);
    connect(cmdSeeLiuCheng, &QPushButton::clicked, this, &frmWelCome::cmdSeeLiuCheng_Click);
}

void frmWelCome::setUp()
{
    // Any other edition value leaves the version text empty; there is no fallback name.
    if (gEditionType == corv::Edition::Bureau)
        VersionInfo->setText(QStringLiteral("Ostrel V2.0"));
    else if (gEditionType == corv::Edition::Grassroots)
        VersionInfo->setText(QStringLiteral("Pimsey V2.0"));
    Skin1.load(gSkinPath);
    Skin1.apply(this);
}

void frmWelCome::cmdEnter_Click()
{
    // A second click can arrive while the main window is still loading; without this check it
    // would create a second main window.
    if (m_entering)
        return;
    // A database another program holds locked would stall every window the
    // main window opens: say so at once, and let the user try again.
    if (!DatabaseFree())
        return;
    // Set only after the database check has passed, so a refused attempt can be repeated. It is
    // not reset later: from here the window either closes or the program ends.
    m_entering = true;
    QPointer<frmWelCome> self(this);
    try {
        // Guarded pointers are used for both windows because either may be deleted while the main
        // window loads.
        QPointer<frmSplash> splash = frmSplash::instance();
        splash->show();
        // Loading keeps the event loop from running, so the splash is painted at once instead of
        // at the next paint event.
        splash->repaint();

        auto* main = new FrmMain;
        // Must be set before this window closes, or closingActions would end the program that has
        // just started.
        gMainForm = main;
        main->load();
        // Loading may itself have ended the program; showing the main window after that would be
        // wrong.
        if (programEnding())
            return;
        main->showMaximized();

        if (splash)
            splash->close();
        if (self)
            close();
    } catch (const std::exception& error) {
        // Without its main window the program cannot go on.
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical);
        EndProgram(1);
    }
}

void frmWelCome::cmdSeeHelp_Click()
{
    try {
        ShowEditionHelp();
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("联机帮助"));
    }
}

void frmWelCome::cmdSeeLiuCheng_Click()
{
    // The path is checked first because a failed opening is not reported to the user.
    const QString path = programFile(QStringLiteral("操作流程.docx"));
    if (!FileExists(path)) {
        ui::msgBox(QStringLiteral("无法找到操作流程文件！请与管理员联系。"), ui::Buttons::OK, ui::Icon::Exclamation,
                   QStringLiteral("注意"));
        return;
    }
    // The document opens with the desktop's handler; its failures stay silent.
    ui::services().openDocument(path);
}

void frmWelCome::closingActions()
{
    // Closed before entering: no other window is open, so the program ends.
    if (!gMainForm)
        EndProgram(0);
}

} // namespace quenby
