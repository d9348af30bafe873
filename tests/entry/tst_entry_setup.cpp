// The data-entry window's set-up: opened through the entry class for every
// operation, its stage menu, the editor each menu item opens, the locks by
// funding state, the basic-set-first rule and the skin.
#include "A1ctrlUser.h"
#include "ClassRegistration.h"
#include "EntryFixture.h"
#include "core/entry/PersonRecord.h"
#include "core/entry/StageMenu.h"
#include "core/fields/FieldDictionary.h"
#include "modPersonWh.h"
#include "ui/ScriptedUiServices.h"
#include "widgets/VerticalMenu.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace velmora;
using entrytest::EntryDb;
using entrytest::OpenWindow;

namespace {

// Expected both as the window's title and as the title of its message boxes.
const QString kCaption = QStringLiteral("信息维护");
const QString kNoRecord = QStringLiteral("无法维护此条信息。可能不存在此Id号或Id号重复。");
const QString kBasicFirst = QStringLiteral("必须先维护基本信息集，然后再维护其它信息集。");

// Keeps order and repeats, so comparing the result with a list checks the menu's sequence and how
// often P01 occurs in it.
QStringList keysOf(const corv::StageMenuGroup& group)
{
    QStringList keys;
    for (const corv::StageMenuItem& item : group.items)
        keys << item.key;
    return keys;
}

// Editors are told apart by object name, such as "A1ctrlUserA01". With no editor hosted the result
// is empty, so a comparison fails with a readable message instead of crashing.
QString hostedName(const frmPersonWh& window)
{
    const A1ctrlUser* ctrl = window.GetUserCtrl();
    return ctrl ? ctrl->objectName() : QString();
}

// Reads the label inside the hosted editor that says whether the row is being added or modified.
// Empty when there is no editor or no such label.
QString labOpt(const frmPersonWh& window)
{
    const A1ctrlUser* ctrl = window.GetUserCtrl();
    if (!ctrl)
        return QString();
    for (QWidget* control : ctrl->Controls())
        if (control->objectName() == QLatin1String("labOpt"))
            return qobject_cast<QLabel*>(control)->text();
    return QString();
}

bool buttonEnabled(const frmPersonWh& window, const char* key)
{
    return window.toolbarButton(QString::fromLatin1(key))->isEnabled();
}

// Chooses the menu item with the key (and caption, when given) as a user would.
bool choose(frmPersonWh& window, const QString& key, const QString& caption = QString(), int inGroup = 0)
{
    platform::VerticalMenu& menu = *window.menu();
    for (int g = 0; g < menu.groupCount(); ++g) {
        // inGroup counts from 1 and 0 means any group, while the menu counts from 0: inGroup 3
        // searches only g = 2.
        if (inGroup && g + 1 != inGroup)
            continue;
        for (int i = 0; i < menu.itemCount(g); ++i) {
            // The first match wins. P01 occurs in several groups and more than once within a
            // group, so callers that mean a later one must pass the caption or the group.
            if (menu.itemKey(g, i) == key && (caption.isEmpty() || menu.itemCaption(g, i) == caption)) {
                menu.setCurrentItem(g, i, true);
                // True means only that the item was found and selected. The window may still
                // refuse the choice and go back, as basicSetComesFirst() shows, so callers must
                // check the hosted editor themselves.
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Tests of the entry window against a database fixture made anew for each test that needs one.
// Some go through the entry class with openThroughUserCtrl, which hands the open window to a
// callback; the others build the window with OpenWindow and call load() themselves, so they can
// change the database or window before or after loading. ScopedScriptedUi is set up before any
// window and records the message boxes, which lets a test check both the text and the absence of
// one. CurrentRecord() is shared state that the set-up fills, so it is read only after a window
// has loaded.
class TestEntrySetup : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this slot once before the others, so the classes are registered before the first
    // window opens.
    void initTestCase()
    {
        registerClasses();
    }

    // ---------------------------------------------------------- through the entry class

    void opensByOperation_data()
    {
        // The rows use 4 for modify, 1 for plan, 2 for progress and 3 for completion;
        // addOpensANewRecord() uses 0 for add.
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("group");      // current group, from 1
        QTest::addColumn<QString>("key");    // first set opened
        QTest::addColumn<QString>("editor"); // its editor
        QTest::addColumn<bool>("editable");

        // For modify, the funding state sets how many groups show: 2 for "01", 4 for "02", 5 for
        // "03". The window starts in group 1 each time, on A01 for persons and B01 for units, and
        // only state "01" leaves that first set editable.
        QTest::newRow("modify A 01") << 4 << 1 << "01" << 2 << 1 << "A01" << "A1ctrlUserA01" << true;
        QTest::newRow("modify B 02") << 4 << 2 << "02" << 4 << 1 << "A01" << "A1ctrlUserA01" << false;
        QTest::newRow("modify C 03") << 4 << 3 << "03" << 5 << 1 << "A01" << "A1ctrlUserA01" << false;
        QTest::newRow("modify G 01") << 4 << 7 << "01" << 2 << 1 << "A01" << "A1ctrlUserG01" << true;
        QTest::newRow("modify F unit 01") << 4 << 6 << "01" << 2 << 1 << "B01" << "A1ctrlUserB01" << true;
        QTest::newRow("modify F unit 03") << 4 << 6 << "03" << 5 << 1 << "B01" << "A1ctrlUserB01" << false;
        // Plan, progress and completion start in the last visible group, 3, 4 or 5, on its first
        // set, which is open for editing although the basic sets of these states are locked.
        QTest::newRow("plan A") << 1 << 1 << "02" << 3 << 3 << "P01" << "A1ctrlUserPP01A" << true;
        QTest::newRow("plan D") << 1 << 4 << "02" << 3 << 3 << "P01" << "A1ctrlUserPP01" << true;
        QTest::newRow("plan F unit") << 1 << 6 << "02" << 3 << 3 << "P01" << "A1ctrlUserPP01" << true;
        QTest::newRow("progress E") << 2 << 5 << "02" << 4 << 4 << "E02" << "A1ctrlUserE02" << true;
        // Progress sets differ for units: they start on M02 where persons start on E02. Completion
        // starts on P01 with the JP01 editor for both.
        QTest::newRow("progress F unit") << 2 << 6 << "02" << 4 << 4 << "M02" << "A1ctrlUserM02" << true;
        QTest::newRow("completion B") << 3 << 2 << "03" << 5 << 5 << "P01" << "A1ctrlUserJP01" << true;
        QTest::newRow("completion G") << 3 << 7 << "03" << 5 << 5 << "P01" << "A1ctrlUserJP01" << true;
        QTest::newRow("completion F unit") << 3 << 6 << "03" << 5 << 5 << "P01" << "A1ctrlUserJP01" << true;
    }

    void opensByOperation()
    {
        QFETCH(int, operation);
        QFETCH(int, category);
        QFETCH(QString, state);
        QFETCH(int, groups);
        QFETCH(int, group);
        QFETCH(QString, key);
        QFETCH(QString, editor);
        QFETCH(bool, editable);

        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        // Category 6 is the unit category, whose basic row and name are in B01; the other
        // categories use a person's A01 row.
        const bool unit = category == 6;
        const QString record = unit ? db.unit(state) : db.person(category, state);
        QVERIFY(!record.isEmpty());
        const QString name = unit ? db.scalarText(QStringLiteral("SELECT B0101 FROM B01 WHERE A00 = ?"), {record})
                                  : db.personName(record);

        // The callback only copies values and the comparisons follow after the call. A failing
        // QCOMPARE inside the lambda would return from the lambda alone, and the test would run
        // on.
        struct Seen {
            int groups = 0, group = 0;
            QString key, editor, name, personID, tabId;
            bool editable = false;
            int fundingType = 0;
        } seen;
        bool shown = false;
        QString error;
        const bool saved = entrytest::openThroughUserCtrl(
            db, qint16(operation), record, qint16(category),
            [&](frmPersonWh& window) {
                seen.groups = window.menu()->visibleGroups();
                seen.group = window.menu()->currentGroup() + 1;
                seen.key = window.currentChoice().key;
                seen.editor = hostedName(window);
                seen.name = window.nameLabel()->text();
                seen.personID = window.personID;
                seen.tabId = window.GetUserCtrl() ? window.GetUserCtrl()->WhInfo.TabId : QString();
                seen.editable = window.editingFrame()->isEnabled();
                seen.fundingType = CurrentRecord().FundingType;
            },
            &shown, &error);

        // Compared first, so that a failed set-up reports its own text rather than a string of
        // empty values.
        QCOMPARE(error, QString());
        QVERIFY(shown);
        // Nothing was saved while the window was open, and the call reports that by returning
        // false.
        QCOMPARE(saved, false);
        QCOMPARE(seen.groups, groups);
        QCOMPARE(seen.group, group);
        QCOMPARE(seen.key, key);
        QCOMPARE(seen.editor, editor);
        // The editor's table is the menu key even where the editor is a special one: the plan row
        // for category 1 shows A1ctrlUserPP01A but still works on P01.
        QCOMPARE(seen.tabId, key);
        QCOMPARE(seen.name, name);
        QCOMPARE(seen.personID, record);
        QCOMPARE(seen.editable, editable);
        QCOMPARE(seen.fundingType, category);
        QCOMPARE(ui.services.messageBoxes().size(), 0);
    }

    void addOpensANewRecord_data()
    {
        QTest::addColumn<int>("category"); // current category in ZZStyle
        QTest::addColumn<QString>("editor");
        // Whether the window replaces the key it was handed. A new person gets a fresh one; a new
        // unit keeps the caller's.
        QTest::addColumn<bool>("freshKey");

        QTest::newRow("person A") << 1 << "A1ctrlUserA01" << true;
        QTest::newRow("person E") << 5 << "A1ctrlUserA01" << true;
        QTest::newRow("person G") << 7 << "A1ctrlUserG01" << true;
        QTest::newRow("unit F") << 6 << "A1ctrlUserB01" << false;
    }

    void addOpensANewRecord()
    {
        QFETCH(int, category);
        QFETCH(QString, editor);
        QFETCH(bool, freshKey);

        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        // Must come before the window opens, because adding takes its category from this table.
        // The call below hands over 2, which no data row expects, so using the wrong source would
        // fail the funding type check.
        db.setCurrentCategory(category);
        const QString handedOver = GetGuid(*db.conn);

        struct Seen {
            int groups = 0, group = 0;
            QString editor, name, personID, label, year;
            // Start values are the opposite of what is expected, so a callback that never ran
            // cannot pass for a correct window.
            bool editable = false, add = true, del = true;
            int fundingType = 0;
        } seen;
        bool shown = false;
        QString error;
        // The category handed over is the list row's; adding reads ZZStyle instead.
        entrytest::openThroughUserCtrl(
            db, 0, handedOver, 2,
            [&](frmPersonWh& window) {
                seen.groups = window.menu()->visibleGroups();
                seen.group = window.menu()->currentGroup() + 1;
                seen.editor = hostedName(window);
                seen.name = window.nameLabel()->text();
                seen.personID = window.personID;
                seen.label = labOpt(window);
                seen.editable = window.editingFrame()->isEnabled();
                seen.add = buttonEnabled(window, "Add");
                seen.del = buttonEnabled(window, "Delete");
                seen.fundingType = CurrentRecord().FundingType;
                seen.year = CurrentRecord().FundingYear;
            },
            &shown, &error);

        QCOMPARE(error, QString());
        QVERIFY(shown);
        QCOMPARE(seen.groups, 2);
        QCOMPARE(seen.group, 1);
        QCOMPARE(seen.editor, editor);
        QCOMPARE(seen.name, QString());
        // The label reads "adding" here; editorsFillFromTheStoredRows() expects the "modifying"
        // text for a stored person.
        QCOMPARE(seen.label, QStringLiteral("当前操作：增加"));
        QVERIFY(seen.editable);
        // Add and Delete are off while the new record is still being entered.
        QVERIFY(!seen.add);
        QVERIFY(!seen.del);
        QCOMPARE(seen.fundingType, category);
        // A fixed year from the ZZStyle row, unlike the other operations, which take today's year.
        QCOMPARE(seen.year, QStringLiteral("2023"));
        QCOMPARE(seen.personID != handedOver, freshKey);
        // Holds for both cases, the fresh key and the one handed over.
        QVERIFY(IsGuidKey(seen.personID));
        // Opening the window for a new record stores nothing: the key has no A01 row yet.
        QCOMPARE(db.count(QStringLiteral("SELECT count(*) FROM A01 WHERE A00 = ?"), {seen.personID}), 0);
    }

    void keyWithoutOneBasicRowIsRefused_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::newRow("no record") << "";
        // The rule is exactly one basic row. Two rows under one key, in A01 or in B01, are refused
        // in the same way as none at all.
        QTest::newRow("two A01 rows") << "INSERT INTO A01(A00, A0101) VALUES(:key, '甲'), (:key, '乙')";
        QTest::newRow("two B01 rows") << "INSERT INTO B01(A00, B0101) VALUES(:key, '甲'), (:key, '乙')";
    }

    void keyWithoutOneBasicRowIsRefused()
    {
        QFETCH(QString, setUp);
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000AAAA");
        // Plain text replacement, since :key occurs twice in a statement and both places take the
        // same quoted value.
        if (!setUp.isEmpty())
            db.conn->Execute(QString(setUp).replace(QStringLiteral(":key"), QStringLiteral("'%1'").arg(key)));

        bool shown = false;
        QString error;
        const bool saved = entrytest::openThroughUserCtrl(db, 4, key, 1, [](frmPersonWh&) {}, &shown, &error);
        QVERIFY(!shown);
        QCOMPARE(saved, false);
        // A refused key is not an error for the caller: the user gets one message box and the
        // error text stays empty. failingSetUpReachesTheCaller() expects the reverse.
        QCOMPARE(error, QString());
        QCOMPARE(ui.services.messageBoxes().size(), 1);
        QCOMPARE(ui.services.messageBoxes().first().text, kNoRecord);
        QCOMPARE(ui.services.messageBoxes().first().title, kCaption);
        QCOMPARE(ui.services.messageBoxes().first().buttons, ui::Buttons::OK);
    }

    // One key may have a row in A01 and one in B01. That still counts as a valid record, and the
    // name label takes the A01 name.
    void personNameWinsOverUnitName()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = db.person(1, QStringLiteral("01"));
        db.conn->Execute(QStringLiteral("INSERT INTO B01(A00, B0101) VALUES(?, '某单位')"), {key});
        OpenWindow w(db, 4, key, 1);
        w.load();
        QCOMPARE(w->nameLabel()->text(), db.personName(key));
    }

    void failingSetUpReachesTheCaller_data()
    {
        QTest::addColumn<QString>("breakIt");
        QTest::addColumn<int>("category");
        // TS_SetCustomize is keyed by the category as two digits, so this and the next two rows
        // break the category's own row: "03" for 3, "02" for 2, "01" for 1.
        QTest::newRow("no stage row") << "DELETE FROM TS_SetCustomize WHERE DmCod = '03'" << 3;
        QTest::newRow("empty basic list") << "UPDATE TS_SetCustomize SET PersonItem = '' WHERE DmCod = '02'" << 2;
        QTest::newRow("null project list") << "UPDATE TS_SetCustomize SET ProjectItem = NULL WHERE DmCod = '01'" << 1;
        // Category 4 takes its plan list from row "02", not "04", so emptying PlanItem there makes
        // category 4 fail. A row "02" that is missing altogether only leaves the plan group empty,
        // as missingPlanRowLeavesThePlanGroupEmpty() shows.
        QTest::newRow("empty plan list read") << "UPDATE TS_SetCustomize SET PlanItem = '' WHERE DmCod = '02'" << 4;
        QTest::newRow("category out of range") << "" << 9;
    }

    void failingSetUpReachesTheCaller()
    {
        QFETCH(QString, breakIt);
        QFETCH(int, category);
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        if (!breakIt.isEmpty())
            db.conn->Execute(breakIt);
        bool shown = false;
        QString error;
        // For the out-of-range case the person is stored as category 1 and only the call is given
        // 9, so the failure comes from the opening and not from the fixture.
        const bool saved = entrytest::openThroughUserCtrl(db, 4, db.person(category == 9 ? 1 : category, "01"),
                                                          qint16(category), [](frmPersonWh&) {}, &shown, &error);
        QVERIFY(!shown);
        QCOMPARE(saved, false);
        QVERIFY(!error.isEmpty());
        // A failed set-up is reported through the error text alone; no message box appears as
        // well.
        QCOMPARE(ui.services.messageBoxes().size(), 0);
    }

    void unopenedConnectionFailsTheCall()
    {
        // No connection is handed over. The call must come back with false and a description
        // instead of letting an exception out.
        ui::ScopedScriptedUi ui;
        IUserCtrl ctrl;
        ctrl.setOperationType(4);
        ctrl.setPersonID(QStringLiteral("0A1B2C3D-0000-4000-8000-00000000AAAA"));
        QCOMPARE(ctrl.ShowPersonWh(), false);
        QVERIFY(!ctrl.ErrorDescription().isEmpty());
    }

    // ---------------------------------------------------------- stage menu

    void stageMenu_data()
    {
        // Each row lists the exact keys of the first three groups. Progress and completion are
        // given as a prefix only, because they hold every catalogue set with that prefix.
        QTest::addColumn<int>("category");
        QTest::addColumn<QStringList>("basic");
        QTest::addColumn<QStringList>("project");
        QTest::addColumn<QStringList>("plan");
        QTest::addColumn<QString>("progressPrefix");
        QTest::addColumn<QString>("completionPrefix");

        const QStringList persons = {"A01", "A02", "A03", "A04", "A05", "A06", "A07", "A08", "A09", "A10"};
        // Keys follow the catalogue's order; P03 and C04 are views of P01,
        // and so is P02 for categories 4 and 7.
        QTest::newRow("A") << 1 << persons << QStringList{"P01", "P10", "P02", "P01", "P04", "P05", "P06", "P17"}
                           << QStringList{"P01", "Plan1", "Plan4"} << "E" << "F";
        QTest::newRow("C") << 3 << persons << QStringList{"P01", "P11", "P01", "P04", "P05", "P06", "P17"}
                           << QStringList{"P01", "Plan1", "Plan2", "Plan3", "Plan5"} << "E" << "F";
        // P01 stands here three times: first as itself, then in the places of P02 and P03, which
        // categories 4 and 7 both show as views of P01. Category 3 keeps only the P03 view, so P01
        // stands there twice.
        QTest::newRow("D") << 4 << persons
                           << QStringList{"P01", "P18", "P12", "P08", "P01", "P01", "P04", "P05", "P07", "P06", "P17"}
                           << QStringList{"P01", "Plan1", "Plan2", "Plan3", "Plan5"} << "E" << "F";
        // Units have their own basic sets and take progress and completion from M and N instead of
        // E and F. Their second P01 stands in the place of C04.
        QTest::newRow("F") << 6 << QStringList{"B01", "B02", "C01", "C02", "C03", "C05", "C06", "C07"}
                           << QStringList{"P01", "P08", "P01", "P06"} << QStringList{"P01"} << "M" << "N";
        QTest::newRow("G") << 7 << QStringList{"A01", "A02", "A12", "A11", "A07", "A08", "A09", "A10", "C07"}
                           << QStringList{"P01", "P14", "P15", "P16", "P18", "P08", "P01", "P01", "P04", "P05",
                                          "P07", "P06", "P17"}
                           << QStringList{"P01", "Plan1", "Plan2", "Plan3", "Plan5"} << "E" << "F";
    }

    void stageMenu()
    {
        QFETCH(int, category);
        QFETCH(QStringList, basic);
        QFETCH(QStringList, project);
        QFETCH(QStringList, plan);
        QFETCH(QString, progressPrefix);
        QFETCH(QString, completionPrefix);

        EntryDb db;
        db.open();
        const QList<corv::StageMenuGroup> groups = corv::StageMenu(*db.conn).Groups(category);
        // Five groups come back for each category tried. How many the user sees is decided by the
        // window, as visibleGroups() in opensByOperation() shows.
        QCOMPARE(groups.size(), 5);
        QCOMPARE(groups[0].caption, QStringLiteral("基本信息"));
        QCOMPARE(groups[4].caption, QStringLiteral("结题信息"));
        QCOMPARE(keysOf(groups[0]), basic);
        QCOMPARE(keysOf(groups[1]), project);
        QCOMPARE(keysOf(groups[2]), plan);

        const QStringList progress = keysOf(groups[3]);
        // The size check catches a set left out, and the loop below catches a foreign one;
        // together they pin the group without listing its keys.
        QCOMPARE(progress.size(), db.count(QStringLiteral("SELECT count(*) FROM S_InfoTable WHERE TblName LIKE ?"),
                                           {progressPrefix + QLatin1Char('%')}));
        for (const QString& key : progress)
            QVERIFY2(key.startsWith(progressPrefix), qPrintable(key));
        const QStringList completion = keysOf(groups[4]);
        // Completion begins with P01, which does not carry the prefix, so the loop skips it with
        // mid(1) and the count below takes one off.
        QCOMPARE(completion.first(), QStringLiteral("P01"));
        for (const QString& key : completion.mid(1))
            QVERIFY2(key.startsWith(completionPrefix), qPrintable(key));
        QCOMPARE(completion.size() - 1,
                 db.count(QStringLiteral("SELECT count(*) FROM S_InfoTable WHERE TblName LIKE ?"),
                          {completionPrefix + QLatin1Char('%')}));
        // Items are captioned by the catalogue.
        QCOMPARE(groups[0].items.first().caption,
                 db.scalarText(QStringLiteral("SELECT TblDesc FROM S_InfoTable WHERE TblName = ?"), {basic.first()}));
    }

    void stageListTakesEachCatalogueSetOnceInMenuOrder()
    {
        EntryDb db;
        db.open();
        db.conn->Execute(
            QStringLiteral("UPDATE TS_SetCustomize SET PersonItem = 'A03,A01,A03,X99, A02,A02 ' WHERE DmCod = '05'"));
        // From 'A03,A01,A03,X99, A02,A02 ' two keys remain. X99 is not in the catalogue, the
        // second A03 is dropped, and A01 comes before A03 because the catalogue sets the order,
        // not the list.
        const QList<corv::StageMenuGroup> groups = corv::StageMenu(*db.conn).Groups(5);
        // " A02" and "A02 " are no set codes: the list is not trimmed.
        QCOMPARE(keysOf(groups[0]), QStringList({"A01", "A03"}));
    }

    void missingPlanRowLeavesThePlanGroupEmpty()
    {
        EntryDb db;
        db.open();
        // Category 3 reads its basic and project lists from row "03" but its plan list from row
        // "02", so deleting "02" touches only the plan group.
        db.conn->Execute(QStringLiteral("DELETE FROM TS_SetCustomize WHERE DmCod = '02'"));
        const QList<corv::StageMenuGroup> groups = corv::StageMenu(*db.conn).Groups(3);
        QVERIFY(groups[2].items.isEmpty());
        QVERIFY(!groups[0].items.isEmpty());
    }

    // ---------------------------------------------------------- funding type of a new record

    void loadFundingType_data()
    {
        QTest::addColumn<QString>("table"); // statements that set ZZStyle up
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("year");

        // The first column is the category and the third the year. A single digit such as '4' or
        // '7' is taken as it stands.
        QTest::newRow("category 4") << "INSERT INTO ZZStyle VALUES('4', 'D类', '2021')" << 4 << "2021";
        QTest::newRow("category 7") << "INSERT INTO ZZStyle VALUES('7', 'G类', '2020')" << 7 << "2020";
        // A value that is not a known category becomes 1, but the year of the row is kept. '03'
        // counts as unknown too, since the code has to be the single digit.
        QTest::newRow("other value") << "INSERT INTO ZZStyle VALUES('9', 'X', '2019')" << 1 << "2019";
        QTest::newRow("two digits") << "INSERT INTO ZZStyle VALUES('03', 'C类', '2018')" << 1 << "2018";
        QTest::newRow("empty table") << "" << 1 << "";
        // A table that cannot be read gives the same result as an empty one, type 1 and no year,
        // and no exception reaches the caller.
        QTest::newRow("unreadable") << "DROP TABLE ZZStyle" << 1 << "";
    }

    void loadFundingType()
    {
        QFETCH(QString, table);
        QFETCH(int, type);
        QFETCH(QString, year);
        EntryDb db;
        db.open();
        // The fixture's own row has to go first, or the inserted one would not be the only row.
        db.conn->Execute(QStringLiteral("DELETE FROM ZZStyle"));
        if (!table.isEmpty())
            db.conn->Execute(table);
        corv::OpenRecord record;
        // Type and year start with values that no data row expects, so the test fails if an empty
        // or unreadable table leaves an earlier record's values in place.
        record.FundingType = 5;
        record.FundingYear = QStringLiteral("1999"); // an earlier record's
        corv::LoadFundingType(record, *db.conn);
        QCOMPARE(record.FundingType, type);
        QCOMPARE(record.FundingYear, year);
    }

    void otherOperationsTakeTheCurrentYear()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        // Operation 2 opens a stored record, so ZZStyle plays no part and the year is the
        // computer's current one.
        OpenWindow w(db, 2, db.person(3, "02"), 3);
        w.load();
        QCOMPARE(CurrentRecord().FundingYear, QString::number(QDate::currentDate().year()));
        QCOMPARE(CurrentRecord().PhotoPath, db.photos);
    }

    // ---------------------------------------------------------- choosing sets

    void menuItemsOpenTheirEditors_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("multiRow");

        // An empty caption lets choose() take the first item with the key; the P01 rows of group 2
        // give one because several items share the key there.
        QTest::newRow("A01 of category A") << 1 << "A01" << "" << 1 << "A1ctrlUserA01" << false;
        QTest::newRow("A01 of category G") << 7 << "A01" << "" << 1 << "A1ctrlUserG01" << false;
        QTest::newRow("A02") << 1 << "A02" << "" << 1 << "A1ctrlUserA02" << true;
        QTest::newRow("A10 single row") << 2 << "A10" << "" << 1 << "A1ctrlUserA10" << false;
        QTest::newRow("P01 project") << 1 << "P01" << "项目基本信息" << 2 << "A1ctrlUserP01" << false;
        // For category 1 the schedule is a set of its own, P02, with several rows. For categories
        // 4 and 7 it is a view of the single P01 row with the P02_DG editor.
        QTest::newRow("P02 of category A") << 1 << "P02" << "" << 2 << "A1ctrlUserP02" << true;
        QTest::newRow("schedule of category D") << 4 << "P01" << "项目工作进度计划" << 2 << "A1ctrlUserP02_DG" << false;
        QTest::newRow("schedule of category G") << 7 << "P01" << "项目工作进度计划" << 2 << "A1ctrlUserP02_DG"
                                                << false;
        QTest::newRow("budget of category B") << 2 << "P01" << "经费使用安排" << 2 << "A1ctrlUserP03" << false;
        QTest::newRow("fund use of units") << 6 << "P01" << "项目总体经费使用\u2026" << 2 << "A1ctrlUserC04" << false;
        // P01 without a caption relies on the group number: without it choose() would stop at the
        // P01 of group 2.
        QTest::newRow("plan project of category A") << 1 << "P01" << "" << 3 << "A1ctrlUserPP01A" << false;
        QTest::newRow("plan project of category E") << 5 << "P01" << "" << 3 << "A1ctrlUserPP01" << false;
        QTest::newRow("Plan1") << 1 << "Plan1" << "" << 3 << "A1ctrlUserPlan1" << true;
        QTest::newRow("E06") << 2 << "E06" << "" << 4 << "A1ctrlUserE06" << true;
        QTest::newRow("M08 of units") << 6 << "M08" << "" << 4 << "A1ctrlUserM08" << true;
        QTest::newRow("completion project") << 3 << "P01" << "" << 5 << "A1ctrlUserJP01" << false;
        QTest::newRow("F05") << 3 << "F05" << "" << 5 << "A1ctrlUserF05" << false;
        QTest::newRow("N02 of units") << 6 << "N02" << "" << 5 << "A1ctrlUserN02" << true;
    }

    void menuItemsOpenTheirEditors()
    {
        QFETCH(int, category);
        QFETCH(QString, key);
        QFETCH(QString, caption);
        QFETCH(int, group);
        QFETCH(QString, editor);
        QFETCH(bool, multiRow);

        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        // Completed records show all five groups.
        const QString record = category == 6 ? db.unit("03") : db.person(category, "03");
        OpenWindow w(db, 4, record, qint16(category));
        w.load();
        QVERIFY(choose(*w, key, caption, group));
        // The record has exactly one basic row, so the basic-set-first rule must let each choice
        // through without a message.
        QCOMPARE(ui.services.messageBoxes().size(), 0);
        QCOMPARE(hostedName(*w), editor);
        const A1ctrlUser* ctrl = w->GetUserCtrl();
        // For the views of P01 the table stays P01 although the editor is P02_DG, P03 or C04.
        QCOMPARE(ctrl->WhInfo.TabId, key);
        QCOMPARE(ctrl->WhInfo.personID, record);
        QCOMPARE(ctrl->WhInfo.IsMult, multiRow);
        QCOMPARE(ctrl->WhInfo.IsChange, false);
        // The editor has to be a child of this frame, because Qt disables child widgets together
        // with their parent and the lock works by disabling the frame.
        QCOMPARE(ctrl->parentWidget(), static_cast<QWidget*>(w->editingFrame()));
        // Only one editor at a time.
        QCOMPARE(w->findChildren<A1ctrlUser*>().size(), 1);
        // Add and delete serve the person and the sets of several rows.
        if (!multiRow && key != QLatin1String("A01"))
            QVERIFY(!buttonEnabled(*w, "Add") && !buttonEnabled(*w, "Delete"));
    }

    void editorsFillFromTheStoredRows()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = db.person(1, "01");
        OpenWindow w(db, 4, key, 1);
        w.load();
        A1ctrlUser* ctrl = w->GetUserCtrl();
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：修改"));
        QVERIFY(ctrl->FieldItems);
        // Field items are looked up by table and field name joined with an underscore, and the
        // stored value is in Dmcod.
        QCOMPARE(ctrl->FieldItems->Item(QStringLiteral("A01_A0101")).Dmcod.toString(), db.personName(key));
        QVERIFY(w->editingFrame()->isEnabled());
        QVERIFY(buttonEnabled(*w, "Add") && buttonEnabled(*w, "Delete"));

        // A multi-row set sorted by its catalogue column, on its first row.
        QVERIFY(choose(*w, "A02"));
        ctrl = w->GetUserCtrl();
        QCOMPARE(ctrl->WhInfo.FldOrder, QStringLiteral("A0201"));
        // count() serves here to fetch a number, the A0299 of the first row. A0299 also breaks
        // ties between rows with the same A0201, so the expected first row is unambiguous.
        const int first = db.count(QStringLiteral("SELECT A0299 FROM A02 WHERE A00 = ? ORDER BY A0201, A0299"), {key});
        QCOMPARE(int(ctrl->WhInfo.id), first);
        // A multi-row set without a sort column sorts by its row numbers.
        QVERIFY(choose(*w, "P05"));
        // The row number column is the table name followed by 99, here P0599.
        QCOMPARE(w->GetUserCtrl()->WhInfo.FldOrder, QStringLiteral("P0599"));
    }

    void emptySetsOpenOnANewRow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("rowNumber");
        // A new row in an empty set of several rows is numbered 1; a single-row set has no row
        // number and keeps 0.
        QTest::newRow("multi-row") << "A06" << 1;
        QTest::newRow("single-row") << "A10" << 0;
    }

    void emptySetsOpenOnANewRow()
    {
        QFETCH(QString, key);
        QFETCH(int, rowNumber);
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString record = db.person(2, "01");
        // Removes the fixture's rows so that the set is truly empty before the window loads.
        db.conn->Execute(QStringLiteral("DELETE FROM %1 WHERE A00 = ?").arg(key), {record});
        OpenWindow w(db, 4, record, 2);
        w.load();
        QVERIFY(choose(*w, key));
        const A1ctrlUser* ctrl = w->GetUserCtrl();
        QCOMPARE(int(ctrl->WhInfo.id), rowNumber);
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：增加"));
        QVERIFY(w->editingFrame()->isEnabled());
        // The new row is already open, so Add has nothing to offer, and there is no stored row for
        // Delete.
        QVERIFY(!buttonEnabled(*w, "Add") && !buttonEnabled(*w, "Delete"));
        QVERIFY(ctrl->FieldItems);
        // A blank field may be null or an empty string; both pass.
        for (const corv::cFieldItem& item : *ctrl->FieldItems)
            QVERIFY2(item.Dmcod.isNull() || item.Dmcod.toString().isEmpty(), qPrintable(item.ItemName));
    }

    // A new person has no A01 row yet, so any other set is refused with a message, the menu
    // returns to its first item and the editor stays. choose() returns true all the same, as it
    // found the item.
    void basicSetComesFirst()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        db.setCurrentCategory(2);
        OpenWindow w(db, 0, GetGuid(*db.conn), 2);
        w.load();
        // Kept to compare the pointer later: the refused choice must leave the very same editor in
        // place, not build a new one of the same kind, which could lose what the user had typed.
        const A1ctrlUser* before = w->GetUserCtrl();
        QVERIFY(before);
        QVERIFY(choose(*w, "A03"));
        QCOMPARE(ui.services.messageBoxes().size(), 1);
        QCOMPARE(ui.services.lastMessageBox()->text, kBasicFirst);
        QCOMPARE(ui.services.lastMessageBox()->title, kCaption);
        QCOMPARE(w->menu()->currentGroup(), 0);
        QCOMPARE(w->menu()->currentItem(), 0);
        QCOMPARE(w->GetUserCtrl(), before);
        // The project group too.
        QVERIFY(choose(*w, "P01", "项目基本信息"));
        // The count rises from 1 to 2, so the second refusal showed a message of its own.
        QCOMPARE(ui.services.messageBoxes().size(), 2);
        QCOMPARE(w->GetUserCtrl(), before);
    }

    void basicSetMustBeSingle()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = db.person(1, "01");
        OpenWindow w(db, 4, key, 1);
        w.load();
        // Inserted after load(), since a key with two A01 rows would not have opened at all. It
        // shows that the rule is checked against the database at each choice, not once at opening.
        db.conn->Execute(QStringLiteral("INSERT INTO A01(A00, A0101) VALUES(?, '重复')"), {key});
        QVERIFY(choose(*w, "A02"));
        QCOMPARE(ui.services.lastMessageBox()->text, kBasicFirst);
        QCOMPARE(w->GetUserCtrl()->objectName(), QStringLiteral("A1ctrlUserA01"));
    }

    void addWhoseFirstItemIsNoBasicSet()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        db.setCurrentCategory(1);
        // OtherProp sets the catalogue order. With 99, A01 moves behind the other basic sets, so
        // the first menu item of the new person is a set that the basic-set-first rule refuses.
        db.conn->Execute(QStringLiteral("UPDATE S_InfoTable SET OtherProp = 99 WHERE TblName = 'A01'"));
        OpenWindow w(db, 0, GetGuid(*db.conn), 1);
        w.load();
        QCOMPARE(ui.services.messageBoxes().size(), 1);
        QCOMPARE(ui.services.lastMessageBox()->text, kBasicFirst);
        // The refusal during loading leaves the window open without any editor, so code that uses
        // GetUserCtrl() has to allow for null.
        QVERIFY(!w->GetUserCtrl());
        // Without an editor every command does nothing.
        for (const char* key : {"Add", "Delete", "Save", "Cancel", "Exit"})
            w->TbMain_ButtonClick(QString::fromLatin1(key));
        // Still the one message from loading: the five commands neither asked nor complained, and
        // the next line shows that none of them saved.
        QCOMPARE(ui.services.messageBoxes().size(), 1);
        QCOMPARE(w.saves, 0);
        // Choosing the basic set starts the new person.
        QVERIFY(choose(*w, "A01"));
        QCOMPARE(hostedName(*w), QStringLiteral("A1ctrlUserA01"));
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：增加"));
    }

    // ---------------------------------------------------------- locks

    void locksByFundingState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("editable");

        QTest::newRow("01 A01") << "01" << "A01" << 1 << true;
        QTest::newRow("01 A03") << "01" << "A03" << 1 << true;
        QTest::newRow("01 P01 project") << "01" << "P01" << 2 << true;
        QTest::newRow("02 A01") << "02" << "A01" << 1 << false;
        QTest::newRow("02 A03") << "02" << "A03" << 1 << false;
        QTest::newRow("02 P01 project") << "02" << "P01" << 2 << false;
        QTest::newRow("02 P01 plan") << "02" << "P01" << 3 << true;
        // LockFor() gives Unlock for the plan P01 but only Leave for Plan1 in state "02", yet both
        // end up editable.
        QTest::newRow("02 Plan1") << "02" << "Plan1" << 3 << true;
        QTest::newRow("02 E02") << "02" << "E02" << 4 << true;
        QTest::newRow("03 A02") << "03" << "A02" << 1 << false;
        QTest::newRow("03 Plan1") << "03" << "Plan1" << 3 << false;
        QTest::newRow("03 E06") << "03" << "E06" << 4 << false;
        // Once the state is "03" the plan is closed as well; of the rows for that state, only
        // those in group 5 stay editable.
        QTest::newRow("03 P01 plan") << "03" << "P01" << 3 << false;
        QTest::newRow("03 P01 completion") << "03" << "P01" << 5 << true;
        QTest::newRow("03 F02") << "03" << "F02" << 5 << true;
    }

    void locksByFundingState()
    {
        QFETCH(QString, state);
        QFETCH(QString, key);
        QFETCH(int, group);
        QFETCH(bool, editable);

        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        OpenWindow w(db, 4, db.person(1, state), 1);
        // Loading opens A01 first, which is locked in states "02" and "03". A set chosen next that
        // is not locked, such as Plan1 in "02", must get an enabled frame again and not inherit
        // that lock.
        w.load();
        QCOMPARE(w->FundingState(), state);
        QVERIFY(choose(*w, key, QString(), group));
        QCOMPARE(w->editingFrame()->isEnabled(), editable);
        const A1ctrlUser* ctrl = w->GetUserCtrl();
        // Add is offered for the person itself and for sets with several rows; a single-row set
        // such as P01 has it off even when editable.
        const bool offersRows = key == QLatin1String("A01") || ctrl->WhInfo.IsMult;
        // A locked set offers neither add nor delete, whatever its grid does.
        QCOMPARE(buttonEnabled(*w, "Add"), offersRows && editable);
        // Asks for the buttons from outside, as an editor's grid might. The window has to hold the
        // request against the lock: in an open set both go on, even for a single-row set, while in
        // a locked one both stay off.
        w->setToolbarButtonEnabled(QStringLiteral("Add"), true);
        w->setToolbarButtonEnabled(QStringLiteral("Delete"), true);
        QCOMPARE(buttonEnabled(*w, "Add"), editable);
        QCOMPARE(buttonEnabled(*w, "Delete"), editable);
        QCOMPARE(buttonEnabled(*w, "Save"), editable);
        // Cancel and Exit stay usable in every state, so a locked record can still be left.
        QVERIFY(buttonEnabled(*w, "Cancel") && buttonEnabled(*w, "Exit"));
    }

    void lockedEmptySetOpensOnABlankRowReadOnly()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = db.person(2, "02");
        // With no A05 rows the window would normally offer a new row for input. State "02" locks
        // the basic sets, so the blank row numbered 1 appears and the label says adding, but the
        // frame stays disabled.
        db.conn->Execute(QStringLiteral("DELETE FROM A05 WHERE A00 = ?"), {key});
        OpenWindow w(db, 4, key, 2);
        w.load();
        QVERIFY(choose(*w, "A05"));
        QCOMPARE(int(w->GetUserCtrl()->WhInfo.id), 1);
        QCOMPARE(labOpt(*w), QStringLiteral("当前操作：增加"));
        QVERIFY(!w->editingFrame()->isEnabled());
    }

    // ---------------------------------------------------------- row limits

    void isMaxNumber_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariant>("limit");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("result");

        // The result is the limit itself once it is reached and 0 otherwise: with a limit of 3,
        // both 3 and 4 rows give 3, while 2 rows give 0.
        QTest::newRow("limit reached") << "A08" << QVariant(3) << 3 << 3;
        QTest::newRow("limit passed") << "A08" << QVariant(3) << 4 << 3;
        QTest::newRow("below the limit") << "A08" << QVariant(3) << 2 << 0;
        // A null limit and a limit of 0 both mean that there is none.
        QTest::newRow("no limit") << "A08" << QVariant() << 4 << 0;
        QTest::newRow("limit 0") << "A08" << QVariant(0) << 4 << 0;
        // Limits apply only to sets of several rows. Here one row meets a limit of 1 and the
        // result is still 0.
        QTest::newRow("single-row set") << "A10" << QVariant(1) << 1 << 0;
    }

    void isMaxNumber()
    {
        QFETCH(QString, table);
        QFETCH(QVariant, limit);
        QFETCH(int, rows);
        QFETCH(int, result);
        EntryDb db;
        db.open();
        const QString key = db.person(1, "01");
        db.conn->Execute(QStringLiteral("UPDATE S_InfoTable SET maxnumber = ? WHERE TblName = ?"), {limit, table});
        // Clears the fixture's own rows, so that the count is exactly the number given by the data
        // row.
        db.conn->Execute(QStringLiteral("DELETE FROM %1 WHERE A00 = ?").arg(table), {key});
        const bool multiRow = corv::IsMultTable(table, *db.conn);
        for (int i = 1; i <= rows; ++i) { // numbers need not be above 0 to count
            // Only a set of several rows has the numbered column, for example A0899 in A08; a
            // single-row set is filled by key alone.
            if (multiRow)
                db.conn->Execute(QStringLiteral("INSERT INTO %1(A00, %2) VALUES(?, ?)").arg(table, table + "99"),
                                 {key, i - 1});
            else
                db.conn->Execute(QStringLiteral("INSERT INTO %1(A00) VALUES(?)").arg(table), {key});
        }
        // Filled by hand in place of an editor's: the table, the record key and the several-rows
        // flag are what the check is given here.
        corv::cWhInfo info;
        info.TabId = table;
        info.personID = key;
        info.IsMult = multiRow;
        QCOMPARE(int(corv::PersonRecord(*db.conn).IsMaxNumber(info)), result);
    }

    // ---------------------------------------------------------- look

    void layoutAndSkin()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString skin = db.dir.filePath(QStringLiteral("skin.skn"));
        QFile file(skin);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("QDialog { background: #fafafa; }");
        // Closing flushes the text to disk, so the window reads the whole file when it loads.
        file.close();

        OpenWindow w(db, 4, db.person(1, "01"), 1);
        // The path must be set before load(), which applies the skin.
        w->m_SkinPath = skin;
        w.load();
        QCOMPARE(w->windowTitle(), kCaption);
        QCOMPARE(w->styleSheet(), QStringLiteral("QDialog { background: #fafafa; }"));
        const QStringList captions = {"增加(&N)", "删除(&D)", "保存(&S)", "取消(&C)", "退出(&X)"};
        const QStringList keys = {"Add", "Delete", "Save", "Cancel", "Exit"};
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(w->toolbarButton(keys[i])->text(), captions[i]);
        QCOMPARE(w->toolbarButton("Add")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(w->toolbarButton("Save")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(w->size(), QSize(1040, 734));
        // The editor stands in the editing frame, 13000 by 9800 twips at 300,
        // 300, and that whole area shows: nothing of the editor is clipped.
        const A1ctrlUser* ctrl = w->GetUserCtrl();
        // At 15 twips to the pixel, 300 twips make 20 pixels.
        QCOMPARE(ctrl->pos(), QPoint(20, 20));
        const QWidget* frame = ctrl->parentWidget();
        // Integer division gives 866 by 653 pixels. Starting at 20, 20, the frame has to be at
        // least 886 wide and 673 high to hold the area.
        QVERIFY(frame->rect().contains(QRect(ctrl->pos(), QSize(13000 / 15, 9800 / 15))));
        QVERIFY(w->rect().contains(frame->geometry()));

        // A missing skin file is no error.
        OpenWindow plain(db, 4, db.person(1, "01"), 1);
        // No skin path is set on this window, so the style sheet must stay empty and no message
        // may appear.
        plain.load();
        QCOMPARE(plain->styleSheet(), QString());
        QCOMPARE(ui.services.messageBoxes().size(), 0);
    }

    void keyboardCommandsPressTheButtons()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const QString key = db.person(1, "01");
        OpenWindow w(db, 4, key, 1);
        w.load();
        w->show();
        // Shortcuts are delivered only in the active window, so the key clicks must wait until it
        // has become active.
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QTest::keyClick(w.window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w.saves, 1);
        // The buttons' access keys as well, from a text box too: the letter
        // presses the button and is not typed into the field.
        auto* name = qobject_cast<QLineEdit*>(w->GetUserCtrl()->fieldControl(QStringLiteral("A0101")));
        QVERIFY(name);
        // The focus goes into the text box, where a letter key would normally be typed, so the
        // next click tests the harder case.
        name->setFocus();
        const QString typed = name->text();
        QTest::keyClick(name, Qt::Key_S, Qt::AltModifier);
        // saves goes from 1 to 2, so Alt+S ran the same command as Ctrl+S, once.
        QCOMPARE(w.saves, 2);
        QCOMPARE(name->text(), typed);
        QTest::keyClick(w.window.get(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY(w->personID != key); // Add on the person starts a new one
        // Esc neither closes nor asks.
        QTest::keyClick(w.window.get(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
        w->hide();
    }
};

// Widgets need a full QApplication, which this macro creates; the routing tests do without a GUI.
QTEST_MAIN(TestEntrySetup)
#include "tst_entry_setup.moc"
