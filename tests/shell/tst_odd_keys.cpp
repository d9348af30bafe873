// Every operation that acts on the records chosen in a list, run with a
// record whose key is odd (of another shape, with blanks at an end, quotes
// and commas, a path, another letter case in its other sets, non-ASCII),
// missing (NULL or empty, as a damaged or hand-edited file may hold) or
// repeated (held by a second record too, in another letter case or the
// same), between two ordinary records: the odd record is acted on as
// stored, a record without a key is left out and named in the system's
// words (or, where its row alone is concerned, deleted or ordered by that
// row), a record whose key is repeated is refused and named as such (or
// deleted by its row, its twin untouched), and the others never suffer for
// it.
#include "ShellFixture.h"
#include "../platform/PlatformTestMain.h"

#include "core/Keys.h"
#include "core/exchange/ExchangePackage.h"
#include "core/review/EligibilityReview.h"
#include "core/review/Reminders.h"
#include "db/Recordset.h"
#include "base/Environment.h"
#include "exchange/frmDataEmport.h"
#include "exchange/frmDataImport.h"
#include "exchange/frmDataSend.h"
#include "ooxml/WordDocument.h"
#include "output/frmDevApplyOut.h"
#include "output/frmListApplyOut.h"
#include "output/frmPersonApplyOut.h"
#include "output/frmPlanApplyOut.h"
#include "records/frmPSTypeSet.h"
#include "records/frmPersonOrder.h"
#include "records/frmPersonWh.h"
#include "review/frmPersonTongji.h"
#include "winkit/FillFlxFromArray.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>

using namespace quenby;
using shelltest::ProgramFolder;

namespace {

const QString kFirst = QStringLiteral("0DD00001-0000-4000-8000-000000000001");
const QString kLast = QStringLiteral("0DD00001-0000-4000-8000-000000000003");
const QString kOddGuid = QStringLiteral("0DD00001-0000-4000-8000-0000000000AB");
const QString kOddName = QStringLiteral("奇人");
const QString kTwinName = QStringLiteral("同号");

// The records in display order: 甲, the odd one, 乙 and, where the odd key
// is repeated, its twin 同号. `key` is the odd one's key in its basic set
// (A01, or B01 for units) and its photo's name, `others` in its project row
// and its A02 (B02) row (another letter case, where the row asks for it);
// `twin` and `twinOthers` the same for the twin. Each project row asks for
// an amount of ten times the record's place.
void addRecords(db::Connection& conn, const QString& folder, corv::ListKind kind, const QVariant& key,
                const QVariant& others, const QVariant& twin = {}, const QVariant& twinOthers = {})
{
    struct Record {
        QVariant key, others;
        QString name;
        int order;
    };
    QList<Record> records{{kFirst, kFirst, QStringLiteral("甲"), 1},
                          {key, others, kOddName, 2},
                          {kLast, kLast, QStringLiteral("乙"), 3}};
    if (twin.isValid())
        records.append({twin, twinOthers, kTwinName, 4});
    const bool units = kind == corv::ListKind::Units;
    for (const Record& r : std::as_const(records)) {
        if (units)
            conn.Execute(QStringLiteral("INSERT INTO B01 (A00, B0101, B0124, B0199) VALUES (?, ?, '2024', ?)"),
                         {r.key, r.name, r.order});
        else
            conn.Execute(QStringLiteral("INSERT INTO A01 (A00, A0101, A0103, A0104, A0106, A0136, A0137, A0199) "
                                        "VALUES (?, ?, ?, '1', '1970-01-02', '01', '2024', ?)"),
                         {r.key, r.name, QStringLiteral("11010119700102%1").arg(r.order, 4, 10, QLatin1Char('0')), r.order});
        conn.Execute(QStringLiteral("INSERT INTO P01 (A00, P0109, P0123, P0125, P0108, P0110, P0102) "
                                    "VALUES (?, ?, '01', '2024', '2024', '1', ?)"),
                     {r.others, r.name + QStringLiteral("的项目"), r.order * 10});
        conn.Execute(units ? QStringLiteral("INSERT INTO B02 (A00) VALUES (?)") : QStringLiteral("INSERT INTO A02 (A00) VALUES (?)"),
                     {r.others});
        if (!units && corv::IsGuidKey(r.key.toString())) {
            QFile photo(QDir(folder).filePath(QStringLiteral("ExpertPhotos/") + r.key.toString() + QStringLiteral(".jpg")));
            if (photo.open(QIODevice::WriteOnly))
                photo.write("jpeg");
        }
    }
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

int listRow(frmPersonWh* list, const QString& name)
{
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        if (list->model()->name(row) == name)
            return row;
    }
    return -1;
}

QTreeWidgetItem* treeRow(QTreeWidget* list, const QString& name, int column)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(column) == name)
            return list->topLevelItem(i);
    }
    return nullptr;
}

// Ticks exactly the rows of the names.
void tickOnly(QTreeWidget* list, const QStringList& names, int column)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        item->setCheckState(0, names.contains(item->text(column)) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList messages(const ui::ScriptedUiServices& services)
{
    QStringList lines;
    for (const ui::LoggedCall& call : services.messageBoxes())
        lines << call.title + QStringLiteral(" | ") + call.text;
    return lines;
}

// Each test's pollers stop when the test ends.
int g_testRun = 0;

// Closes the library's data-entry window once it shows, noting the name it
// shows in the basic set.
void whenEntryWindow(std::shared_ptr<QString> shownName, int triesLeft = 300, int run = g_testRun)
{
    QTimer::singleShot(triesLeft == 300 ? 0 : 5, [shownName, triesLeft, run] {
        if (run != g_testRun)
            return;
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible() && dialog->objectName() == QLatin1String("frmPersonWh")) {
            if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("A01_A0101_v")))
                *shownName = field->text();
            else
                *shownName = QStringLiteral("(opened)");
            dialog->close();
        } else if (triesLeft > 0) {
            whenEntryWindow(shownName, triesLeft - 1, run);
        }
    });
}

QString notice(const QString& title, const QString& action, corv::ListKind kind = corv::ListKind::Persons)
{
    return title + QStringLiteral(" | ") + corv::KeylessNotice(kind, {kOddName}, action);
}

// The words that refuse the odd record and its twin, which share a key.
QString repeatedNotice(const QString& title, const QString& action, const QStringList& names = {kOddName, kTwinName},
                       corv::ListKind kind = corv::ListKind::Persons)
{
    return title + QStringLiteral(" | ") + corv::RepeatedKeyNotice(kind, names, action);
}

// The documents of an output run, by the names they were made for.
QStringList documentNames()
{
    QStringList names;
    for (const QString& file : QDir(platform::documentsFolder()).entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name)) {
        for (const QString& name : {QStringLiteral("甲"), kOddName, QStringLiteral("乙"), kTwinName}) {
            if (file.contains(QLatin1Char('_') + name + QLatin1Char('_')))
                names << name;
        }
    }
    names.sort();
    return names;
}

} // namespace

class TestOddKeys : public QObject {
    Q_OBJECT

    db::Connection& db() { return *gConn; }
    qlonglong count(const QString& sql, const QVariantList& params = {})
    {
        return db().scalar(sql, params).toLongLong();
    }
    QString orderOfNames()
    {
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT A0101 FROM A01 ORDER BY A0199"), db());
        QStringList names;
        for (; !rs.Eof(); rs.MoveNext())
            names << rs.value(0).toString();
        return names.join(QLatin1Char(','));
    }

private slots:
    void cleanup()
    {
        ++g_testRun;
        shelltest::dropAllWindows();
    }

    void operationsOnOddKeys_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QVariant>("key");        // in A01
        QTest::addColumn<QVariant>("others");     // in its other sets
        QTest::addColumn<QVariant>("twin");       // a second record's key that equals it, or none
        QTest::addColumn<QVariant>("twinOthers"); // in the twin's other sets
        struct Odd {
            const char* name;
            QVariant key, others, twin, twinOthers;
        };
        const Odd odds[] = {
            {"abc", QStringLiteral("abc"), QStringLiteral("abc"), {}, {}},
            {"trailing blank", kOddGuid + QStringLiteral(" "), kOddGuid + QStringLiteral(" "), {}, {}},
            {"leading blank", QStringLiteral(" ") + kOddGuid, QStringLiteral(" ") + kOddGuid, {}, {}},
            {"apostrophe and comma", QStringLiteral("O'Neil,1"), QStringLiteral("O'Neil,1"), {}, {}},
            {"braces", QStringLiteral("{") + kOddGuid + QStringLiteral("}"), QStringLiteral("{") + kOddGuid + QStringLiteral("}"), {}, {}},
            {"path", QStringLiteral("../x"), QStringLiteral("../x"), {}, {}},
            {"other letter case", kOddGuid.toLower(), kOddGuid, {}, {}},
            {"non-ASCII", QStringLiteral("编号Ä-1"), QStringLiteral("编号Ä-1"), {}, {}},
            {"NULL", QVariant(), QVariant(), {}, {}},
            {"empty", QString(QLatin1String("")), QString(QLatin1String("")), {}, {}},
            // Two records whose keys differ only in letter case, each with its own rows.
            {"keys differing in case", kOddGuid.toLower(), kOddGuid.toLower(), kOddGuid, kOddGuid},
            {"key repeated exactly", kOddGuid, kOddGuid, kOddGuid, kOddGuid},
        };
        const char* const operations[] = {"select",          "open",         "delete",      "funding state",
                                          "order",           "output",       "plan output", "progress output",
                                          "unit output",     "yearly list",  "export",      "import",
                                          "one-person copy", "review run",   "reminder list", "statistics"};
        for (const char* operation : operations) {
            for (const Odd& odd : odds)
                QTest::addRow("%s, %s", operation, odd.name)
                    << QString::fromLatin1(operation) << odd.key << odd.others << odd.twin << odd.twinOthers;
        }
    }

    void operationsOnOddKeys()
    {
        QFETCH(QString, operation);
        QFETCH(QVariant, key);
        QFETCH(QVariant, others);
        QFETCH(QVariant, twin);
        QFETCH(QVariant, twinOthers);
        ProgramFolder folder;
        gConn = shelltest::openDatabase(folder);
        gEditionType = 2;
        gPhotoPath = folder.file(QStringLiteral("ExpertPhotos"));
        const corv::ListKind kind = operation == QLatin1String("unit output") ? corv::ListKind::Units : corv::ListKind::Persons;
        addRecords(db(), folder.path(), kind, key, others, twin, twinOthers);
        ui::ScopedScriptedUi scripted;
        const bool keyless = corv::IsKeyless(key);
        const bool repeated = twin.isValid();
        const QString stored = key.toString();
        const QString otherKey = others.toString();
        const auto photo = [&folder](const QString& k) {
            return QFile::exists(folder.file(QStringLiteral("ExpertPhotos/") + k + QStringLiteral(".jpg")));
        };
        // The odd record and, with it, its twin.
        const QStringList oddNames = repeated ? QStringList{kOddName, kTwinName} : QStringList{kOddName};
        const QString twinSuffix = repeated ? QLatin1Char(',') + kTwinName : QString();

        if (operation == QLatin1String("select")) {
            frmPersonWh* list = shelltest::startWithList(folder);
            QVERIFY(list);
            // Each record one row, whatever its key.
            QCOMPARE(list->model()->rowCount(), repeated ? 4 : 3);
            const int row = listRow(list, kOddName);
            QVERIFY(row >= 0);
            emit list->lstvPerson->clicked(list->model()->index(row, 1));
            QCOMPARE(list->currentKeyless(), keyless);
            QCOMPARE(list->currentKey(), keyless ? QString() : stored);
            QVERIFY(messages(scripted.services).isEmpty());
        } else if (operation == QLatin1String("open")) {
            QVERIFY(QFile::copy(QStringLiteral(CORV_PIMSEY_DIR "/libVelmora.so"), folder.file(QStringLiteral("libVelmora.so"))));
            frmPersonWh* list = shelltest::startWithList(folder);
            QVERIFY(list);
            const int row = listRow(list, kOddName);
            auto shown = std::make_shared<QString>();
            whenEntryWindow(shown);
            emit list->lstvPerson->doubleClicked(list->model()->index(row, 1));
            QTest::qWait(20);
            if (keyless || repeated) {
                QVERIFY(shown->isEmpty());
                QCOMPARE(messages(scripted.services),
                         QStringList{keyless ? notice(QStringLiteral("信息维护"), QStringLiteral("维护"))
                                             : repeatedNotice(QStringLiteral("信息维护"), QStringLiteral("维护"), {kOddName})});
                // The toolbar's modify refuses it the same way.
                scripted.services.clearLog();
                list->findChild<QAction*>(QStringLiteral("ModEdit"))->trigger();
                QTest::qWait(20);
                QVERIFY(shown->isEmpty());
                QCOMPARE(messages(scripted.services).size(), 1);
            } else {
                QCOMPARE(*shown, kOddName);
                QVERIFY(messages(scripted.services).isEmpty());
                QCOMPARE(list->currentKey(), stored);
            }
        } else if (operation == QLatin1String("delete")) {
            frmPersonWh* list = shelltest::startWithList(folder);
            QVERIFY(list);
            list->model()->setTicked(listRow(list, QStringLiteral("甲")), true);
            list->model()->setTicked(listRow(list, kOddName), true);
            scripted.services.enqueue(ui::Answer::Yes);
            list->findChild<QAction*>(QStringLiteral("Delete"))->trigger();
            QCOMPARE(messages(scripted.services), QStringList{QStringLiteral("删除人员 | 删除您所选择的人员吗？")});
            // The ticked rows go, each by its row: the twin stays.
            QCOMPARE(orderOfNames(), QStringLiteral("乙") + twinSuffix);
            QCOMPARE(list->model()->rowCount(), repeated ? 2 : 1);
            QVERIFY(!photo(kFirst));
            QVERIFY(photo(kLast));
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM P01 WHERE A00 = ?"), {kFirst}), 0);
            if (repeated) {
                // The rows of the shared key stay with the twin, who holds it
                // still: none of them can be told to be the deleted one's.
                QVERIFY(photo(twin.toString()));
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM P01 WHERE A00 = ?"), {twinOthers}), 2);
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM A02")), 3);
            } else {
                // Its rows in every set go with it, whatever the letter case
                // there, also those of a record without a key.
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM P01")), 1);
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM A02")), 1);
                QVERIFY(!photo(stored) || !corv::IsGuidKey(stored));
            }
        } else if (operation == QLatin1String("funding state")) {
            auto* window = new frmPSTypeSet;
            window->setUp();
            window->show();
            QCOMPARE(window->lvPerson->topLevelItemCount(), repeated ? 4 : 3);
            tickOnly(window->lvPerson, {QStringLiteral("甲"), kOddName}, 1);
            window->optType03->setChecked(true);
            scripted.services.enqueue(ui::Answer::Yes);
            window->cmdOK->click();
            QStringList expected;
            if (keyless)
                expected << notice(QStringLiteral("资助状态管理"), QStringLiteral("修改其资助状态"));
            if (repeated)
                expected << repeatedNotice(QStringLiteral("资助状态管理"), QStringLiteral("修改其资助状态"), {kOddName});
            expected << QStringLiteral("注意 | 确定您当前的操作吗？") << QStringLiteral("注意 | 资助状态修改成功！");
            QCOMPARE(messages(scripted.services), expected);
            QCOMPARE(db().scalar(QStringLiteral("SELECT P0123 FROM P01 WHERE A00 = ?"), {kFirst}).toString(),
                     QStringLiteral("03"));
            QCOMPARE(db().scalar(QStringLiteral("SELECT P0123 FROM P01 WHERE A00 = ?"), {kLast}).toString(),
                     QStringLiteral("01"));
            if (repeated)
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM P01 WHERE A00 = ? AND P0123 = '01'"), {twinOthers}), 2);
            else if (!keyless)
                QCOMPARE(db().scalar(QStringLiteral("SELECT P0123 FROM P01 WHERE A00 = ?"), {otherKey}).toString(),
                         QStringLiteral("03"));
        } else if (operation == QLatin1String("order")) {
            auto* window = new frmPersonOrder;
            window->setUp();
            window->show();
            window->activated();
            QCOMPARE(flxText(window->FlexGrdPerson, 2, 1), kOddName);
            setFlxCurrentRow(window->FlexGrdPerson, 2);
            window->FlexGrdPerson_Click();
            window->cmdUp_Click();
            window->cmdSave_Click();
            QCOMPARE(messages(scripted.services), QStringList{QStringLiteral("人员排序 | 保存成功！")});
            // Stored as shown, each row by its row: the twin keeps its place.
            QCOMPARE(orderOfNames(), QStringLiteral("奇人,甲,乙") + twinSuffix);
            QCOMPARE(count(QStringLiteral("SELECT A0199 FROM A01 WHERE A0101 = ?"), {kOddName}), 1);
        } else if (operation.endsWith(QLatin1String(" output")) || operation == QLatin1String("output")) {
            copyFolder(QStringLiteral(CORV_OSTREL_DIR "/WordMod"), folder.file(QStringLiteral("WordMod")));
            QDir(platform::documentsFolder()).removeRecursively();
            QDir().mkpath(platform::documentsFolder());
            scripted.services.setPrinters({QStringLiteral("打印机")});
            // Plan and progress forms list funded records; progress those
            // with a survey of the year.
            if (operation == QLatin1String("plan output") || operation == QLatin1String("progress output"))
                db().Execute(QStringLiteral("UPDATE P01 SET P0123 = '02'"));
            const QString year = QString::number(QDate::currentDate().year());
            if (operation == QLatin1String("progress output"))
                db().Execute(QStringLiteral("INSERT INTO E06 (A00, E0699, SHBYear) SELECT A00, 1, ? FROM P01"), {year});
            SelectionWindow* window = nullptr;
            QString title = QStringLiteral("申报表输出");
            if (operation == QLatin1String("plan output")) {
                window = new frmPlanApplyOut;
                title = QStringLiteral("计划表输出");
            } else if (operation == QLatin1String("progress output")) {
                window = new frmDevApplyOut;
                title = QStringLiteral("进展表输出");
            } else {
                auto* apply = new frmPersonApplyOut;
                apply->strApplyType = QStringLiteral("ShB");
                window = apply;
            }
            window->setUp();
            window->show();
            if (kind == corv::ListKind::Units)
                window->optJt->setChecked(true);
            // Listed where a project row of the record's key can be found:
            // a NULL key finds none, and the funded lists ask for one.
            const bool listed = !key.isNull() || operation == QLatin1String("output") || kind == corv::ListKind::Units;
            QCOMPARE(window->lvPerson->topLevelItemCount(), 2 + (listed ? 1 : 0) + (repeated ? 1 : 0));
            window->cmdPrint->click();
            const QStringList shown = messages(scripted.services);
            QVERIFY2(!shown.join('\n').contains(QStringLiteral("出错")), qPrintable(shown.join('\n')));
            // One document for each record that is its key's alone, none for the others.
            QStringList made{QStringLiteral("甲"), QStringLiteral("乙")};
            if (!keyless && !repeated)
                made << kOddName;
            made.sort();
            QCOMPARE(documentNames(), made);
            QCOMPARE(shown.contains(notice(title, QStringLiteral("输出"), kind)), listed && keyless);
            QCOMPARE(shown.contains(repeatedNotice(title, QStringLiteral("输出"), oddNames, kind)), repeated);
        } else if (operation == QLatin1String("yearly list")) {
            copyFolder(QStringLiteral(CORV_OSTREL_DIR "/WordMod"), folder.file(QStringLiteral("WordMod")));
            QDir(platform::documentsFolder()).removeRecursively();
            QDir().mkpath(platform::documentsFolder());
            gEditionType = 1;
            // The list names the own bureau-level unit.
            db().Execute(QStringLiteral("INSERT INTO TS_DeptInfo (DeptID, DeptName) SELECT ?, min(DmCod) FROM RZQ93"),
                         {QStringLiteral("0DD00001-0000-4000-8000-0000000000EE")});
            auto* window = new frmListApplyOut;
            window->setUp();
            window->show();
            window->txtSHBYear->setText(QStringLiteral("2024"));
            window->cmdSHBApplyOut->click();
            // The list written, beside the working copy of its template.
            const QStringList documents =
                QDir(platform::documentsFolder()).entryList({QStringLiteral("*_2024_*.docx")}, QDir::Files, QDir::Name);
            QCOMPARE(documents.size(), 1);
            const QString text = ooxml::WordDocument::load(QDir(platform::documentsFolder()).filePath(documents.first())).text();
            // Listed: the records whose key finds their project row, and is theirs alone.
            const bool listed = !key.isNull() && !repeated;
            QVERIFY(text.contains(QStringLiteral("甲的项目")));
            QVERIFY(text.contains(QStringLiteral("乙的项目")));
            QCOMPARE(text.contains(kOddName), listed);
            QVERIFY(!text.contains(kTwinName));
            QStringList expected;
            if (repeated)
                expected << repeatedNotice(QStringLiteral("一览表输出"), QStringLiteral("输出"));
            QCOMPARE(messages(scripted.services), expected);
        } else if (operation == QLatin1String("export")) {
            auto* wizard = new frmDataEmport;
            wizard->setUp();
            wizard->show();
            const auto next = [wizard](int nav) { wizard->findChild<QPushButton*>(QStringLiteral("cmdNav%1").arg(nav))->click(); };
            next(3);
            wizard->findChild<QCheckBox*>(QStringLiteral("chkType1"))->setChecked(true);
            auto* years = wizard->findChild<QComboBox*>(QStringLiteral("cboSHBYear"));
            years->setCurrentIndex(years->findText(QStringLiteral("2024")));
            next(3);
            auto* persons = wizard->findChild<QTreeWidget*>(QStringLiteral("lvPerson"));
            // A NULL key joins no project row: such a person is not eligible.
            const bool listed = !key.isNull();
            QCOMPARE(treeRow(persons, kOddName, 0) != nullptr, listed);
            next(3);
            const QString package = folder.file(QStringLiteral("out.arj"));
            wizard->findChild<QLineEdit*>(QStringLiteral("txtFileDir"))->setText(package);
            next(3);
            next(4);
            const bool carried = corv::IsGuidKey(stored) && !repeated;
            QStringList expected;
            if (listed && keyless)
                expected << notice(QStringLiteral("选择人员"), QStringLiteral("上报"));
            else if (repeated)
                expected << repeatedNotice(QStringLiteral("选择人员"), QStringLiteral("上报"));
            else if (listed && !carried)
                expected << QStringLiteral("选择人员 | 人员 奇人 的编号不是本系统生成的编号，接收单位无法接收，不能上报。");
            expected << QStringLiteral("数据导出 | 信息导出成功！");
            QCOMPARE(messages(scripted.services), expected);
            QTemporaryDir unpacked;
            corv::exchange::UnzipToFolder(package, unpacked.path());
            const auto keysOf = [&unpacked](const QString& member) {
                db::Recordset rows;
                rows.Open(QDir(unpacked.path()).filePath(member), db::CommandType::File);
                QStringList keys;
                for (; !rows.Eof(); rows.MoveNext())
                    keys << rows.value(QStringLiteral("A00")).toString();
                return keys;
            };
            const QStringList exported = carried ? QStringList{kFirst, stored, kLast} : QStringList{kFirst, kLast};
            QCOMPARE(keysOf(QStringLiteral("PersonLst.xml")), exported);
            // Every member carries each key as the list does, letter case
            // included: the receiver takes a package only so.
            for (const QString& member : {QStringLiteral("A01.xml"), QStringLiteral("P01.xml"), QStringLiteral("A02.xml")}) {
                QStringList keys = keysOf(member);
                keys.sort();
                QStringList sorted = exported;
                sorted.sort();
                QCOMPARE(keys, sorted);
            }
            QCOMPARE(QFile::exists(QDir(unpacked.path()).filePath(stored + QStringLiteral(".jpg"))), carried);
        } else if (operation == QLatin1String("import")) {
            // A package from elsewhere: a person whose key equals the odd
            // one's GUID (a repeated key here when the twin holds it too),
            // and a new one.
            const QString newcomer = QStringLiteral("0DD00001-0000-4000-8000-0000000000CD");
            ProgramFolder sender;
            {
                auto conn = shelltest::openDatabase(sender);
                for (const auto& [k, name] : {std::pair{kOddGuid, QStringLiteral("来人")}, std::pair{newcomer, QStringLiteral("新人")}}) {
                    conn->Execute(QStringLiteral("INSERT INTO A01 (A00, A0101, A0104, A0106, A0137, A0199) "
                                                 "VALUES (?, ?, '1', '1970-01-02', '2024', 1)"),
                                  {k, name});
                    conn->Execute(QStringLiteral("INSERT INTO P01 (A00, P0109, P0123, P0125) VALUES (?, '外来项目', '01', '2024')"), {k});
                }
                corv::exchange::ExportRequest request;
                request.packagePath = sender.file(QStringLiteral("sent.arj"));
                request.persons = {kOddGuid, newcomer};
                request.kinds = {true, true, true, true};
                request.year = QStringLiteral("2024");
                request.programFolder = sender.path();
                request.photoFolder = sender.file(QStringLiteral("ExpertPhotos"));
                QVERIFY(corv::exchange::ExportPersonData(*conn, request).ok);
            }
            quenby::setProgramFolder(folder.path());
            auto* wizard = new frmDataImport;
            wizard->setUp();
            wizard->show();
            const auto next = [wizard](int nav) { wizard->findChild<QPushButton*>(QStringLiteral("cmdNav%1").arg(nav))->click(); };
            next(3);
            wizard->findChild<QLineEdit*>(QStringLiteral("txtFileDir"))->setText(sender.file(QStringLiteral("sent.arj")));
            next(3);
            const bool present = !keyless && corv::SameKey(stored, kOddGuid);
            if (present)
                scripted.services.enqueue(ui::Answer::Yes);
            next(3);
            next(4);
            QStringList expected;
            if (present)
                expected << QStringLiteral("选择人员 | 人员 ") + oddNames.join(QLatin1Char(','))
                        + QStringLiteral(" 在库中已存在,是否覆盖原有人员?");
            if (repeated)
                expected << repeatedNotice(QStringLiteral("数据导入"), QStringLiteral("导入"), {QStringLiteral("来人")});
            expected << QStringLiteral("数据导入 | 信息导入成功！");
            QCOMPARE(messages(scripted.services), expected);
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM A01 WHERE A00 = ? AND A0101 = '新人'"), {newcomer}), 1);
            if (repeated) {
                // Neither record of the shared key is touched.
                QCOMPARE(orderOfNames(), QStringLiteral("甲,奇人,乙,同号,新人"));
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM P01 WHERE A00 = ? AND P0109 = '外来项目'"), {kOddGuid}), 0);
            } else if (present) {
                // The one record of that key, in whatever letter case, takes the package's data.
                QCOMPARE(db().scalar(QStringLiteral("SELECT A0101 FROM A01 WHERE A00 = ?"), {stored}).toString(),
                         QStringLiteral("来人"));
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM A01 WHERE A00 = ?"), {kOddGuid}), 1);
            } else {
                QCOMPARE(orderOfNames(), QStringLiteral("甲,奇人,乙,来人,新人"));
            }
        } else if (operation == QLatin1String("review run")) {
            // The review reaches the project row of every key that names one,
            // whatever its shape or case, passes over a row without a key,
            // and leaves a shared key's records and rows as they were.
            const auto markOf = [this](const QVariant& k) {
                return db().scalar(QStringLiteral("SELECT P0110 FROM P01 WHERE A00 IS ?"), {k}).toString();
            };
            const auto remarkOf = [this](const QString& name) {
                return db().scalar(QStringLiteral("SELECT coalesce(A0149, '') FROM A01 WHERE A0101 = ?"), {name}).toString();
            };
            const corv::review::ReviewOutcome outcome =
                corv::review::runReview(db(), corv::review::ReviewCriteria::defaults(), QDate(2024, 6, 15));
            QVERIFY(markOf(kFirst) != QStringLiteral("1"));
            QCOMPARE(markOf(kLast), markOf(kFirst));
            if (repeated) {
                QCOMPARE(outcome.passedOver, oddNames);
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM P01 WHERE A00 = ? AND P0110 = '1'"), {twinOthers}), 2);
                QCOMPARE(remarkOf(kOddName), QString());
                QCOMPARE(remarkOf(kTwinName), QString());
            } else {
                QCOMPARE(outcome.passedOver, QStringList());
                QCOMPARE(markOf(others), key.isNull() ? QStringLiteral("1") : markOf(kFirst));
                QCOMPARE(remarkOf(kOddName), key.isNull() ? QString() : remarkOf(QStringLiteral("甲")));
            }
        } else if (operation == QLatin1String("reminder list")) {
            db().Execute(QStringLiteral("UPDATE P01 SET P0123 = '02', P0125 = '2020', P0122 = '2023-01-01'"));
            corv::review::ReminderPeriod period;
            period.kind = corv::review::ReminderPeriod::Conclusion;
            period.year = 2024;
            period.month = 6;
            QStringList names;
            for (const QStringList& row : corv::review::reminderList(db(), period))
                names << row.value(0);
            // A NULL key joins no project row: nothing is owed for it. A
            // shared key's records are left out and named.
            const QStringList expected = key.isNull() || repeated ? QStringList{QStringLiteral("甲"), QStringLiteral("乙")}
                                                                  : QStringList{QStringLiteral("甲"), kOddName, QStringLiteral("乙")};
            QCOMPARE(names, expected);
            QCOMPARE(corv::review::reminderLeftOut(db(), period), repeated ? oddNames : QStringList());
        } else if (operation == QLatin1String("statistics")) {
            gEditionType = 1;
            auto* window = new frmPersonTongji;
            window->setUp();
            window->show();
            window->findChild<QPushButton*>(QStringLiteral("cmdTongji"))->click();
            // The requested total counts each project row once, of a record
            // whose key is its own: 甲 10 and 乙 30, the odd one's 20 where
            // its key finds its row.
            const bool counted = !key.isNull() && !repeated;
            QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("txtStat25"))->text(),
                     counted ? QStringLiteral("60") : QStringLiteral("40"));
            QStringList expected;
            if (repeated)
                expected << repeatedNotice(QStringLiteral("人员统计报表"), QStringLiteral("统计其项目和调查数据"));
            QCOMPARE(messages(scripted.services), expected);
        } else {
            auto* window = new frmDataSend;
            window->setUp();
            window->show();
            QListWidgetItem* line = nullptr;
            for (int i = 0; i < window->lstPerson->count(); ++i) {
                if (window->lstPerson->item(i)->text().startsWith(kOddName))
                    line = window->lstPerson->item(i);
            }
            QVERIFY(line);
            window->lstPerson->setCurrentItem(line);
            line->setSelected(true);
            QTemporaryDir elsewhere;
            const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("copy.mdb"));
            scripted.services.enqueuePath(target);
            window->cmdOk->click();
            if (keyless || repeated) {
                QCOMPARE(messages(scripted.services),
                         QStringList{keyless ? notice(QStringLiteral("数据下发"), QStringLiteral("下发"))
                                             : repeatedNotice(QStringLiteral("数据下发"), QStringLiteral("下发"), {kOddName})});
                QVERIFY(!QFile::exists(target));
            } else {
                QCOMPARE(messages(scripted.services), QStringList{QStringLiteral("下发文件 | 下发文件完成！")});
                db::Connection copy;
                copy.Open(target);
                QCOMPARE(copy.scalar(QStringLiteral("SELECT A0101 FROM A01")).toString(), kOddName);
                QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM A01")).toLongLong(), 1);
                QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM A02")).toLongLong(), 1);
                QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM P01")).toLongLong(), 1);
            }
        }
    }
};

// Documents go to a folder of the test's own, which the output cases empty.
CORV_PLATFORM_TEST_MAIN(TestOddKeys)
#include "tst_odd_keys.moc"
