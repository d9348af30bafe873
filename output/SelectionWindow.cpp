/*
 * Shows records with tick boxes and passes the ticked keys to an output run built by the subclass.
 * buildControls has to come first, because it creates the list, the tick helper and the buttons
 * that fillList and activated use; fillList then loads the rows, ticks them and remembers their
 * kind. Printing checks for a printer, sets aside unusable keys by that same kind, and runs with
 * hooks that handle waiting events, so the window can close or be deleted before the run returns.
 */
#include "output/SelectionWindow.h"

#include "base/Twips.h"
#include "core/Keys.h"
#include "core/output/FormOutputRun.h"
#include "core/records/RecordList.h"
#include "db/Recordset.h"
#include "output/DocumentHooks.h"
#include "winkit/FileHelpers.h"
#include "winkit/Globals.h"
#include "winkit/TickAllList.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace quenby {

namespace {

using platform::twipsRect;

} // namespace

SelectionWindow::SelectionWindow(QWidget* parent, const QString& windowClass, const QString& caption)
    : Form(parent, windowClass)
{
    setWindowTitle(caption);
}

void SelectionWindow::buildControls(int width, int height, bool personOrUnitOptions)
{
    setFixedSize(platform::twipsToPixels(width), platform::twipsToPixels(height));
    if (personOrUnitOptions) {
        optGr = new QRadioButton(QStringLiteral("个人资助"), this);
        optGr->setObjectName(QStringLiteral("optGr"));
        optGr->setGeometry(twipsRect(360, 0, 1335, 375));
        optJt = new QRadioButton(QStringLiteral("集体资助"), this);
        optJt->setObjectName(QStringLiteral("optJt"));
        optJt->setGeometry(twipsRect(1920, 0, 1335, 375));
    }
    chkAllPerson = new QCheckBox(QStringLiteral("全部"), this);
    chkAllPerson->setObjectName(QStringLiteral("chkAllPerson"));
    chkAllPerson->setGeometry(twipsRect(width - 1335, 90, 1230, 255));
    chkAllPerson->setChecked(true);
    // m_ticks is created further down; the lambda reads it at click time, and the setChecked call
    // above does not emit clicked.
    connect(chkAllPerson, &QCheckBox::clicked, this, [this] { m_ticks->allClicked(); });

    lvPerson = new QTreeWidget(this);
    lvPerson->setObjectName(QStringLiteral("lvPerson"));
    // The list ends 600 twips above the bottom and the button row starts at 525: with a height of
    // 6000 the list covers 360 to 5400 and the row begins at 5475.
    lvPerson->setGeometry(twipsRect(0, 360, width, height - 960));
    lvPerson->setRootIsDecorated(false);
    lvPerson->setUniformRowHeights(true);
    lvPerson->setAllColumnsShowFocus(true);
    setListCheckBoxes(lvPerson, true);

    lblSta = new QLabel(TickAllList::recordCounterText(0, true), this);
    lblSta->setObjectName(QStringLiteral("lblSta"));
    lblSta->setGeometry(twipsRect(120, height - 525, 2895, 255));
    m_ticks = std::make_unique<TickAllList>(lvPerson, chkAllPerson, lblSta, TickAllList::recordCounterText);
    connect(lvPerson, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* row, int column) { m_ticks->rowChanged(row, column); });

    cmdPrint = makeButton(this, "cmdPrint", QStringLiteral("打印(&P)"));
    cmdPrint->setGeometry(twipsRect(width - 2535, height - 525, 1185, 360));
    connect(cmdPrint, &QPushButton::clicked, this, &SelectionWindow::print);
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("返回(&X)"));
    cmdExit->setGeometry(twipsRect(width - 1215, height - 525, 1185, 360));
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(); });
    addExitButton(cmdExit);
}

void SelectionWindow::SetPersonColumns()
{
    m_columns = corv::RecordListSource::pickColumns(corv::ListKind::Persons);
}

void SelectionWindow::SetUnitColumns()
{
    m_columns = corv::RecordListSource::pickColumns(corv::ListKind::Units);
}

void SelectionWindow::fillList(corv::output::OutputKind output, corv::ListKind kind, const QVariantList& params)
{
    if (kind == corv::ListKind::Persons)
        SetPersonColumns();
    else
        SetUnitColumns();
    db::RecordsetPtr rs = OpenRecordset(corv::output::selectionListSql(output, kind), params);
    {
        // Filling rows can emit itemChanged, which is wired to rowChanged. The Filling object
        // lasts just for this block, and the ticks are settled after it by allClicked.
        TickAllList::Filling filling(*m_ticks);
        m_filler.FillLstvData1(*rs, lvPerson, m_columns, QStringLiteral("A00"));
    }
    chkAllPerson->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand to carry the tick to the
    // rows.
    m_ticks->allClicked();
    cmdPrint->setEnabled(lvPerson->topLevelItemCount() > 0);
    ReleaseRecordset(rs);
    // Set last, so a query that throws leaves the kind matching the rows still listed.
    m_kind = kind;
}

void SelectionWindow::activated()
{
    if (lvPerson->topLevelItemCount() == 0) {
        cmdPrint->setEnabled(false);
        cmdExit->setFocus();
    } else {
        // The window can be activated again in mid-run, after a message box for instance;
        // m_running keeps that from enabling a second print.
        cmdPrint->setEnabled(!m_running);
        lvPerson->setFocus();
    }
}

void SelectionWindow::print()
{
    if (!HasPrinter()) {
        ui::msgBox(QStringLiteral("系统检测到本机器没有安装打印机，请先安装。"), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("打印机检测"), this);
        return;
    }
    // Rows without a key cannot be found by the run, and a key that other
    // records share would print each of them: they are named and left out,
    // the others are printed.
    corv::RecordChoice ticked = m_ticks->ticked();
    QStringList setAside;
    try {
        setAside = ticked.setAside(sharedConnection(), m_kind, QStringLiteral("输出"));
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, windowTitle(), this);
        return;
    }
    for (const QString& notice : setAside)
        ui::msgBox(notice, ui::Buttons::OK, ui::Icon::Exclamation, windowTitle(), this);
    const QString keyList = corv::output::keyListText(ticked.keys());
    if (keyList.isEmpty()) {
        // When setAside holds notices, the clerk has already been told why nothing is left, so
        // this message is kept for an empty selection.
        if (setAside.isEmpty())
            ui::msgBox(QStringLiteral("没有选择人员或者单位信息！"), ui::Buttons::OK, ui::Icon::Information,
                       windowTitle(), this);
        return;
    }
    // Kept for the restore at the end, since printingCaption may replace the title.
    const QString caption = windowTitle();
    m_running = true;
    cmdPrint->setEnabled(false);
    if (!printingCaption().isEmpty())
        setWindowTitle(printingCaption());
    ui::msgBox(QStringLiteral("请您不要修改输出表格的内容，确保表格内容与数据库保持一致！"), ui::Buttons::OK,
               ui::Icon::Exclamation, QStringLiteral("注意"), this);
    std::unique_ptr<FormOutputRun> run = makeRun();
    run->A00Lst = keyList;
    // The window may be closed, and deleted, while the run hands out events:
    // the run stops there, and the window is not touched afterwards.
    const QPointer<SelectionWindow> self(this);
    const corv::output::RunHooks hooks = runHooks(this);
    // Without an open shared connection the run is not started; its own failure message is shown
    // instead, titled with its ClsName.
    if (sharedConnectionOpen())
        run->PrinterOut(sharedConnection(), hooks);
    else
        hooks.tell(run->runFailureMessage(), run->ClsName, ui::Icon::Information);
    run.reset();
    // self is tested first, as calling isClosing on a deleted window would be an invalid access. A
    // window that is closing also returns here and keeps its print button disabled and m_running
    // set.
    if (!self || isClosing())
        return;
    m_running = false;
    cmdPrint->setEnabled(true);
    setWindowTitle(caption);
}

void SelectionWindow::closingActions()
{
}

} // namespace quenby
