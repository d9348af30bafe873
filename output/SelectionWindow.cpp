#include "output/SelectionWindow.h"

#include "core/Twips.h"
#include "db/Recordset.h"
#include "output/FormOutputRun.h"
#include "shell/FileHelpers.h"
#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/KeyCollection.h"
#include "shell/ValueHelpers.h"
#include "shell/WindowFrame.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace quenby {

namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(platform::twipsToPixels(left), platform::twipsToPixels(top), platform::twipsToPixels(width),
                 platform::twipsToPixels(height));
}

const QString kCountOfRows = QStringLiteral("被选中的人数：");
const QString kCountOfAll = QStringLiteral("被选中的数：");

} // namespace

SelectionWindow::SelectionWindow(QWidget* parent, Qt::WindowFlags flags, const QString& caption) : Form(parent, flags)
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
    connect(chkAllPerson, &QCheckBox::clicked, this, [this] { onAllClicked(); });

    lvPerson = new QTreeWidget(this);
    lvPerson->setObjectName(QStringLiteral("lvPerson"));
    lvPerson->setGeometry(twipsRect(0, 360, width, height - 960));
    lvPerson->setRootIsDecorated(false);
    lvPerson->setUniformRowHeights(true);
    lvPerson->setAllColumnsShowFocus(true);
    setListCheckBoxes(lvPerson, true);
    connect(lvPerson, &QTreeWidget::itemChanged, this, &SelectionWindow::onItemChanged);

    lblSta = new QLabel(kCountOfAll + QStringLiteral("0"), this);
    lblSta->setObjectName(QStringLiteral("lblSta"));
    lblSta->setGeometry(twipsRect(120, height - 525, 2895, 255));

    cmdPrint = makeButton(this, "cmdPrint", QStringLiteral("打印(&P)"));
    cmdPrint->setGeometry(twipsRect(width - 2535, height - 525, 1185, 360));
    connect(cmdPrint, &QPushButton::clicked, this, &SelectionWindow::print);
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("返回(&X)"));
    cmdExit->setGeometry(twipsRect(width - 1215, height - 525, 1185, 360));
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(); });
}

void SelectionWindow::SetPersonColumns()
{
    m_columns = {{QStringLiteral("序号"), QStringLiteral("A00"), 0, 1.5},
                 {QStringLiteral("姓名"), QStringLiteral("A0101"), 0, 1.5},
                 {QStringLiteral("申报类别"), QStringLiteral("A0136"), 0, 1.4},
                 {QStringLiteral("申报年份"), QStringLiteral("A0137"), 0, 1.4},
                 {QStringLiteral("资助状态"), QStringLiteral("P0123"), 0, 1.4},
                 {QStringLiteral("性别"), QStringLiteral("A0104"), 0, 0.8},
                 {QStringLiteral("出生日期"), QStringLiteral("A0106"), 2, 1.8},
                 {QStringLiteral("工作单位"), QStringLiteral("A0114"), 0, 3},
                 {QStringLiteral("党派"), QStringLiteral("A0107"), 0, 1.5}};
}

void SelectionWindow::SetUnitColumns()
{
    m_columns = {{QStringLiteral("序号"), QStringLiteral("A00"), 0, 1.5},
                 {QStringLiteral("单位名称"), QStringLiteral("B0101"), 0, 3},
                 {QStringLiteral("申报年份"), QStringLiteral("B0124"), 0, 1.5},
                 {QStringLiteral("资助状态"), QStringLiteral("P0123"), 0, 1.5},
                 {QStringLiteral("单位类别"), QStringLiteral("B0102"), 0, 1.8},
                 {QStringLiteral("单位性质"), QStringLiteral("B0103"), 0, 1.8},
                 {QStringLiteral("主管部门"), QStringLiteral("B0104"), 0, 3},
                 {QStringLiteral("通讯地址"), QStringLiteral("B0105"), 0, 3},
                 {QStringLiteral("主管人才工作领导姓名"), QStringLiteral("B0107"), 0, 2}};
}

void SelectionWindow::fillList(corv::output::OutputKind output, corv::ListKind kind, const QVariantList& params)
{
    if (kind == corv::ListKind::Persons)
        SetPersonColumns();
    else
        SetUnitColumns();
    db::RecordsetPtr rs = OpenRecordset(corv::output::selectionListSql(output, kind), 0, params);
    m_filling = true;
    try {
        m_filler.FillLstvData1(*rs, lvPerson, m_columns, QStringLiteral("A00"));
    } catch (...) {
        m_filling = false;
        throw;
    }
    m_filling = false;
    chkAllPerson->setChecked(true);
    onAllClicked();
    cmdPrint->setEnabled(lvPerson->topLevelItemCount() > 0);
    ReleaseRecordset(rs);
    m_kind = kind;
}

int SelectionWindow::tickedCount() const
{
    int count = 0;
    for (int i = 0; i < lvPerson->topLevelItemCount(); ++i) {
        if (lvPerson->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++count;
    }
    return count;
}

void SelectionWindow::setAllTicks(bool ticked)
{
    m_filling = true;
    for (int i = 0; i < lvPerson->topLevelItemCount(); ++i)
        lvPerson->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
}

void SelectionWindow::onAllClicked()
{
    if (m_guard)
        return;
    setAllTicks(chkAllPerson->isChecked());
    lblSta->setText(kCountOfAll + QString::number(tickedCount()));
}

void SelectionWindow::onItemChanged(QTreeWidgetItem*, int column)
{
    if (m_filling || column != 0)
        return;
    const int count = tickedCount();
    if (count == lvPerson->topLevelItemCount()) {
        if (!chkAllPerson->isChecked()) {
            chkAllPerson->setChecked(true);
            onAllClicked();
        }
    } else if (chkAllPerson->isChecked()) {
        m_guard = true;
        chkAllPerson->setChecked(false);
        m_guard = false;
    }
    lblSta->setText(kCountOfRows + QString::number(count));
}

void SelectionWindow::activated()
{
    if (lvPerson->topLevelItemCount() == 0) {
        cmdPrint->setEnabled(false);
        cmdExit->setFocus();
    } else {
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
    KeyCollection keys;
    CollectCheckedKeys(lvPerson, keys);
    const QString keyList = corv::output::keyListText(keys.elements());
    if (keyList.isEmpty()) {
        ui::msgBox(QStringLiteral("没有选择人员或者单位信息！"), ui::Buttons::OK, ui::Icon::Information, windowTitle(), this);
        return;
    }
    const QString caption = windowTitle();
    m_running = true;
    cmdPrint->setEnabled(false);
    if (!printingCaption().isEmpty())
        setWindowTitle(printingCaption());
    ui::msgBox(QStringLiteral("请您不要修改输出表格的内容，确保表格内容与数据库保持一致！"), ui::Buttons::OK,
               ui::Icon::Exclamation, QStringLiteral("注意"), this);
    std::unique_ptr<FormOutputRun> run = makeRun();
    run->A00Lst = keyList;
    run->DbsConnection = gConn;
    run->PrinterOut();
    run.reset();
    m_running = false;
    cmdPrint->setEnabled(true);
    setWindowTitle(caption);
    // A close asked for while the run lasted is carried out now.
    if (m_closePending && !programEnding())
        closeWindow();
}

void SelectionWindow::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        m_closePending = true;
        event->ignore();
        return;
    }
    Form::closeEvent(event);
}

void SelectionWindow::closingActions()
{
}

} // namespace quenby
