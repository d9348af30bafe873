#include "records/frmUserUnitSet.h"

#include "core/Keys.h"
#include "core/records/DeptInfoStore.h"
#include "shell/Globals.h"
#include "shell/ValueHelpers.h"
#include "shell/WindowFrame.h"
#include "ui/UiServices.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace quenby {

namespace {

const QString kCaption = QStringLiteral("局级单位信息");
const QString kNotice = QStringLiteral("注意");

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

db::Connection& connection()
{
    if (!gConn)
        throw db::DbError(QStringLiteral("数据库连接未打开。"));
    return *gConn;
}

} // namespace

frmUserUnitSet::frmUserUnitSet(QWidget* parent) : Form(parent, noCloseBoxWindowFlags())
{
    setObjectName(QStringLiteral("frmUserUnitSet"));
    setWindowTitle(kCaption);

    txtDeptName = new QComboBox(this);
    txtDeptName->setObjectName(QStringLiteral("txtDeptName"));
    txtDeptName->setStyleSheet(QStringLiteral("QComboBox { background: rgb(201, 224, 252); }"));
    txtDeptAddr = new QLineEdit(this);
    txtDeptAddr->setObjectName(QStringLiteral("txtDeptAddr"));
    txtDeptAddr->setMaxLength(60);
    txtPostNo = new QLineEdit(this);
    txtPostNo->setObjectName(QStringLiteral("txtPostNo"));
    txtPostNo->setMaxLength(6);
    txtPostNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtPostNo));

    auto* frameBasic = new QGroupBox(QStringLiteral("单位基本信息"), this);
    frameBasic->setObjectName(QStringLiteral("frameBasic"));
    auto* form = new QFormLayout(frameBasic);
    form->addRow(boldLabel(QStringLiteral("局级单位名称："), frameBasic), txtDeptName);
    form->addRow(boldLabel(QStringLiteral("通信地址："), frameBasic), txtDeptAddr);
    form->addRow(boldLabel(QStringLiteral("邮政编码："), frameBasic), txtPostNo);

    cmdOK = makeButton(this, "cmdOK", QString());
    cmdExit = makeButton(this, "cmdExit", QString());
    connect(cmdOK, &QPushButton::clicked, this, &frmUserUnitSet::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmUserUnitSet::cmdExit_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frameBasic);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(624, 320);
    SetEditMode(false);
}

void frmUserUnitSet::setUp()
{
    Occurerror = false;
    txtDeptName->clear();
    txtDeptName->addItem(QString(), QString());
    for (const auto& [code, caption] : DeptInfoStore(connection()).unitCodes())
        txtDeptName->addItem(caption, code);
    LoadDeptInfo();
    CenterForm(this, true);
    applySkin(this, gSkinPathNoFrame);
}

QString frmUserUnitSet::GetGuid()
{
    return corv::GetGuid(connection());
}

QString frmUserUnitSet::chosenCode() const
{
    return txtDeptName->currentData().toString();
}

void frmUserUnitSet::showCode(const QString& code)
{
    const int index = code.isEmpty() ? 0 : txtDeptName->findData(code);
    txtDeptName->setCurrentIndex(index < 0 ? 0 : index);
}

void frmUserUnitSet::ClearDeptFields()
{
    showCode(QString());
    txtDeptAddr->clear();
    txtPostNo->clear();
}

void frmUserUnitSet::LoadDeptInfo()
{
    const DeptInfoStore::Loaded loaded = DeptInfoStore(connection()).load();
    if (loaded.rows > 1) {
        ui::msgBox(QStringLiteral("局级单位信息过多，请与系统管理员联系！"), ui::Buttons::OK, ui::Icon::Exclamation,
                   kNotice, this);
        return;
    }
    if (loaded.rows == 0) {
        ClearDeptFields();
        return;
    }
    // A code without a caption shows no unit.
    showCode(loaded.info.deptNameCaption.isEmpty() ? QString() : loaded.info.deptName);
    txtDeptAddr->setText(loaded.info.deptAddr);
    txtPostNo->setText(loaded.info.postNo);
    gUnitName = trimBlanks(txtDeptName->currentText());
}

void frmUserUnitSet::SetEditMode(bool on)
{
    for (QWidget* box : {static_cast<QWidget*>(txtDeptName), static_cast<QWidget*>(txtDeptAddr),
                         static_cast<QWidget*>(txtPostNo)})
        box->setEnabled(on);
    cmdOK->setText(on ? QStringLiteral("保存(&S)") : QStringLiteral("编辑(&E)"));
    cmdExit->setText(on ? QStringLiteral("放弃(&C)") : QStringLiteral("返回(&X)"));
}

void frmUserUnitSet::chooseMode()
{
    if (!gUnitName.isEmpty() && !m_IsEditing) {
        SetEditMode(false);
        cmdExit->setFocus();
    } else {
        SetEditMode(true);
        m_IsEditing = true;
        txtDeptName->setFocus();
    }
}

void frmUserUnitSet::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    chooseMode();
}

void frmUserUnitSet::activated()
{
    chooseMode();
}

bool frmUserUnitSet::ValidateDeptInfo()
{
    struct Check {
        bool failed;
        const char* message;
        QWidget* focus;
    };
    const QString post = trimBlanks(txtPostNo->text());
    const Check checks[] = {
        {trimBlanks(txtDeptName->currentText()).isEmpty() || chosenCode().isEmpty(), "局级单位名称不能为空！",
         txtDeptName},
        {trimBlanks(txtDeptAddr->text()).isEmpty(), "单位地址不能为空！", txtDeptAddr},
        {post.isEmpty(), "邮政编码不能为空！", txtPostNo},
        {post.size() < 6, "邮政编码必须为六位数字编码！", txtPostNo},
    };
    for (const Check& check : checks) {
        if (check.failed) {
            ui::msgBox(QString::fromUtf8(check.message), ui::Buttons::OK, ui::Icon::Information, kNotice, this);
            check.focus->setFocus();
            return false;
        }
    }
    return true;
}

bool frmUserUnitSet::SaveDeptInfo()
{
    DeptInfo info;
    info.deptName = chosenCode();
    info.deptNameCaption = txtDeptName->currentText();
    info.deptAddr = trimBlanks(txtDeptAddr->text());
    info.postNo = trimBlanks(txtPostNo->text());
    if (DeptInfoStore(connection()).save(info) == DeptInfoStore::SaveResult::SeveralRows) {
        ui::msgBox(QStringLiteral("局级单位信息表中有多条单位信息，请和系统管理员联系！"), ui::Buttons::OK,
                   ui::Icon::Exclamation, kNotice, this);
        return false;
    }
    gUnitName = trimBlanks(txtDeptName->currentText());
    return true;
}

void frmUserUnitSet::cmdOK_Click()
{
    if (!m_IsEditing) {
        SetEditMode(true);
        m_IsEditing = true;
        return;
    }
    try {
        if (!ValidateDeptInfo() || !SaveDeptInfo())
            return;
    } catch (const std::exception& error) {
        ui::msgBox(errorDescription(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
        return;
    }
    SetEditMode(false);
    m_IsEditing = false;
    ui::msgBox(QStringLiteral("局级单位信息保存成功！"), ui::Buttons::OK, ui::Icon::Exclamation,
               QStringLiteral("信息保存"), this);
    if (!gUnitCode.isEmpty() && gUnitCode != chosenCode()) {
        ui::msgBox(QStringLiteral("您对局级单位信息进行了修改，系统将重新启动，启动后请您更改相应人员的主管单位信息！"),
                   ui::Buttons::OK, ui::Icon::Exclamation, kNotice, this);
        EndProgram(0);
        return;
    }
    closeWindow();
}

void frmUserUnitSet::cmdExit_Click()
{
    if (!m_IsEditing) {
        closeWindow();
        return;
    }
    try {
        LoadDeptInfo();
        if (!gUnitName.isEmpty() || gEditionType != 1) {
            SetEditMode(false);
            m_IsEditing = false;
            return;
        }
        if (ui::msgBox(QStringLiteral("Ostrel必须设置局级单位信息！否则，不能进入该系统。放弃进入吗？"),
                       ui::Buttons::YesNo, ui::Icon::Information, kNotice, this)
            == ui::Answer::Yes)
            EndProgram(0);
    } catch (const std::exception& error) {
        ui::msgBox(errorDescription(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
    }
}

} // namespace quenby
