// The export and import wizards, headless: steps and navigation, the lists
// with their select-all boxes, counters, duplicate rule and sorting, every
// check with its exact message, and packages of every kind on import.
#include "../shell/ShellFixture.h"

#include "arj/ArjArchive.h"
#include "base/FileWriting.h"
#include "base/Settings.h"
#include "core/exchange/ExchangePackage.h"
#include "db/Recordset.h"
#include "exchange/frmDataEmport.h"
#include "exchange/frmDataImport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cerrno>

using namespace quenby;
using shelltest::ProgramFolder;
namespace ex = corv::exchange;

namespace {

// The common 34 characters of the test keys. Helpers append a two-digit tail to get a full key,
// and checkedRows cuts the key back to that tail, so tails must differ within one database.
const QString kKey = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000");

// One person with a project row: state, application, funding and completion years.
void addPerson(db::Connection& conn, const QString& tail, int order, const QString& name, const QString& state,
               const QString& year, const QString& unitCode = QString(), const QString& birth = "1970-01-02")
{
    const QString key = kKey + tail;
    // Sex is fixed at '1', so whether two persons count as identical depends on the name and birth
    // date passed in. An empty unit code is stored as NULL, not as an empty string.
    conn.Execute(QStringLiteral("INSERT INTO A01 (A00, A0199, A0101, A0104, A0106, A0137, A0130) "
                                "VALUES (?, ?, ?, '1', ?, ?, ?)"),
                 {key, order, name, birth, year, unitCode.isEmpty() ? QVariant() : QVariant(unitCode)});
    // The same year is written to both year columns here and to A0137 above, so a person made for
    // 2024 is found by that year whichever kind of export is ticked.
    conn.Execute(QStringLiteral("INSERT INTO P01 (A00, P0123, P0125, P0108, P0109) VALUES (?, ?, ?, ?, '项目')"),
                 {key, state, year, year});
}

// A unit's project row goes into the same P01 table as a person's, told apart by the key alone.
// That is why unit tails start at 51 while persons use 01 to 03.
void addUnit(db::Connection& conn, const QString& tail, int order, const QString& name, const QString& year)
{
    const QString key = kKey + tail;
    conn.Execute(QStringLiteral("INSERT INTO B01 (A00, B0199, B0101, B0124) VALUES (?, ?, ?, ?)"), {key, order, name, year});
    conn.Execute(QStringLiteral("INSERT INTO P01 (A00, P0123, P0109) VALUES (?, '01', '单位项目')"), {key});
}

// A missing widget ends the whole run through qFatal, with its name printed. Callers can therefore
// chain on the result without a null check.
template <typename T>
T* child(QWidget* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}

// Button 2 is Back, 3 is Next and 4 is Finish. QPushButton::click() does nothing on a disabled
// button, so the state is checked first; otherwise the test would fail later, at a step it never
// reached. The failed check leaves this helper, not the calling test.
void click(QWidget* window, int nav)
{
    QPushButton* button = child<QPushButton>(window, QStringLiteral("cmdNav%1").arg(nav));
    QVERIFY2(button->isEnabled(), qPrintable(button->text()));
    button->click();
}

// The index is the position as shown now, so it means another person after sorting. topLevelItem
// gives null outside the list, and callers use the result directly, so the row must exist.
QTreeWidgetItem* row(QWidget* window, const QString& list, int index)
{
    return child<QTreeWidget>(window, list)->topLevelItem(index);
}

// Returns the key tails of the ticked rows in display order: with persons 01 and 03 ticked the
// result is {"01", "03"}. Comparing the whole list checks both what is ticked and what is not.
QStringList checkedRows(QWidget* window, const QString& list)
{
    QStringList keys;
    auto* tree = child<QTreeWidget>(window, list);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->checkState(0) == Qt::Checked)
            keys << itemKey(tree->topLevelItem(i)).right(2);
    }
    return keys;
}

// Joins the logged boxes in the order they came, one "title | text" line for each. An empty result
// therefore proves that no box came since the log was last cleared.
QString messagesText(const ui::ScriptedUiServices& services)
{
    QStringList lines;
    for (const ui::LoggedCall& call : services.messageBoxes())
        lines << call.title + QStringLiteral(" | ") + call.text;
    return lines.join(QLatin1Char('\n'));
}

// The program folder's globals for one edition.
void useFolder(const ProgramFolder& folder, short edition)
{
    // The wizards take their connection, edition and folders from these globals, so each case
    // calls this before it opens a wizard. Edition 1 is the bureau, 2 the grassroots one.
    gConn = shelltest::openDatabase(folder);
    gEditionType = edition;
    gPhotoPath = folder.file(QStringLiteral("ExpertPhotos"));
    gSkinPathNoFrame = folder.file(QStringLiteral("none.skn"));
}

// The wizard is shown without a modal loop, so the test goes on and presses its buttons itself.
// The pointer is still used after Finish, to ask isClosed(); the windows are dropped by cleanup()
// after the case.
template <typename W>
W* openWizard()
{
    auto* wizard = new W;
    wizard->setUp();
    wizard->show();
    return wizard;
}

// Rewrites a package: members changed in the unpacked folder, packed again.
QString repack(const QString& package, const QString& scratch, const QString& name,
               const std::function<void(const QString& folder)>& change)
{
    // The name serves twice, for the unpacked folder and for the new archive beside it: "0b" gives
    // the folder 0b and the file 0b.arj. Calls that share a scratch folder need different names,
    // or one variant's members would mix with another's.
    const QString folder = QDir(scratch).filePath(name);
    ex::UnzipToFolder(package, folder);
    change(folder);
    QList<arj::ArchiveInput> files;
    // The folder is listed after the change has run. A member removed by it is missing from the
    // new archive, and a rewritten one goes in with its new content.
    for (const QString& file : QDir(folder).entryList(QDir::Files, QDir::Name))
        files.append({file, QDir(folder).filePath(file)});
    const QString out = QDir(scratch).filePath(name + QStringLiteral(".arj"));
    arj::writeArchive(out, files);
    return out;
}

// Replaces a member by a query's rows on a scratch database.
void writeMember(const QString& folder, const QString& member, const QString& createSql, const QString& selectSql)
{
    // A member is a saved recordset, so it is produced by the same Recordset::Save and not written
    // as text: the rows are created in a scratch database, selected and saved over the member.
    db::Connection scratch;
    scratch.Open(QDir(folder).filePath(QStringLiteral("scratch.db")), false);
    scratch.executeScript(createSql);
    {
        // The inner block ends the recordset before its connection is closed.
        db::Recordset rs;
        rs.Open(selectSql, scratch);
        rs.Save(QDir(folder).filePath(member));
    }
    scratch.Close();
    // The scratch database lies in the folder that repack lists next; left there, it would be
    // packed as a member.
    QFile::remove(QDir(folder).filePath(QStringLiteral("scratch.db")));
}

} // namespace

// The cases press the wizards' real buttons and read the result from the step number, the logged
// boxes, the database and the files. Except for the shared sender package, each case works in a
// program folder of its own.
class TestExchangeWizards : public QObject {
    Q_OBJECT

private:
    // A sender with persons and a unit, and its package of every kind for 2024.
    struct Sender {
        // The folder object stands beside the package path because the package lies inside that
        // folder and has to last as long as it is used.
        ProgramFolder folder;
        QString package;
    };

    // One sender serves every case: its package is only read.
    std::unique_ptr<Sender> m_sender;

    // Builds the sender at the first call and hands out the same one afterwards, so it does not
    // matter which import case runs first. It uses a connection of its own and leaves the globals
    // alone. The variants made by repack land in this folder too, beside the original package.
    Sender* makeSender()
    {
        if (m_sender)
            return m_sender.get();
        m_sender = std::make_unique<Sender>();
        Sender* sender = m_sender.get();
        auto conn = shelltest::openDatabase(sender->folder);
        addPerson(*conn, "01", 1, "张一", "01", "2024");
        // Person 02 differs in state from the other two, and a package of every kind takes in both
        // states.
        addPerson(*conn, "02", 2, "李二", "02", "2024");
        addPerson(*conn, "03", 3, "王三", "01", "2024");
        addUnit(*conn, "51", 1, "某研究所", "2024");
        // These two rows are the progress rows of person 02 and unit 51. They decide a later
        // question: importEndToEnd expects no overwrite question for records that have such rows
        // in the package, so only person 01 is asked about.
        conn->Execute(QStringLiteral("INSERT INTO E06 (A00, E0699, SHBYear) VALUES (?, 1, '2024')"), {kKey + "02"});
        conn->Execute(QStringLiteral("INSERT INTO E02 (A00, E0299, SHBYear) VALUES (?, 1, '2024')"), {kKey + "51"});
        QFile photo(sender->folder.file(QStringLiteral("ExpertPhotos/") + kKey + "01.jpg"));
        photo.open(QIODevice::WriteOnly);
        photo.write("photo of 01");
        photo.close();
        ex::ExportRequest request;
        request.packagePath = sender->folder.file(QStringLiteral("sent.arj"));
        request.persons = {kKey + "01", kKey + "02", kKey + "03"};
        request.units = {kKey + "51"};
        // All four kinds are switched on, so the package has the project rows as well as the
        // progress rows.
        request.kinds = {true, true, true, true};
        request.year = QStringLiteral("2024");
        request.programFolder = sender->folder.path();
        request.photoFolder = sender->folder.file(QStringLiteral("ExpertPhotos"));
        ex::ExportPersonData(*conn, request);
        sender->package = request.packagePath;
        return sender;
    }

private slots:
    // Runs after each test function and after each data row, so no wizard is left over to be found
    // or activated in the next one.
    void cleanup() { shelltest::dropAllWindows(); }
    // The shared sender goes after the last case, and its folder with it.
    void cleanupTestCase() { m_sender.reset(); }

    // The export wizard counts its steps from zero: introduction, kinds and year, persons, units,
    // package path, finish. The case walks forward and back through them and checks at each stop
    // which buttons may be pressed.
    void exportOpeningAndNavigation()
    {
        ProgramFolder folder;
        useFolder(folder, 2);
        addPerson(*gConn, "01", 1, "张一", "01", "2024");
        addUnit(*gConn, "51", 1, "某研究所", "2024");
        ui::ScopedScriptedUi scripted;
        auto* wizard = openWizard<frmDataEmport>();
        QCOMPARE(wizard->windowTitle(), QStringLiteral("数据导出向导 - 简介"));
        QVERIFY(!child<QPushButton>(wizard, "cmdNav2")->isEnabled());
        QVERIFY(!child<QPushButton>(wizard, "cmdNav4")->isEnabled());
        QVERIFY(child<QPushButton>(wizard, "cmdNav3")->isEnabled());
        auto* years = child<QComboBox>(wizard, "cboSHBYear");
        QCOMPARE(years->itemText(0), QStringLiteral("2006"));
        // The list runs from 2006 to next year with the current year chosen; during 2025 it would
        // end in 2026 and show 2025. The expected values are computed, so the test does not age.
        QCOMPARE(years->itemText(years->count() - 1), QString::number(QDate::currentDate().year() + 1));
        QCOMPARE(years->currentText(), QString::number(QDate::currentDate().year()));
        QCOMPARE(wizard->contentsRect().size(), QSize(620, 458)); // inside its frame

        click(wizard, 3);
        QCOMPARE(wizard->windowTitle(), QStringLiteral("数据导出向导 - 选择上报类型"));
        click(wizard, 3); // no kind ticked
        QCOMPARE(messagesText(scripted.services), QStringLiteral("注意 | 请您选择上报文件的类型！"));
        QCOMPARE(scripted.services.lastMessageBox()->icon, ui::Icon::Exclamation);
        // The refused Next leaves the wizard on the kinds page, where the choice can be made at
        // once.
        QCOMPARE(wizard->currentStep(), 1);

        child<QCheckBox>(wizard, "chkType1")->setChecked(true);
        // The rows above were made for 2024, so that year is chosen by its text; the default is
        // the current year and would not match them.
        years->setCurrentIndex(years->findText("2024"));
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 2);
        QCOMPARE(child<QLabel>(wizard, "lblSta")->text(), QStringLiteral("1个人被选中"));
        // The unit is already ticked here although its page is about to be passed over. That is
        // why the finished package holds it without the clerk having seen the list.
        QCOMPARE(child<QLabel>(wizard, "LblDeptNum")->text(), QStringLiteral("1个单位被选中"));
        // Grassroots edition: the unit step is passed over, Back shows it.
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 4);
        // Only the end of the proposed path is compared, since the folder varies. The date part
        // has two digits each for year, month and day: 5 March 2024 gives 240305.
        QVERIFY(child<QLineEdit>(wizard, "txtFileDir")->text().endsWith(
            QStringLiteral("Corvessa申报数据上报") + QDate::currentDate().toString("yyMMdd") + QStringLiteral(".arj")));
        // Back goes to the page just before, 3, although Next had jumped from 2 to 4. From 3, Next
        // leads to 4 as usual.
        click(wizard, 2);
        QCOMPARE(wizard->currentStep(), 3);
        QCOMPARE(wizard->windowTitle(), QStringLiteral("数据导出向导 - 申请资助单位列表"));
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 4);
        QVERIFY(!child<QPushButton>(wizard, "cmdNav4")->isEnabled());
        // Blanks on both sides must not become part of the file name; the package is looked for
        // below under the plain path.
        child<QLineEdit>(wizard, "txtFileDir")->setText(QStringLiteral("  ") + folder.file("out.arj") + QStringLiteral(" "));
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 5);
        QVERIFY(!child<QPushButton>(wizard, "cmdNav3")->isEnabled());
        QVERIFY(child<QPushButton>(wizard, "cmdNav4")->isEnabled());
        // Finish belongs to step 5 alone: going back one step has to disable it again, or an
        // export could start with a path that is still being changed.
        click(wizard, 2);
        QVERIFY(!child<QPushButton>(wizard, "cmdNav4")->isEnabled());
        click(wizard, 3);
        // The box about the missing kind is still in the log and would spoil the comparison after
        // Finish.
        scripted.services.clearLog();
        click(wizard, 4);
        QCOMPARE(messagesText(scripted.services), QStringLiteral("数据导出 | 信息导出成功！"));
        QVERIFY(wizard->isClosed());
        // The trimmed path was used; the unit went with the person.
        QVERIFY(QFileInfo::exists(folder.file("out.arj")));
        QStringList members;
        for (const arj::Member& m : arj::readArchiveDirectory(folder.file("out.arj")))
            members << QString::fromStdString(m.name);
        QVERIFY(members.contains("DeptLst.xml"));
        const QString unpacked = folder.file(QStringLiteral("check"));
        // The package is unpacked and its unit list opened as a recordset, because the member's
        // presence alone does not show that the unit is in it.
        ex::UnzipToFolder(folder.file("out.arj"), unpacked);
        db::Recordset units;
        units.Open(QDir(unpacked).filePath("DeptLst.xml"), db::CommandType::File);
        QCOMPARE(units.RecordCount(), 1);
    }

    // Three persons are enough for the list's rules: 01 and 02 are identical in name, sex and
    // birth date, 03 differs. One of the identical pair at most may be ticked.
    void exportListRules()
    {
        ProgramFolder folder;
        useFolder(folder, 2);
        addPerson(*gConn, "01", 1, "张一", "01", "2024");
        addPerson(*gConn, "02", 2, "张一", "01", "2024"); // same name, sex and birth date
        addPerson(*gConn, "03", 3, "王三", "01", "2024", QString(), "1960-05-05");
        ui::ScopedScriptedUi scripted;
        auto* wizard = openWizard<frmDataEmport>();
        click(wizard, 3);
        child<QCheckBox>(wizard, "chkType1")->setChecked(true);
        auto* years = child<QComboBox>(wizard, "cboSHBYear");
        years->setCurrentIndex(years->findText("2024"));
        click(wizard, 3);
        // Select-all ticks only the first of two identical persons, silently.
        QCOMPARE(checkedRows(wizard, "lvPerson"), (QStringList{"01", "03"}));
        QCOMPARE(child<QLabel>(wizard, "lblSta")->text(), QStringLiteral("2个人被选中"));
        QVERIFY(scripted.services.messageBoxes().isEmpty());

        // Ticking the duplicate names the ticked one and leaves it unticked.
        row(wizard, "lvPerson", 1)->setCheckState(0, Qt::Checked);
        QCOMPARE(messagesText(scripted.services),
                 QStringLiteral("人员选择 | 当前人员与编号为 ") + kKey
                     + QStringLiteral("01 的人同名同性同出生日期，并且该人员已经被选中！\n\r所以当前人员不能被导出！"));
        QCOMPARE(checkedRows(wizard, "lvPerson"), (QStringList{"01", "03"}));
        scripted.services.clearLog();

        // Unticking one clears select-all, the others stay ticked; no message.
        auto* all = child<QCheckBox>(wizard, "chkAllPerson");
        // The change is made on the item, as a click on its box would do, and the wizard has to
        // follow with the counter and the select-all box.
        row(wizard, "lvPerson", 2)->setCheckState(0, Qt::Unchecked);
        QVERIFY(!all->isChecked());
        QCOMPARE(checkedRows(wizard, "lvPerson"), (QStringList{"01"}));
        QCOMPARE(child<QLabel>(wizard, "lblSta")->text(), QStringLiteral("1个人被选中"));
        // Ticking select-all ticks again; clearing it unticks everything.
        all->click();
        QCOMPARE(checkedRows(wizard, "lvPerson"), (QStringList{"01", "03"}));
        all->click();
        QCOMPARE(checkedRows(wizard, "lvPerson"), QStringList{});
        QCOMPARE(child<QLabel>(wizard, "lblSta")->text(), QStringLiteral("0个人被选中"));
        // Person 02 was passed over again by select-all, and again without a box; the message is
        // kept for a tick made by hand.
        QVERIFY(scripted.services.messageBoxes().isEmpty());

        // Sorting by birth date: ascending, descending, ascending.
        auto* list = child<QTreeWidget>(wizard, "lvPerson");
        // The header's signal is raised directly, in place of a mouse click on column 2. Only 03
        // can be checked, since 01 and 02 share their date: born in 1960, it comes first in
        // ascending order and last, at index 2, in descending order.
        list->header()->sectionClicked(2);
        QCOMPARE(itemKey(list->topLevelItem(0)).right(2), QStringLiteral("03"));
        list->header()->sectionClicked(2);
        QCOMPARE(itemKey(list->topLevelItem(2)).right(2), QStringLiteral("03"));
        list->header()->sectionClicked(2);
        QCOMPARE(itemKey(list->topLevelItem(0)).right(2), QStringLiteral("03"));

        // Finish with nothing ticked.
        child<QCheckBox>(wizard, "chkAllDept")->setChecked(false);
        // setChecked does not emit clicked, so the signal is raised by hand to let the wizard
        // untick the units. They count as data too: one ticked unit would be exported, and the
        // message below would not come.
        child<QCheckBox>(wizard, "chkAllDept")->clicked(false);
        click(wizard, 3);
        child<QLineEdit>(wizard, "txtFileDir")->setText(folder.file("none.arj"));
        click(wizard, 3);
        click(wizard, 4);
        QCOMPARE(messagesText(scripted.services), QStringLiteral("数据导出 | 信息导出失败，您没有选择需要导出的数据！"));
        // Finishing with nothing to export closes the wizard all the same, and no empty package is
        // left at the path.
        QVERIFY(wizard->isClosed());
        QVERIFY(!QFileInfo::exists(folder.file("none.arj")));
    }

    // The edition here is 1, so the rules for the bureau's own unit apply and the unit page is not
    // passed over. Each fault is first refused, then put right in the database under the open
    // wizard, and Next is pressed again.
    void exportChecks()
    {
        ProgramFolder folder;
        useFolder(folder, 1);
        // The lowest and the highest code of the table give two different units without fixing any
        // code in the test.
        const QString unitA = gConn->scalar("SELECT min(DmCod) FROM RZQ93").toString();
        const QString unitB = gConn->scalar("SELECT max(DmCod) FROM RZQ93").toString();
        addPerson(*gConn, "01", 1, "张一", "01", "2024", unitA);
        addPerson(*gConn, "02", 2, "李二", "01", "2024", unitB, "1980-01-01");
        addUnit(*gConn, "51", 1, "某研究所", "2024");
        // Person 02 loses the project name that addPerson has written; the row itself stays. A row
        // with NULL must count as not filled in.
        gConn->Execute("UPDATE P01 SET P0109 = NULL WHERE A00 = ?", {kKey + "02"});
        ui::ScopedScriptedUi scripted;
        auto* wizard = openWizard<frmDataEmport>();
        click(wizard, 3);
        child<QCheckBox>(wizard, "chkType1")->setChecked(true);
        auto* years = child<QComboBox>(wizard, "cboSHBYear");
        years->setCurrentIndex(years->findText("2024"));
        // The bureau edition needs its own unit.
        click(wizard, 3);
        QCOMPARE(messagesText(scripted.services), QStringLiteral("数据上报 | 请您填写局级单位信息，然后再上报数据 ！！"));
        QCOMPARE(wizard->currentStep(), 1);
        // The row is added while the wizard is open. The next click passes, so the own unit is
        // looked up at each Next and not once at opening.
        gConn->Execute("INSERT INTO TS_DeptInfo (DeptID, DeptName) VALUES ('x', ?)", {unitA});
        scripted.services.clearLog();
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 2);
        // A project without a name, and two bureau-level units.
        click(wizard, 3);
        const QList<ui::LoggedCall> boxes = scripted.services.messageBoxes();
        // One click brings both boxes: the missing project name does not end the checks, and the
        // unit check still runs. The order is compared too.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.at(0).title, QStringLiteral("选择人员"));
        QCOMPARE(boxes.at(0).text, QStringLiteral("人员 李二 “项目基本信息”尚未填写，不允许上报。"));
        QCOMPARE(boxes.at(1).title, QStringLiteral("数据上报"));
        const QString capA = gConn->scalar("SELECT DmCpt FROM RZQ93 WHERE DmCod = ?", {unitA}).toString();
        const QString capB = gConn->scalar("SELECT DmCpt FROM RZQ93 WHERE DmCod = ?", {unitB}).toString();
        QCOMPARE(boxes.at(1).text, QStringLiteral("人员局级单位信息填写错误！\r\n张一, 填写的局级单位是：") + capA
                                       + QStringLiteral("\r\n李二, 填写的局级单位是：") + capB
                                       + QStringLiteral("\r\n一套申报系统中人员的局级单位信息应是一致的 ！"));
        QCOMPARE(wizard->currentStep(), 2);
        // The exempt own unit (a setting) lets several units through.
        gConn->Execute("UPDATE P01 SET P0109 = '有了' WHERE A00 = ?", {kKey + "02"});
        // The value stored is the same code as DeptName in TS_DeptInfo above. Only with that match
        // does the wizard let 01 and 02 go out together under two different units.
        platform::SaveSetting(platform::applicationTitle(), "Exchange", "MultiUnitDeptCode", unitA);
        scripted.services.clearLog();
        click(wizard, 3);
        QCOMPARE(messagesText(scripted.services), QString());
        // The bureau edition stops at the unit page here, where the grassroots edition goes
        // straight to the path.
        QCOMPARE(wizard->currentStep(), 3);
        // A unit without a project name.
        gConn->Execute("UPDATE P01 SET P0109 = NULL WHERE A00 = ?", {kKey + "51"});
        click(wizard, 3);
        // The unit's project is checked when its own page is left, with a title and wording
        // different from those for persons.
        QCOMPARE(messagesText(scripted.services), QStringLiteral("选择单位 | 单位 某研究所 “项目信息集”尚未填写，不允许上报。"));
        QCOMPARE(wizard->currentStep(), 3);
    }

    // In a path, <dir> stands for the case's folder, known only at run time. An empty text means
    // that the path is accepted. The last column tells whether the refusal clears the box: it does
    // for a missing folder, a bad name or a bad extension, and does not for an empty or incomplete
    // path.
    void exportPathChecks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("empty") << "   " << "请指定导出的文件需存放的地方！" << false;
        QTest::newRow("no folder part") << "package.arj" << "指定导出的文件名或路径不合法！" << false;
        QTest::newRow("no dot") << "<dir>/package" << "指定导出的文件名或路径不合法！" << false;
        QTest::newRow("missing folder") << "<dir>/none/package.arj" << "请指定一个存在的文件夹!" << true;
        QTest::newRow("wildcard") << "<dir>/pack?.arj" << "请输入合法的文件名!" << true;
        // The text after the first dot counts as the extension, so "x.y.arj" is refused though it
        // ends in .arj.
        QTest::newRow("second dot") << "<dir>/x.y.arj" << "请输入合法的文件扩展名！" << true;
        QTest::newRow("other extension") << "<dir>/x.zip" << "请输入合法的文件扩展名！" << true;
        // The extension is compared without regard to letter case.
        QTest::newRow("upper case") << "<dir>/X.ARJ" << "" << false;
    }

    void exportPathChecks()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(bool, emptied);
        ProgramFolder folder;
        useFolder(folder, 2);
        addPerson(*gConn, "01", 1, "张一", "01", "2024");
        ui::ScopedScriptedUi scripted;
        auto* wizard = openWizard<frmDataEmport>();
        click(wizard, 3);
        // The year is left at its default, so person 01 from 2024 may not be listed. That does not
        // matter: the path page is reached without a ticked person, and emptiness is reported
        // first at Finish.
        child<QCheckBox>(wizard, "chkType1")->setChecked(true);
        click(wizard, 3);
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 4);
        auto* box = child<QLineEdit>(wizard, "txtFileDir");
        box->setText(QString(path).replace("<dir>", folder.path()));
        // Leaving the earlier pages must not add to the log that is compared below.
        scripted.services.clearLog();
        click(wizard, 3);
        if (text.isEmpty()) {
            QCOMPARE(wizard->currentStep(), 5);
            return;
        }
        // Refusals of the path carry the page's caption as their title, not the shorter one used
        // at Finish.
        QCOMPARE(messagesText(scripted.services), QStringLiteral("数据导出向导 - 指定导出人员要保存的文件名 | ") + text);
        QCOMPARE(wizard->currentStep(), 4);
        QCOMPARE(box->text().isEmpty(), emptied);
    }

    // Saying No in the overwrite question at Browse still puts the chosen path into the box. The
    // file stays as it is, and the decision is left to Finish.
    void exportBrowseOverwrite()
    {
        ProgramFolder folder;
        useFolder(folder, 2);
        gUnitName = QString();
        ui::ScopedScriptedUi scripted;
        auto* wizard = openWizard<frmDataEmport>();
        click(wizard, 3);
        child<QCheckBox>(wizard, "chkType1")->setChecked(true);
        click(wizard, 3);
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 4);
        scripted.services.clearLog();
        const QString existing = folder.file("old.arj");
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        // The path and the answer are queued before the click, because both dialogs come and are
        // answered within it: the save dialog takes the path, then the question takes No.
        scripted.services.enqueuePath(existing);
        scripted.services.enqueue(ui::Answer::No);
        child<QPushButton>(wizard, "cmdBrowse")->click();
        const QList<ui::LoggedCall> calls = scripted.services.calls();
        QVERIFY(!calls.isEmpty());
        // The log of all calls shows that the save dialog came first; messagesText leaves it out,
        // as it lists message boxes alone.
        QCOMPARE(calls.at(0).kind, QStringLiteral("save"));
        QCOMPARE(calls.at(0).title, QStringLiteral("保存"));
        QCOMPARE(calls.at(0).filter, QStringLiteral("推荐单位(*.arj)"));
        QCOMPARE(messagesText(scripted.services), QStringLiteral("提示 | 是否覆盖现有文件"));
        QCOMPARE(child<QLineEdit>(wizard, "txtFileDir")->text(), existing);
        QVERIFY(QFileInfo::exists(existing));
    }

    // The file at the package path is replaced only after Yes to "是否覆盖现有文件"
    // for that path: No at Browse (or a typed path) is asked again at Finish,
    // and No there keeps the file and the wizard on its last step.
    void exportReplacesOnlyWhenAgreed_data()
    {
        QTest::addColumn<QString>("browse");  // the answer at Browse; empty: the path is typed
        QTest::addColumn<QString>("finish");  // the answer at Finish; empty: no question expected
        QTest::addColumn<bool>("replaced");
        QTest::newRow("No at Browse, No at Finish") << "No" << "No" << false;
        QTest::newRow("No at Browse, Yes at Finish") << "No" << "Yes" << true;
        QTest::newRow("Yes at Browse") << "Yes" << "" << true;
        QTest::newRow("typed, No at Finish") << "" << "No" << false;
        QTest::newRow("typed, Yes at Finish") << "" << "Yes" << true;
    }

    // The list of expected boxes grows along with the steps and is compared once at the end, so a
    // question that comes twice, or not at all, shows up for any combination of answers.
    void exportReplacesOnlyWhenAgreed()
    {
        QFETCH(QString, browse);
        QFETCH(QString, finish);
        QFETCH(bool, replaced);
        ProgramFolder folder;
        useFolder(folder, 2);
        addPerson(*gConn, "01", 1, "张一", "01", "2024");
        const QString existing = folder.file("old.arj");
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        ui::ScopedScriptedUi scripted;
        auto* wizard = openWizard<frmDataEmport>();
        click(wizard, 3);
        child<QCheckBox>(wizard, "chkType1")->setChecked(true);
        auto* years = child<QComboBox>(wizard, "cboSHBYear");
        years->setCurrentIndex(years->findText("2024"));
        click(wizard, 3);
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 4);
        QStringList expected;
        if (browse.isEmpty()) {
            child<QLineEdit>(wizard, "txtFileDir")->setText(existing);
        } else {
            scripted.services.enqueuePath(existing);
            // An answer is queued just where a question is expected. With "Yes" at Browse nothing
            // more is queued, and the agreement must carry over to Finish.
            scripted.services.enqueue(browse == "Yes" ? ui::Answer::Yes : ui::Answer::No);
            child<QPushButton>(wizard, "cmdBrowse")->click();
            expected << "提示 | 是否覆盖现有文件";
        }
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 5);
        if (!finish.isEmpty()) {
            scripted.services.enqueue(finish == "Yes" ? ui::Answer::Yes : ui::Answer::No);
            expected << "提示 | 是否覆盖现有文件";
        }
        click(wizard, 4);
        // The success box is expected only when the file was replaced; after No the export ends
        // without a word.
        if (replaced)
            expected << "数据导出 | 信息导出成功！";
        QCOMPARE(messagesText(scripted.services), expected.join('\n'));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::ReadOnly));
        if (replaced) {
            QVERIFY(wizard->isClosed());
            // The old content was three letters, so a readable archive directory with members
            // proves that the package took its place.
            QVERIFY(!arj::readArchiveDirectory(existing).empty());
        } else {
            QCOMPARE(f.readAll(), QByteArray("old"));
            QVERIFY(!wizard->isClosed());
            // After No the wizard waits on its last step, so the clerk can go back and choose
            // another path.
            QCOMPARE(wizard->currentStep(), 5);
        }
    }

    // The title is a column here because the empty path is reported under another title than the
    // rest. An empty text in the last row means that the message comes from the archive reader and
    // only its icon is compared.
    void importPathChecks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString caption = QStringLiteral("数据导入向导 - 指定要导入信息所在的路径和文件名");
        QTest::newRow("empty") << " " << "数据导入" << "请选择上报文件所在的路径和文件名！";
        QTest::newRow("no folder part") << "x.arj" << caption << "指定导入的文件名或路径不合法或不存在！";
        QTest::newRow("wildcard") << "<dir>/*.arj" << caption << "请输入合法的文件名!";
        QTest::newRow("no such file") << "<dir>/none.arj" << caption << "请指定一个存在的文件名!";
        QTest::newRow("second dot") << "<dir>/sent.copy.arj" << caption << "请输入合法的文件扩展名！";
        QTest::newRow("not arj") << "<dir>/sent.txt" << caption << "请输入合法的文件扩展名！";
        QTest::newRow("not an archive") << "<dir>/plain.arj" << caption << "";
    }

    // The import wizard counts its steps from zero as well: introduction, package path, persons,
    // units, finish. A refused path has to leave it on step 1.
    void importPathChecks()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(QString, text);
        ProgramFolder folder;
        useFolder(folder, 1);
        // These files really exist, so the rows about extensions fail for the extension and not
        // because the file is missing. The third has a proper name and fails only when it is
        // opened as an archive.
        for (const char* name : {"sent.copy.arj", "sent.txt", "plain.arj"}) {
            QFile f(folder.file(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not an archive");
        }
        ui::ScopedScriptedUi scripted;
        auto* wizard = openWizard<frmDataImport>();
        click(wizard, 3);
        child<QLineEdit>(wizard, "txtFileDir")->setText(QString(path).replace("<dir>", folder.path()));
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 1);
        const ui::LoggedCall* box = scripted.services.lastMessageBox();
        QVERIFY(box);
        QCOMPARE(box->title, title);
        if (!text.isEmpty())
            QCOMPARE(box->text, text);
        else
            QCOMPARE(box->icon, ui::Icon::Critical); // the archive's own refusal
        // A refusal must leave no work folder behind, even for the file that got as far as being
        // opened.
        QVERIFY(!QFileInfo::exists(folder.file("inputTemp")));
    }

    // The variant chooses the damage done to the sender's package and also names the repacked
    // file, so each one must be different. In the messages, <package> is replaced by the real path
    // once it is known.
    void importRefusedPackages_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("version 0b") << "0b" << QStringList{"注意 | 您所选择的上报文件和本程序的版本不对应,请核实版本信息！"};
        QTest::newRow("null version") << "null" << QStringList{"注意 | 您所选择的上报文件和本程序的版本不对应,请核实版本信息！"};
        // One fault, one box: what is wrong with the member, and that the
        // package is refused for it.
        QTest::newRow("no version member")
            << "noversion"
            << QStringList{"数据导入 | 数据包 <package> 中文件 Version.xml 不存在！\n"
                           "您所选择的上报文件和本程序的版本不对应,请核实版本信息！"};
        // A row in TS_DeptInfo marks the sender as a bureau. The receiving edition here is the
        // bureau's own, which takes packages from grassroots installations only.
        QTest::newRow("bureau package") << "bureau"
                                        << QStringList{"注意 | 您所选择的上报文件是局级单位的上报文件，本系统不能接收！"};
        // Without the member the sender cannot be checked: the refusal says so.
        QTest::newRow("no unit member")
            << "nodeptinfo"
            << QStringList{"数据导入 | 数据包 <package> 中文件 TS_DeptInfo.xml 不存在！\n"
                           "无法确认该上报文件是否来自局级单位，本系统不能接收！"};
        QTest::newRow("no person list") << "nopersons" << QStringList{"数据导入 | 数据包 <package> 中文件 PersonLst.xml 不存在！"};
        QTest::newRow("damaged version member")
            << "badversion"
            << QStringList{"数据导入向导 - 指定要导入信息所在的路径和文件名 | 数据包 <package> 中文件 Version.xml "
                           "无法读取，请确认是否为合法的数据文件或该文件已被破坏！\n"
                           "您所选择的上报文件和本程序的版本不对应,请核实版本信息！"};
        // A list naming one record twice (the second time in other letter
        // case), or a row without a key, is refused in the system's words.
        const QString step1 = QStringLiteral("数据导入向导 - 指定要导入信息所在的路径和文件名 | ");
        // The repeated key is quoted as the second row spells it, in lower case. Keys that differ
        // just in letter case name the same record.
        QTest::newRow("person listed twice")
            << "twiceperson"
            << QStringList{step1 + "上报文件“PersonLst.xml”中的编号“" + kKey.toLower() + "01”重复出现,无法导入!"};
        QTest::newRow("unit listed twice")
            << "twiceunit" << QStringList{step1 + "上报文件“DeptLst.xml”中的编号“" + kKey + "51”重复出现,无法导入!"};
        QTest::newRow("person without key")
            << "nokey" << QStringList{step1 + "上报文件“PersonLst.xml”的第2行没有编号,无法导入!"};
    }

    void importRefusedPackages()
    {
        QFETCH(QString, variant);
        QFETCH(QStringList, messages);
        auto sender = makeSender();
        ProgramFolder folder;
        useFolder(folder, 1);
        // Each branch changes one member and leaves the rest as exported, so the refusal can come
        // from that member alone. A member is rewritten, truncated or removed, depending on the
        // variant.
        const QString package = repack(sender->package, sender->folder.path(), variant, [&](const QString& dir) {
            const QString version = QDir(dir).filePath("Version.xml");
            if (variant == "0b" || variant == "null")
                writeMember(dir, "Version.xml", "CREATE TABLE Version (VerCod VARCHAR(10), Ver VARCHAR(10), VerValue VARCHAR(10));"
                                                "INSERT INTO Version VALUES ('1', 'V2.0', " + QString(variant == "0b" ? "'0b'" : "NULL") + ");",
                            "SELECT * FROM Version");
            else if (variant == "noversion")
                QFile::remove(version);
            else if (variant == "badversion") {
                QFile damaged(version);
                damaged.open(QIODevice::WriteOnly);
                // The opening of a tag without its end makes the member present but unreadable,
                // which must be told apart from a missing one.
                damaged.write("<xml");
            }
            else if (variant == "bureau")
                writeMember(dir, "TS_DeptInfo.xml", "CREATE TABLE TS_DeptInfo (DeptID VARCHAR(36), DeptName VARCHAR(20));"
                                                    "INSERT INTO TS_DeptInfo VALUES ('x', '001');",
                            "SELECT * FROM TS_DeptInfo");
            else if (variant == "nodeptinfo")
                QFile::remove(QDir(dir).filePath("TS_DeptInfo.xml"));
            else if (variant == "nopersons")
                QFile::remove(QDir(dir).filePath("PersonLst.xml"));
            else if (variant == "twiceperson" || variant == "nokey")
                writeMember(dir, "PersonLst.xml",
                            "CREATE TABLE L (A0199 INTEGER, A00 VARCHAR(36), A0101 VARCHAR(20), A0106 VARCHAR(10), "
                            "A0114 VARCHAR(100), A0104 VARCHAR(20), A0123 VARCHAR(40));"
                            "INSERT INTO L VALUES (1, '" + kKey + "01', '张一', '1970-01-02', '', '男', ''),"
                            "(2, " + (variant == "nokey" ? QStringLiteral("NULL") : "'" + kKey.toLower() + "01'")
                                + ", '张一', '1970-01-02', '', '男', '');",
                            "SELECT * FROM L ORDER BY A0199");
            else if (variant == "twiceunit")
                writeMember(dir, "DeptLst.xml",
                            "CREATE TABLE L (B0199 INTEGER, A00 VARCHAR(36), B0101 VARCHAR(60), B0105 VARCHAR(60), "
                            "B0106 VARCHAR(6), B0113 INTEGER, B0102 VARCHAR(20));"
                            "INSERT INTO L VALUES (1, '" + kKey + "51', '某研究所', '', '', 1, ''),"
                            "(2, '" + kKey + "51', '某研究所', '', '', 1, '');",
                            "SELECT * FROM L ORDER BY B0199");
        });
        ui::ScopedScriptedUi scripted;
        auto* wizard = openWizard<frmDataImport>();
        click(wizard, 3);
        child<QLineEdit>(wizard, "txtFileDir")->setText(package);
        click(wizard, 3);
        const QString work = folder.file("inputTemp");
        QCOMPARE(messagesText(scripted.services), messages.join('\n').replace("<package>", package));
        // The number of boxes is checked besides their joined text, because one message may itself
        // have two lines: a single box with a line break and two boxes would otherwise look alike.
        QCOMPARE(scripted.services.messageBoxes().size(), messages.size());
        QCOMPARE(wizard->currentStep(), 1);
        QVERIFY(!QFileInfo::exists(work));
    }

    void importEndToEnd_data()
    {
        QTest::addColumn<short>("edition");
        // The column holds short, and Qt Test insists on the exact type, so the plain numbers have
        // to be converted.
        QTest::newRow("bureau") << short(1);
        QTest::newRow("grassroots") << short(2);
    }

    // Both editions import the same package over older local records. Person 01 is overwritten
    // after a question, 02 without one, and 03 is unticked and must not arrive.
    void importEndToEnd()
    {
        QFETCH(short, edition);
        auto sender = makeSender();
        ProgramFolder folder;
        useFolder(folder, edition);
        // Persons present locally: 01 is asked about; 02 has progress rows in
        // the package and is not; the unit is present too.
        addPerson(*gConn, "01", 7, "张一旧", "01", "2020");
        // The local records carry other names, order numbers and years than the package, so a
        // later look at the database tells which side a value came from.
        addPerson(*gConn, "02", 8, "李二旧", "01", "2020");
        addUnit(*gConn, "51", 4, "旧研究所", "2020");
        ui::ScopedScriptedUi scripted;
        auto* wizard = openWizard<frmDataImport>();
        QCOMPARE(wizard->windowTitle(), QStringLiteral("数据导入向导 - 简介"));
        click(wizard, 3);
        child<QLineEdit>(wizard, "txtFileDir")->setText(sender->package);
        click(wizard, 3);
        QCOMPARE(messagesText(scripted.services), QString());
        QCOMPARE(wizard->currentStep(), 2);
        QCOMPARE(child<QLabel>(wizard, "lblDevYear")->text(), QStringLiteral("上报年度：2024"));
        // All three listed persons are ticked on arrival.
        QCOMPARE(child<QLabel>(wizard, "lblSta")->text(), QStringLiteral("3个人被选中"));
        QCOMPARE(child<QTreeWidget>(wizard, "lvPerson")->headerItem()->text(2), QStringLiteral("出生日期"));
        QCOMPARE(row(wizard, "lvPerson", 0)->text(2), QStringLiteral("1970-01-02"));
        // The remembered path: back and Next again keeps the ticks.
        row(wizard, "lvPerson", 2)->setCheckState(0, Qt::Unchecked);
        click(wizard, 2);
        click(wizard, 3);
        // Person 03 is still unticked, so the list was not filled again: the path is the one
        // already unpacked.
        QCOMPARE(checkedRows(wizard, "lvPerson"), (QStringList{"01", "02"}));
        // The overwrite question: No stays.
        scripted.services.enqueue(ui::Answer::No);
        click(wizard, 3);
        // The question names the person as the local database does, "张一旧", not as the package
        // does. Person 02 exists locally as well and is not mentioned.
        QCOMPARE(messagesText(scripted.services), QStringLiteral("选择人员 | 人员 张一旧 在库中已存在,是否覆盖原有人员?"));
        QCOMPARE(wizard->currentStep(), 2);
        scripted.services.clearLog();
        // The answer No was not remembered: the next click asks again and gets Yes.
        scripted.services.enqueue(ui::Answer::Yes);
        click(wizard, 3);
        if (edition == 1) {
            QCOMPARE(wizard->currentStep(), 3);
            // No question is expected here. The queued Yes would let the wizard go on if one came,
            // and the comparison of the log would then show it.
            scripted.services.enqueue(ui::Answer::Yes);
            click(wizard, 3);
            // The unit has progress rows in the package: no question about it.
            QCOMPARE(messagesText(scripted.services), QStringLiteral("选择人员 | 人员 张一旧 在库中已存在,是否覆盖原有人员?"));
        }
        QCOMPARE(wizard->currentStep(), 4);
        scripted.services.clearLog();
        click(wizard, 4);
        QCOMPARE(messagesText(scripted.services), QStringLiteral("数据导入 | 信息导入成功！"));
        QVERIFY(wizard->isClosed());
        QVERIFY(!QFileInfo::exists(folder.file("inputTemp")));
        QCOMPARE(gConn->scalar("SELECT A0101 FROM A01 WHERE A00 = ?", {kKey + "01"}).toString(), QStringLiteral("张一"));
        // The name is taken from the package, but the order number stays the local 7 and does not
        // become the package's 1, so an overwritten person keeps the place in the list.
        QCOMPARE(gConn->scalar("SELECT A0199 FROM A01 WHERE A00 = ?", {kKey + "01"}).toInt(), 7);
        // An unticked person is left out completely, although the rows are in the package.
        QCOMPARE(gConn->scalar("SELECT count(*) FROM A01 WHERE A00 = ?", {kKey + "03"}).toInt(), 0);
        // The unit is merged in both editions (ticked by select-all in the grassroots one).
        QCOMPARE(gConn->scalar("SELECT B0101 FROM B01 WHERE A00 = ?", {kKey + "51"}).toString(), QStringLiteral("某研究所"));
        QFile photo(folder.file(QStringLiteral("ExpertPhotos/") + kKey + "01.jpg"));
        // The photo travels with the person; its bytes are those that makeSender wrote.
        QVERIFY(photo.open(QIODevice::ReadOnly));
        QCOMPARE(photo.readAll(), QByteArray("photo of 01"));
    }

    void importDuplicatesAndNothingTicked()
    {
        auto sender = makeSender();
        // Two listed persons identical to the first one.
        const QString package = repack(sender->package, sender->folder.path(), "dups", [&](const QString& dir) {
            // The new list has two rows with different keys, 01 and 02, but the same name, birth
            // date and sex. Select-all may therefore tick just the first.
            writeMember(dir, "PersonLst.xml",
                        "CREATE TABLE L (A0199 INTEGER, A00 VARCHAR(36), A0101 VARCHAR(20), A0106 VARCHAR(10), "
                        "A0114 VARCHAR(100), A0104 VARCHAR(20), A0123 VARCHAR(40));"
                        "INSERT INTO L VALUES (1, '" + kKey + "01', '张一', '1970-01-02', '', '男', ''),"
                        "(2, '" + kKey + "02', '张一', '1970-01-02', '', '男', '');",
                        "SELECT * FROM L ORDER BY A0199");
        });
        ProgramFolder folder;
        useFolder(folder, 1);
        ui::ScopedScriptedUi scripted;
        auto* wizard = openWizard<frmDataImport>();
        click(wizard, 3);
        child<QLineEdit>(wizard, "txtFileDir")->setText(package);
        click(wizard, 3);
        QCOMPARE(checkedRows(wizard, "lvPerson"), QStringList{"01"});
        QCOMPARE(child<QLabel>(wizard, "lblSta")->text(), QStringLiteral("1个人被选中"));
        row(wizard, "lvPerson", 1)->setCheckState(0, Qt::Checked);
        // The rule is the same as in the export wizard, and so is the wording up to the last
        // sentence, which speaks of importing.
        QCOMPARE(scripted.services.lastMessageBox()->text,
                 QStringLiteral("当前人员与编号为 ") + kKey
                     + QStringLiteral("01 的人同名同性同出生日期，并且该人员已经被选中！\n\r所以当前人员不能被导入！"));
        QCOMPARE(checkedRows(wizard, "lvPerson"), QStringList{"01"});
        // Nothing ticked: the failure message, the work folder removed, the window closed.
        row(wizard, "lvPerson", 0)->setCheckState(0, Qt::Unchecked);
        // An empty choice of persons does not stop Next, since units alone could still be
        // imported.
        click(wizard, 3);
        child<QCheckBox>(wizard, "chkAllDept")->setChecked(false);
        // As in exportListRules, setChecked does not emit clicked, so the signal is raised by hand
        // to untick the unit that came with the package.
        child<QCheckBox>(wizard, "chkAllDept")->clicked(false);
        click(wizard, 3);
        scripted.services.clearLog();
        click(wizard, 4);
        QCOMPARE(messagesText(scripted.services), QStringLiteral("数据导入 | 信息导入失败，您没有选择需要导入的数据！"));
        QVERIFY(wizard->isClosed());
        QVERIFY(!QFileInfo::exists(folder.file("inputTemp")));
        QCOMPARE(gConn->scalar("SELECT count(*) FROM A01").toInt(), 0);
    }

    // The wizard remembers the path it unpacked last. The case makes that visible through the work
    // folder: it is deleted by hand, and whether it is there after the next Next tells if the
    // package was unpacked again.
    void importUnpacksAgainAfterActivationOrRefusal()
    {
        auto sender = makeSender();
        const QString refused = repack(sender->package, sender->folder.path(), "old", [](const QString& dir) {
            QFile::remove(QDir(dir).filePath("Version.xml"));
        });
        ProgramFolder folder;
        useFolder(folder, 1);
        ui::ScopedScriptedUi scripted;
        auto* wizard = openWizard<frmDataImport>();
        click(wizard, 3);
        auto* path = child<QLineEdit>(wizard, "txtFileDir");
        path->setText(sender->package);
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 2);
        const QString work = folder.file("inputTemp");
        // The remembered path skips the unpacking...
        QVERIFY(ex::removeWorkFolder(work));
        click(wizard, 2);
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 2);
        // Step 2 was reached with no folder on disk, so the lists come from what was loaded
        // before.
        QVERIFY(!QFileInfo::exists(work));
        // ...until the window is activated again.
        click(wizard, 2);
        // Called directly in place of a real change of the active window, after which the file may
        // have been replaced, so the remembered path no longer counts.
        wizard->activated();
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 2);
        QVERIFY(QFileInfo::exists(QDir(work).filePath("A01.xml")));
        // A refused package in between: the first one is unpacked anew.
        click(wizard, 2);
        // The package without Version.xml is refused and its work folder removed. The path typed
        // afterwards equals the one accepted earlier, but the files behind it are gone, so it has
        // to be treated as new.
        path->setText(refused);
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 1);
        QVERIFY(!QFileInfo::exists(work));
        path->setText(sender->package);
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 2);
        QVERIFY(QFileInfo::exists(QDir(work).filePath("A01.xml")));
    }

    // A package refused at Finish (a member missing, a photo that cannot be
    // written, the database refusing a row): nothing merged, the work folder
    // gone, and the clerk back at the package path, which Next unpacks anew.
    void importRefusedAtFinish_data()
    {
        // The three variants fail at different stages of Finish: while the members are looked up,
        // while the photo is written, and while rows go into the database. <photo> is replaced by
        // the real target path later.
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("message");
        QTest::newRow("member missing") << "nocollective"
                                        << "人员信息导入 | 系统需要的人员信息文件“C02.xml”不存在,无法导入!";
        QTest::newRow("photo folder full") << "photosfull" << "人员照片导入 | 无法写入照片文件“<photo>”：磁盘已满。";
        // The text after the colon is the one raised by the trigger below, passed on as the
        // database reported it.
        QTest::newRow("database refuses a row") << "trigger" << "数据导入向导 - 完成！ | 执行 SQL 语句失败：不收";
    }

    // The edition is 2, so two clicks lead from the path page over the persons to the last step,
    // 4. The database is empty, and no overwrite question comes in between.
    void importRefusedAtFinish()
    {
        QFETCH(QString, variant);
        QFETCH(QString, message);
        auto sender = makeSender();
        QString package = sender->package;
        if (variant == "nocollective")
            package = repack(sender->package, sender->folder.path(), variant,
                             [](const QString& dir) { QFile::remove(QDir(dir).filePath("C02.xml")); });
        ProgramFolder folder;
        useFolder(folder, 2);
        // The trigger makes every insert into A01 fail, as a constraint would, without any change
        // to the package.
        if (variant == "trigger")
            gConn->Execute("CREATE TRIGGER refuse BEFORE INSERT ON A01 BEGIN SELECT RAISE(ABORT, '不收'); END");
        ui::ScopedScriptedUi scripted;
        auto* wizard = openWizard<frmDataImport>();
        click(wizard, 3);
        child<QLineEdit>(wizard, "txtFileDir")->setText(package);
        click(wizard, 3);
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 4);
        scripted.services.clearLog();
        {
            // The failure is in force only while this block lasts. It must not touch the unpacking
            // done before, nor the second one below, which has to succeed.
            std::unique_ptr<platform::InjectedWriteFailure> full;
            if (variant == "photosfull")
                full = std::make_unique<platform::InjectedWriteFailure>(ENOSPC);
            click(wizard, 4);
        }
        QCOMPARE(messagesText(scripted.services),
                 QString(message).replace("<photo>", QDir(gPhotoPath).filePath(kKey + "01.jpg")));
        QVERIFY(!wizard->isClosed());
        // The wizard returns to the path page by itself, with Finish disabled, so the clerk cannot
        // repeat it with the work folder gone.
        QCOMPARE(wizard->currentStep(), 1);
        QVERIFY(!child<QPushButton>(wizard, QStringLiteral("cmdNav4"))->isEnabled());
        QVERIFY(!QFileInfo::exists(folder.file("inputTemp")));
        // A row already inserted when the failure came must have been rolled back.
        QCOMPARE(gConn->scalar("SELECT count(*) FROM A01").toInt(), 0);
        // Hidden files are listed too, so a half-written or temporary photo would be noticed.
        QCOMPARE(QDir(gPhotoPath).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The same path again: unpacked anew, the lists back.
        scripted.services.clearLog();
        // Next succeeds even for the package that lacks C02.xml: this member is looked for at
        // Finish, not when the package is opened.
        click(wizard, 3);
        QCOMPARE(wizard->currentStep(), 2);
        QVERIFY(QFileInfo::exists(folder.file("inputTemp/A01.xml")));
        QCOMPARE(messagesText(scripted.services), QString());
    }

    // Saves pictures to look at and compares nothing. Without CORV_SCREENSHOTS the case is
    // skipped, so an ordinary run writes no files.
    void screenshots()
    {
        ProgramFolder folder;
        useFolder(folder, 1);
        addPerson(*gConn, "01", 1, "张一", "01", "2024");
        ui::ScopedScriptedUi scripted;
        auto* wizard = openWizard<frmDataEmport>();
        const QString out = qEnvironmentVariable("CORV_SCREENSHOTS");
        if (out.isEmpty())
            QSKIP("set CORV_SCREENSHOTS to a folder to save the wizard's steps");
        // The bureau edition passes over no page, so the loop's number equals the wizard's step,
        // and export0 to export5 show the pages in order. Each picture is taken before the page is
        // filled in.
        for (int step = 0; step <= 5; ++step) {
            wizard->grab().save(QDir(out).filePath(QStringLiteral("export%1.png").arg(step)));
            if (step == 1) {
                child<QCheckBox>(wizard, "chkType1")->setChecked(true);
                auto* years = child<QComboBox>(wizard, "cboSHBYear");
                years->setCurrentIndex(years->findText("2024"));
                // Without a unit of its own the bureau edition would refuse Next here, and the
                // later pictures would all show this page.
                gConn->Execute("INSERT INTO TS_DeptInfo (DeptID, DeptName) VALUES ('x', '001')");
            }
            // A path in the case's own folder replaces the proposed one, so that leaving the page
            // does not depend on the machine's folders.
            if (step == 4)
                child<QLineEdit>(wizard, "txtFileDir")->setText(folder.file("x.arj"));
            if (step < 5)
                child<QPushButton>(wizard, QStringLiteral("cmdNav3"))->click();
        }
        auto* import = openWizard<frmDataImport>();
        // Two pages are enough here, as the further ones need a package. The click after the
        // second picture meets an empty path and just logs the refusal.
        for (int step = 0; step <= 1; ++step) {
            import->grab().save(QDir(out).filePath(QStringLiteral("import%1.png").arg(step)));
            child<QPushButton>(import, QStringLiteral("cmdNav3"))->click();
        }
    }
};

// The wizards are created in this process, so it needs the full widget application, unlike the
// test that drives separate programs.
QTEST_MAIN(TestExchangeWizards)
#include "tst_exchange_wizards.moc"
