/*
 * Receives a submission package and merges chosen records from it into the database. Leaving the
 * path step unpacks the file into a work folder, refuses packages of the wrong version or from a
 * bureau, and fills the person and unit lists from its members. The list steps ask before existing
 * records are overwritten, and finishClicked reads the ticks again and runs the merge.
 * m_rememberedPath is set only once a package has passed all of that, so it vouches that the
 * folder and the lists belong to that path; whatever removes the folder while the wizard goes on
 * must leave it empty.
 */
#include "exchange/frmDataImport.h"

#include "base/Twips.h"
#include "core/exchange/PackageReception.h"
#include "db/Recordset.h"
#include "winkit/FileHelpers.h"
#include "winkit/MainWindowRequests.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace quenby {

namespace ex = corv::exchange;
using platform::twipsToPixels;

namespace {

// The position is the step number used by leaveStep, addPathBox(1), m_frames.at(2) and
// ShowStep(1). The path comes first here, before the lists, because the lists are read out of the
// package.
QList<ExchangeWizard::StepText> importSteps()
{
    return {{QStringLiteral("简介"), QStringLiteral("请点击下一步，进入文件目录选择界面。"), true},
            {QStringLiteral("指定要导入信息所在的路径和文件名"), QStringLiteral("请输入要导入的文件名（包括完整的路径）"), true},
            {QStringLiteral("申请资助人员列表"), QString(), false},
            {QStringLiteral("申请资助单位列表"), QString(), false},
            {QStringLiteral("完成！"), QStringLiteral("数据选择已完毕，请导入。"), true}};
}

const QString kImportTitle = QStringLiteral("数据导入");
constexpr int kInformation = int(ui::Icon::Information);
constexpr int kExclamation = int(ui::Icon::Exclamation);

} // namespace

frmDataImport::frmDataImport(QWidget* parent)
    : ExchangeWizard(parent, QStringLiteral("frmDataImport"), QStringLiteral("数据接收、数据导入"),
                     QStringLiteral("数据导入向导"), importSteps(), QStringLiteral("所以当前人员不能被导入！"), 6885)
{
    addPathBox(1, 120, QStringLiteral("浏览(&B)..."), 84);

    QGroupBox* persons = m_frames.at(2);
    lblDevYear = new QLabel(QStringLiteral("上报年度："), persons);
    lblDevYear->setObjectName(QStringLiteral("lblDevYear"));
    // Placed from the bottom of the frame: 32 pixels up with a height of 22 leaves a margin of 10.
    lblDevYear->setGeometry(240, persons->height() - 32, 200, 22);
}

void frmDataImport::activated()
{
    // The next Next on step 1 unpacks the package again: the work folder may
    // have changed meanwhile.
    m_rememberedPath.clear();
}

void frmDataImport::closingActions()
{
    unsetCursor();
    // The work folder holds personal data: it never outlives the wizard.
    removeWorkFolder();
}

void frmDataImport::removeWorkFolder()
{
    // m_filePath is empty until a package has been unpacked. The fallback builds the same folder
    // name as nextFromPath does, so a folder left from an earlier run is removed even if this
    // wizard never opened a package.
    const QString folder = m_filePath.isEmpty() ? programFile(ex::kImportFolderName) : m_filePath;
    ex::removeWorkFolder(folder);
}

bool frmDataImport::leaveStep(int step)
{
    switch (step) {
    case 1: return nextFromPath();
    case 2: return nextFromPersons();
    case 3: return nextFromUnits();
    default: return true;
    }
}

bool frmDataImport::nextFromPath()
{
    // The path is trimmed once; the trimmed path is checked and used.
    const QString path = txtFileDir->text().trimmed();
    if (path.isEmpty()) {
        message(QStringLiteral("请选择上报文件所在的路径和文件名！"), kImportTitle, kInformation);
        return false;
    }
    // The same path again means the folder and lists are already those of this package. Going back
    // and pressing Next then keeps the ticks instead of unpacking and refilling.
    if (!m_rememberedPath.isEmpty() && path == m_rememberedPath)
        return true;
    // Checked before anything is reset: a mistyped path leaves the package unpacked earlier
    // intact, and typing its path again still takes the shortcut above.
    if (!ValidateImportPath())
        return false;
    // Cleared before the folder is touched. If unpacking or a later check fails, the old path must
    // not go on vouching for contents that have been replaced.
    m_rememberedPath.clear();
    m_filePath = programFile(ex::kImportFolderName);
    // Set ahead of the checks, because the version, bureau, list and year readers below all work
    // from m_package.
    m_package = {path, m_filePath};
    if (!busy([&] { ex::UnzipToFolder(path, m_filePath); }))
        return false;
    // A refused package leaves nothing behind.
    auto refuse = [this] {
        removeWorkFolder();
        return false;
    };
    // The version is settled before the other members are read, as their layout can only be relied
    // on for a matching version.
    if (!CheckPackageVersion())
        return refuse();
    if (IsBureauPackage())
        return refuse();
    const bool listed = fillLists(
        [this] {
            if (!LoadPackagePersonList())
                return false;
            // A year that cannot be read is shown as an error but does not refuse the package;
            // only the lists decide that.
            ShowPackageYear();
            return true;
        },
        [this] { return LoadPackageUnitList(); });
    if (!listed)
        return refuse();
    // Comes last, after each check and both lists have succeeded.
    m_rememberedPath = path;
    return true;
}

bool frmDataImport::ValidateImportPath()
{
    return checkPackagePath(QStringLiteral("指定导入的文件名或路径不合法或不存在！"), true);
}

QString frmDataImport::missingMemberText(const QString& member) const
{
    return ex::missingMemberText(m_package, member);
}

void frmDataImport::missingMember(const QString& member)
{
    message(missingMemberText(member), kImportTitle, kInformation);
}

bool frmDataImport::CheckPackageVersion()
{
    // One box for the one fault: what is wrong with the member, and that the
    // package is refused for it.
    const QString refused = QStringLiteral("您所选择的上报文件和本程序的版本不对应,请核实版本信息！");
    // There are three ways to refuse: the member is missing, it cannot be read, or it reads well
    // but names a version not accepted. The first two put their own reason above the common
    // sentence.
    if (!ex::memberExists(m_filePath, ex::Member::Version)) {
        message(missingMemberText(ex::Member::Version) + QLatin1Char('\n') + refused, kImportTitle, kInformation);
        return false;
    }
    try {
        if (ex::versionAccepted(m_package))
            return true;
    } catch (const std::exception& error) {
        message(platform::errorText(error) + QLatin1Char('\n') + refused, captionTitle(), int(ui::Icon::Critical));
        return false;
    }
    message(refused, QStringLiteral("注意"), kInformation);
    return false;
}

// True means "refuse", not strictly "from a bureau": a missing or unreadable member also gives
// true. What marks a bureau package is a DeptInfo member with rows in it; one that is present but
// empty lets the package through.
bool frmDataImport::IsBureauPackage()
{
    // Without the member the sender cannot be told: refused, naming it and
    // saying why.
    if (!ex::memberExists(m_filePath, ex::Member::DeptInfo)) {
        message(missingMemberText(ex::Member::DeptInfo)
                    + QStringLiteral("\n无法确认该上报文件是否来自局级单位，本系统不能接收！"),
                kImportTitle, kInformation);
        return true;
    }
    bool bureau = true;
    try {
        bureau = ex::memberHoldsRows(m_package, ex::Member::DeptInfo);
    } catch (const std::exception& error) {
        showFailure(error);
        return true;
    }
    if (bureau)
        message(QStringLiteral("您所选择的上报文件是局级单位的上报文件，本系统不能接收！"), QStringLiteral("注意"),
                kInformation);
    return bureau;
}

bool frmDataImport::loadList(const QString& member, QTreeWidget* list)
{
    if (!ex::memberExists(m_filePath, member)) {
        missingMember(member);
        return false;
    }
    try {
        // Ticks are later turned back into records by key alone, so two rows sharing a key could
        // not be told apart. Such a member is refused before any row is shown.
        ex::requireDistinctListKeys(m_package, member);
        db::Recordset rs;
        ex::openMember(rs, m_package, member);
        m_ListFiller.FillLstvData(rs, list, m_Columns, QStringLiteral("A00"));
        return true;
    } catch (const std::exception& error) {
        // The error may have come halfway through filling; clearing keeps a partial list from
        // being offered for ticking.
        list->clear();
        showFailure(error);
        return false;
    }
}

bool frmDataImport::LoadPackagePersonList()
{
    return loadList(ex::Member::PersonList, lvPerson);
}

bool frmDataImport::LoadPackageUnitList()
{
    return loadList(ex::Member::UnitList, lvDept);
}

void frmDataImport::ShowPackageYear()
{
    try {
        if (const std::optional<QString> year = ex::packageYear(m_package))
            lblDevYear->setText(QStringLiteral("上报年度：") + *year);
    } catch (const std::exception& error) {
        showFailure(error);
    }
}

// Returns the names of chosen records already in the database, or an empty string if there are
// none. Keys found in the stage members are left out of the question: with K1, K2 and K3 ticked
// and K2 staged, only K1 and K3 are looked up. After an error, which is shown, the result is empty
// too, and the calling step passes without asking.
QString frmDataImport::listExisting(const KeyCollection& keys, const QStringList& stageMembers, const QString& table,
                                    const QString& nameColumn)
{
    try {
        const QSet<QString> staged = ex::keysInMembers(m_package, stageMembers);
        QStringList asked;
        for (const QString& key : keys.elements()) {
            if (!staged.contains(key))
                asked << key;
        }
        return ex::existingNames(sharedConnection(), asked, table, nameColumn);
    } catch (const std::exception& error) {
        showFailure(error);
        return {};
    }
}

QString frmDataImport::ListExistingPersons(const KeyCollection& keys)
{
    return listExisting(keys, ex::personStageMembers(), QStringLiteral("A01"), QStringLiteral("A0101"));
}

QString frmDataImport::ListExistingUnits(const KeyCollection& keys)
{
    return listExisting(keys, ex::unitStageMembers(), QStringLiteral("B01"), QStringLiteral("B0101"));
}

bool frmDataImport::nextFromPersons()
{
    // Kept for the question below only; finishClicked builds the collection afresh from the ticks.
    // Answering No holds the step, so the user can untick the records named.
    PersonCollection = checkedKeys(lvPerson);
    if (PersonCollection.isEmpty())
        return true;
    const QString names = ListExistingPersons(PersonCollection);
    if (names.isEmpty())
        return true;
    return ui::msgBox(QStringLiteral("人员 ") + names + QStringLiteral(" 在库中已存在,是否覆盖原有人员?"),
                      ui::Buttons::YesNo, ui::Icon::Information, QStringLiteral("选择人员"), this)
        == ui::Answer::Yes;
}

bool frmDataImport::nextFromUnits()
{
    UnitCollection = checkedKeys(lvDept);
    if (UnitCollection.isEmpty())
        return true;
    const QString names = ListExistingUnits(UnitCollection);
    if (names.isEmpty())
        return true;
    return ui::msgBox(QStringLiteral("单位 ") + names + QStringLiteral(" 在库中已存在,是否覆盖原有单位?"),
                      ui::Buttons::YesNo, ui::Icon::Information, QStringLiteral("选择单位"), this)
        == ui::Answer::Yes;
}

void frmDataImport::cmdBrowse_Click()
{
    ui::FileDialogRequest request;
    const QString documents = GetMyDocumentsPath();
    // Starts in the documents folder if there is one, else in the home folder, so the dialog gets
    // a usable place either way.
    request.directory = !documents.isEmpty() && FolderExists(documents) ? documents : QDir::homePath();
    request.title = QStringLiteral("打开");
    request.filter = QStringLiteral("归口单位(*.arj)");
    const QString chosen = ui::services().openFileName(request, this);
    if (!chosen.isEmpty())
        txtFileDir->setText(chosen);
}

void frmDataImport::finishClicked()
{
    // Shared by both calls below and only ever switched on, so afterwards it tells whether either
    // list had records set aside. If the person list fails, the unit list is not checked at all.
    bool setAside = false;
    if (!importable(lvPerson, corv::ListKind::Persons, PersonCollection, setAside)
        || !importable(lvDept, corv::ListKind::Units, UnitCollection, setAside)) {
        refusedAtFinish();
        return;
    }
    if (PersonCollection.isEmpty() && UnitCollection.isEmpty()) {
        // With records set aside, the user did choose something and has already read why it was
        // dropped. Saying that nothing was chosen would contradict that, so the message appears
        // only when nothing was ticked.
        if (!setAside)
            message(QStringLiteral("信息导入失败，您没有选择需要导入的数据！"), kImportTitle, kInformation);
        removeWorkFolder();
        closeWindow();
        return;
    }
    ex::Outcome merged;
    // As in the export, false means the call did not complete and `merged` says nothing, while a
    // completed merge may still report ok as false with a notice. Both end in refusedAtFinish.
    if (!busy([&] {
            merged = ex::ImportPersonData(sharedConnection(), m_filePath, PersonCollection.elements(), UnitCollection.elements(),
                                          gPhotoPath);
        })) {
        refusedAtFinish();
        return;
    }
    if (!merged.ok) {
        showNotice(merged.notice);
        refusedAtFinish();
        return;
    }
    // Only now may the folder go: the merge reads its records from m_filePath.
    removeWorkFolder();
    // Records merged, a photo not in place (the next start places it): said
    // in place of the plain success.
    if (!merged.notice.isEmpty())
        showNotice(merged.notice);
    else
        message(QStringLiteral("信息导入成功！"), kImportTitle, kInformation);
    // Without a main window the call is skipped and the wizard simply closes.
    if (MainWindowRequests* main = mainWindow())
        main->PersonDataEdit();
    closeWindow();
}

// Refills `keys` from the ticks of one list, minus the records set aside, and names those to the
// user. False means the check failed, not that nothing was left; an empty collection with true is
// a normal result.
bool frmDataImport::importable(QTreeWidget* list, corv::ListKind kind, KeyCollection& keys, bool& setAside)
{
    // Emptied first, so a failed check leaves no keys behind from the list step.
    keys = KeyCollection();
    corv::RecordChoice ticked = CheckedRecords(list);
    QStringList notices;
    try {
        notices = ticked.setAside(sharedConnection(), kind, QStringLiteral("导入"));
    } catch (const std::exception& error) {
        showFailure(error);
        return false;
    }
    for (const QString& notice : notices)
        message(notice, kImportTitle, kExclamation);
    setAside = setAside || !notices.isEmpty();
    for (const QString& key : ticked.keys())
        keys.add(key);
    return true;
}

// Sends the wizard back to the path step after a failed finish. With the folder gone, the
// remembered path has to go as well, or the next Next would take the shortcut in nextFromPath and
// go on with a package that is no longer unpacked.
void frmDataImport::refusedAtFinish()
{
    removeWorkFolder();
    m_rememberedPath.clear();
    // Nothing is there to finish until a package is unpacked again.
    m_CanFinish = false;
    ShowStep(1);
}

} // namespace quenby
