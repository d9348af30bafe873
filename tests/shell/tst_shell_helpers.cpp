// The shared helpers of the main program: value to text, recordsets, control
// switching, window placing, files and folders, list views and key lists,
// the flex grid, and the funding category row.
#include "ShellFixture.h"
#include "widgets/WindowPlacement.h"

#include "core/KeyLists.h"
#include "db/Recordset.h"
#include "error/Error.h"
#include "winkit/FileHelpers.h"
#include "winkit/FillFlxFromArray.h"
#include "winkit/KeyCollection.h"
#include "winkit/ValueHelpers.h"
#include "winkit/clsFillDataToListView.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace quenby;

// Exercises helpers that turn stored values into text, fill lists and grids from recordsets, place
// windows, and work on files, folders and keys. Most inputs sit in tables: a _data function fills
// named rows, and the slot of the same name runs once per row. The metatype declaration lets the
// text kind travel as such a column. Cases with a database put the connection into the global
// gConn, which OpenRecordset and the ZZStyle functions work on without being handed it. List and
// grid cases fill a real widget and read the result back through its texts, keys, ticks and
// current row.
Q_DECLARE_METATYPE(corv::TextKind)

class TestShellHelpers : public QObject {
    Q_OBJECT

private:
    // A small database of persons for the list and recordset cases.
    QTemporaryDir m_dbDir;

    // Leaves gConn open on lists.db. The folder lives as long as the test object, so a later slot
    // meets the file an earlier one wrote; dropping the table first gives each caller the same
    // three rows.
    void openPersons()
    {
        gConn = std::make_shared<db::Connection>();
        gConn->Open(QDir(m_dbDir.path()).filePath(QStringLiteral("lists.db")), false);
        gConn->Execute(QStringLiteral("drop table if exists P"));
        gConn->Execute(QStringLiteral(
            "create table P (A00 varchar(36), A0101 varchar(20), A0106 datetime, A0199 smallint)"));
        // The rows carry the awkward values: a padded name, a null one and one of blanks alone, a
        // null date, and a key with an apostrophe (doubled here, stored as k'3). A0199 runs 2, 1,
        // 3, so sorting by it gives K-2, k-1, k'3 and differs from the insert order.
        gConn->Execute(QStringLiteral("insert into P values ('k-1', ' 张三 ', '1970-05-06', 2), "
                                      "('K-2', null, null, 1), ('k''3', '   ', '1985-12-01', 3)"));
    }

    // Each entry holds the header text, the field, its text kind and a width. FillLstvData1 shows
    // running numbers in the first column, so the A00 named there does not appear as text; the key
    // of a row comes from the separate key field argument.
    ListColumns personColumns(double firstWidth = 1.5)
    {
        return {{QStringLiteral("序号"), QStringLiteral("A00"), TextKind::Trimmed, firstWidth},
                {QStringLiteral("姓名"), QStringLiteral("A0101"), TextKind::Trimmed, 1.5},
                {QStringLiteral("出生日期"), QStringLiteral("A0106"), TextKind::Date, 1.8}};
    }

private slots:
    // QtTest calls this after each slot, and after each data row of a slot, whether it passed or
    // failed. Without it a slot that forgot to open its own connection could pass on the one left
    // by the slot before.
    void cleanup()
    {
        gConn.reset();
    }

    // The rows fix one rule per kind: Trimmed strips blanks and shows nothing as a single blank,
    // Number replaces blank text by 0, Date writes year-month-day, and AsStored changes nothing
    // but null, which becomes empty text.
    void fieldToText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<TextKind>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null, trimmed") << QVariant() << TextKind::Trimmed << " ";
        QTest::newRow("typed null, trimmed") << QVariant(QMetaType::fromType<QString>()) << TextKind::Trimmed << " ";
        // Number tests for blanks but does not strip them: three blanks become "0", while " 12 "
        // two rows further down keeps both of its blanks.
        QTest::newRow("three blanks, number") << QVariant(QStringLiteral("   ")) << TextKind::Number << "0";
        QTest::newRow("padded 12, trimmed") << QVariant(QStringLiteral(" 12 ")) << TextKind::Trimmed << "12";
        QTest::newRow("padded 12, number") << QVariant(QStringLiteral(" 12 ")) << TextKind::Number << " 12 ";
        QTest::newRow("date, date") << QVariant(QDate(2010, 3, 5)) << TextKind::Date << "2010-03-05";
        QTest::newRow("date and time, date") << QVariant(QDateTime(QDate(2010, 3, 5), QTime(8, 30))) << TextKind::Date
                                             << "2010-03-05";
        // Text is parsed as a date and written anew, so 2010-3-5 gains its zeros and becomes
        // 2010-03-05. An empty date stays empty and does not turn into the single blank that
        // Trimmed gives.
        QTest::newRow("date text, date") << QVariant(QStringLiteral("2010-3-5")) << TextKind::Date << "2010-03-05";
        QTest::newRow("empty, date") << QVariant(QString()) << TextKind::Date << "";
        QTest::newRow("null, as stored") << QVariant() << TextKind::AsStored << "";
        QTest::newRow("number 12, as stored") << QVariant(12) << TextKind::AsStored << "12";
        QTest::newRow("padded 12, as stored") << QVariant(QStringLiteral(" 12 ")) << TextKind::AsStored << " 12 ";
        // Just the blank character is stripped: the leading tab stays and the trailing blank goes.
        // QString::trimmed() would remove both and fail this row.
        QTest::newRow("tab is no blank, trimmed") << QVariant(QStringLiteral("\tx ")) << TextKind::Trimmed << "\tx";
        QTest::newRow("zero, number") << QVariant(0) << TextKind::Number << "0";
    }

    void fieldToText()
    {
        QFETCH(QVariant, value);
        QFETCH(TextKind, kind);
        QFETCH(QString, expected);
        QCOMPARE(FieldToText(value, kind), expected);
    }

    void openRecordsetOnSharedConnection()
    {
        openPersons();
        // The key travels as a bound value for the question mark. The table also holds k-1 and
        // k'3, so a count of 1 shows that the condition took effect.
        db::RecordsetPtr rs = OpenRecordset(QStringLiteral("select * from P where A00 = ?"), {QStringLiteral("K-2")});
        QCOMPARE(rs->RecordCount(), 1);
        // Positions count from 1, and a freshly opened recordset that has records already stands
        // on the first one.
        QCOMPARE(rs->AbsolutePosition(), 1);
        // The pointer is taken by reference and emptied, which is why rs tests as null on the next
        // line.
        ReleaseRecordset(rs);
        QVERIFY(!rs);
        ReleaseRecordset(rs); // nothing to release: nothing happens
        QVERIFY(!rs);
        // A statement that fails throws db::DbError; the caller gets no null recordset to test
        // for.
        QVERIFY_THROWS_EXCEPTION(db::DbError, OpenRecordset(QStringLiteral("select * from NoSuchTable")));
    }

    void setControlsEnabled()
    {
        // Two buttons and a menu action: the action is no QWidget, yet it can stand in the same
        // argument list as the buttons.
        QPushButton a;
        QPushButton b;
        QAction item(nullptr);
        // Both buttons start in the opposite of the state asked for below, so a call that did
        // nothing would be noticed.
        b.setEnabled(true);
        a.setEnabled(false);
        // The arguments are pairs of control and switch. Whole numbers serve as switches too: 0
        // turns off here, and the 2 further down turns on like any true value.
        SetControlsEnabled(&a, true, &b, false, &item, 0);
        QVERIFY(a.isEnabled());
        QVERIFY(!b.isEnabled());
        QVERIFY(!item.isEnabled());
        SetControlsEnabled(&item, 2);
        QVERIFY(item.isEnabled());
        // Pairs apply in order: the later one wins.
        SetControlsEnabled(&a, false, &a, true);
        QVERIFY(a.isEnabled());
        // A plain QObject has no enabled state, and the helper refuses it with an exception
        // instead of skipping it.
        QObject noEnabled;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SetControlsEnabled(&noEnabled, true));
    }

    // The rule by which windows open above the middle: horizontally centred,
    // vertically centred in the height less 1200 twips.
    void aboveTheMiddle_data()
    {
        QTest::addColumn<double>("screenW");
        QTest::addColumn<double>("screenH");
        QTest::addColumn<double>("windowW");
        QTest::addColumn<double>("windowH");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QPoint>("expected");
        // Left is (15360 - 9000) / 2 = 3180 and top is (11520 - 1200 - 6000) / 2 = 2160, in twips.
        QTest::newRow("centred, flag") << 15360.0 << 11520.0 << 9000.0 << 6000.0 << true << QPoint(3180, 2160);
        // Without the flag the top is 0, while the left edge is still centred.
        QTest::newRow("centred, no flag") << 15360.0 << 11520.0 << 9000.0 << 6000.0 << false << QPoint(3180, 0);
        // The free space halves to 3180.5 and 2160.5, and both go to the even neighbour, 3180 and
        // 2160. Rounding halves up would give 3181 and 2161.
        QTest::newRow("odd free space") << 15361.0 << 11521.0 << 9000.0 << 6000.0 << true << QPoint(3180, 2160);
        // Here 10000.5 / 2 = 5000.25 goes down to 5000, and in the next row 10001.5 / 2 = 5000.75
        // goes up to 5001. That second row would fail if the fraction were simply cut off.
        QTest::newRow("half to even, down") << 10000.5 << 8000.0 << 0.0 << 0.0 << false << QPoint(5000, 0);
        QTest::newRow("half to even, up") << 10001.5 << 8000.0 << 0.0 << 0.0 << false << QPoint(5001, 0);
        // A window larger than the room left gets a negative position, with no clamping to 0:
        // (9000 - 9601) / 2 = -300.5 becomes -300, and (6000 - 1200 - 6000) / 2 = -600.
        QTest::newRow("wider than the screen") << 9000.0 << 6000.0 << 9601.0 << 6000.0 << true
                                               << QPoint(-300, -600);
    }

    void aboveTheMiddle()
    {
        QFETCH(double, screenW);
        QFETCH(double, screenH);
        QFETCH(double, windowW);
        QFETCH(double, windowH);
        QFETCH(bool, flag);
        QFETCH(QPoint, expected);
        QCOMPARE(platform::centredTwips(screenW, screenH, windowW, windowH, flag), expected);
    }

    void splitFilePath_data()
    {
        // The result is true when the path has a separator and a dot after the last one. False
        // does not mean that nothing was written: folder and file may be filled and just the
        // extension left alone.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("extension");
        // The outputs start as "(old)" so untouched ones show.
        QTest::newRow("two dots") << "/data/pack.2009.arj" << true << "/data" << "pack.2009.arj" << "arj";
        QTest::newRow("no extension") << "/data/readme" << false << "/data" << "readme" << "(old)";
        // Without a separator the helper gives up before it writes anything, even though the name
        // has an extension.
        QTest::newRow("no folder") << "pack.arj" << false << "(old)" << "(old)" << "(old)";
        QTest::newRow("ends in a separator") << "/data/" << false << "/data" << "" << "(old)";
        // The folder is what stands before the last separator, so for a file in the root it is
        // empty text and not "/".
        QTest::newRow("root") << "/pack.arj" << true << "" << "pack.arj" << "arj";
        QTest::newRow("dot in the folder only") << "/da.ta/readme" << false << "/da.ta" << "readme" << "(old)";
        // A dot at the very end still counts as an extension, an empty one, so the result is true
        // and the old extension is overwritten.
        QTest::newRow("trailing dot") << "/data/pack." << true << "/data" << "pack." << "";
    }

    void splitFilePath()
    {
        QFETCH(QString, path);
        QFETCH(bool, result);
        // QTEST compares a variable with the column of that name in the current data row, so the
        // three outputs need no QFETCH.
        QString folder = QStringLiteral("(old)");
        QString file = QStringLiteral("(old)");
        QString extension = QStringLiteral("(old)");
        QCOMPARE(SplitFilePath(path, folder, file, extension), result);
        QTEST(folder, "folder");
        QTEST(file, "file");
        QTEST(extension, "extension");
    }

    void isValidFileName_data()
    {
        // String literals streamed into a QString column are converted by QtTest as UTF-8, which
        // lets the Chinese name stand here without a wrapper.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        // Refused are the empty name and names holding a question mark, an asterisk, a slash or a
        // backslash, wherever it stands. Colon, bar and a lone blank pass.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("plain") << "下发文件张三.mdb" << true;
        QTest::newRow("question mark") << "a?.mdb" << false;
        QTest::newRow("asterisk at the end") << "a.mdb*" << false;
        QTest::newRow("slash") << "a/b.mdb" << false;
        QTest::newRow("backslash") << "a\\b.mdb" << false;
        QTest::newRow("colon and bar") << "a:b|c" << true;
        QTest::newRow("blank") << " " << true;
    }

    void isValidFileName()
    {
        QFETCH(QString, name);
        QTEST(IsValidFileName(name), "valid");
    }

    // Each of the two checks answers for one kind of entry: a path of the other kind gives false,
    // just as a missing path does.
    void filesAndFolders()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("a.txt"));
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("new");
        f.close();

        QVERIFY(FileExists(source));
        QVERIFY(!FileExists(dir.path()));          // a folder is not a file
        QVERIFY(!FileExists(dir.filePath(QStringLiteral("none"))));
        QVERIFY(FolderExists(dir.path()));
        QVERIFY(!FolderExists(source));
    }

    void deleteFolderWithFiles()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("pack"));
        // Builds three levels, pack, sub and deeper, each with one file, so that the deletion has
        // to descend and empty a folder before removing it.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub/deeper")));
        for (const QString& name : {QStringLiteral("/a.xml"), QStringLiteral("/sub/b.jpg"),
                                    QStringLiteral("/sub/deeper/c")}) {
            QFile file(folder + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner));
        }
        // A read-only subfolder too.
        QFile::setPermissions(folder + QStringLiteral("/sub"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // On Unix, removing an entry needs write permission on the folder that holds it. The
        // helper therefore has to give sub its write permission back before b.jpg and deeper can
        // go.
        QVERIFY(DeleteFolderWithFiles(folder));
        QVERIFY(!QFileInfo::exists(folder));
        // A folder that is already gone is an error and throws; a caller who does not know whether
        // it exists must ask first.
        QVERIFY_THROWS_EXCEPTION(FileError, DeleteFolderWithFiles(folder));
    }

    void printersAndDocuments()
    {
        // While this object lives, the scripted services stand in for the real ones, so the
        // printers of the machine running the test do not matter. The list of printers is empty
        // until it is set.
        ui::ScopedScriptedUi scripted;
        QVERIFY(!HasPrinter());
        scripted.services.setPrinters({QStringLiteral("PDF")});
        QVERIFY(HasPrinter());
        QVERIFY(!GetMyDocumentsPath().isEmpty());
        // The path comes without a closing slash, so callers have to add the separator before a
        // file name.
        QVERIFY(!GetMyDocumentsPath().endsWith(QLatin1Char('/')));
    }

    void keyCollection()
    {
        KeyCollection keys;
        keys.add(QStringLiteral("a"));
        keys.add(QStringLiteral("b"));
        keys.add(QStringLiteral("c"));
        // Adding a key that differs from a held one just in the case of its ASCII letters counts
        // as a duplicate and throws.
        QVERIFY_THROWS_EXCEPTION(platform::Error, keys.add(QStringLiteral("A")));
        // As the key columns compare: ASCII letters only, blanks count.
        keys.add(QStringLiteral("a "));
        keys.add(QStringLiteral("Ä"));
        keys.add(QStringLiteral("ä"));
        // The six are a, b, c, "a ", Ä and ä; the refused "A" left nothing behind.
        QCOMPARE(keys.count(), 6);
        QVERIFY_THROWS_EXCEPTION(platform::Error, keys.add(QStringLiteral("A ")));
        ClearCollection(keys);
        keys.add(QStringLiteral("a"));
        keys.add(QStringLiteral("b"));
        keys.add(QStringLiteral("c"));
        QCOMPARE(keys.count(), 3);
        ClearCollection(keys);
        QCOMPARE(keys.count(), 0);
        keys.add(QStringLiteral("a")); // still usable, and the old keys are gone
        QCOMPARE(keys.count(), 1);
        KeyCollection empty;
        ClearCollection(empty);
        QVERIFY(empty.isEmpty());
    }

    void keyListsAreBoundNotQuoted_data()
    {
        // What used to be quoted into the statement is bound: any stored key
        // reaches a query only as a parameter, exactly as it is.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("bound");
        QTest::newRow("none") << QStringList() << 0;
        QTest::newRow("one") << QStringList{QStringLiteral("11111111-2222-3333-4444-555555555555")} << 1;
        QTest::newRow("apostrophe") << QStringList{QStringLiteral("o'k")} << 1;
        // An empty key is still an element and is not dropped. It reads back as empty text, which
        // QString compares as equal to the null string put in.
        QTest::newRow("empty key") << QStringList{QString()} << 1;
    }

    void keyListsAreBoundNotQuoted()
    {
        QFETCH(QStringList, keys);
        QFETCH(int, bound);
        // The whole key list goes into one bound text, a JSON array with one element per key. The
        // statement therefore needs one parameter however many keys there are.
        const QJsonArray array = QJsonDocument::fromJson(corv::keyListParameter(keys).toUtf8()).array();
        QCOMPARE(array.size(), bound);
        for (int i = 0; i < bound; ++i)
            QCOMPARE(array.at(i).toString(), keys.at(i));
        // The SQL text takes no keys as an argument and has no apostrophe in it, so no key can end
        // up in it as a literal.
        QVERIFY(!corv::keyListSql().contains(QLatin1Char('\'')));
    }

    void isInCollections()
    {
        KeyCollection persons;
        KeyCollection units;
        // Two empty collections are a valid input and simply hold nothing.
        QVERIFY(!IsInCollections(QStringLiteral("a"), persons, units));
        persons.add(QStringLiteral("p1"));
        units.add(QStringLiteral("u1"));
        // A hit in either collection is enough. The search is stricter than KeyCollection::add: P1
        // is not found below, although adding it next to p1 would be refused as a duplicate.
        QVERIFY(IsInCollections(QStringLiteral("u1"), persons, units));
        QVERIFY(IsInCollections(QStringLiteral("p1"), persons, units));
        QVERIFY(!IsInCollections(QStringLiteral("P1"), persons, units)); // exact, letter case included
    }

    void listRunningNumbers()
    {
        openPersons();
        QTreeWidget list;
        // Set before filling, because the items get their unticked boxes while they are made.
        // Without this call they have no box at all, as listFirstColumnValues shows.
        setListCheckBoxes(&list, true);
        clsFillDataToListView filler;
        db::RecordsetPtr rs = OpenRecordset(QStringLiteral("select * from P order by A0199"));
        filler.FillLstvData1(*rs, &list, personColumns(), QStringLiteral("A00"));
        // Filling reads the recordset to its end, so the slots open a new one for the next fill.
        QVERIFY(rs->Eof());
        QCOMPARE(list.columnCount(), 3);
        QCOMPARE(list.headerItem()->text(2), QStringLiteral("出生日期"));
        // Column keys count from 1 while column indexes count from 0: column 0 is K1 and column 2
        // is K3.
        QCOMPARE(columnKey(&list, 0), QStringLiteral("K1"));
        QCOMPARE(columnKey(&list, 2), QStringLiteral("K3"));
        QCOMPARE(list.topLevelItemCount(), 3);
        const QStringList expectedKeys = {QStringLiteral("K-2"), QStringLiteral("k-1"), QStringLiteral("k'3")};
        // The null name and the name of three blanks both show as a single blank. A null date
        // shows as empty text, which equals the QString() below.
        const QStringList expectedNames = {QStringLiteral(" "), QStringLiteral("张三"), QStringLiteral(" ")};
        const QStringList expectedDates = {QString(), QStringLiteral("1970-05-06"), QStringLiteral("1985-12-01")};
        for (int i = 0; i < 3; ++i) {
            QTreeWidgetItem* item = list.topLevelItem(i);
            QCOMPARE(item->text(0), QString::number(i + 1));
            QCOMPARE(itemKey(item), expectedKeys.at(i));
            QCOMPARE(item->text(1), expectedNames.at(i));
            QCOMPARE(item->text(2), expectedDates.at(i));
            QCOMPARE(item->checkState(0), Qt::Unchecked);
        }
        // Refilling starts the numbers at 1 again.
        rs = OpenRecordset(QStringLiteral("select * from P where A00 <> 'K-2' order by A0199 desc"));
        // A fill replaces what the list held: two items remain, not five. Descending A0199 puts
        // k'3 (3) before k-1 (2), so the number 1 now belongs to another person.
        filler.FillLstvData1(*rs, &list, personColumns(), QStringLiteral("A00"));
        QCOMPARE(list.topLevelItemCount(), 2);
        QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("1"));
        QCOMPARE(itemKey(list.topLevelItem(0)), QStringLiteral("k'3"));
    }

    void listFirstColumnValues()
    {
        openPersons();
        QTreeWidget list;
        clsFillDataToListView filler;
        const ListColumns columns = {{QStringLiteral("姓名"), QStringLiteral("A0101"), TextKind::Trimmed, 2},
                                     {QStringLiteral("顺序"), QStringLiteral("A0199"), TextKind::Trimmed, 1}};
        db::RecordsetPtr rs = OpenRecordset(QStringLiteral("select * from P where A00 = 'k-1'"));
        // Unlike FillLstvData1, this one puts the first field itself into the first column, and
        // does so unconverted even though the column table says Trimmed. The later columns are
        // converted as their kind asks.
        filler.FillLstvData(*rs, &list, columns, QStringLiteral("A00"));
        QCOMPARE(list.topLevelItemCount(), 1);
        QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral(" 张三 ")); // unconverted
        QCOMPARE(list.topLevelItem(0)->text(1), QStringLiteral("2"));
        QVERIFY(!list.topLevelItem(0)->data(0, Qt::CheckStateRole).isValid()); // no tick box
    }

    void listEdgeCases()
    {
        openPersons();
        QTreeWidget list;
        clsFillDataToListView filler;
        // No records: the headers and no items.
        db::RecordsetPtr rs = OpenRecordset(QStringLiteral("select * from P where 1 = 0"));
        filler.FillLstvData1(*rs, &list, personColumns(), QStringLiteral("A00"));
        QCOMPARE(list.columnCount(), 3);
        QCOMPARE(list.topLevelItemCount(), 0);
        // No column table: headers and items stay as they were.
        rs = OpenRecordset(QStringLiteral("select * from P"));
        filler.FillLstvData1(*rs, &list, personColumns(), QStringLiteral("A00"));
        rs = OpenRecordset(QStringLiteral("select * from P where A00 = 'k-1'"));
        // With an empty column table the call returns before it clears the list, so the three
        // items of the fill before stay, although this recordset holds one record.
        filler.FillLstvData1(*rs, &list, ListColumns(), QStringLiteral("A00"));
        QCOMPARE(list.topLevelItemCount(), 3);
        QCOMPARE(list.headerItem()->text(1), QStringLiteral("姓名"));
        filler.SetLstColumnHeaders(&list, ListColumns());
        QCOMPARE(list.topLevelItemCount(), 3);
        // Headers alone: items go.
        filler.SetLstColumnHeaders(&list, personColumns());
        QCOMPARE(list.topLevelItemCount(), 0);
        QCOMPARE(list.columnCount(), 3);
        // A key held twice (a record with two project rows) and rows without
        // a key are listed all the same; ticked, a record counts once and a
        // row without a key by its name.
        rs = OpenRecordset(QStringLiteral("select 'x' as A00, 'a' as A0101, null as A0106 union all "
                                          "select 'X', 'b', null union all select null, ' 无号 ', null "
                                          "union all select '', '空号', null"));
        setListCheckBoxes(&list, true);
        filler.FillLstvData1(*rs, &list, personColumns(), QStringLiteral("A00"));
        QCOMPARE(list.topLevelItemCount(), 4);
        // The row with key X counts as having a key although x stands above it; listing does not
        // check for duplicates. Null and empty text both make a row keyless.
        QVERIFY(!itemKeyless(list.topLevelItem(1)));
        QVERIFY(itemKeyless(list.topLevelItem(2)) && itemKeyless(list.topLevelItem(3)));
        QCOMPARE(itemName(list.topLevelItem(2)), QStringLiteral("无号"));
        for (int i = 0; i < 4; ++i)
            list.topLevelItem(i)->setCheckState(0, Qt::Checked);
        // The four ticked rows come down to three records: x and X are one key, kept in the
        // spelling met first, and the two keyless rows are told apart by their names without
        // padding.
        const corv::RecordChoice ticked = CheckedRecords(&list);
        QCOMPARE(ticked.keys(), QStringList{QStringLiteral("x")});
        QCOMPARE(ticked.keylessNames(), (QStringList{QStringLiteral("无号"), QStringLiteral("空号")}));
        KeyCollection keys;
        // The two keyless rows are passed over and the result is still true, so a caller who must
        // not lose them has to use CheckedRecords.
        QVERIFY(CollectCheckedKeys(&list, keys));
        QCOMPARE(keys.elements(), QStringList{QStringLiteral("x")});
        // An empty key matches no row, not even one of the two rows that have no key.
        QCOMPARE(filler.SetSelectRowInlv(&list, QString()), 0);
    }

    void selectRowByKey()
    {
        openPersons();
        QTreeWidget list;
        clsFillDataToListView filler;
        db::RecordsetPtr rs = OpenRecordset(QStringLiteral("select * from P order by A0199"));
        filler.FillLstvData1(*rs, &list, personColumns(), QStringLiteral("A00"));
        // The result is the row's place counted from 1, or 0 when the key is not there. Letter
        // case does not matter: K-1 finds k-1, which A0199 puts second.
        QCOMPARE(filler.SetSelectRowInlv(&list, QStringLiteral("K-1")), 2);
        QCOMPARE(list.selectedItems().size(), 1);
        QCOMPARE(itemKey(list.selectedItems().first()), QStringLiteral("k-1"));
        QCOMPARE(filler.SetSelectRowInlv(&list, QStringLiteral("k-2")), 1);
        QCOMPARE(itemKey(list.selectedItems().first()), QStringLiteral("K-2"));
        QCOMPARE(filler.SetSelectRowInlv(&list, QStringLiteral("none")), 0);
        // A search without a hit also takes the earlier selection away, so a stale row cannot be
        // mistaken for the result.
        QVERIFY(list.selectedItems().isEmpty());
    }

    void collectCheckedKeys()
    {
        openPersons();
        QTreeWidget list;
        setListCheckBoxes(&list, true);
        clsFillDataToListView filler;
        db::RecordsetPtr rs = OpenRecordset(QStringLiteral("select * from P order by A0199"));
        filler.FillLstvData1(*rs, &list, personColumns(), QStringLiteral("A00"));

        KeyCollection none;
        // Nothing ticked is a success with an empty collection; callers must look at the
        // collection and not at the result to learn whether there is anything to do.
        QVERIFY(CollectCheckedKeys(&list, none));
        QVERIFY(none.isEmpty());

        list.topLevelItem(2)->setCheckState(0, Qt::Checked);
        KeyCollection one;
        QVERIFY(CollectCheckedKeys(&list, one));
        QCOMPARE(one.elements(), QStringList{QStringLiteral("k'3")});

        for (int i = 0; i < 3; ++i)
            list.topLevelItem(i)->setCheckState(0, Qt::Checked);
        KeyCollection all;
        QVERIFY(CollectCheckedKeys(&list, all));
        QCOMPARE(all.elements(), (QStringList{QStringLiteral("K-2"), QStringLiteral("k-1"), QStringLiteral("k'3")}));
    }

    void flexGrid()
    {
        QTableWidget grid;
        FillFlxFromArray flex;
        // Each column is a header text and a width, and a width of 0 hides the column: 顺序 is there
        // and can be read, but not seen.
        const GridColumns columns = {{QStringLiteral("序号"), 1}, {QStringLiteral("姓名"), 2},
                                     {QStringLiteral("单位"), 3}, {QStringLiteral("顺序"), 0}};
        flex.FillGridtitle(&grid, columns);
        // The row count includes the header, which is row 0; data rows therefore start at 1.
        QCOMPARE(flxRowCount(&grid), 1);
        QCOMPARE(grid.columnCount(), 4);
        QCOMPARE(flxText(&grid, 0, 1), QStringLiteral("姓名"));
        QVERIFY(grid.isColumnHidden(3));
        QVERIFY(!grid.isColumnHidden(2));

        // The values fill the columns from 1 on, because column 0 takes the running number. Three
        // values thus fill a grid of four columns.
        flex.FillGrid(&grid, {QStringLiteral(" 张三 "), QStringLiteral("一局"), QStringLiteral("5")});
        flex.FillGrid(&grid, {QString(), QStringLiteral("二局"), QStringLiteral("6")});
        QCOMPARE(flxText(&grid, 1, 0), QStringLiteral("1"));
        QCOMPARE(flxText(&grid, 1, 1), QStringLiteral("张三"));
        QCOMPARE(flxText(&grid, 2, 0), QStringLiteral("2"));
        QCOMPARE(flxText(&grid, 2, 1), QStringLiteral(" "));
        // Four values plus the number would need a fifth column. The call throws before it adds a
        // row, so the count below is still the header and two rows.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                                 flex.FillGrid(&grid, {QStringLiteral("a"), QStringLiteral("b"),
                                                       QStringLiteral("c"), QStringLiteral("d")}));
        QCOMPARE(flxRowCount(&grid), 3);

        // A refilled title leaves the header row alone.
        flex.FillGridtitle(&grid, columns);
        QCOMPARE(flxRowCount(&grid), 1);
    }

    void flexGridMovesAtTheEdges()
    {
        QTableWidget grid;
        FillFlxFromArray flex;
        flex.FillGridtitle(&grid, {{QStringLiteral("序号"), 1}, {QStringLiteral("姓名"), 2}, {QStringLiteral("顺序"), 0}});
        flex.FillGrid(&grid, {QStringLiteral("甲"), QStringLiteral("10")});
        // One data row: no move, not even of the current row.
        setFlxCurrentRow(&grid, 1);
        // The flag asks for renumbering after the move, and the last argument names the column
        // whose values stay where they are.
        flex.FlxCurRowUp(&grid, true, 2);
        flex.FlxCurRowDown(&grid, true, 2);
        QCOMPARE(flxCurrentRow(&grid), 1);
        QCOMPARE(flxText(&grid, 1, 1), QStringLiteral("甲"));

        flex.FillGrid(&grid, {QStringLiteral("乙"), QStringLiteral("20")});
        setFlxCurrentRow(&grid, 1);
        // At either end a move does nothing: no wrapping round, no swap with the header in row 0,
        // and the current row stays.
        flex.FlxCurRowUp(&grid, true, 2); // first row up
        QCOMPARE(flxCurrentRow(&grid), 1);
        QCOMPARE(flxText(&grid, 1, 1), QStringLiteral("甲"));
        setFlxCurrentRow(&grid, 2);
        flex.FlxCurRowDown(&grid, true, 2); // last row down
        QCOMPARE(flxCurrentRow(&grid), 2);
        QCOMPARE(flxText(&grid, 2, 1), QStringLiteral("乙"));
    }

    void flexGridMoveSequence()
    {
        QTableWidget grid;
        FillFlxFromArray flex;
        flex.FillGridtitle(&grid, {{QStringLiteral("序号"), 1}, {QStringLiteral("姓名"), 2},
                                   {QStringLiteral("单位"), 2}, {QStringLiteral("顺序"), 0}});
        const QStringList names = {"甲", "乙", "丙", "丁"};
        // The hidden column gets 10, 20, 30 and 40, so a value that moved with its row would show.
        for (int i = 0; i < names.size(); ++i)
            flex.FillGrid(&grid, {names.at(i), names.at(i) + QStringLiteral("局"), QString::number(10 * (i + 1))});

        setFlxCurrentRow(&grid, 4);
        // The order goes from 甲乙丙丁 to 甲乙丁丙 and then 甲丁乙丙. The second call needs no new current
        // row, because the current row follows the moved one.
        flex.FlxCurRowUp(&grid, true, 3);  // 丁 to row 3
        flex.FlxCurRowUp(&grid, true, 3);  // 丁 to row 2
        QCOMPARE(flxCurrentRow(&grid), 2);
        setFlxCurrentRow(&grid, 1);
        flex.FlxCurRowDown(&grid, true, 3); // 甲 to row 2, 丁 to row 1
        QCOMPARE(flxCurrentRow(&grid), 2);

        const QStringList expected = {"丁", "甲", "乙", "丙"};
        for (int r = 1; r <= 4; ++r) {
            QCOMPARE(flxText(&grid, r, 0), QString::number(r));
            QCOMPARE(flxText(&grid, r, 1), expected.at(r - 1));
            QCOMPARE(flxText(&grid, r, 2), expected.at(r - 1) + QStringLiteral("局"));
            QCOMPARE(flxText(&grid, r, 3), QString::number(10 * r)); // the kept column stays
        }
        // Without renumbering, the numbers move with their rows.
        setFlxCurrentRow(&grid, 2);
        flex.FlxCurRowUp(&grid, false, 3);
        // 甲 moves from row 2 to row 1 and takes its number along, so the first column now reads 2,
        // 1.
        QCOMPARE(flxText(&grid, 1, 0), QStringLiteral("2"));
        QCOMPARE(flxText(&grid, 2, 0), QStringLiteral("1"));
    }

    void loadZZStyle_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("dropTable");
        QTest::addColumn<int>("expected");
        // The style number is taken from the first row of ZZStyle. An empty table, a null, 0, 8
        // and a missing table all end in the default 1, and none of them lets an exception out.
        QTest::newRow("empty") << QStringList() << false << 1;
        QTest::newRow("7") << QStringList{"7"} << false << 7;
        QTest::newRow("6") << QStringList{"6"} << false << 6;
        QTest::newRow("01") << QStringList{"01"} << false << 1;
        QTest::newRow("8") << QStringList{"8"} << false << 1;
        QTest::newRow("0") << QStringList{"0"} << false << 1;
        QTest::newRow("blank and 1") << QStringList{" 1"} << false << 1;
        QTest::newRow("null") << QStringList{"<null>"} << false << 1;
        QTest::newRow("first row counts") << QStringList{"3", "5"} << false << 3;
        QTest::newRow("no table") << QStringList() << true << 1;
    }

    void loadZZStyle()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, dropTable);
        shelltest::ProgramFolder folder;
        gConn = shelltest::openDatabase(folder);
        gConn->Execute(QStringLiteral("delete from ZZStyle"));
        // The text <null> in a data row stands for an SQL null and is turned into one here; other
        // values are bound as text.
        for (const QString& value : rows)
            gConn->Execute(QStringLiteral("insert into ZZStyle (ZZType, TypeName, ZZYear) values (?, 'x', '2010')"),
                           {value == QLatin1String("<null>") ? QVariant() : QVariant(value)});
        if (dropTable)
            gConn->Execute(QStringLiteral("drop table ZZStyle"));
        // No row expects 0, so a call that left the global untouched would fail in each of them.
        gZZType = 0;
        LoadZZStyle();
        QTEST(gZZType, "expected");
    }

    void saveZZStyle()
    {
        shelltest::ProgramFolder folder;
        gConn = shelltest::openDatabase(folder);
        ui::ScopedScriptedUi scripted;
        gConn->Execute(QStringLiteral("delete from ZZStyle"));
        // With the table empty, saving has to insert the row; the count and the joined text show
        // one row with the three values in their columns.
        QVERIFY(SaveZZStyle(QStringLiteral("6"), QStringLiteral("F类"), QStringLiteral("2010")));
        QCOMPARE(gConn->scalar(QStringLiteral("select count(*) from ZZStyle")).toInt(), 1);
        QCOMPARE(gConn->scalar(QStringLiteral("select ZZType || TypeName || ZZYear from ZZStyle")).toString(),
                 QStringLiteral("6F类2010"));

        gConn->Execute(QStringLiteral("insert into ZZStyle values ('2', 'B类', '2008')"));
        // Saving overwrites each row and does not look for a matching one: the table holds two by
        // now, and both end up as 1, A类, 2011.
        QVERIFY(SaveZZStyle(QStringLiteral("1"), QStringLiteral("A类"), QStringLiteral("2011")));
        QCOMPARE(gConn->scalar(QStringLiteral("select count(*) from ZZStyle where ZZType = '1' and "
                                              "TypeName = 'A类' and ZZYear = '2011'")).toInt(), 2);
        // A value with an apostrophe goes in as it is.
        QVERIFY(SaveZZStyle(QStringLiteral("1"), QStringLiteral("A'类"), QStringLiteral("2011")));
        // The rows are alike after a save, so max() just reads the one name they share.
        QCOMPARE(gConn->scalar(QStringLiteral("select max(TypeName) from ZZStyle")).toString(), QStringLiteral("A'类"));

        gConn->Execute(QStringLiteral("drop table ZZStyle"));
        // A database failure comes back as false, not as an exception, and without a message box;
        // telling the user is left to the caller.
        QVERIFY(!SaveZZStyle(QStringLiteral("6"), QStringLiteral("F类"), QStringLiteral("2010")));
        QVERIFY(scripted.services.calls().isEmpty()); // no message of its own
    }
};

// The main function made here creates a QApplication, which the widgets above need. The moc file
// is included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestShellHelpers)
#include "tst_shell_helpers.moc"
