/*
 * Copies the working database out to a chosen file, or brings an earlier copy back in, from one
 * window with two halves. In each half a Browse button puts a path into a text box; the action
 * button reads that box afresh, checks the path and hands it with the shared connection to the
 * core routines that do the file work. A backup leaves the window open for more, while a restore
 * ends the program once it succeeds or once the database cannot be reopened. The opener has to
 * disable the unwanted half before showing the window, because showEvent picks the focus from
 * those button states.
 */
#include "exchange/FrmDataBackUp.h"

#include "core/FileChoice.h"
#include "core/exchange/DatabaseMaintenance.h"
#include "error/Error.h"
#include "winkit/MainWindowRequests.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"
#include "widgets/ButtonRow.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

namespace {

const QString kCaption = QStringLiteral("数据备份与数据恢复");
const QString kBackup = QStringLiteral("数据备份");
const QString kRestore = QStringLiteral("数据恢复");
const QString kFilter = QStringLiteral("数据库文件 (*.mdb)");

} // namespace

FrmDataBackUp::FrmDataBackUp(QWidget* parent) : Form(parent, QStringLiteral("FrmDataBackUp"))
{
    setWindowTitle(kCaption);
    txtBackUpPath = new QLineEdit(this);
    txtBackUpPath->setObjectName(QStringLiteral("txtBackUpPath"));
    txtBackUpPath->setEnabled(false);
    // Unlike the backup box this one stays editable, so a path can be typed here that no dialog
    // has seen. That is why cmdResume_Click tests for a folder, the ending and the file's
    // existence itself.
    txtResumePath = new QLineEdit(this);
    txtResumePath->setObjectName(QStringLiteral("txtResumePath"));
    cmdShowOpen = makeButton(this, "cmdShowOpen", QStringLiteral("浏览"));
    cmdBackUp = makeButton(this, "cmdBackUp", QStringLiteral("开始备份"));
    cmdRShowOpen = makeButton(this, "cmdRShowOpen", QStringLiteral("浏览"));
    cmdResume = makeButton(this, "cmdResume", QStringLiteral("开始恢复"));
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("退出"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("请您选择将数据备份到本地磁盘的路径："), this), 0, 0, 1, 3);
    grid->addWidget(txtBackUpPath, 1, 0);
    grid->addWidget(cmdShowOpen, 1, 1);
    grid->addWidget(cmdBackUp, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("请您选择以前备份的文件，进行数据恢复："), this), 2, 0, 1, 3);
    grid->addWidget(txtResumePath, 3, 0);
    grid->addWidget(cmdRShowOpen, 3, 1);
    grid->addWidget(cmdResume, 3, 2);
    // Only column 0 stretches, so the path boxes take the spare width and the buttons keep their
    // own size.
    grid->setColumnStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(platform::buttonRow({cmdExit}));
    setFixedSize(480, 200);

    connect(cmdShowOpen, &QPushButton::clicked, this, &FrmDataBackUp::cmdShowOpen_Click);
    connect(cmdRShowOpen, &QPushButton::clicked, this, &FrmDataBackUp::cmdRShowOpen_Click);
    connect(cmdBackUp, &QPushButton::clicked, this, &FrmDataBackUp::cmdBackUp_Click);
    connect(cmdResume, &QPushButton::clicked, this, &FrmDataBackUp::cmdResume_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(); });
    addExitButton(cmdExit);
}

void FrmDataBackUp::setUp()
{
    applySkin(this, gSkinPath);
    // Opens centred on its owner, the main window.
    platform::setPlacementOwner(this, mainWindow() ? mainWindow()->ownerWidget() : nullptr);
}

void FrmDataBackUp::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    // The opener disabled the half it does not offer: the focus starts in
    // the other one (the backup path box only takes the dialog's answer).
    if (!cmdResume->isEnabled() && cmdShowOpen->isEnabled())
        cmdShowOpen->setFocus();
    else if (!cmdBackUp->isEnabled() && txtResumePath->isEnabled())
        txtResumePath->setFocus();
}

void FrmDataBackUp::cmdShowOpen_Click()
{
    ui::FileDialogRequest request;
    request.title = kBackup;
    request.filter = kFilter;
    // A cancelled dialog gives an empty string, and the path chosen earlier then stays in the box.
    const QString chosen = ui::services().saveFileName(request, this);
    if (!chosen.isEmpty())
        txtBackUpPath->setText(chosen);
}

void FrmDataBackUp::cmdRShowOpen_Click()
{
    ui::FileDialogRequest request;
    request.title = kRestore;
    request.filter = kFilter;
    const QString chosen = ui::services().openFileName(request, this);
    if (!chosen.isEmpty())
        txtResumePath->setText(chosen);
}

void FrmDataBackUp::cmdBackUp_Click()
{
    // The button stays off while the backup runs and its messages are up. Each way out below has
    // to switch it on again, or the user could not try a second time in this window.
    cmdBackUp->setEnabled(false);
    QString path = trimBlanks(txtBackUpPath->text());
    if (path.isEmpty()) {
        ui::msgBox(QStringLiteral("备份路径不能为空！"), ui::Buttons::OK, ui::Icon::Exclamation, kBackup, this);
        cmdBackUp->setEnabled(true);
        return;
    }
    // A folder is no backup file, whether chosen as it is or with the ending added.
    QString refusal;
    // The result replaces the path read from the box, since the target may have gained an ending.
    // The existence test, the question and the backup below then all speak of the file that is
    // really written.
    path = corv::DatabaseTarget(path, QStringLiteral("备份文件"), &refusal);
    if (!refusal.isEmpty()) {
        ui::msgBox(refusal, ui::Buttons::OK, ui::Icon::Exclamation, kBackup, this);
        cmdBackUp->setEnabled(true);
        return;
    }
    // Read once and used twice: it decides whether to ask, and it tells backupDatabase that a file
    // is already there. It reaches that call as true only when the user did not answer No.
    const bool exists = QFileInfo::exists(path);
    if (exists && ui::msgBox(QStringLiteral("该文件已存在，覆盖原文件吗？"), ui::Buttons::YesNo, ui::Icon::Question,
                             kCaption, this)
                      == ui::Answer::No) {
        cmdBackUp->setEnabled(true);
        return;
    }
    try {
        corv::backupDatabase(sharedConnection(), path, exists);
    } catch (const std::exception& error) {
        ui::msgBox(QStringLiteral("数据备份出错！出错原因是") + platform::errorText(error), ui::Buttons::OK,
                   ui::Icon::Critical, kBackup, this);
        cmdBackUp->setEnabled(true);
        return;
    }
    ui::msgBox(QStringLiteral("数据备份成功！"), ui::Buttons::OK, ui::Icon::Information, kBackup, this);
    cmdBackUp->setEnabled(true);
}

void FrmDataBackUp::cmdResume_Click()
{
    // The tests run as one chain, so a single press shows at most one complaint. The folder test
    // comes before the ending test: a folder called old.mdb would pass the ending, and a folder
    // called old would be blamed for its ending instead of for being a folder. The confirmation
    // comes last, when the path has passed everything else.
    const QString path = trimBlanks(txtResumePath->text());
    cmdResume->setEnabled(false);
    if (path.isEmpty()) {
        ui::msgBox(QStringLiteral("请选择您所要恢复的数据库文件！"), ui::Buttons::OK, ui::Icon::Exclamation, kRestore,
                   this);
    } else if (corv::IsFolder(path)) {
        ui::msgBox(corv::FolderNotFileText(path, QStringLiteral("数据库文件")), ui::Buttons::OK, ui::Icon::Exclamation,
                   kRestore, this);
    } else if (!path.endsWith(QLatin1String("mdb"))) {
        ui::msgBox(QStringLiteral("恢复文件的后缀名不符合要求，请更改！"), ui::Buttons::OK, ui::Icon::None, QString(),
                   this);
    } else if (!QFileInfo(path).isFile()) {
        ui::msgBox(QStringLiteral("您所选择的数据库文件不存在！"), ui::Buttons::OK, ui::Icon::Exclamation, kRestore,
                   this);
    } else if (ui::msgBox(QStringLiteral("您确定进行数据恢复操作吗？"), ui::Buttons::YesNo, ui::Icon::Question,
                          kCaption, this)
               == ui::Answer::Yes) {
        if (restore(path))
            return; // the program ends
    }
    cmdResume->setEnabled(true);
}

// Returns true when the program is ending, whether the restore worked or the database was lost,
// and false when the user may try again. The caller switches the button back on only for false.
bool FrmDataBackUp::restore(const QString& path)
{
    try {
        // Keep the RestoreReopenError handler ahead of the general one. Handlers are tried in
        // order, and std::exception placed first would take every error derived from it, leaving
        // the program running without its database.
        corv::restoreDatabase(sharedConnection(), path);
    } catch (const corv::RestoreReopenError& error) {
        // The working file is out of reach: the program cannot go on.
        QString reopen = error.reopenFailure();
        // The reason is set inside brackets in the middle of a sentence, so its own full stop has
        // to go; otherwise the text would read 。） before the comma.
        if (reopen.endsWith(QStringLiteral("。")))
            reopen.chop(1);
        ui::msgBox(QStringLiteral("数据恢复出错！出错原因是") + error.failure()
                       + QStringLiteral("\n数据库文件 ExpertKemb.mdb 无法重新打开（") + reopen
                       + QStringLiteral("），程序将退出，请重新启动系统！"),
                   ui::Buttons::OK, ui::Icon::Critical, kRestore, this);
        // Exit code 1 marks the failed restore; the successful one below ends with 0.
        EndProgram(1);
        return true;
    } catch (const std::exception& error) {
        ui::msgBox(QStringLiteral("数据恢复出错！出错原因是") + platform::errorText(error), ui::Buttons::OK,
                   ui::Icon::Critical, kRestore, this);
        return false;
    }
    ui::msgBox(QStringLiteral("数据恢复成功！程序需要重新启动，请重新启动系统！"), ui::Buttons::OK,
               ui::Icon::Information, kRestore, this);
    cmdResume->setEnabled(true);
    EndProgram(0);
    return true;
}

} // namespace quenby
