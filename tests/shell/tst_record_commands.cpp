// The record list's add and modify commands: the record opened in the
// library's data-entry window (libVelmora.so loaded from the program folder),
// the category window before an add, the messages of a failed library call,
// and the list refilled with the previously selected row selected again.
#include "ShellFixture.h"

#include "core/records/RecordList.h"
#include "db/Recordset.h"
#include "records/frmPersonWh.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

using namespace quenby;
using corv::RecordListSource;
using shelltest::ProgramFolder;

namespace {

const QString kKeyA = QStringLiteral("5A7E0001-0000-4000-8000-00000000000A");
const QString kKeyB = QStringLiteral("5A7E0001-0000-4000-8000-00000000000B");

void addLibrary(const ProgramFolder& folder)
{
    QVERIFY(QFile::copy(QStringLiteral(CORV_PIMSEY_DIR "/libVelmora.so"), folder.file(QStringLiteral("libVelmora.so"))));
}

// Two persons of categories C and E; B is listed first.
void addPersons(const ProgramFolder& folder)
{
    auto conn = shelltest::openDatabase(folder);
    conn->Execute(QStringLiteral("insert into A01 (A00, A0101, A0103, A0136, A0137, A0199) values "
                                 "(?, '张三', '110101197001010011', '03', '2026', 2), "
                                 "(?, '李四', '110101197001010022', '05', '2026', 1)"),
                  {kKeyA, kKeyB});
}

// The folder's database opened, then the individuals' edition with its record list.
frmPersonWh* openFolderWithList(const ProgramFolder& folder)
{
    gConn = shelltest::openDatabase(folder);
    return shelltest::startWithList(folder);
}

// The list row of a key, -1 when it is not listed.
int rowOf(frmPersonWh* list, const QString& key)
{
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        if (list->model()->key(row) == key)
            return row;
    }
    return -1;
}

QString selectedKey(frmPersonWh* list)
{
    const QModelIndexList selected = list->lstvPerson->selectionModel()->selectedRows();
    return selected.size() == 1 ? list->model()->key(selected.first().row()) : QString();
}

void runCommand(frmPersonWh* list, const char* key)
{
    QAction* action = list->findChild<QAction*>(QString::fromLatin1(key));
    QVERIFY(action);
    action->trigger();
}

// What the library's data-entry window showed while it was open.
struct EntrySeen {
    bool opened = false;
    QString title;
    QString name;      // the name label
    QString nameField; // the basic set's name box
};

QLineEdit* entryField(QWidget* window, const char* name)
{
    return window->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Each test's pollers stop when the test ends, so none of them acts on a
// later test's window.
int g_testRun = 0;

// Runs an action inside the data-entry window once it shows (the library's
// own class, reached only as a dialog and by the names of its widgets).
void whenEntryWindow(std::function<void(QDialog*)> action, int triesLeft = 300, int run = g_testRun)
{
    QTimer::singleShot(triesLeft == 300 ? 0 : 5, [action, triesLeft, run] {
        if (run != g_testRun)
            return;
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible() && dialog->objectName() == QLatin1String("frmPersonWh"))
            action(dialog);
        else if (triesLeft > 0)
            whenEntryWindow(action, triesLeft - 1, run);
    });
}

// Looks at the data-entry window and closes it without saving.
std::shared_ptr<EntrySeen> lookAndClose()
{
    auto seen = std::make_shared<EntrySeen>();
    whenEntryWindow([seen](QDialog* window) {
        seen->opened = true;
        seen->title = window->windowTitle();
        if (auto* label = window->findChild<QLabel*>(QStringLiteral("labPersonName")))
            seen->name = label->text();
        if (QLineEdit* field = entryField(window, "A01_A0101_v"))
            seen->nameField = field->text();
        window->close();
    });
    return seen;
}

// Confirms the category window with a category and year.
void confirmCategory(const QString& option, const QString& year)
{
    shelltest::whenModal([option, year](Form* form) {
        QCOMPARE(form->objectName(), QStringLiteral("frmZZStyle"));
        form->findChild<QRadioButton*>(option)->setChecked(true);
        auto* years = form->findChild<QComboBox*>(QStringLiteral("cboYear"));
        years->setCurrentIndex(years->findText(year + QStringLiteral("年")));
        form->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
}

} // namespace

class TestRecordCommands : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        ++g_testRun;
        shelltest::dropAllWindows();
    }

    void categoryFromListCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("category");
        const char* const captions[] = {"A类", "B类", "C类", "D类", "E类", "F类", "G类"};
        for (int i = 0; i < 7; ++i)
            QTest::newRow(captions[i]) << QString::fromUtf8(captions[i]) << i + 1;
        QTest::newRow("unit year") << "2026" << 6;
        QTest::newRow("no row") << "" << 6;
        QTest::newRow("unknown letter") << "H类" << 6;
        QTest::newRow("letter only") << "A" << 6;
    }

    void categoryFromListCaption()
    {
        QFETCH(QString, caption);
        QFETCH(int, category);
        QCOMPARE(int(RecordListSource::categoryOfCaption(caption)), category);
    }

    void listShowsCategoryCaption()
    {
        ProgramFolder folder;
        addPersons(folder);
        ui::ScopedScriptedUi scripted;
        frmPersonWh* list = openFolderWithList(folder);
        QVERIFY(list);
        QCOMPARE(list->model()->text(rowOf(list, kKeyA), 2), QStringLiteral("C类"));
        QCOMPARE(list->model()->text(rowOf(list, kKeyB), 2), QStringLiteral("E类"));
    }

    // A key is looked for as stored: blanks at its ends are part of it, so a
    // key with a trailing blank names its own record, and the trimmed text
    // does not name it.
    void recordExistsTakesTheKeyAsStored()
    {
        ProgramFolder folder;
        addPersons(folder);
        auto conn = shelltest::openDatabase(folder);
        conn->Execute(QStringLiteral("insert into B01 (A00, B0101) values ('unit-1 ', '某单位')"));
        RecordListSource source(*conn);
        QVERIFY(source.RecordExists(kKeyA));
        QVERIFY(source.RecordExists(kKeyA.toLower()));
        QVERIFY(!source.RecordExists(QStringLiteral("  ") + kKeyA + QStringLiteral(" ")));
        QVERIFY(source.RecordExists(QStringLiteral("unit-1 ")));
        QVERIFY(!source.RecordExists(QStringLiteral("unit-1")));
        QVERIFY(!source.RecordExists(QStringLiteral("5A7E0001-0000-4000-8000-0000000000FF")));
        QVERIFY(!source.RecordExists(QString()));
    }

    // Modify and double click open the clicked record; afterwards the list
    // is refilled with that row selected.
    void modifyOpensTheCurrentRecord_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("toolbar") << false;
        QTest::newRow("double click") << true;
    }

    void modifyOpensTheCurrentRecord()
    {
        QFETCH(bool, doubleClick);
        ProgramFolder folder;
        addPersons(folder);
        addLibrary(folder);
        ui::ScopedScriptedUi scripted;
        frmPersonWh* list = openFolderWithList(folder);
        QVERIFY(list);
        list->lstvPerson_ItemClick(rowOf(list, kKeyA));
        const std::shared_ptr<EntrySeen> seen = lookAndClose();
        if (doubleClick)
            list->lstvPerson_DblClick();
        else
            runCommand(list, "ModEdit");

        QVERIFY(seen->opened);
        QCOMPARE(seen->title, QStringLiteral("信息维护"));
        QVERIFY2(seen->name.contains(QStringLiteral("张三")), qPrintable(seen->name));
        QCOMPARE(seen->nameField, QStringLiteral("张三"));
        QVERIFY2(scripted.services.messageBoxes().isEmpty(), qPrintable(scripted.services.messageBoxes().value(0).text));
        QCOMPARE(selectedKey(list), kKeyA);
        QCOMPARE(list->currentKey(), kKeyA);
        QCOMPARE(list->currentOperation(), qint16(frmPersonWh::OpNone));
    }

    void modifyWithoutCurrentRecordAsks()
    {
        ProgramFolder folder;
        addPersons(folder);
        addLibrary(folder);
        ui::ScopedScriptedUi scripted;
        frmPersonWh* list = openFolderWithList(folder);
        const std::shared_ptr<EntrySeen> seen = lookAndClose();
        runCommand(list, "ModEdit");
        QTest::qWait(20);
        QVERIFY(!seen->opened);
        QCOMPARE(scripted.services.messageBoxes().size(), 1);
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("请选择要维护的人员或单位！"));
        QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("信息维护"));
        QCOMPARE(scripted.services.lastMessageBox()->icon, ui::Icon::Information);

        // A deleted record stops the command silently.
        list->lstvPerson_ItemClick(rowOf(list, kKeyA));
        gConn->Execute(QStringLiteral("delete from A01 where A00 = ?"), {kKeyA});
        scripted.services.clearLog();
        runCommand(list, "ModEdit");
        list->lstvPerson_DblClick();
        QTest::qWait(20);
        QVERIFY(!seen->opened);
        QVERIFY(scripted.services.messageBoxes().isEmpty());
    }

    // Without the library in the program folder the call fails: its error
    // under the window's caption, then the command's own message, and the
    // list is refilled all the same.
    void libraryFailureIsReported_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("modify") << "ModEdit" << "信息维护不成功！";
        QTest::newRow("add") << "AddNew" << "资助申报信息添加不成功！";
    }

    void libraryFailureIsReported()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        ProgramFolder folder;
        addPersons(folder);
        ui::ScopedScriptedUi scripted;
        frmPersonWh* list = openFolderWithList(folder);
        list->lstvPerson_ItemClick(rowOf(list, kKeyA));
        if (command == QLatin1String("AddNew"))
            confirmCategory(QStringLiteral("optB"), QStringLiteral("2026"));
        gConn->Execute(QStringLiteral("insert into A01 (A00, A0101, A0199) values ('late', '王五', 3)"));
        scripted.services.clearLog();
        runCommand(list, command.toLatin1().constData());

        QList<ui::LoggedCall> boxes = scripted.services.messageBoxes();
        if (command == QLatin1String("AddNew")) {
            QVERIFY(!boxes.isEmpty());
            QCOMPARE(boxes.takeFirst().text, QStringLiteral("资助类型信息设置成功！"));
        }
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[0].text.contains(QStringLiteral("libVelmora.so")), qPrintable(boxes[0].text));
        QCOMPARE(boxes[0].title, QStringLiteral("信息维护"));
        QCOMPARE(boxes[0].icon, ui::Icon::Critical);
        QCOMPARE(boxes[1].text, message);
        QCOMPARE(boxes[1].title, QStringLiteral("信息维护"));
        QCOMPARE(boxes[1].icon, ui::Icon::Exclamation);
        QVERIFY(rowOf(list, QStringLiteral("late")) >= 0);
        QCOMPARE(selectedKey(list), kKeyA);
        QCOMPARE(list->currentKey(), kKeyA);
    }

    // Leaving the category window any way but a stored choice cancels the
    // add: "退出", its Escape key, or the window manager's close (Alt+F4),
    // though the window shows no close box.
    void addCancelledInCategoryWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("退出") << QStringLiteral("exit");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("window manager's close") << QStringLiteral("close");
    }
    void addCancelledInCategoryWindow()
    {
        QFETCH(QString, how);
        ProgramFolder folder;
        addPersons(folder);
        addLibrary(folder);
        ui::ScopedScriptedUi scripted;
        frmPersonWh* list = openFolderWithList(folder);
        list->lstvPerson_ItemClick(rowOf(list, kKeyA));
        gConn->Execute(QStringLiteral("insert into A01 (A00, A0101, A0199) values ('late', '王五', 3)"));
        const qlonglong keysBefore = gConn->scalar(QStringLiteral("select count(*) from S_GUID")).toLongLong();
        const std::shared_ptr<EntrySeen> seen = lookAndClose();
        shelltest::whenModal([how](Form* form) {
            QCOMPARE(form->objectName(), QStringLiteral("frmZZStyle"));
            if (how == QLatin1String("exit")) {
                form->findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
            } else if (how == QLatin1String("escape")) {
                QVERIFY(QTest::qWaitForWindowActive(form));
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_Escape);
            } else {
                form->close();
            }
        });
        runCommand(list, "AddNew");
        QTest::qWait(20);
        QVERIFY(shelltest::openForms(QStringLiteral("frmZZStyle")).isEmpty());

        QVERIFY(!seen->opened);
        QVERIFY(scripted.services.messageBoxes().isEmpty());
        QCOMPARE(gConn->scalar(QStringLiteral("select count(*) from A01")).toLongLong(), 3);
        QCOMPARE(gConn->scalar(QStringLiteral("select count(*) from S_GUID")).toLongLong(), keysBefore);
        // Not refilled: the row stored meanwhile is not listed yet.
        QVERIFY(rowOf(list, QStringLiteral("late")) < 0);
        QCOMPARE(list->currentKey(), kKeyA);
    }

    // The whole add: category window, a new key, the data-entry window with
    // the basic set saved, then the list with the new person and the
    // previously selected row selected again.
    void addStoresANewPerson()
    {
        ProgramFolder folder;
        addPersons(folder);
        addLibrary(folder);
        ui::ScopedScriptedUi scripted;
        frmPersonWh* list = openFolderWithList(folder);
        list->lstvPerson_ItemClick(rowOf(list, kKeyB));

        confirmCategory(QStringLiteral("optD"), QStringLiteral("2019"));
        QString shownName = QStringLiteral("?");
        bool entered = false;
        whenEntryWindow([&shownName, &entered](QDialog* window) {
            // A new record: nothing stored under the handed-over key yet.
            QLineEdit* name = entryField(window, "A01_A0101_v");
            QLineEdit* idNumber = entryField(window, "A01_A0103_v");
            if (name && idNumber) {
                shownName = name->text();
                name->setText(QStringLiteral("赵六"));
                idNumber->setText(QStringLiteral("110101197509011234"));
                window->findChild<QAction*>(QStringLiteral("Save"))->trigger();
                entered = true;
            }
            window->findChild<QAction*>(QStringLiteral("Exit"))->trigger();
            if (window->isVisible())
                window->close();
        });
        runCommand(list, "AddNew");

        QVERIFY(entered);
        QCOMPARE(shownName, QString());
        db::Recordset stored;
        stored.Open(QStringLiteral("select A00, A0136, A0137 from A01 where A0101 = '赵六'"), *gConn);
        QVERIFY2(!stored.Eof(), qPrintable(scripted.services.messageBoxes().value(0).text));
        QCOMPARE(stored.value(QStringLiteral("A0136")).toString(), QStringLiteral("04"));
        QCOMPARE(stored.value(QStringLiteral("A0137")).toString(), QStringLiteral("2019"));
        const QString newKey = stored.value(QStringLiteral("A00")).toString();

        const int newRow = rowOf(list, newKey);
        QVERIFY(newRow >= 0);
        QCOMPARE(list->model()->text(newRow, 1), QStringLiteral("赵六"));
        QCOMPARE(list->model()->text(newRow, 2), QStringLiteral("D类"));
        QCOMPARE(gMainForm->panelText(2), QStringLiteral("人数:3"));
        // The row selected before the add is selected again and stays current.
        QCOMPARE(selectedKey(list), kKeyB);
        QCOMPARE(list->currentKey(), kKeyB);
        QCOMPARE(list->currentOperation(), qint16(frmPersonWh::OpNone));
        // The category window stored its choice; the list still shows persons.
        QCOMPARE(gConn->scalar(QStringLiteral("select ZZType from ZZStyle")).toString(), QStringLiteral("4"));
        QCOMPARE(list->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("申报类别"));
    }
};

QTEST_MAIN(TestRecordCommands)
#include "tst_record_commands.moc"
