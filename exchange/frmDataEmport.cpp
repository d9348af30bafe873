#include "exchange/frmDataEmport.h"

#include "core/Domain.h"
#include "core/Settings.h"
#include "core/Twips.h"
#include "core/exchange/ExportSelection.h"
#include "db/Recordset.h"
#include "shell/FileHelpers.h"
#include "shell/FrmMain.h"
#include "shell/Globals.h"
#include "shell/ValueHelpers.h"
#include "shell/WindowFrame.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quenby {

namespace ex = corv::exchange;
using platform::twipsToPixels;

namespace {

QList<ExchangeWizard::StepText> exportSteps()
{
    return {{QStringLiteral("简介"), QStringLiteral("请点击下一步，进入上报类型选择界面。"), true},
            {QStringLiteral("选择上报类型"), QStringLiteral("选择上报类型以及上报年度，进入下一步"), true},
            {QStringLiteral("申请资助人员列表"), QString(), false},
            {QStringLiteral("申请资助单位列表"), QString(), false},
            {QStringLiteral("指定导出人员要保存的文件名"), QStringLiteral("请输入或选择要保存的文件名（包括完整的路径）"), true},
            {QStringLiteral("数据选择完毕，请导出！"), QStringLiteral("数据选择已完毕，请导出数据。"), true}};
}

constexpr int kInformation = int(ui::Icon::Information);
constexpr int kExclamation = int(ui::Icon::Exclamation);

} // namespace

frmDataEmport::frmDataEmport(QWidget* parent)
    : ExchangeWizard(parent, QStringLiteral("frmDataEmport"), QStringLiteral("数据上报、数据导出"),
                     QStringLiteral("数据导出向导"), exportSteps(), QStringLiteral("所以当前人员不能被导出！"), 6870)
{
    QGroupBox* kinds = m_frames.at(1);
    const QString captions[4] = {QStringLiteral("  申报信息"), QStringLiteral("  计划信息"),
                                 QStringLiteral("  进展信息"), QStringLiteral("  结题信息")};
    const int tops[4] = {1200, 1680, 2160, 2640};
    for (int i = 0; i < 4; ++i) {
        chkType[i] = new QCheckBox(captions[i], kinds);
        chkType[i]->setObjectName(QStringLiteral("chkType%1").arg(i + 1));
        chkType[i]->setGeometry(twipsToPixels(4080), twipsToPixels(tops[i]), 160, 24);
    }
    auto* yearLabel = new QLabel(QStringLiteral("年份："), kinds);
    yearLabel->setGeometry(twipsToPixels(4080), twipsToPixels(3460), 48, 24);
    cboSHBYear = new QComboBox(kinds);
    cboSHBYear->setObjectName(QStringLiteral("cboSHBYear"));
    cboSHBYear->setEditable(false);
    cboSHBYear->setGeometry(twipsToPixels(4080) + 50, twipsToPixels(3460), 100, 24);
    // 2006 to the year after this one, so the list never runs out.
    const int thisYear = QDate::currentDate().year();
    for (int year = 2006; year <= thisYear + 1; ++year)
        cboSHBYear->addItem(QString::number(year), year);

    QGroupBox* path = m_frames.at(4);
    txtFileDir = new QLineEdit(path);
    txtFileDir->setObjectName(QStringLiteral("txtFileDir"));
    txtFileDir->setGeometry(twipsToPixels(3240) - 40, twipsToPixels(5640) - 40, twipsToPixels(4680), 25);
    cmdBrowse = new QPushButton(QStringLiteral("浏览(&B)"), path);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setGeometry(txtFileDir->geometry().right() + 8, txtFileDir->y(), 76, 25);
    if (QLabel* hint = path->findChild<QLabel*>(QStringLiteral("lblHint4")))
        hint->setGeometry(txtFileDir->x(), txtFileDir->y() - 44, txtFileDir->width() + 84, 40);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    resize(size());
}

void frmDataEmport::setUp()
{
    Occurerror = false;
    m_CanFinish = false;
    SetPersonColumns();
    cboSHBYear->setCurrentIndex(cboSHBYear->findData(QDate::currentDate().year()));
    for (QGroupBox* frame : std::as_const(m_frames))
        frame->move(twipsToPixels(-10000), frame->y());
    m_CurStep = 0;
    ShowStep(0);
    CenterForm(this, true);
    applySkin(this, gSkinPathNoFrame);
}

void frmDataEmport::closingActions()
{
    unsetCursor();
}

ex::Kinds frmDataEmport::tickedKinds() const
{
    return {chkType[0]->isChecked(), chkType[1]->isChecked(), chkType[2]->isChecked(), chkType[3]->isChecked()};
}

QString frmDataEmport::selectedYear() const
{
    return cboSHBYear->currentIndex() < 0 ? QString() : cboSHBYear->currentText();
}

template <typename F>
auto frmDataEmport::guarded(F&& check, decltype(check()) passing) -> decltype(check())
{
    try {
        return check();
    } catch (const std::exception& error) {
        showFailure(error);
        return passing;
    }
}

void frmDataEmport::nextClicked()
{
    bool passed = true;
    switch (m_CurStep) {
    case 0: break;
    case 1: passed = nextFromKinds(); break;
    case 2: passed = nextFromPersons(); break;
    case 3: passed = nextFromUnits(); break;
    case 4: passed = ValidateExportPath(); break;
    default: return;
    }
    if (passed)
        ShowStep(nextStepFrom(m_CurStep));
}

bool frmDataEmport::nextFromKinds()
{
    const ex::Kinds kinds = tickedKinds();
    if (!kinds.any()) {
        message(QStringLiteral("请您选择上报文件的类型！"), QStringLiteral("注意"), kExclamation);
        return false;
    }
    const QString kindText = ex::kindText(kinds);
    bool passed = true;
    const QString year = selectedYear();
    if (year.isEmpty()) {
        message(QStringLiteral("请您选择年份信息！"), QStringLiteral("注意"), kExclamation);
        passed = false;
    }
    if (gEditionType == corv::Edition::Bureau) {
        const QString refusal = guarded([] { return ex::checkBureauInfo(*gConn); }, QString());
        if (!refusal.isEmpty()) {
            message(refusal, QStringLiteral("数据上报"), kInformation);
            passed = false;
        }
    }
    SetPersonColumns();
    if (!FillPersonList(kindText, year))
        return false;
    chkAllPerson_Click();
    SetUnitColumns();
    if (!FillUnitList(kindText, year))
        return false;
    chkAllDept_Click();
    return passed;
}

bool frmDataEmport::nextFromPersons()
{
    PersonCollection = checkedKeys(lvPerson);
    bool passed = true;
    if (!PersonCollection.isEmpty()) {
        const QStringList keys = PersonCollection.elements();
        const QStringList names = guarded([&] { return ex::personsWithoutProject(*gConn, keys); }, QStringList());
        if (!names.isEmpty()) {
            message(QStringLiteral("人员 ") + names.join(QLatin1Char(','))
                        + QStringLiteral(" “项目基本信息”尚未填写，不允许上报。"),
                    QStringLiteral("选择人员"), kInformation);
            passed = false;
        }
        const QString exempt = platform::GetSetting(platform::applicationTitle(), QStringLiteral("Exchange"),
                                                    QStringLiteral("MultiUnitDeptCode"), ex::kMultiUnitDeptCodeDefault);
        const QString refusal =
            guarded([&] { return ex::bureauUnitConsistency(*gConn, keys, exempt); }, QString());
        if (!refusal.isEmpty()) {
            message(refusal, QStringLiteral("数据上报"), kInformation);
            passed = false;
        }
    }
    if (txtFileDir->text().trimmed().isEmpty())
        SuggestFileName();
    return passed;
}

bool frmDataEmport::nextFromUnits()
{
    UnitCollection = checkedKeys(lvDept);
    if (UnitCollection.isEmpty())
        return true;
    const QStringList keys = UnitCollection.elements();
    const QStringList names = guarded([&] { return ex::unitsWithoutProject(*gConn, keys); }, QStringList());
    if (!names.isEmpty()) {
        message(QStringLiteral("单位 ") + names.join(QLatin1Char(','))
                    + QStringLiteral(" “项目信息集”尚未填写，不允许上报。"),
                QStringLiteral("选择单位"), kInformation);
        return false;
    }
    return true;
}

bool frmDataEmport::FillPersonList(const QString& kinds, const QString& year)
{
    try {
        db::Recordset rs;
        rs.Open(ex::eligiblePersonsSql(kinds), *gConn, db::LockType::ReadOnly, {year});
        m_ListFiller.FillLstvData(rs, lvPerson, m_Columns, QStringLiteral("A00"));
        return true;
    } catch (const std::exception& error) {
        showFailure(error);
        return false;
    }
}

bool frmDataEmport::FillUnitList(const QString& kinds, const QString& year)
{
    try {
        db::Recordset rs;
        rs.Open(ex::eligibleUnitsSql(kinds), *gConn, db::LockType::ReadOnly, {year});
        m_ListFiller.FillLstvData(rs, lvDept, m_Columns, QStringLiteral("A00"));
        return true;
    } catch (const std::exception& error) {
        showFailure(error);
        return false;
    }
}

void frmDataEmport::SuggestFileName()
{
    txtFileDir->setText(ex::suggestFileName(tickedKinds(), QDate::currentDate(), GetMyDocumentsPath(),
                                            QDir::homePath()));
}

void frmDataEmport::cmdBrowse_Click()
{
    QString folder, file, extension;
    splitPackagePath(txtFileDir->text().trimmed(), folder, file, extension);
    ui::FileDialogRequest request;
    request.title = QStringLiteral("保存");
    request.directory = !folder.isEmpty() && FolderExists(folder) ? folder : QString();
    request.fileName = !file.isEmpty() ? file : (!gUnitName.isEmpty() ? gUnitName : QStringLiteral("推荐单位"));
    request.filter = QStringLiteral("推荐单位(*.arj)");
    const QString chosen = ui::services().saveFileName(request, this);
    if (chosen.isEmpty())
        return;
    if (FileExists(chosen)) {
        // The old file stays until the new package is complete: the writer
        // replaces it only then, so a later cancel loses nothing.
        ui::msgBox(QStringLiteral("是否覆盖现有文件"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("提示"),
                   this);
    }
    txtFileDir->setText(chosen);
}

bool frmDataEmport::ValidateExportPath()
{
    const QString title = captionTitle();
    if (txtFileDir->text().trimmed().isEmpty()) {
        message(QStringLiteral("请指定导出的文件需存放的地方！"), title, kInformation);
        cmdBrowse->setFocus();
        return false;
    }
    QString folder, file, extension;
    if (!splitPackagePath(txtFileDir->text().trimmed(), folder, file, extension)) {
        message(QStringLiteral("指定导出的文件名或路径不合法！"), title, kInformation);
        cmdBrowse->setFocus();
        return false;
    }
    auto refuse = [&](const QString& text) {
        message(text, title, kInformation);
        txtFileDir->clear();
        cmdBrowse->setFocus();
        return false;
    };
    if (folder.isEmpty() || !FolderExists(folder))
        return refuse(QStringLiteral("请指定一个存在的文件夹!"));
    if (!IsValidFileName(file))
        return refuse(QStringLiteral("请输入合法的文件名!"));
    if ((QLatin1Char('.') + extension).toUpper() != QLatin1String(".ARJ"))
        return refuse(QStringLiteral("请输入合法的文件扩展名！"));
    return true;
}

void frmDataEmport::finishClicked()
{
    const ex::Kinds kinds = tickedKinds();
    PersonCollection = checkedKeys(lvPerson);
    UnitCollection = checkedKeys(lvDept);
    // The path checked is the trimmed one, and the trimmed one is used.
    m_filePath = txtFileDir->text().trimmed();
    const QString year = selectedYear();
    if (PersonCollection.isEmpty() && UnitCollection.isEmpty()) {
        message(QStringLiteral("信息导出失败，您没有选择需要导出的数据！"), QStringLiteral("数据导出"), kInformation);
        closeWindow();
        return;
    }
    ex::ExportRequest request;
    request.packagePath = m_filePath;
    request.persons = PersonCollection.elements();
    request.units = UnitCollection.elements();
    request.kinds = kinds;
    request.year = year;
    request.programFolder = programFolder();
    request.photoFolder = gPhotoPath;
    ex::Outcome outcome;
    setCursor(Qt::WaitCursor);
    try {
        outcome = ex::ExportPersonData(*gConn, request);
    } catch (const std::exception& error) {
        unsetCursor();
        showFailure(error);
        return;
    }
    unsetCursor();
    if (!outcome.ok) {
        showNotice(outcome.notice);
        return;
    }
    message(QStringLiteral("信息导出成功！"), QStringLiteral("数据导出"), kInformation);
    closeWindow();
}

} // namespace quenby
