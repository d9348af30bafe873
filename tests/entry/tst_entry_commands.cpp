// The data-entry window's toolbar commands and its questions: add (rows,
// limits, a new person), delete (a row, a whole person), save, cancel, exit
// and the close box, and choosing another set with unsaved changes.
#include "A1ctrlUser.h"
#include "ClassRegistration.h"
#include "EntryFixture.h"
#include "modPersonWh.h"
#include "ui/ScriptedUiServices.h"
#include "widgets/MaskedEdit.h"
#include "widgets/VerticalMenu.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace velmora;
using entrytest::EntryDb;
using entrytest::OpenWindow;

namespace {

// Title the window gives most of its boxes. The question asked on Add and the messages of a save
// carry other titles, which the tests spell out where they expect them.
const QString kCaption = QStringLiteral("信息维护");
const QString kSaveQuestion = QStringLiteral("数据被修改且未保存，是否保存？");
// Yes means the opposite here: it throws the edits away, while Yes to the two save questions
// stores them. A test that queues an answer has to keep this in mind.
const QString kCancelQuestion = QStringLiteral("数据已被修改并且未被保存，是否取消？");
// Differs from kSaveQuestion in one character, 但 in place of 且. The tests compare whole texts, so
// the two constants cannot be merged.
const QString kExitQuestion = QStringLiteral("数据被修改但未保存，是否保存？");

// The text of the shown editor's operation label. The label is searched for on each call because
// the window may have replaced its editor since the last one, as Cancel does. An editor without
// such a label gives an empty string, which then fails the comparison in the test.
QString labOpt(const frmPersonWh& window)
{
    for (QWidget* control : window.GetUserCtrl()->Controls())
        if (control->objectName() == QLatin1String("labOpt"))
            return qobject_cast<QLabel*>(control)->text();
    return QString();
}

bool buttonEnabled(const frmPersonWh& window, const char* key)
{
    return window.toolbarButton(QString::fromLatin1(key))->isEnabled();
}

// Chooses a set in the menu as a user would. The group counts from 1 and 0 accepts any group,
// while the loop counts from 0, so group 1 matches g == 0. Without a group the first match in menu
// order wins, which matters for a key listed in several groups. QFAIL leaves just this helper: the
// test is marked as failed but its next lines still run.
void choose(frmPersonWh& window, const QString& key, int group = 0)
{
    platform::VerticalMenu& menu = *window.menu();
    for (int g = 0; g < menu.groupCount(); ++g)
        for (int i = 0; i < menu.itemCount(g); ++i)
            if (menu.itemKey(g, i) == key && (!group || group == g + 1)) {
                menu.setCurrentItem(g, i, true);
                return;
            }
    QFAIL(qPrintable(QStringLiteral("no menu item %1").arg(key)));
}

// Goes through the action rather than calling the command, so a button that is disabled swallows
// the press just as it does for a user.
void press(frmPersonWh& window, const char* key)
{
    window.toolbarButton(QString::fromLatin1(key))->trigger();
}

// The row numbers of one person's rows in a set, in the order of the given column. The number
// column is the table name with 99 added, so A02 ordered by A0201 reads SELECT A0299 FROM A02
// WHERE A00 = ? ORDER BY A0201. Table and column names are pasted into the statement because they
// cannot be bound; the key is bound.
QList<int> rowNumbers(const EntryDb& db, const QString& table, const QString& key, const QString& order)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT %1 FROM %2 WHERE A00 = ? ORDER BY %3").arg(table + "99", table, order), *db.conn,
            {key});
    QList<int> numbers;
    for (; !rs.Eof(); rs.MoveNext())
        numbers << rs.value(0).toInt();
    return numbers;
}

// Whether any field of the editor carries a value. It reads the field items, not the widgets on
// screen. Null and the empty string both count as blank, but a stored 0 reads as "0" and counts as
// a value.
bool holdsValues(const A1ctrlUser& ctrl)
{
    for (const corv::cFieldItem& item : *ctrl.FieldItems)
        if (!item.Dmcod.isNull() && !item.Dmcod.toString().isEmpty())
            return true;
    return false;
}

} // namespace

// Each test builds its own EntryDb, so its updates, triggers and deletions never reach another
// test. The usual order is database, scripted message boxes, window: opening the database sets the
// library connection the window works on, and the window, declared last, is destroyed first.
// Answers are queued before the command that asks, since the box is answered inside that call.
class TestEntryCommands : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test. Registration holds for the whole process,
    // while the connection is set again by each test's open().
    void initTestCase()
    {
        registerClasses();
    }

    // ---------------------------------------------------------- add

    void addStartsTheNextRow()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = db.person(1, "01");
        // Moves the numbers away from the row count, so that the highest number plus one can be
        // told from the count plus one. Rows 1 to 3 would become 41 to 43, and the new row must
        // then be 44, not 4.
        db.conn->Execute(QStringLiteral("UPDATE A02 SET A0299 = A0299 + 40 WHERE A00 = ?"), {key});
        OpenWindow w(db, 4, key, 1);
        w.load();
        choose(*w, "A02");
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：修改"));
        QVERIFY(buttonEnabled(*w, "Add"));
        press(*w, "Add");
        const A1ctrlUser* ctrl = w->GetUserCtrl();
        // The highest number is read after the press. Had Add already stored the new row, that row
        // would be the highest itself and the expected number would be one too large, so this also
        // shows that nothing was written.
        QCOMPARE(int(ctrl->WhInfo.id),
                 db.count(QStringLiteral("SELECT max(A0299) FROM A02 WHERE A00 = ?"), {key}) + 1);
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：增加"));
        QVERIFY(!holdsValues(*ctrl));
        QVERIFY(!buttonEnabled(*w, "Add") && !buttonEnabled(*w, "Delete"));
        QVERIFY(w->editingFrame()->isEnabled());
        QCOMPARE(ui.services.messageBoxes().size(), 0);
    }

    void addStopsAtTheRowLimit()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = db.person(1, "01");
        const int rows = db.count(QStringLiteral("SELECT count(*) FROM A02 WHERE A00 = ?"), {key});
        // Sets the limit to exactly the number of rows present, the edge case: a set with as many
        // rows as its limit is full, and the next Add must be refused.
        db.conn->Execute(QStringLiteral("UPDATE S_InfoTable SET maxnumber = ? WHERE TblName = 'A02'"), {rows});
        OpenWindow w(db, 4, key, 1);
        w.load();
        choose(*w, "A02");
        // Remembered so that the refused Add can be shown to leave the user on the same row, still
        // in modify mode.
        const qint16 shown = w->GetUserCtrl()->WhInfo.id;
        press(*w, "Add");
        QCOMPARE(ui.services.messageBoxes().size(), 1);
        const ui::LoggedCall limit = ui.services.messageBoxes().first();
        QCOMPARE(limit.text, QStringLiteral("此信息集最多只能录入%1条记录。").arg(rows));
        QCOMPARE(limit.title, kCaption);
        QCOMPARE(limit.buttons, ui::Buttons::OK);
        QCOMPARE(w->GetUserCtrl()->WhInfo.id, shown);
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：修改"));
    }

    void addAsksAboutUnsavedChanges_data()
    {
        // newRow tells whether Add went through. The first case lets the save succeed although No
        // is answered, so the count of 0 saves proves that the save was not tried, not that it
        // failed. The operation stays 4 throughout, as the record was opened with 4.
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("saveSucceeds");
        QTest::addColumn<bool>("newRow");
        QTest::addColumn<int>("dealType");

        QTest::newRow("No drops the changes") << false << true << true << 4;
        QTest::newRow("Yes and a failed save keep the row") << true << false << false << 4;
        QTest::newRow("Yes and a save") << true << true << true << 4;
    }

    void addAsksAboutUnsavedChanges()
    {
        QFETCH(bool, answerYes);
        QFETCH(bool, saveSucceeds);
        QFETCH(bool, newRow);
        QFETCH(int, dealType);

        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = db.person(2, "01");
        OpenWindow w(db, 4, key, 2);
        w.load(saveSucceeds);
        choose(*w, "A03");
        A1ctrlUser* ctrl = w->GetUserCtrl();
        const qint16 shown = ctrl->WhInfo.id;
        // The flag is set by hand in place of typing; it is what the window looks at when deciding
        // whether to ask.
        ctrl->WhInfo.IsChange = true;
        ui.services.enqueue(answerYes ? ui::Answer::Yes : ui::Answer::No);
        press(*w, "Add");

        QCOMPARE(ui.services.messageBoxes().size(), 1);
        QCOMPARE(ui.services.messageBoxes().first().text, kSaveQuestion);
        // This one question has no title of its own.
        QCOMPARE(ui.services.messageBoxes().first().title, QStringLiteral("Velmora"));
        QCOMPARE(ui.services.messageBoxes().first().buttons, ui::Buttons::YesNo);
        QCOMPARE(w.saves, answerYes ? 1 : 0);
        // The new row is entered in the same editor object, which is why ctrl can still be read
        // below. With Yes and a failed save the number stays as it was and the edits stay flagged,
        // so nothing the user typed is lost.
        QCOMPARE(w->GetUserCtrl(), ctrl);
        QCOMPARE(ctrl->WhInfo.id != shown, newRow);
        QCOMPARE(ctrl->WhInfo.IsChange, !newRow);
        QCOMPARE(w->CurDealType(), dealType);
        QCOMPARE(w->IsChange, false); // only the save command sets it
    }

    // Two ways of opening a stored person, with operations 4 and 1. Both must end in operation 0,
    // entering a new person, whatever the window was opened for.
    void addOnThePersonStartsANewPerson_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("state");
        QTest::newRow("modify") << 4 << "01";
        QTest::newRow("plan") << 1 << "02";
    }

    void addOnThePersonStartsANewPerson()
    {
        QFETCH(int, operation);
        QFETCH(QString, state);
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = db.person(3, state);
        OpenWindow w(db, operation, key, 3);
        w.load();
        choose(*w, "A01");
        // Calls the command directly instead of using press, so the result does not depend on
        // whether the Add button is enabled at this point.
        w->TbMain_ButtonClick(QStringLiteral("Add"));

        const A1ctrlUser* ctrl = w->GetUserCtrl();
        // A new person needs a key of their own: under the old one the next save would land on the
        // person who was shown. The editor's copy of the key has to change together with the
        // window's, and the person's own set counts no rows, hence number 0.
        QVERIFY(w->personID != key);
        QVERIFY(IsGuidKey(w->personID));
        QCOMPARE(ctrl->WhInfo.personID, w->personID);
        QCOMPARE(ctrl->WhInfo.TabId, QStringLiteral("A01"));
        QCOMPARE(int(ctrl->WhInfo.id), 0);
        QCOMPARE(w->nameLabel()->text(), QString());
        QCOMPARE(w->CurDealType(), 0);
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：增加"));
        QVERIFY(w->editingFrame()->isEnabled());
        QVERIFY(!buttonEnabled(*w, "Add") && !buttonEnabled(*w, "Delete"));
        QVERIFY(!holdsValues(*ctrl));
        // Nothing is stored before the save.
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM A01 WHERE A00 = ?"), {w->personID}), 0);
    }

    // ---------------------------------------------------------- delete

    void deleteARow_data()
    {
        QTest::addColumn<bool>("answerYes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void deleteARow()
    {
        QFETCH(bool, answerYes);
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = db.person(1, "01");
        // Numbers out of date order, with gaps: the renumbering follows the dates.
        db.conn->Execute(QStringLiteral("UPDATE A02 SET A0299 = 30 - A0299 * 7 WHERE A00 = ?"), {key});
        // Read in date order, so before[1] is the middle row by date whatever its number. The
        // update turns 1, 2, 3 into 23, 16, 9, none of them a number the renumbering gives out.
        const QList<int> before = rowNumbers(db, "A02", key, "A0201");
        QCOMPARE(before.size(), 3);
        // Another person's rows in the same table, to catch a delete or a renumbering that is not
        // limited to the shown person.
        const QString otherPerson = db.person(2, "01");
        const QList<int> otherRows = rowNumbers(db, "A02", otherPerson, "A0299");

        OpenWindow w(db, 4, key, 1);
        w.load();
        choose(*w, "A02");
        w->GetUserCtrl()->WhInfo.id = qint16(before[1]); // the grid stands on the middle row
        ui.services.enqueue(answerYes ? ui::Answer::Yes : ui::Answer::No);
        press(*w, "Delete");

        QCOMPARE(ui.services.messageBoxes().size(), 1);
        QCOMPARE(ui.services.messageBoxes().first().text, QStringLiteral("是否删除此条记录？"));
        QCOMPARE(ui.services.messageBoxes().first().title, kCaption);
        QCOMPARE(ui.services.messageBoxes().first().buttons, ui::Buttons::YesNo);
        if (!answerYes) {
            QCOMPARE(rowNumbers(db, "A02", key, "A0201"), before);
            return;
        }
        // Rows with the old numbers 23 and 9 in date order must become 1 and 2. A renumbering that
        // followed the old numbers would give 2 and 1 here, and one that left the rows alone would
        // give 23 and 9.
        QCOMPARE(rowNumbers(db, "A02", key, "A0201"), QList<int>({1, 2}));
        QCOMPARE(rowNumbers(db, "A02", otherPerson, "A0299"), otherRows);
        // The set is shown again on its first remaining row.
        QCOMPARE(int(w->GetUserCtrl()->WhInfo.id), 1);
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：修改"));
    }

    void deletingTheOnlyRowStartsABlankRow()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = db.person(1, "01");
        // Leaves the person a single row, the one with the highest number. The key is bound twice
        // because the inner query has its own placeholder.
        db.conn->Execute(QStringLiteral("DELETE FROM A03 WHERE A00 = ? AND A0399 <> (SELECT max(A0399) FROM A03 "
                                        "WHERE A00 = ?)"),
                         {key, key});
        OpenWindow w(db, 4, key, 1);
        w.load();
        choose(*w, "A03");
        w->GetUserCtrl()->WhInfo.IsChange = true; // edits of the deleted row are not saved
        // One answer is queued, for the delete question. The counts below show that no save
        // question follows it in spite of the changed flag.
        ui.services.enqueue(ui::Answer::Yes);
        press(*w, "Delete");
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM A03 WHERE A00 = ?"), {key}), 0);
        QCOMPARE(ui.services.messageBoxes().size(), 1);
        QCOMPARE(w.saves, 0);
        // With the table empty, numbering starts again at 1, whatever number the deleted row had.
        QCOMPARE(int(w->GetUserCtrl()->WhInfo.id), 1);
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：增加"));
    }

    void deleteAPerson_data()
    {
        QTest::addColumn<bool>("answerYes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void deleteAPerson()
    {
        QFETCH(bool, answerYes);
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        // A person in state 01 with a photo.
        QString key;
        // Looks for the first person who meets both conditions, because only every second one has
        // a photo and the states alternate among 01, 02 and 03. The photo is needed to show that
        // the file goes with the person, or stays on No.
        for (const QString& candidate : db.report.personKeys) {
            if (QFile::exists(corv::PhotoFilePath(db.photos, candidate))
                && db.scalarText(QStringLiteral("SELECT P0123 FROM P01 WHERE A00 = ?"), {candidate}) == "01") {
                key = candidate;
                break;
            }
        }
        // Stops here when the fixture holds no such person; otherwise the checks below would run
        // on an empty key.
        QVERIFY(!key.isEmpty());
        const int persons = db.count(QStringLiteral("SELECT count(*) FROM A01"));
        const int projects = db.count(QStringLiteral("SELECT count(*) FROM P01"));

        // The search may end on a person of any category, so the category is read from the record
        // and not fixed as in the other tests.
        OpenWindow w(db, 4, key, qint16(db.scalarText("SELECT A0136 FROM A01 WHERE A00 = ?", {key}).toInt()));
        w.load();
        ui.services.enqueue(answerYes ? ui::Answer::Yes : ui::Answer::No);
        // No set is chosen first: with operation 4 the window opens on the person's own set, and
        // there Delete means the whole person, with its own question, not a single row.
        press(*w, "Delete");
        QCOMPARE(ui.services.messageBoxes().size(), 1);
        QCOMPARE(ui.services.messageBoxes().first().text, QStringLiteral("此操作将删除此人所有信息，是否删除？"));
        QCOMPARE(ui.services.messageBoxes().first().title, kCaption);

        if (!answerYes) {
            QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM A01")), persons);
            QVERIFY(QFile::exists(corv::PhotoFilePath(db.photos, key)));
            QCOMPARE(w->personID, key);
            return;
        }
        // Every set of the catalogue loses the person's rows; nobody else's.
        db::Recordset catalogue;
        // The list of tables comes from the catalogue itself, so a set added to it later is
        // checked without changing this test.
        catalogue.Open(QStringLiteral("SELECT TblName FROM S_InfoTable"), *db.conn);
        for (; !catalogue.Eof(); catalogue.MoveNext()) {
            const QString table = catalogue.value(0).toString();
            QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM %1 WHERE A00 = ?").arg(table), {key}), 0);
        }
        // Exactly one fewer: a delete without the key would empty the tables and still pass the
        // loop above.
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM A01")), persons - 1);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM P01")), projects - 1);
        QVERIFY(!QFile::exists(corv::PhotoFilePath(db.photos, key)));
        // The window goes on entering a new person under a fresh key.
        QVERIFY(w->personID != key && IsGuidKey(w->personID));
        QCOMPARE(w->CurDealType(), 0);
        QCOMPARE(w->nameLabel()->text(), QString());
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：增加"));
        QCOMPARE(ui.services.messageBoxes().size(), 1);
    }

    void failedDeleteKeepsThePersonWhole()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        // The first person may or may not have a photo, so the test notes which and expects the
        // same afterwards.
        const QString key = db.report.personKeys.first();
        OpenWindow w(db, 4, key, 1);
        w.load();
        // A set that refuses deletes, late in the catalogue.
        db.conn->Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON P17 BEGIN "
                                        "SELECT RAISE(ABORT, '不能删除'); END"));
        // A row trigger fires once for each row deleted, so without a row of this person in P17
        // the delete would match nothing and succeed. The trigger is created after loading, so
        // that just the delete meets it.
        db.conn->Execute(QStringLiteral("INSERT INTO P17(A00) VALUES(?)"), {key});
        const bool hadPhoto = QFile::exists(corv::PhotoFilePath(db.photos, key));
        ui.services.enqueue(ui::Answer::Yes);
        press(*w, "Delete");
        // The first box is the question, the second the error. One answer is enough, because the
        // error box has nothing to choose.
        QCOMPARE(ui.services.messageBoxes().size(), 2);
        QCOMPARE(ui.services.lastMessageBox()->title, kCaption);
        QCOMPARE(ui.services.lastMessageBox()->icon, ui::Icon::Critical);
        // ABORT takes back just the statement that failed. The person's rows in A01 and P01 can
        // survive deletes made before it only if the whole operation is undone. The photo must
        // stay too, as a removed file would not come back with the rows.
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM A01 WHERE A00 = ?"), {key}), 1);
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM P01 WHERE A00 = ?"), {key}), 1);
        QCOMPARE(QFile::exists(corv::PhotoFilePath(db.photos, key)), hadPhoto);
        QCOMPARE(w->personID, key);
    }

    // ---------------------------------------------------------- save

    void saveCommand_data()
    {
        // The label shows what follows a save. A set of several rows goes on with a blank one, a
        // single-row set and the person stay on what was saved, and a failed save stays on the
        // unsaved row. Only the person's save reports success in a box.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("message"); // after the save
        QTest::addColumn<QString>("label");   // afterwards

        QTest::newRow("row of a multi-row set") << "A02" << true << "" << "当前操作：增加";
        QTest::newRow("single-row set") << "A10" << true << "" << "当前操作：修改";
        QTest::newRow("person") << "A01" << true << "保存成功!" << "当前操作：修改";
        QTest::newRow("failed") << "A02" << false << "" << "当前操作：修改";
    }

    void saveCommand()
    {
        QFETCH(QString, key);
        QFETCH(bool, succeeds);
        QFETCH(QString, message);
        QFETCH(QString, label);

        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString person = db.person(2, "01");
        OpenWindow w(db, 4, person, 2);
        w.load(succeeds);
        choose(*w, key);
        // A QPointer turns null when its object is destroyed, so the comparison below cannot be
        // satisfied by a new editor that happens to get the old address.
        QPointer<A1ctrlUser> before = w->GetUserCtrl();
        before->WhInfo.IsChange = true;
        press(*w, "Save");

        QCOMPARE(w.saves, 1);
        // Two flags of the same name move in opposite directions. The window's tells that the save
        // command has stored something and becomes the result of ShowPersonWh; the editor's tells
        // that there are unsaved edits, and survives a failed save.
        QCOMPARE(w->IsChange, succeeds);
        QCOMPARE(w->GetUserCtrl(), before.data()); // shown again by the same editor, filled anew
        QCOMPARE(w->GetUserCtrl()->WhInfo.IsChange, !succeeds);
        QCOMPARE(labOpt(*w), label);
        if (message.isEmpty()) {
            QCOMPARE(ui.services.messageBoxes().size(), 0);
        } else {
            QCOMPARE(ui.services.messageBoxes().size(), 1);
            QCOMPARE(ui.services.lastMessageBox()->text, message);
            QCOMPARE(ui.services.lastMessageBox()->title, QStringLiteral("提示"));
        }
        if (key == QLatin1String("A02") && succeeds) // a blank row follows the saved one
            QCOMPARE(int(w->GetUserCtrl()->WhInfo.id),
                     db.count(QStringLiteral("SELECT max(A0299) FROM A02 WHERE A00 = ?"), {person}) + 1);
    }

    void blankRowAfterASaveIsTheCurrentOne()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString person = db.person(2, "01");
        // With a single row the lowest number would also be the highest, and opening the first row
        // could not be told from opening the last.
        QVERIFY(db.count(QStringLiteral("SELECT count(*) FROM A02 WHERE A00 = ?"), {person}) >= 2);
        OpenWindow w(db, 4, person, 2);
        w.load(true);
        choose(*w, "A02");
        press(*w, "Save");
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：增加"));
        auto* grid = w->GetUserCtrl()->findChild<QTableView*>(QStringLiteral("DGItems"));
        QVERIFY(grid && grid->model());
        // No stored row looks current while the new one is entered ...
        QVERIFY(!grid->selectionModel()->hasSelection());
        // Selection and current index are separate in Qt: clearing the selection leaves the
        // current index in place. A click on a row that is still current raises no signal of a
        // changed row, so both have to be gone.
        QVERIFY(!grid->currentIndex().isValid());
        // ... so the first stored row, the one shown before, opens on a click.
        const QRect first = grid->visualRect(grid->model()->index(0, 1));
        // visualRect answers in the viewport's coordinates, so the click has to go to the viewport
        // and not to the table itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
        // The space at the end belongs to the expected text and tells this caption from the one
        // the window sets, which has none.
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：修改 ")); // the grid's own caption
        QCOMPARE(int(w->GetUserCtrl()->WhInfo.id),
                 db.count(QStringLiteral("SELECT min(A0299) FROM A02 WHERE A00 = ?"), {person}));
        QCOMPARE(grid->currentIndex().row(), 0);
        QCOMPARE(ui.services.messageBoxes().size(), 0);
    }

    void lockedSetSavesNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("several rows") << "A03";
        QTest::newRow("single row") << "A10";
    }

    void lockedSetSavesNothing()
    {
        QFETCH(QString, key);
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString person = db.person(2, "02");
        // Emptied first, so that even one row written by a refused save would show in the count.
        db.conn->Execute(QStringLiteral("DELETE FROM %1 WHERE A00 = ?").arg(key), {person});
        OpenWindow w(db, 1, person, 2);
        w->Load(); // with the real save
        // Group 1 is named because the same key may be listed in another group as well, and the
        // test needs this particular entry locked.
        choose(*w, key, 1);
        QVERIFY(!w->editingFrame()->isEnabled());
        QVERIFY(!buttonEnabled(*w, "Save"));
        press(*w, "Save");
        // Refused by the save itself too, whoever calls it.
        w->GetUserCtrl()->WhInfo.IsChange = true;
        // The button is passed by here and the editor claims to have changes, so it is the save
        // that has to refuse. The flag stays set on purpose for the choice of Plan1 below, which
        // must still raise no question.
        QVERIFY(!w->Save(w->GetUserCtrl()));
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM %1 WHERE A00 = ?").arg(key), {person}), 0);
        QVERIFY(!w->IsChange);
        // Nothing to keep on a locked set: another set opens without a
        // question, and an open set offers saving again.
        choose(*w, "Plan1");
        QCOMPARE(w->currentChoice().key, QStringLiteral("Plan1"));
        QVERIFY(buttonEnabled(*w, "Save"));
        QCOMPARE(ui.services.messageBoxes().size(), 0);
    }

    void saveThatFillsTheSetStartsNoRow()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = db.person(1, "01");
        const int rows = db.count(QStringLiteral("SELECT count(*) FROM A05 WHERE A00 = ?"), {key});
        // The save changes a stored row, so the set holds exactly its limit afterwards and there
        // is no room for the blank row that normally follows.
        db.conn->Execute(QStringLiteral("UPDATE S_InfoTable SET maxnumber = ? WHERE TblName = 'A05'"), {rows});
        OpenWindow w(db, 4, key, 1);
        w.load(true);
        choose(*w, "A05");
        press(*w, "Save");
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：修改"));
        // The user did not ask for a row here, so the limit is respected without the message that
        // Add shows.
        QCOMPARE(ui.services.messageBoxes().size(), 0);
    }

    void saveMakesTheRecordStored()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        OpenWindow w(db, 1, db.person(2, "02"), 2);
        w.load(true);
        QCOMPARE(w->CurDealType(), 1);
        choose(*w, "Plan1");
        press(*w, "Save");
        // Once something is stored the window works on a stored record, so operation 1 becomes 4.
        // A save that failed, or none at all, leaves it at 1.
        QCOMPARE(w->CurDealType(), 4);
        QVERIFY(w->IsChange);
        // Shown again with what is stored (operation 4), then a blank row.
        QCOMPARE(w->GetUserCtrl()->objectName(), QStringLiteral("A1ctrlUserPlan1"));
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：增加"));
    }

    // The real save: the kept editor shows what was stored, the grid lists
    // the saved row, and a coded field shows its code's caption again.
    void saveShowsWhatIsStoredInTheKeptEditor()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = db.person(1, "01");
        OpenWindow w(db, 4, key, 1);
        w->Load();

        A1ctrlUser* person = w->GetUserCtrl();
        auto* name = qobject_cast<QLineEdit*>(person->fieldControl(QStringLiteral("A0101")));
        name->setText(QStringLiteral("钱七"));
        press(*w, "Save");
        QCOMPARE(ui.services.lastMessageBox()->text, QStringLiteral("保存成功!"));
        QCOMPARE(w->GetUserCtrl(), person);
        QCOMPARE(name->text(), QStringLiteral("钱七"));
        QCOMPARE(w.window->nameLabel()->text(), QStringLiteral("钱七"));
        const QString sexCaption = db.scalarText(
            QStringLiteral("SELECT c.DmCpt FROM A01 a JOIN GB22611 c ON c.DmCod = a.A0104 WHERE a.A00 = ?"), {key});
        // Without a caption the next comparison could pass by matching two empty texts.
        QVERIFY(!sexCaption.isEmpty());
        QCOMPARE(qobject_cast<QLineEdit*>(person->fieldControl(QStringLiteral("A0104")))->text(), sexCaption);
        QVERIFY(!person->WhInfo.IsChange);

        choose(*w, "A02");
        A1ctrlUser* rows = w->GetUserCtrl();
        // Counted before the save. The edit goes to a row already stored, so the grid must show
        // the new text without growing, and the next blank row is this count plus one.
        const int listed = rows->grid()->model()->rowCount();
        qobject_cast<QLineEdit*>(rows->fieldControl(QStringLiteral("A0203")))->setText(QStringLiteral("南开大学"));
        press(*w, "Save");
        QCOMPARE(w->GetUserCtrl(), rows);
        QAbstractItemModel* grid = rows->grid()->model();
        QCOMPARE(grid->rowCount(), listed);
        QStringList texts;
        // Gathers the text of each cell, so the check does not depend on the column in which the
        // field is listed.
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                texts << grid->index(r, c).data().toString();
        QVERIFY2(texts.contains(QStringLiteral("南开大学")), qPrintable(texts.join(QLatin1Char('|'))));
        // The save started the next blank row at once.
        QCOMPARE(int(rows->WhInfo.id), listed + 1);
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：增加"));
    }

    // ---------------------------------------------------------- cancel

    void cancel_data()
    {
        // Without changes no question is asked and the set is simply loaded again, as it is after
        // Yes. No leaves the editor and its edits as they are.
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("shownAgain");

        QTest::newRow("unchanged") << false << false << true;
        QTest::newRow("changed, Yes") << true << true << true;
        QTest::newRow("changed, No") << true << false << false;
    }

    void cancel()
    {
        QFETCH(bool, changed);
        QFETCH(bool, answerYes);
        QFETCH(bool, shownAgain);
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        OpenWindow w(db, 4, db.person(4, "01"), 4);
        w.load();
        choose(*w, "A02");
        QPointer<A1ctrlUser> before = w->GetUserCtrl();
        before->WhInfo.IsChange = changed;
        if (changed)
            ui.services.enqueue(answerYes ? ui::Answer::Yes : ui::Answer::No);
        press(*w, "Cancel");

        QCOMPARE(ui.services.messageBoxes().size(), changed ? 1 : 0);
        if (changed) {
            QCOMPARE(ui.services.messageBoxes().first().text, kCancelQuestion);
            QCOMPARE(ui.services.messageBoxes().first().title, kCaption);
        }
        // Unlike a save, which fills the same editor anew, Cancel destroys the old editor and
        // builds another. The QPointer is null by the time the press returns, so code around
        // Cancel must not keep a pointer to the editor.
        QCOMPARE(before.isNull(), shownAgain);
        QCOMPARE(w->GetUserCtrl()->WhInfo.IsChange, !shownAgain);
        QCOMPARE(w.saves, 0);
    }

    void cancelWhileEnteringANewPerson()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        // Writes the category as the current one, here 2 with the name B类, before the window loads
        // to enter a new person.
        db.setCurrentCategory(2);
        OpenWindow w(db, 0, GetGuid(*db.conn), 2);
        w.load();
        const QString first = w->personID;
        w->GetUserCtrl()->WhInfo.IsChange = true;
        ui.services.enqueue(ui::Answer::Yes);
        press(*w, "Cancel");
        QCOMPARE(ui.services.messageBoxes().size(), 1);
        // The cancelled person was never stored, and the next entry starts under yet another key
        // instead of taking over the old one.
        QVERIFY(w->personID != first && IsGuidKey(w->personID));
        QVERIFY(buttonEnabled(*w, "Add"));
        QVERIFY(!buttonEnabled(*w, "Delete"));
    }

    // ---------------------------------------------------------- exit and close box

    void exitAndCloseBox_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer"); // 0 none, 1 Yes, 2 No
        QTest::addColumn<bool>("saveSucceeds");
        QTest::addColumn<bool>("closes");

        // Runs the same four cases for both ways out, eight rows in all, because the Exit button
        // and the close box have to ask the same question and obey the same answers.
        for (const bool closeBox : {false, true}) {
            const char* how = closeBox ? "close box" : "exit";
            QTest::addRow("%s unchanged", how) << closeBox << false << 0 << false << true;
            QTest::addRow("%s changed, No", how) << closeBox << true << 2 << false << true;
            QTest::addRow("%s changed, Yes, saved", how) << closeBox << true << 1 << true << true;
            QTest::addRow("%s changed, Yes, save failed", how) << closeBox << true << 1 << false << false;
        }
    }

    void exitAndCloseBox()
    {
        QFETCH(bool, closeBox);
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, saveSucceeds);
        QFETCH(bool, closes);

        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        OpenWindow w(db, 4, db.person(5, "01"), 5);
        w.load(saveSucceeds);
        // The window has to be visible: isVisible is checked below, and closing a dialog that is
        // hidden does not run through its reject, so finished would not be sent.
        w->show();
        QSignalSpy finished(w.window.get(), &QDialog::finished);
        w->GetUserCtrl()->WhInfo.IsChange = changed;
        if (answer)
            ui.services.enqueue(answer == 1 ? ui::Answer::Yes : ui::Answer::No);
        if (closeBox)
            w->close();
        else
            press(*w, "Exit");

        QCOMPARE(ui.services.messageBoxes().size(), changed ? 1 : 0);
        if (changed) {
            QCOMPARE(ui.services.messageBoxes().first().text, kExitQuestion);
            QCOMPARE(ui.services.messageBoxes().first().title, kCaption);
            QCOMPARE(ui.services.messageBoxes().first().buttons, ui::Buttons::YesNo);
        }
        // Exactly one signal when it closes, so that an exit which passes through the close
        // handling as well does not finish the dialog twice. After a failed save the window stays
        // open with the edits in it.
        QCOMPARE(finished.size(), closes ? 1 : 0);
        QCOMPARE(w->isVisible(), !closes);
        QCOMPARE(w.saves, answer == 1 ? 1 : 0);
        QCOMPARE(w->IsChange, false); // the exit's save does not count as the save command
        // For the case in which the window refused to close. Hiding sends no close event, so the
        // question is not asked a second time.
        w->hide();
    }

    // ---------------------------------------------------------- choosing another set

    void choosingAnotherSetWithUnsavedChanges_data()
    {
        // shown is the object name of the editor expected afterwards. After No the other set opens
        // although nothing was saved; after Yes it opens only if the save succeeded.
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<bool>("saveSucceeds");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("dealType");

        // Opened to report the plan: the operation stays 1 until a save.
        QTest::newRow("No") << false << false << "A1ctrlUserA05" << 1;
        QTest::newRow("Yes, saved") << true << true << "A1ctrlUserA05" << 4;
        QTest::newRow("Yes, save failed") << true << false << "A1ctrlUserPP01A" << 1;
    }

    void choosingAnotherSetWithUnsavedChanges()
    {
        QFETCH(bool, answerYes);
        QFETCH(bool, saveSucceeds);
        QFETCH(QString, shown);
        QFETCH(int, dealType);

        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        OpenWindow w(db, 1, db.person(1, "02"), 1);
        w.load(saveSucceeds);
        // With operation 1 the window opens on this set and not on the person, so the change is
        // made here without choosing a set first.
        QCOMPARE(w->GetUserCtrl()->objectName(), QStringLiteral("A1ctrlUserPP01A"));
        w->GetUserCtrl()->WhInfo.IsChange = true;
        ui.services.enqueue(answerYes ? ui::Answer::Yes : ui::Answer::No);
        choose(*w, "A05");

        QCOMPARE(ui.services.messageBoxes().size(), 1);
        QCOMPARE(ui.services.messageBoxes().first().text, kSaveQuestion);
        QCOMPARE(ui.services.messageBoxes().first().title, kCaption);
        QCOMPARE(ui.services.messageBoxes().first().buttons, ui::Buttons::YesNo);
        QCOMPARE(w->GetUserCtrl()->objectName(), shown);
        QCOMPARE(w->CurDealType(), dealType);
        QCOMPARE(w.saves, answerYes ? 1 : 0);
        QCOMPARE(w->IsChange, false);
    }

    // ---------------------------------------------------------- through the entry class

    void showPersonWhReturnsWhetherTheSaveCommandStored()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = db.person(1, "01");
        bool shown = false;
        QString error;
        // Saving the stored person unchanged writes it back.
        const bool saved = entrytest::openThroughUserCtrl(
            db, 4, key, 1, [](frmPersonWh& window) { window.TbMain_ButtonClick(QStringLiteral("Save")); }, &shown,
            &error);
        // The inspecting function runs from a timer while the modal window is open. If the window
        // never appeared, nothing would have been saved and the checks below would be judging an
        // opening that did not happen.
        QVERIFY(shown);
        QCOMPARE(error, QString());
        QVERIFY2(ui.services.lastMessageBox(), "the save reports its outcome");
        QCOMPARE(ui.services.lastMessageBox()->text, QStringLiteral("保存成功!"));
        QCOMPARE(saved, true);

        // A second opening starts unchanged again.
        const bool again =
            entrytest::openThroughUserCtrl(db, 4, key, 1, [](frmPersonWh&) {}, &shown, &error);
        QVERIFY(shown);
        // Nothing was saved during this opening, so the answer is false even though the one before
        // it returned true.
        QCOMPARE(again, false);
    }

    // A date typed in part (the year of a year and month) in a new row of
    // the plan's schedule, then saved with the toolbar as a user does:
    // refused with the date check's message, or kept as typed; never stored
    // as an empty row.
    void partlyTypedDateInANewRow_data()
    {
        // The field takes four digits of the year and two of the month. Anything short of six
        // digits is refused, so stored has a meaning only in the last case, where 202603 is read
        // back as 2026-03.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: stored
        QTest::addColumn<QString>("stored");
        const QString dateMessage = QStringLiteral("阶段起始时间 数据应该是日期型，例如1990年03月");
        QTest::newRow("year only") << "2026" << dateMessage << "";
        QTest::newRow("year and one digit") << "20261" << dateMessage << "";
        QTest::newRow("two digits") << "20" << dateMessage << "";
        QTest::newRow("whole") << "202603" << "" << "2026-03";
    }

    void partlyTypedDateInANewRow()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = db.person(2, QStringLiteral("02"));
        OpenWindow w(db, 1, key, 2);
        w->Load(); // the real save
        w->show();
        // The field can take the keyboard focus only in an active window, and the typing below
        // relies on that focus.
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        choose(*w, "Plan1");
        const QString rowsSql = QStringLiteral("SELECT count(*) FROM Plan1 WHERE A00 = ?");
        const int rowsBefore = db.count(rowsSql, {key});
        // With stored rows the set opens on one of them, and Add is needed to reach a blank one.
        // An empty set already opens on a blank row.
        if (rowsBefore > 0)
            press(*w, "Add");
        A1ctrlUser* editor = w->GetUserCtrl();
        const qint16 newRow = editor->WhInfo.id;
        QWidget* start = editor->fieldControl(QStringLiteral("Plan101"));
        QVERIFY(start);
        // Clicks near the left edge so that the cursor stands at the start of the mask. A click in
        // the middle could begin the typing among the month's digits.
        QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(4, start->height() / 2));
        QTRY_VERIFY(start->hasFocus());
        QTest::keyClicks(start, typed);
        // Drops whatever was logged while the window was being set up, so that the boxes counted
        // below come from the save alone.
        ui.services.clearLog();
        press(*w, "Save");

        const QList<ui::LoggedCall> boxes = ui.services.messageBoxes();
        if (message.isEmpty()) {
            // The description may be worked out even when the check passes, so it must not call
            // first() on an empty list.
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.isEmpty() ? QString() : boxes.first().text));
            QCOMPARE(db.scalarText(QStringLiteral("SELECT FORMAT_DATE(Plan101, 'yyyy-MM') FROM Plan1 "
                                                  "WHERE A00 = ? AND Plan199 = ?"),
                                   {key, newRow}),
                     stored);
        } else {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes.first().text, message);
            QCOMPARE(boxes.first().title, QStringLiteral("错误信息"));
            // A refused save must not leave a row without a date behind. Only the first four typed
            // digits are then looked for in the field, because its text can hold the mask's own
            // characters after the year.
            QCOMPARE(db.count(rowsSql, {key}), rowsBefore);
            // The entry stays for the user to finish.
            QVERIFY(qobject_cast<platform::MaskedEdit*>(start)->Text().startsWith(typed.left(4)));
        }
    }
};

// Supplies main with a QApplication, which the widgets need, and runs the private slots as tests.
// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestEntryCommands)
#include "tst_entry_commands.moc"
