// The field model: the keyed collection of field items, the two dictionary
// loaders with their null rules and code captions, and the single/multi-row
// test of a set.
#include "CoreFixture.h"
#include "LibraryState.h"
#include "core/fields/FieldDictionary.h"
#include "core/fields/cFieldItems.h"
#include "error/Error.h"

#include <QTest>

using namespace velmora;

// Every loader takes its connection as an argument, and the slots that need one build their own
// fixture on the stack, so it goes away when the slot returns. GetFieldItems reads only the
// dictionary; GetFieldItemsWithValue adds one stored row and the code captions to the same items.
// The last but one slot also changes the library connection, which is state shared by the whole
// process.
class TestFieldModel : public QObject {
    Q_OBJECT

private slots:
    void collectionKeysIgnoreCaseAndKeepOrder()
    {
        corv::cFieldItems items;
        corv::cFieldItem first;
        first.ItemName = QStringLiteral("A0101");
        items.Add(first, QStringLiteral("A01_A0101"));
        corv::cFieldItem unkeyed;
        unkeyed.ItemName = QStringLiteral("free");
        items.Add(unkeyed);
        corv::cFieldItem third;
        third.ItemName = QStringLiteral("A0104");
        // Add returns a reference to the stored item, not to the argument. The caption is set on
        // that reference after the call, and the look-up below finds it only if it landed inside
        // the collection.
        corv::cFieldItem& stored = items.Add(third, QStringLiteral("A01_A0104"));
        stored.Dmcpt = QStringLiteral("男");

        QCOMPARE(items.Count(), 3);
        QCOMPARE(items.Item(QStringLiteral("a01_a0104")).Dmcpt, QStringLiteral("男"));
        // Positions start at 1 and count items without a key too: A0101 is 1, free is 2, A0104 is
        // 3. That makes 0 and 4 the nearest positions out of range.
        QCOMPARE(items.Item(2).ItemName, QStringLiteral("free")); // an item without key: by position only
        QStringList order;
        for (const corv::cFieldItem& item : items)
            order << item.ItemName;
        QCOMPARE(order, QStringList({"A0101", "free", "A0104"}));

        // The key differs from the stored A01_A0101 only in case and still counts as a duplicate.
        // Key failures throw platform::Error, while a bad position throws std::out_of_range, so
        // callers must tell the two apart.
        QVERIFY_THROWS_EXCEPTION(platform::Error, items.Add(corv::cFieldItem(), QStringLiteral("A01_a0101")));
        QVERIFY_THROWS_EXCEPTION(platform::Error, items.Item(QStringLiteral("A01_A0199")));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, items.Item(4));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, items.Item(0));

        // Removing the first item moves A0104 from position 3 to 2. Its key must still lead to it,
        // so key look-up may not rely on positions noted when the item was added.
        items.remove(QStringLiteral("A01_A0101"));
        QCOMPARE(items.Count(), 2);
        QCOMPARE(items.Item(QStringLiteral("A01_A0104")).ItemName, QStringLiteral("A0104"));
        // Position 1 now holds the item without a key, so removal by position has to work where
        // there is no key to drop. Only A0104 may be left.
        items.remove(1);
        QCOMPARE(items.Count(), 1);
        QVERIFY(items.contains(QStringLiteral("A01_A0104")));
    }

    void newItemIsEmpty()
    {
        const corv::cFieldItem item;
        QVERIFY(item.FldExplain.isEmpty() && item.Dmcpt.isEmpty() && item.CodeTable.isEmpty());
        QCOMPARE(item.FldWidth, qint16(0));
        QCOMPARE(item.IsNUll, false);
        // An invalid Dmcod means that no stored value was read. The loaders keep this apart from a
        // null cell, which gives a valid variant holding empty text.
        QVERIFY(!item.Dmcod.isValid());
    }

    void dictionaryRowsWithNullRules()
    {
        coretest::Db d;
        const corv::cFieldItemsPtr items = corv::GetFieldItems(QStringLiteral("A01"), *d.conn);
        QCOMPARE(items->Count(), 3);
        QCOMPARE(items->Item(1).ItemName, QStringLiteral("A0101"));

        // The key is the set code, an underscore and the field name, so A01 and A0101 give
        // A01_A0101. ItemName alone holds just the second part.
        const corv::cFieldItem& name = items->Item(QStringLiteral("A01_A0101"));
        QCOMPARE(name.TblName, QStringLiteral("A01"));
        QCOMPARE(name.ItemDesc, QStringLiteral("姓名"));
        QCOMPARE(name.FieldType, QStringLiteral("Varchar"));
        QCOMPARE(name.FieldLength, QStringLiteral("20"));
        QCOMPARE(name.Check, QStringLiteral("A 20"));
        // Length and order are kept as texts although they hold numbers; only the width is a
        // number, of 16 bits.
        QCOMPARE(name.FldOrder, QStringLiteral("1"));
        QCOMPARE(name.FldWidth, qint16(1500));
        QCOMPARE(name.FldExplain, QStringLiteral("填写姓名"));
        QCOMPARE(name.IsNUll, false);
        QVERIFY(name.CodeTable.isEmpty() && name.Style.isEmpty());
        // The dictionary loader never touches the set's own table, so even a field whose holder
        // has a stored name comes back without value and caption.
        QVERIFY(!name.Dmcod.isValid());
        QVERIFY(name.Dmcpt.isEmpty());

        // Null cells: FieldLength "0", FldWidth 2000, IsNUll true, texts empty.
        const corv::cFieldItem& born = items->Item(QStringLiteral("A01_A0106"));
        QCOMPARE(born.FieldLength, QStringLiteral("0"));
        QCOMPARE(born.FldWidth, qint16(2000));
        QCOMPARE(born.IsNUll, true);
        // QString treats a null and an empty text as equal, so these two checks accept either.
        QCOMPARE(born.FldOrder, QString());
        QCOMPARE(born.FldExplain, QString());
        QCOMPARE(born.Style, QStringLiteral("yyyy-MM"));
    }

    void setWithoutDictionaryRowsIsEmpty()
    {
        coretest::Db d;
        // An unknown set gives an empty collection, not a null pointer and not an exception, so
        // the result can be used without a check.
        QCOMPARE(corv::GetFieldItems(QStringLiteral("Z99"), *d.conn)->Count(), 0);
        // Nothing else is read: the set has no table either.
        QCOMPARE(corv::GetFieldItemsWithValue(QStringLiteral("Z99"), QString::fromLatin1(coretest::kKey1), 0, *d.conn)->Count(), 0);
    }

    void storedValuesAndCodeCaptions()
    {
        coretest::Db d;
        // The row number has to be 0 here: A01 has no row-number column, and asking for row 1 of
        // it throws, as namesFromTheDatabaseAreChecked shows.
        const corv::cFieldItemsPtr items =
            corv::GetFieldItemsWithValue(QStringLiteral("A01"), QString::fromLatin1(coretest::kKey1), 0, *d.conn);
        QCOMPARE(items->Item(QStringLiteral("A01_A0101")).Dmcod.toString(), QStringLiteral("张三"));
        QVERIFY(items->Item(QStringLiteral("A01_A0101")).Dmcpt.isEmpty()); // free text: no caption
        QCOMPARE(items->Item(QStringLiteral("A01_A0104")).Dmcod.toString(), QStringLiteral("1"));
        QCOMPARE(items->Item(QStringLiteral("A01_A0104")).Dmcpt, QStringLiteral("男"));
        // The value keeps the kind the database gave it.
        const QVariant born = items->Item(QStringLiteral("A01_A0106")).Dmcod;
        QVERIFY(born.typeId() == QMetaType::QDate || born.typeId() == QMetaType::QDateTime);
        // toDate drops a time part, so the check holds for both kinds accepted above.
        QCOMPARE(born.toDate(), QDate(1960, 5, 1));

        // A null value is the empty text; a code missing from its table keeps an empty caption.
        const corv::cFieldItemsPtr other =
            corv::GetFieldItemsWithValue(QStringLiteral("A01"), QString::fromLatin1(coretest::kKey2), 0, *d.conn);
        const QVariant noName = other->Item(QStringLiteral("A01_A0101")).Dmcod;
        // isValid is what separates a null cell in an existing row from a missing row, where Dmcod
        // stays invalid. toString alone gives empty text for both.
        QVERIFY(noName.isValid());
        QCOMPARE(noName.toString(), QString());
        QCOMPARE(other->Item(QStringLiteral("A01_A0104")).Dmcod.toString(), QStringLiteral("9"));
        QCOMPARE(other->Item(QStringLiteral("A01_A0104")).Dmcpt, QString());
    }

    void codeCaptionLookup()
    {
        coretest::Db d;
        QCOMPARE(corv::GetCodeCaption(QStringLiteral("TS"), QStringLiteral("2"), *d.conn), QStringLiteral("女"));
        // A code missing from an existing table gives an empty caption, while a missing table
        // throws. The lower case name must still find the table, or this call would throw as well.
        QCOMPARE(corv::GetCodeCaption(QStringLiteral("ts"), QStringLiteral("7"), *d.conn), QString());
        QVERIFY_THROWS_EXCEPTION(db::DbError, corv::GetCodeCaption(QStringLiteral("NOPE"), QStringLiteral("1"), *d.conn));
    }

    void rowNumberChoosesTheRow_data()
    {
        QTest::addColumn<int>("rowNumber");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::newRow("row 1") << 1 << "110101" << "东城区" << "";
        QTest::newRow("row 2") << 2 << "1201" << "天津市辖区" << "科长";
        // 0 or less: the first of the holder's rows the database returns.
        QTest::newRow("row 0") << 0 << "1201" << "天津市辖区" << "科长";
        // Rows 0 and -1 expect the values of row 2, so the first row the database returns is not
        // the lowest numbered one. A loader that turned 0 into 1, or sorted by row number, would
        // give 110101 and fail.
        QTest::newRow("row -1") << -1 << "1201" << "天津市辖区" << "科长";
    }

    void rowNumberChoosesTheRow()
    {
        // QFETCH finds a column by its name and type, so each of these must match an addColumn
        // call in the _data slot.
        QFETCH(int, rowNumber);
        QFETCH(QString, code);
        QFETCH(QString, caption);
        QFETCH(QString, title);
        coretest::Db d;
        const corv::cFieldItemsPtr items = corv::GetFieldItemsWithValue(QStringLiteral("A02"), QString::fromLatin1(coretest::kKey1),
                                                            qint16(rowNumber), *d.conn);
        // The count comes from the dictionary and is the same for each row number; the chosen row
        // only fills in the values.
        QCOMPARE(items->Count(), 4);
        QCOMPARE(items->Item(QStringLiteral("A02_A0205")).Dmcod.toString(), code);
        QCOMPARE(items->Item(QStringLiteral("A02_A0205")).Dmcpt, caption);
        QCOMPARE(items->Item(QStringLiteral("A02_A0210")).Dmcod.toString(), title);
    }

    void holderWithoutRowsReadsNoCodeTable()
    {
        coretest::Db d;
        // A03's coded field names a code table that does not exist: only a
        // stored row makes the loader read it.
        const corv::cFieldItemsPtr items = corv::GetFieldItemsWithValue(QStringLiteral("A03"),
                                                            QString::fromLatin1(coretest::kKeyWithoutRows), 0, *d.conn);
        // A holder without rows still gets the full list of fields, with nothing filled in.
        QCOMPARE(items->Count(), 1);
        QVERIFY(!items->Item(1).Dmcod.isValid());
        QVERIFY(items->Item(1).Dmcpt.isEmpty());
        // The same set with a holder that has a row does reach the code table, and the missing
        // table then throws. This proves that the calm result above came from the missing row and
        // not from a skipped caption step.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
            corv::GetFieldItemsWithValue(QStringLiteral("A03"), QString::fromLatin1(coretest::kKey1), 0, *d.conn));

        // The holder has rows 1 and 2 but no row 7. A positive number that matches nothing must
        // not fall back to the first row, as 0 does.
        const corv::cFieldItemsPtr missingRow =
            corv::GetFieldItemsWithValue(QStringLiteral("A02"), QString::fromLatin1(coretest::kKey1), 7, *d.conn);
        QVERIFY(!missingRow->Item(QStringLiteral("A02_A0205")).Dmcod.isValid());
    }

    void namesFromTheDatabaseAreChecked()
    {
        coretest::Db d;
        const QString key = QString::fromLatin1(coretest::kKey1);
        // A column the table lacks; a row-number column the table lacks.
        QVERIFY_THROWS_EXCEPTION(db::DbError, corv::GetFieldItemsWithValue(QStringLiteral("A04"), key, 0, *d.conn));
        // Row number 1 makes the loader filter on the row-number column. The same set and key load
        // without trouble when the number is 0.
        QVERIFY_THROWS_EXCEPTION(db::DbError, corv::GetFieldItemsWithValue(QStringLiteral("A01"), key, 1, *d.conn));
        // A set code and a code table that are no table names never reach a statement.
        QVERIFY_THROWS_EXCEPTION(db::DbError, corv::GetFieldItemsWithValue(QStringLiteral("A0 1"), key, 0, *d.conn));
        QVERIFY_THROWS_EXCEPTION(db::DbError, corv::GetFieldItemsWithValue(QStringLiteral("A07"), key, 0, *d.conn));
        // The set's table still holds its two rows after the refused names.
        QCOMPARE(d.conn->scalar(QStringLiteral("SELECT count(*) FROM A01")).toInt(), 2);
        // A width beyond 16 bits.
        QVERIFY_THROWS_EXCEPTION(db::DbError, corv::GetFieldItems(QStringLiteral("A06"), *d.conn));
    }

    void isMultTable_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("multi");
        QTest::newRow("single-row set") << "A01" << false;
        QTest::newRow("multi-row set") << "A02" << true;
        // The set code is compared without regard to case, and a code absent from the catalogue
        // counts as single-row instead of failing.
        QTest::newRow("lower case code") << "a02" << true;
        QTest::newRow("not in the catalogue") << "X01" << false;
    }

    void isMultTable()
    {
        QFETCH(QString, set);
        QFETCH(bool, multi);
        coretest::Db d;
        QCOMPARE(corv::IsMultTable(set, *d.conn), multi);
    }

    void loadersRunOnTheLibraryConnection()
    {
        coretest::Db d;
        SetLibraryConnection(d.conn);
        QCOMPARE(corv::GetFieldItems(QStringLiteral("A02"), LibraryConnection())->Count(), 4);
        QVERIFY(corv::IsMultTable(QStringLiteral("A02"), LibraryConnection()));
        // Before any connection was handed over every query fails.
        SetLibraryConnection(nullptr);
        // LibraryConnection still returns a usable object after the reset, only a closed one, so
        // the failure is a DbError and not a null access.
        QVERIFY_THROWS_EXCEPTION(db::DbError, corv::GetFieldItems(QStringLiteral("A02"), LibraryConnection()));
    }

    void seedDictionaryOfA01()
    {
        coretest::SeedCopy seed;
        // The seed database is built separately from this test, so its absence skips the slot
        // instead of failing it.
        if (!seed.open())
            QSKIP("seed database not built");
        const corv::cFieldItemsPtr items = corv::GetFieldItems(QStringLiteral("A01"), *seed.conn);
        // A lower bound keeps this true when the dictionary gains fields.
        QVERIFY(items->Count() > 10);
        const corv::cFieldItem& name = items->Item(QStringLiteral("A01_A0101"));
        QCOMPARE(name.ItemDesc, QStringLiteral("姓名"));
        QCOMPARE(name.IsNUll, false);
        const corv::cFieldItem& sex = items->Item(QStringLiteral("A01_A0104"));
        QCOMPARE(sex.CodeTable, QStringLiteral("GB22611"));
        QVERIFY(!corv::IsMultTable(QStringLiteral("A01"), *seed.conn));
        QVERIFY(corv::IsMultTable(QStringLiteral("A02"), *seed.conn));

        // A stored person: the coded sex comes back with its caption.
        const QString key = QStringLiteral("11111111-2222-4333-8444-555555555555");
        // Only the key, the name and the coded sex are filled. The other columns keep their
        // defaults and must load without an exception.
        seed.conn->Execute(QStringLiteral("INSERT INTO A01 (A00, A0101, A0104) VALUES (?, ?, ?)"),
                           {key, QStringLiteral("李四"), QStringLiteral("2")});
        const corv::cFieldItemsPtr stored = corv::GetFieldItemsWithValue(QStringLiteral("A01"), key, 0, *seed.conn);
        // One item for each dictionary row, however few of the columns hold a value.
        QCOMPARE(stored->Count(), items->Count());
        QCOMPARE(stored->Item(QStringLiteral("A01_A0101")).Dmcod.toString(), QStringLiteral("李四"));
        QCOMPARE(stored->Item(QStringLiteral("A01_A0104")).Dmcpt, QStringLiteral("女"));
    }
};

QTEST_MAIN(TestFieldModel)
#include "tst_field_model.moc"
