// Every operation that acts on the records chosen in a list, run with a
// record whose key is odd (of another shape, with blanks at an end, quotes
// and commas, a path, another letter case in its other sets, non-ASCII) or
// missing (NULL or empty, as a damaged or hand-edited file may hold), between
// two ordinary records: the odd record is acted on as stored, a record
// without a key is left out and named in the system's words (or, where its
// row alone is concerned, deleted or ordered by that row), and the others
// never suffer for it.
#include "ShellFixture.h"

#include "core/Keys.h"
#include "core/exchange/ExchangePackage.h"
#include "core/review/EligibilityReview.h"
#include "core/review/Reminders.h"
#include "db/Recordset.h"
#include "base/Environment.h"
#include "exchange/frmDataEmport.h"
#include "exchange/frmDataSend.h"
#include "output/frmPersonApplyOut.h"
#include "records/frmPSTypeSet.h"
#include "records/frmPersonOrder.h"
#include "records/frmPersonWh.h"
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

// The three persons in display order: 甲, the odd one, 乙. `key` is the odd
// one's key in A01 and its photo's name, `others` in its project row and its
// A02 row (another letter case, where the row asks for it).
void addPersons(db::Connection& conn, const QString& folder, const QVariant& key, const QVariant& others)
{
    struct Person {
        QVariant key, others;
        QString name;
        int order;
    };
    const Person persons[] = {{kFirst, kFirst, QStringLiteral("甲"), 1},
                              {key, others, kOddName, 2},
                              {kLast, kLast, QStringLiteral("乙"), 3}};
    for (const Person& p : persons) {
        conn.Execute(QStringLiteral("INSERT INTO A01 (A00, A0101, A0103, A0104, A0106, A0136, A0137, A0199) "
                                    "VALUES (?, ?, ?, '1', '1970-01-02', '01', '2024', ?)"),
                     {p.key, p.name, QStringLiteral("11010119700102%1").arg(p.order, 4, 10, QLatin1Char('0')), p.order});
        conn.Execute(QStringLiteral("INSERT INTO P01 (A00, P0109, P0123, P0125, P0108, P0110) "
                                    "VALUES (?, ?, '01', '2024', '2024', '1')"),
                     {p.others, p.name + QStringLiteral("的项目")});
        conn.Execute(QStringLiteral("INSERT INTO A02 (A00) VALUES (?)"), {p.others});
        if (corv::IsGuidKey(p.key.toString())) {
            QFile photo(QDir(folder).filePath(QStringLiteral("ExpertPhotos/") + p.key.toString() + QStringLiteral(".jpg")));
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

QString notice(const QString& title, const QString& action)
{
    return title + QStringLiteral(" | 人员 ") + kOddName + QStringLiteral(" 的记录没有编号，不能") + action
        + QStringLiteral("。");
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
        QTest::addColumn<QVariant>("key");    // in A01
        QTest::addColumn<QVariant>("others"); // in its other sets
        struct Odd {
            const char* name;
            QVariant key, others;
        };
        const Odd odds[] = {
            {"abc", QStringLiteral("abc"), QStringLiteral("abc")},
            {"trailing blank", kOddGuid + QStringLiteral(" "), kOddGuid + QStringLiteral(" ")},
            {"leading blank", QStringLiteral(" ") + kOddGuid, QStringLiteral(" ") + kOddGuid},
            {"apostrophe and comma", QStringLiteral("O'Neil,1"), QStringLiteral("O'Neil,1")},
            {"braces", QStringLiteral("{") + kOddGuid + QStringLiteral("}"), QStringLiteral("{") + kOddGuid + QStringLiteral("}")},
            {"path", QStringLiteral("../x"), QStringLiteral("../x")},
            {"other letter case", kOddGuid.toLower(), kOddGuid},
            {"non-ASCII", QStringLiteral("编号Ä-1"), QStringLiteral("编号Ä-1")},
            {"NULL", QVariant(), QVariant()},
            {"empty", QString(QLatin1String("")), QString(QLatin1String(""))},
        };
        const char* const operations[] = {"select", "open",   "delete",          "funding state", "order",
                                          "output", "export", "one-person copy", "review run",    "reminder list"};
        for (const char* operation : operations) {
            for (const Odd& odd : odds)
                QTest::addRow("%s, %s", operation, odd.name) << QString::fromLatin1(operation) << odd.key << odd.others;
        }
    }

    void operationsOnOddKeys()
    {
        QFETCH(QString, operation);
        QFETCH(QVariant, key);
        QFETCH(QVariant, others);
        ProgramFolder folder;
        gConn = shelltest::openDatabase(folder);
        gEditionType = 2;
        gPhotoPath = folder.file(QStringLiteral("ExpertPhotos"));
        addPersons(db(), folder.path(), key, others);
        ui::ScopedScriptedUi scripted;
        const bool keyless = corv::IsKeyless(key);
        const QString stored = key.toString();
        const QString otherKey = others.toString();
        const auto photo = [&folder](const QString& k) {
            return QFile::exists(folder.file(QStringLiteral("ExpertPhotos/") + k + QStringLiteral(".jpg")));
        };

        if (operation == QLatin1String("select")) {
            frmPersonWh* list = shelltest::startWithList(folder);
            QVERIFY(list);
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
            if (keyless) {
                QVERIFY(shown->isEmpty());
                QCOMPARE(messages(scripted.services), QStringList{notice(QStringLiteral("信息维护"), QStringLiteral("维护"))});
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
            QCOMPARE(orderOfNames(), QStringLiteral("乙"));
            QCOMPARE(list->model()->rowCount(), 1);
            QVERIFY(!photo(kFirst));
            QVERIFY(photo(kLast));
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM P01 WHERE A00 = ?"), {kFirst}), 0);
            if (!keyless) {
                // Its rows in every set, whatever the letter case there.
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM P01 WHERE A00 = ?"), {otherKey}), 0);
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM A02 WHERE A00 = ?"), {otherKey}), 0);
                QVERIFY(!photo(stored) || !corv::IsGuidKey(stored));
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM A02")), 1);
            }
        } else if (operation == QLatin1String("funding state")) {
            auto* window = new frmPSTypeSet;
            window->setUp();
            window->show();
            tickOnly(window->lvPerson, {QStringLiteral("甲"), kOddName}, 1);
            window->optType03->setChecked(true);
            scripted.services.enqueue(ui::Answer::Yes);
            window->cmdOK->click();
            QStringList expected;
            if (keyless)
                expected << notice(QStringLiteral("资助状态管理"), QStringLiteral("修改其资助状态"));
            expected << QStringLiteral("注意 | 确定您当前的操作吗？") << QStringLiteral("注意 | 资助状态修改成功！");
            QCOMPARE(messages(scripted.services), expected);
            QCOMPARE(db().scalar(QStringLiteral("SELECT P0123 FROM P01 WHERE A00 = ?"), {kFirst}).toString(),
                     QStringLiteral("03"));
            QCOMPARE(db().scalar(QStringLiteral("SELECT P0123 FROM P01 WHERE A00 = ?"), {kLast}).toString(),
                     QStringLiteral("01"));
            if (!keyless)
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
            // Stored as shown, a row without a key by its row.
            QCOMPARE(orderOfNames(), QStringLiteral("奇人,甲,乙"));
            QCOMPARE(count(QStringLiteral("SELECT A0199 FROM A01 WHERE A0101 = ?"), {kOddName}), 1);
        } else if (operation == QLatin1String("output")) {
            copyFolder(QStringLiteral(CORV_OSTREL_DIR "/WordMod"), folder.file(QStringLiteral("WordMod")));
            QDir(platform::documentsFolder()).removeRecursively();
            QDir().mkpath(platform::documentsFolder());
            scripted.services.setPrinters({QStringLiteral("打印机")});
            auto* window = new frmPersonApplyOut;
            window->strApplyType = QStringLiteral("ShB");
            window->setUp();
            window->show();
            QCOMPARE(window->lvPerson->topLevelItemCount(), 3);
            window->cmdPrint->click();
            const QStringList made =
                QDir(platform::documentsFolder()).entryList({QStringLiteral("*.docx")}, QDir::Files, QDir::Name);
            const QStringList shown = messages(scripted.services);
            QVERIFY2(!shown.join('\n').contains(QStringLiteral("出错")), qPrintable(shown.join('\n')));
            QCOMPARE(made.filter(QStringLiteral("_甲")).size(), 1);
            QCOMPARE(made.filter(QStringLiteral("_乙")).size(), 1);
            QCOMPARE(made.filter(QStringLiteral("_") + kOddName).size(), keyless ? 0 : 1);
            QCOMPARE(shown.contains(notice(QStringLiteral("申报表输出"), QStringLiteral("输出"))), keyless);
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
            const bool carried = corv::IsGuidKey(stored);
            QStringList expected;
            if (listed && keyless)
                expected << notice(QStringLiteral("选择人员"), QStringLiteral("上报"));
            else if (listed && !carried)
                expected << QStringLiteral("选择人员 | 人员 奇人 的编号不是本系统生成的编号，接收单位无法接收，不能上报。");
            expected << QStringLiteral("数据导出 | 信息导出成功！");
            QCOMPARE(messages(scripted.services), expected);
            QTemporaryDir unpacked;
            corv::exchange::UnzipToFolder(package, unpacked.path());
            db::Recordset list;
            list.Open(QDir(unpacked.path()).filePath(QStringLiteral("PersonLst.xml")), db::CommandType::File);
            QStringList keys;
            for (; !list.Eof(); list.MoveNext())
                keys << list.value(QStringLiteral("A00")).toString();
            const QStringList exported = carried ? QStringList{kFirst, stored, kLast} : QStringList{kFirst, kLast};
            QCOMPARE(keys, exported);
            db::Recordset projects;
            projects.Open(QDir(unpacked.path()).filePath(QStringLiteral("P01.xml")), db::CommandType::File);
            QCOMPARE(projects.RecordCount(), carried ? 3 : 2);
            QCOMPARE(QFile::exists(QDir(unpacked.path()).filePath(stored + QStringLiteral(".jpg"))), carried);
        } else if (operation == QLatin1String("review run")) {
            // The review reaches the project row of every key that names one,
            // whatever its shape or case, and passes over a row without a key.
            const auto markOf = [this](const QVariant& k) {
                return db().scalar(QStringLiteral("SELECT P0110 FROM P01 WHERE A00 IS ?"), {k}).toString();
            };
            const auto remarkOf = [this](const QString& name) {
                return db().scalar(QStringLiteral("SELECT coalesce(A0149, '') FROM A01 WHERE A0101 = ?"), {name}).toString();
            };
            corv::review::runReview(db(), corv::review::ReviewCriteria::defaults(), QDate(2024, 6, 15));
            QVERIFY(markOf(kFirst) != QStringLiteral("1"));
            QCOMPARE(markOf(kLast), markOf(kFirst));
            QCOMPARE(markOf(others), key.isNull() ? QStringLiteral("1") : markOf(kFirst));
            QCOMPARE(remarkOf(kOddName), key.isNull() ? QString() : remarkOf(QStringLiteral("甲")));
        } else if (operation == QLatin1String("reminder list")) {
            db().Execute(QStringLiteral("UPDATE P01 SET P0123 = '02', P0125 = '2020', P0122 = '2023-01-01'"));
            corv::review::ReminderPeriod period;
            period.kind = corv::review::ReminderPeriod::Conclusion;
            period.year = 2024;
            period.month = 6;
            QStringList names;
            for (const QStringList& row : corv::review::reminderList(db(), period))
                names << row.value(0);
            // A NULL key joins no project row: nothing is owed for it.
            const QStringList expected = key.isNull() ? QStringList{QStringLiteral("甲"), QStringLiteral("乙")}
                                                      : QStringList{QStringLiteral("甲"), kOddName, QStringLiteral("乙")};
            QCOMPARE(names, expected);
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
            if (keyless) {
                QCOMPARE(messages(scripted.services), QStringList{notice(QStringLiteral("数据下发"), QStringLiteral("下发"))});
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

QTEST_MAIN(TestOddKeys)
#include "tst_odd_keys.moc"
