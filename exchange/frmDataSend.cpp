/*
 * Lets the clerk pick one person from a searchable list and writes a copy of the database holding
 * just that person to a chosen .mdb file. setUp fills the list at the start, and a search refills
 * it through the same fillList, which stores key and name on each line. Confirming reads these
 * back from the current line, tests the key, settles the target path and the overwrite question,
 * and then makes the copy through the shared connection.
 */
#include "exchange/frmDataSend.h"

#include "core/FileChoice.h"
#include "core/KeyLists.h"
#include "core/Keys.h"
#include "core/exchange/DatabaseMaintenance.h"
#include "error/Error.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"
#include "widgets/ButtonRow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

namespace {

const QString kCaption = QStringLiteral("数据下发");

} // namespace

frmDataSend::frmDataSend(QWidget* parent) : Form(parent, QStringLiteral("frmDataSend"))
{
    setWindowTitle(kCaption);
    txtExpertQuery = new QLineEdit(this);
    txtExpertQuery->setObjectName(QStringLiteral("txtExpertQuery"));
    // Lets eventFilter see the key presses of the search box before the box does.
    txtExpertQuery->installEventFilter(this);
    cmdExpertQuery = makeButton(this, "cmdExpertQuery", QStringLiteral("快速查找"));
    lstPerson = new QListWidget(this);
    lstPerson->setObjectName(QStringLiteral("lstPerson"));
    cmdOk = makeButton(this, "cmdOk", QStringLiteral("确定"));
    cmdClose = makeButton(this, "cmdClose", QStringLiteral("关闭"));

    auto* search = new QHBoxLayout;
    search->addWidget(txtExpertQuery, 1);
    search->addWidget(cmdExpertQuery);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(lstPerson, 1);
    layout->addLayout(platform::buttonRow({cmdOk, cmdClose}));
    setFixedSize(330, 351);

    connect(cmdExpertQuery, &QPushButton::clicked, this, &frmDataSend::cmdExpertQuery_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmDataSend::cmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this] { closeWindow(); });
    addExitButton(cmdClose);
}

void frmDataSend::setUp()
{
    fillList(QString());
    applySkin(this, gSkinPath);
}

void frmDataSend::fillList(const QString& search)
{
    // The list is emptied before the query runs, so a search that throws leaves no lines and
    // issueCopy then has nothing to act on. clear also deletes the items, so a pointer to a line
    // does not outlive a refill.
    lstPerson->clear();
    for (const corv::PersonLine& line : corv::personLines(sharedConnection(), search)) {
        auto* item = new QListWidgetItem(line.text(), lstPerson);
        item->setData(KeyRole, line.key);
        item->setData(NameRole, line.name);
    }
}

bool frmDataSend::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtExpertQuery && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmdExpertQuery_Click();
            // True consumes the key press, so Enter starts one search and is not passed on to the
            // line edit.
            return true;
        }
        if (key->text() == QLatin1String("'"))
            return true;
    }
    return Form::eventFilter(watched, event);
}

void frmDataSend::cmdExpertQuery_Click()
{
    try {
        fillList(trimBlanks(txtExpertQuery->text()));
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
    }
}

void frmDataSend::cmdOk_Click()
{
    // Disabled while the dialogs of issueCopy are open. issueCopy has several early returns, and
    // enabling the button here covers each of them.
    cmdOk->setEnabled(false);
    issueCopy();
    cmdOk->setEnabled(true);
}

void frmDataSend::issueCopy()
{
    const QListWidgetItem* line = lstPerson->currentItem();
    // A list can have a current line that is not selected; without this test such a line would be
    // copied although it is not highlighted.
    if (!line || !line->isSelected())
        return;
    // The person is the line's key, as stored; the name only proposes the
    // file name. A person without a key, or with one that other records
    // share, cannot be told from the others.
    corv::RecordChoice person;
    person.add(line->data(KeyRole), line->data(NameRole).toString());
    QStringList setAside;
    try {
        setAside = person.setAside(sharedConnection(), corv::ListKind::Persons, QStringLiteral("下发"));
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
        return;
    }
    if (!setAside.isEmpty()) {
        for (const QString& notice : setAside)
            ui::msgBox(notice, ui::Buttons::OK, ui::Icon::Exclamation, kCaption, this);
        // One person is all there is to copy, so a single notice ends the attempt, whereas the
        // selection windows go on with the remaining records.
        return;
    }
    const QString key = line->data(KeyRole).toString();
    const QString name = line->data(NameRole).toString();
    ui::FileDialogRequest request;
    request.title = kCaption;
    // A person named 李四 is proposed as 李四下发文件.mdb.
    request.fileName = name + QStringLiteral("下发文件.mdb");
    request.filter = QStringLiteral("数据库文件 (*.mdb)");
    QString path = ui::services().saveFileName(request, this);
    if (path.isEmpty())
        return;
    // A folder is no copy, whether chosen as it is or with the ending added.
    QString refusal;
    path = corv::DatabaseTarget(path, QStringLiteral("下发文件"), &refusal);
    if (!refusal.isEmpty()) {
        ui::msgBox(refusal, ui::Buttons::OK, ui::Icon::Exclamation, kCaption, this);
        return;
    }
    // Tested on the path DatabaseTarget returned, since that can differ from the one the dialog
    // gave. The result also tells makeOnePersonCopy whether a file is already there.
    const bool exists = QFileInfo::exists(path);
    if (exists
        && ui::msgBox(QStringLiteral("该文件已存在，覆盖原文件吗？"), ui::Buttons::YesNo, ui::Icon::Question, kCaption,
                      this)
               == ui::Answer::No)
        return;
    try {
        corv::makeOnePersonCopy(sharedConnection(), key, path, exists);
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("下发文件"), this);
        return;
    }
    ui::msgBox(QStringLiteral("下发文件完成！"), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("下发文件"), this);
}

} // namespace quenby
