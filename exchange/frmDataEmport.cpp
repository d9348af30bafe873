/*
 * Collects what goes into a submission package and has it written. Leaving the kinds step fills
 * the person and unit lists for the ticked kinds and the year, leaving each list turns its ticks
 * into keys and checks them, and leaving the path step checks the target. finishClicked then reads
 * ticks, kinds, year and path from the widgets once more and passes them to the exporter as one
 * request. The per-step handlers answer false to hold the wizard where it is, after showing the
 * reason.
 */
#include "exchange/frmDataEmport.h"

#include "core/Domain.h"
#include "core/FileChoice.h"
#include "core/Keys.h"
#include "base/Settings.h"
#include "base/Twips.h"
#include "core/exchange/ExportSelection.h"
#include "db/Recordset.h"
#include "winkit/FileHelpers.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quenby {

namespace ex = corv::exchange;
using platform::twipsToPixels;

namespace {

// The position in this list is the step number used elsewhere: 1 kinds, 2 persons, 3 units, 4
// path. The constructor (m_frames.at(1), addPathBox(4)) and the switch in leaveStep rely on it, so
// an inserted step means renumbering them too.
QList<ExchangeWizard::StepText> exportSteps()
{
    return {{QStringLiteral("简介"), QStringLiteral("请点击下一步，进入上报类型选择界面。"), true},
            {QStringLiteral("选择上报类型"), QStringLiteral("选择上报类型以及上报年度，进入下一步"), true},
            {QStringLiteral("申请资助人员列表"), QString(), false},
            {QStringLiteral("申请资助单位列表"), QString(), false},
            {QStringLiteral("指定导出人员要保存的文件名"), QStringLiteral("请输入或选择要保存的文件名（包括完整的路径）"), true},
            {QStringLiteral("数据选择完毕，请导出！"), QStringLiteral("数据选择已完毕，请导出数据。"), true}};
}

// message() is given its icon as a plain int, while direct calls to ui::msgBox use the enum
// itself.
constexpr int kInformation = int(ui::Icon::Information);
constexpr int kExclamation = int(ui::Icon::Exclamation);

} // namespace

frmDataEmport::frmDataEmport(QWidget* parent)
    : ExchangeWizard(parent, QStringLiteral("frmDataEmport"), QStringLiteral("数据上报、数据导出"),
                     QStringLiteral("数据导出向导"), exportSteps(), QStringLiteral("所以当前人员不能被导出！"), 6870)
{
    QGroupBox* kinds = m_frames.at(1);
    // captions, tops and chkType share one index, and tickedKinds reads the boxes in the same
    // order. Object names count from one, so chkType[0] is named chkType1.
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
    // The label starts at the same left edge and is 48 pixels wide, so an offset of 50 leaves a
    // gap of two.
    cboSHBYear->setGeometry(twipsToPixels(4080) + 50, twipsToPixels(3460), 100, 24);
    // 2006 to the year after this one, so the list never runs out.
    const int thisYear = QDate::currentDate().year();
    // The year is stored as an int in the item data as well as shown as text; setUp finds the
    // entry by that data. In 2024 the list would hold 20 entries, 2006 to 2025.
    for (int year = 2006; year <= thisYear + 1; ++year)
        cboSHBYear->addItem(QString::number(year), year);

    addPathBox(4, twipsToPixels(5640) - 40, QStringLiteral("浏览(&B)"), 76);
    resize(size());
}

void frmDataEmport::setUp()
{
    ExchangeWizard::setUp();
    // findData gives -1 when the year is not listed, for example 2005 on a clock set wrong. The
    // box then has no selection, selectedYear returns an empty string, and nextFromKinds asks for
    // a year.
    cboSHBYear->setCurrentIndex(cboSHBYear->findData(QDate::currentDate().year()));
}

void frmDataEmport::closingActions()
{
    unsetCursor();
}

ex::Kinds frmDataEmport::tickedKinds() const
{
    // The four values are matched to the fields of Kinds by position, so the order of the boxes
    // must follow the order of those fields.
    return {chkType[0]->isChecked(), chkType[1]->isChecked(), chkType[2]->isChecked(), chkType[3]->isChecked()};
}

QString frmDataEmport::selectedYear() const
{
    return cboSHBYear->currentIndex() < 0 ? QString() : cboSHBYear->currentText();
}

// Runs a check and, if it throws, shows the error and returns `passing` in its place. The caller
// chooses what "nothing found" looks like: an empty string for a refusal text, an empty list for
// names. A caller that must not let a failed check count as passed needs a flag of its own, as
// exportable has.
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

bool frmDataEmport::leaveStep(int step)
{
    switch (step) {
    case 1: return nextFromKinds();
    case 2: return nextFromPersons();
    case 3: return nextFromUnits();
    case 4: return ValidateExportPath();
    default: return true;
    }
}

bool frmDataEmport::nextFromKinds()
{
    const ex::Kinds kinds = tickedKinds();
    if (!kinds.any()) {
        message(QStringLiteral("请您选择上报文件的类型！"), QStringLiteral("注意"), kExclamation);
        return false;
    }
    const QString kindText = ex::kindText(kinds);
    // Refusals from here on are collected instead of returned at once, so one press can report
    // both a missing year and a bureau problem. The lists are filled in either case, and the
    // collected answer still holds the step at the end.
    bool passed = true;
    const QString year = selectedYear();
    if (year.isEmpty()) {
        message(QStringLiteral("请您选择年份信息！"), QStringLiteral("注意"), kExclamation);
        passed = false;
    }
    if (gEditionType == corv::Edition::Bureau) {
        const QString refusal = guarded([] { return ex::checkBureauInfo(sharedConnection()); }, QString());
        if (!refusal.isEmpty()) {
            message(refusal, QStringLiteral("数据上报"), kInformation);
            passed = false;
        }
    }
    if (!fillLists([&] { return fillList(ex::eligiblePersonsSql(kindText), lvPerson, year); },
                   [&] { return fillList(ex::eligibleUnitsSql(kindText), lvDept, year); }))
        return false;
    return passed;
}

// Turns the ticks of one list into the keys that may be exported. An empty collection means
// nothing was ticked or nothing was left, which callers accept; nullopt means the database check
// itself failed, and callers must stop.
std::optional<KeyCollection> frmDataEmport::exportable(QTreeWidget* list, corv::ListKind kind, bool tell)
{
    const QString title = kind == corv::ListKind::Units ? QStringLiteral("选择单位") : QStringLiteral("选择人员");
    corv::RecordChoice ticked = CheckedRecords(list);
    // Keys that fail IsGuidKey come out first, so the database check below deals only with the
    // remaining ones.
    const QStringList unfit = ticked.takeOut([](const QString& key) { return corv::IsGuidKey(key); });
    // guarded returns an empty list both when nothing was set aside and when the check threw. This
    // flag is set only after the check has returned, and so tells the two apart.
    bool checked = false;
    const QStringList setAside = guarded(
        [&] {
            QStringList notices = ticked.setAside(sharedConnection(), kind, QStringLiteral("上报"));
            checked = true;
            return notices;
        },
        QStringList());
    // Without the check no key is known to name one record alone: the step
    // stops there (the failure was shown).
    if (!checked)
        return std::nullopt;
    for (const QString& notice : setAside) {
        if (tell)
            message(notice, title, kExclamation);
    }
    if (tell && !unfit.isEmpty())
        message(ex::unfitKeyNotice(kind, unfit), title, kExclamation);
    KeyCollection keys;
    for (const QString& key : ticked.keys())
        keys.add(key);
    return keys;
}

bool frmDataEmport::nextFromPersons()
{
    // Records the package cannot carry are named here and left out.
    const std::optional<KeyCollection> persons = exportable(lvPerson, corv::ListKind::Persons, true);
    if (!persons)
        return false;
    // An empty choice is allowed here, because a package may carry units alone. Only finishClicked
    // refuses when both collections are empty.
    PersonCollection = *persons;
    bool passed = true;
    if (!PersonCollection.isEmpty()) {
        const QStringList keys = PersonCollection.elements();
        // This check and the unit consistency check below both run before the step answers, so the
        // user gets both complaints from one press.
        const QStringList names = guarded([&] { return ex::personsWithoutProject(sharedConnection(), keys); }, QStringList());
        if (!names.isEmpty()) {
            message(QStringLiteral("人员 ") + names.join(QLatin1Char(','))
                        + QStringLiteral(" “项目基本信息”尚未填写，不允许上报。"),
                    QStringLiteral("选择人员"), kInformation);
            passed = false;
        }
        // Read from the settings at each pass, with kMultiUnitDeptCodeDefault when nothing is
        // stored, so a changed code counts from the next press on.
        const QString exempt = platform::GetSetting(platform::applicationTitle(), QStringLiteral("Exchange"),
                                                    QStringLiteral("MultiUnitDeptCode"), ex::kMultiUnitDeptCodeDefault);
        const QString refusal =
            guarded([&] { return ex::bureauUnitConsistency(sharedConnection(), keys, exempt); }, QString());
        if (!refusal.isEmpty()) {
            message(refusal, QStringLiteral("数据上报"), kInformation);
            passed = false;
        }
    }
    // Only an empty box gets a suggestion; a path the user typed or browsed to survives going back
    // and forth through the steps.
    if (txtFileDir->text().trimmed().isEmpty())
        SuggestFileName();
    return passed;
}

bool frmDataEmport::nextFromUnits()
{
    const std::optional<KeyCollection> units = exportable(lvDept, corv::ListKind::Units, true);
    if (!units)
        return false;
    UnitCollection = *units;
    // With no units ticked there is nothing to look up, and the step passes without a query.
    if (UnitCollection.isEmpty())
        return true;
    const QStringList keys = UnitCollection.elements();
    const QStringList names = guarded([&] { return ex::unitsWithoutProject(sharedConnection(), keys); }, QStringList());
    if (!names.isEmpty()) {
        message(QStringLiteral("单位 ") + names.join(QLatin1Char(','))
                    + QStringLiteral(" “项目信息集”尚未填写，不允许上报。"),
                QStringLiteral("选择单位"), kInformation);
        return false;
    }
    return true;
}

bool frmDataEmport::fillList(const QString& sql, QTreeWidget* list, const QString& year)
{
    try {
        db::Recordset rs;
        // The year travels beside the SQL text as its single parameter, so each query passed in
        // must take exactly one value.
        rs.Open(sql, sharedConnection(), {year});
        m_ListFiller.FillLstvData(rs, list, m_Columns, QStringLiteral("A00"));
        return true;
    } catch (const std::exception& error) {
        showFailure(error);
        // A false answer goes back through fillLists and keeps the wizard on the kinds step.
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
    // The dialog opens in the folder already typed only if that folder exists; otherwise the
    // request names none.
    request.directory = !folder.isEmpty() && FolderExists(folder) ? folder : QString();
    // The proposed name is the one in the box, else gUnitName, else the fixed text, so the dialog
    // has a name to offer even on a fresh start.
    request.fileName = !file.isEmpty() ? file : (!gUnitName.isEmpty() ? gUnitName : QStringLiteral("推荐单位"));
    request.filter = QStringLiteral("推荐单位(*.arj)");
    const QString chosen = ui::services().saveFileName(request, this);
    if (chosen.isEmpty())
        return;
    if (corv::IsFolder(chosen)) {
        message(corv::FolderNotTargetText(chosen, QStringLiteral("上报文件")), captionTitle(), kInformation);
        return;
    }
    if (FileExists(chosen)) {
        // The old file stays until the new package is complete: the writer
        // replaces it only then, so a later cancel loses nothing. Only Yes
        // lets Finish replace it.
        m_replaceAgreed = askReplace() ? chosen : QString();
    }
    // The path goes into the box even after a No, since choosing it and agreeing to replace it are
    // kept apart. The agreement lives in m_replaceAgreed and counts only for exactly that path.
    txtFileDir->setText(chosen);
}

bool frmDataEmport::askReplace()
{
    return ui::msgBox(QStringLiteral("是否覆盖现有文件"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("提示"),
                      this)
        == ui::Answer::Yes;
}

bool frmDataEmport::ValidateExportPath()
{
    if (txtFileDir->text().trimmed().isEmpty()) {
        message(QStringLiteral("请指定导出的文件需存放的地方！"), captionTitle(), kInformation);
        cmdBrowse->setFocus();
        return false;
    }
    // The import wizard passes true here and names a missing file among its reasons for refusal;
    // an export target may well not exist yet.
    return checkPackagePath(QStringLiteral("指定导出的文件名或路径不合法！"), false);
}

void frmDataEmport::finishClicked()
{
    const ex::Kinds kinds = tickedKinds();
    // Those left out were named when the lists were left; a check that
    // fails now (shown) writes nothing.
    const std::optional<KeyCollection> persons = exportable(lvPerson, corv::ListKind::Persons, false);
    // If the person check failed, the unit check is skipped, so the same database trouble is not
    // reported twice.
    const std::optional<KeyCollection> units = persons ? exportable(lvDept, corv::ListKind::Units, false) : std::nullopt;
    if (!persons || !units)
        return;
    PersonCollection = *persons;
    UnitCollection = *units;
    // The path checked is the trimmed one, and the trimmed one is used.
    m_filePath = txtFileDir->text().trimmed();
    const QString year = selectedYear();
    // Closes the wizard after the message, whereas the refusals further down leave it open for
    // another path or another try.
    if (PersonCollection.isEmpty() && UnitCollection.isEmpty()) {
        message(QStringLiteral("信息导出失败，您没有选择需要导出的数据！"), QStringLiteral("数据导出"), kInformation);
        closeWindow();
        return;
    }
    // An existing file is replaced only when the user said so for this very
    // path: answered No at Browse, or typed, the question comes again, and
    // No keeps the file and the wizard on this step.
    const QFileInfo target(m_filePath);
    if (corv::IsFolder(m_filePath)) {
        message(corv::FolderNotTargetText(m_filePath, QStringLiteral("上报文件")), captionTitle(), kInformation);
        return;
    }
    // exists() follows a link and answers false when the link's target is gone, though the name is
    // still taken. isSymLink() catches that case, so the user is asked there too.
    if ((target.exists() || target.isSymLink()) && m_filePath != m_replaceAgreed) {
        if (!askReplace())
            return;
        // Remembered so that a second Finish on the same path, after a failed export, does not ask
        // again.
        m_replaceAgreed = m_filePath;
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
    // There are two kinds of failure: busy answers false when the call did not complete, and then
    // `outcome` is not looked at; a completed call can still report ok as false with a notice.
    // Both leave the wizard open with its ticks and path intact.
    if (!busy([&] { outcome = ex::ExportPersonData(sharedConnection(), request); }))
        return;
    if (!outcome.ok) {
        showNotice(outcome.notice);
        return;
    }
    message(QStringLiteral("信息导出成功！"), QStringLiteral("数据导出"), kInformation);
    closeWindow();
}

} // namespace quenby
