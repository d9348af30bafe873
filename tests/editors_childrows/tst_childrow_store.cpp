// The data side of the child rows: the dialog's checks in each layout, the
// reading of amounts, numbering per record, and what adding, modifying and
// deleting write, addressed by key and row number.
#include "ChildRowsFixture.h"
#include "core/editors/ChildRowStore.h"

#include <QTest>

using namespace velmora;

namespace {

// The two keys differ in their last character alone, so a statement that matched less than the
// whole key would mix up their rows.
const QString kPersonA = QStringLiteral("0A1B2C3D-1111-4000-8000-00000000000A");
const QString kPersonB = QStringLiteral("0A1B2C3D-1111-4000-8000-00000000000B");

// Texts that pass every check of their layout.
corv::ChildRowValues validValues(corv::ChildRowKind kind)
{
    // The map keys are the dialog's field names. Budget and fund rows go to the same table, and
    // their fields are told apart by the endings _t and _q.
    switch (kind) {
    case corv::ChildRowKind::P02:
        return {{"txtP0201", "2008年03月"}, {"txtP0202", "2008年12月"}, {"txtP0203", "调研"}, {"txtP0204", "报告"}};
    case corv::ChildRowKind::P03Budget:
        return {{"txtP0301_t", "设备费"}, {"txtP0302_t", "12.5"}};
    case corv::ChildRowKind::P03Fund:
        return {{"txtP0301_q", "资料费"}, {"txtP0302_q", "3"}, {"txtP0303_q", "自筹"}};
    // The amounts happen to add up, 10 + 5 + 5 = 20, but no check demands it: the row with the
    // funding emptied passes as well.
    case corv::ChildRowKind::C04:
        return {{"txtC0401", "培训"}, {"txtC0402", "20"}, {"txtC0403", "10"}, {"txtC0404", "5"},
                {"txtC0405", "5"}, {"txtC0406", "2009"}};
    }
    // Reached by a kind without a case above. The empty map would then fail the checks until the
    // new kind gets its own texts.
    return {};
}

int rowCount(db::Connection& conn, const QString& table, const QString& key)
{
    // A placeholder can stand for a value but not for a table name, so the name is put into the
    // text and the key is bound.
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE A00 = ?").arg(table), {key}).toInt();
}

} // namespace

// Both enums are used as test columns, which QtTest carries in QVariant.
Q_DECLARE_METATYPE(corv::ChildRowKind)
Q_DECLARE_METATYPE(ui::Icon)

class TestChildRowStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(m_template.make(2, 1), qPrintable(m_template.error()));
    }

    // Each row changes one field of a valid set, so the message can come from that field alone. An
    // empty field name leaves the set as it is.
    void checks_data()
    {
        QTest::addColumn<corv::ChildRowKind>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: the row passes
        QTest::addColumn<ui::Icon>("icon");
        QTest::addColumn<QString>("focus");

        using K = corv::ChildRowKind;
        // The icon is part of what is checked, and it differs between fields of one layout. In
        // rows that pass it is a filler and is not compared.
        const auto info = ui::Icon::Information;
        const auto warn = ui::Icon::Exclamation;
        QTest::newRow("P02 valid") << K::P02 << "" << "" << "" << info << "";
        // The start stays at 2008年03月, so this end lies before it and the row still passes: the
        // months are checked one by one, not against each other.
        QTest::newRow("P02 stage ending before it starts") << K::P02 << "txtP0202" << "2007年01月" << "" << info << "";
        // Underscores are the mask's unfilled places, so an untouched field arrives as this text
        // and not as an empty string.
        QTest::newRow("P02 start empty mask") << K::P02 << "txtP0201" << "____年__月" << "请输入计划阶段起始年月！" << info << "txtP0201";
        QTest::newRow("P02 start month 13") << K::P02 << "txtP0201" << "2008年13月" << "请输入计划阶段起始年月！" << info << "txtP0201";
        QTest::newRow("P02 end digit missing") << K::P02 << "txtP0202" << "2008年1_月" << "请输入计划阶段截止年月！" << warn << "txtP0202";
        QTest::newRow("P02 work blanks") << K::P02 << "txtP0203" << "   " << "请输入主要工作内容！" << info << "txtP0203";
        QTest::newRow("P02 targets empty") << K::P02 << "txtP0204" << "" << "请输入考核指标、成果！" << info << "txtP0204";

        QTest::newRow("budget item blank") << K::P03Budget << "txtP0301_t" << " " << "请输入预算支出科目！" << info << "txtP0301_t";
        QTest::newRow("budget amount empty") << K::P03Budget << "txtP0302_t" << "" << "请输入金额！" << warn << "txtP0302_t";
        // The largest amount allowed, with eight integer digits.
        QTest::newRow("budget 99999999") << K::P03Budget << "txtP0302_t" << "99999999" << "" << info << "";
        QTest::newRow("budget 100000000") << K::P03Budget << "txtP0302_t" << "100000000" << "金额的整数位数不能超过８位！" << warn << "txtP0302_t";
        // The integer part still has eight digits, yet the amount is refused: the limit is on the
        // value, and anything above 99999999 exceeds it.
        QTest::newRow("budget 99999999.01") << K::P03Budget << "txtP0302_t" << "99999999.01" << "金额的整数位数不能超过８位！" << warn << "txtP0302_t";

        QTest::newRow("fund use empty") << K::P03Fund << "txtP0301_q" << "" << "请输入用途！" << info << "txtP0301_q";
        QTest::newRow("fund amount too big") << K::P03Fund << "txtP0302_q" << "123456789" << "金额的整数位数不能超过８位！" << warn << "txtP0302_q";
        QTest::newRow("fund source empty") << K::P03Fund << "txtP0303_q" << " " << "请输入经费来源！" << info << "txtP0303_q";

        QTest::newRow("C04 use empty") << K::C04 << "txtC0401" << "" << "请您输入用途！" << warn << "txtC0401";
        QTest::newRow("C04 budget empty") << K::C04 << "txtC0402" << "" << "请您输入预算金额！" << warn << "txtC0402";
        QTest::newRow("C04 budget too big") << K::C04 << "txtC0402" << "100000000" << "预算金额的整数位数不能超过８位！" << warn << "txtC0402";
        QTest::newRow("C04 year 2009") << K::C04 << "txtC0406" << "2009" << "" << info << "";
        QTest::newRow("C04 year short") << K::C04 << "txtC0406" << "200_" << "请您输入用款年度！" << warn << "txtC0406";
        QTest::newRow("C04 year empty") << K::C04 << "txtC0406" << "____" << "请您输入用款年度！" << warn << "txtC0406";
        // Funding, matching and other amounts may stay empty, unlike the budget amount. Once
        // filled in, they fall under the same limit, each with its own message.
        QTest::newRow("C04 funding empty") << K::C04 << "txtC0403" << "" << "" << info << "";
        QTest::newRow("C04 matching empty") << K::C04 << "txtC0404" << " " << "" << info << "";
        QTest::newRow("C04 funding too big") << K::C04 << "txtC0403" << "99999999.01" << "资助款金额的整数位数不能超过８位！" << warn << "txtC0403";
        QTest::newRow("C04 matching too big") << K::C04 << "txtC0404" << "100000000" << "单位匹配款金额的整数位数不能超过８位！" << warn << "txtC0404";
        QTest::newRow("C04 other too big") << K::C04 << "txtC0405" << "100000000" << "其他金额的整数位数不能超过８位！" << warn << "txtC0405";
    }

    void checks()
    {
        QFETCH(corv::ChildRowKind, kind);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(ui::Icon, icon);
        QFETCH(QString, focus);
        corv::ChildRowValues values = validValues(kind);
        // insert() replaces the valid text under the same field name.
        if (!field.isEmpty())
            values.insert(field, text);
        const std::optional<corv::ChildRowProblem> problem = corv::CheckChildRow(kind, values);
        // A row that passes gives no problem at all. The message is read just when there is one,
        // as an empty optional must not be dereferenced.
        if (message.isEmpty()) {
            QVERIFY2(!problem, problem ? qPrintable(problem->message) : "");
            return;
        }
        QVERIFY(problem);
        QCOMPARE(problem->message, message);
        QCOMPARE(problem->icon, icon);
        QCOMPARE(problem->field, focus);
    }

    // The first failing check wins: an empty item is reported before a bad amount.
    void checksRunInOrder()
    {
        // Three fields fail at once and the rest are missing from the map, yet the item is named:
        // checking stops at the first failure.
        corv::ChildRowValues values{{"txtC0401", ""}, {"txtC0402", ""}, {"txtC0406", "____"}};
        QCOMPARE(corv::CheckChildRow(corv::ChildRowKind::C04, values)->field, QStringLiteral("txtC0401"));
        // The item passes, then the amount is over the limit and the source is empty. The amount
        // comes before the source, so it is the one reported.
        values = {{"txtP0301_q", "x"}, {"txtP0302_q", "100000000"}, {"txtP0303_q", ""}};
        QCOMPARE(corv::CheckChildRow(corv::ChildRowKind::P03Fund, values)->field, QStringLiteral("txtP0302_q"));
    }

    void unreadableAmounts_data()
    {
        QTest::addColumn<corv::ChildRowKind>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("two points") << corv::ChildRowKind::P03Budget << "txtP0302_t" << "1.2.3";
        QTest::newRow("lone point") << corv::ChildRowKind::P03Fund << "txtP0302_q" << ".";
        // Optional means that the amount may be empty. Text that is there but is not a number
        // throws here too.
        QTest::newRow("optional amount") << corv::ChildRowKind::C04 << "txtC0404" << "5..";
    }

    void unreadableAmounts()
    {
        QFETCH(corv::ChildRowKind, kind);
        QFETCH(QString, field);
        QFETCH(QString, text);
        corv::ChildRowValues values = validValues(kind);
        values.insert(field, text);
        // Text that cannot be read as a number throws instead of coming back as a problem, so a
        // caller of CheckChildRow has to handle both outcomes.
        QVERIFY_THROWS_EXCEPTION(corv::AmountError, corv::CheckChildRow(kind, values));
    }

    void amountsReadAsCurrency_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << "99999999" << 99999999.0;
        QTest::newRow("blanks around") << " 12.5 " << 12.5;
        QTest::newRow("point first") << ".5" << 0.5;
        // A point with digits on one side is readable; the lone point in the table above is not.
        QTest::newRow("point last") << "7." << 7.0;
        // The value is rounded to four decimals, not cut off: 1.23456 * 10000 = 12345.6, which
        // rounds to 12346 and gives 1.2346. Cutting would give 1.2345.
        QTest::newRow("four decimals kept") << "1.23456" << 1.2346;
    }

    void amountsReadAsCurrency()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // QCOMPARE allows doubles a tiny relative difference, so binary rounding does no harm
        // while a change in the fourth decimal still fails.
        QCOMPARE(corv::ReadAmount(text), value);
    }

    // Numbers follow the record's own rows, not the whole table's.
    void newRowNumbersFollowTheRecordsOwnRows()
    {
        childrows::Workspace ws(m_template);
        corv::ChildRowStore store(*ws.conn);
        // The template may bring rows along, so the table is emptied to give the numbers a known
        // start.
        ws.conn->Execute(QStringLiteral("DELETE FROM P02"));
        // A record without rows starts at 1.
        QCOMPARE(store.nextRowNumber(corv::ChildRowKind::P02, kPersonA), qint16(1));
        ws.conn->Execute(QStringLiteral("INSERT INTO P02 (A00, P0299) VALUES (?, 57), (?, 3)"), {kPersonA, kPersonA});
        // The next number is the highest plus one: 57 + 1 = 58. Counting the two rows would give
        // 3, and following the last one inserted would give 4.
        QCOMPARE(store.nextRowNumber(corv::ChildRowKind::P02, kPersonA), qint16(58));
        QCOMPARE(store.add(corv::ChildRowKind::P02, kPersonB, validValues(corv::ChildRowKind::P02)), qint16(1));
        // Asking for the next number above did not reserve it, so the row added now still gets 58.
        QCOMPARE(store.add(corv::ChildRowKind::P02, kPersonA, validValues(corv::ChildRowKind::P02)), qint16(58));
        // Budget and fund-use rows share the numbers of P03.
        ws.conn->Execute(QStringLiteral("DELETE FROM P03"));
        QCOMPARE(store.add(corv::ChildRowKind::P03Budget, kPersonA, validValues(corv::ChildRowKind::P03Budget)), qint16(1));
        // The budget row just added took 1, so the fund row of the same person gets 2.
        QCOMPARE(store.add(corv::ChildRowKind::P03Fund, kPersonA, validValues(corv::ChildRowKind::P03Fund)), qint16(2));
    }

    void numbersStayWithin16Bits()
    {
        childrows::Workspace ws(m_template);
        corv::ChildRowStore store(*ws.conn);
        // 32767 is the largest value of a qint16, so the next number, 32768, no longer fits.
        ws.conn->Execute(QStringLiteral("INSERT INTO C04 (A00, C0499) VALUES (?, 32767), (?, 32767)"),
                         {kPersonA, kPersonB});
        QVERIFY_THROWS_EXCEPTION(db::DbError, store.add(corv::ChildRowKind::C04, kPersonA, validValues(corv::ChildRowKind::C04)));
        // The one row left is the one inserted above: the refused add wrote nothing.
        QCOMPARE(rowCount(*ws.conn, QStringLiteral("C04"), kPersonA), 1);
        // Another record's high numbers take nothing from this one.
        const QString other = QStringLiteral("0A1B2C3D-1111-4000-8000-00000000000C");
        QCOMPARE(store.add(corv::ChildRowKind::C04, other, validValues(corv::ChildRowKind::C04)), qint16(1));
    }

    void storedTexts_data()
    {
        QTest::addColumn<corv::ChildRowKind>("kind");
        QTest::addColumn<bool>("modifying");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored");

        using K = corv::ChildRowKind;
        // Trimming depends on the layout and the action: the month plan is trimmed on adding and
        // modifying, budget and fund rows on modifying alone, and C04 rows on neither.
        QTest::newRow("P02 added trimmed") << K::P02 << false << "P0203" << "txtP0203" << "  调研 " << QVariant("调研");
        QTest::newRow("P02 modified trimmed") << K::P02 << true << "P0204" << "txtP0204" << " 报告  " << QVariant("报告");
        // A month is stored as a date on its first day, so 2008年03月 becomes 2008-03-01.
        QTest::newRow("P02 month stored as a month")
            << K::P02 << false << "P0201" << "txtP0201" << "2008年03月" << QVariant(QDate(2008, 3, 1));
        QTest::newRow("budget added as typed") << K::P03Budget << false << "P0301" << "txtP0301_t" << " 设备费 " << QVariant(" 设备费 ");
        QTest::newRow("budget modified trimmed") << K::P03Budget << true << "P0301" << "txtP0301_t" << " 设备费 " << QVariant("设备费");
        QTest::newRow("fund added as typed") << K::P03Fund << false << "P0303" << "txtP0303_q" << "自筹 " << QVariant("自筹 ");
        QTest::newRow("fund modified trimmed") << K::P03Fund << true << "P0303" << "txtP0303_q" << "自筹 " << QVariant("自筹");
        QTest::newRow("budget amount") << K::P03Budget << false << "P0302" << "txtP0302_t" << "99999999" << QVariant(99999999.0);
        QTest::newRow("C04 added as typed") << K::C04 << false << "C0401" << "txtC0401" << " 培训 " << QVariant(" 培训 ");
        QTest::newRow("C04 modified as typed") << K::C04 << true << "C0401" << "txtC0401" << " 培训 " << QVariant(" 培训 ");
        // An amount left empty is stored as NULL, which keeps it distinct from an entered 0.
        QTest::newRow("C04 optional amount empty") << K::C04 << false << "C0403" << "txtC0403" << "" << QVariant();
        // The year is stored as text, not as a number.
        QTest::newRow("C04 year") << K::C04 << true << "C0406" << "txtC0406" << "2009" << QVariant("2009");
    }

    void storedTexts()
    {
        QFETCH(corv::ChildRowKind, kind);
        QFETCH(bool, modifying);
        QFETCH(QString, column);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        childrows::Workspace ws(m_template);
        corv::ChildRowStore store(*ws.conn);
        // The set supplies the table and its number column, so one query serves all the layouts.
        const corv::ChildRowSet& set = corv::ChildRowSetOf(kind);
        corv::ChildRowValues values = validValues(kind);
        values.insert(field, typed);
        qint16 number = 0;
        if (modifying) {
            // Modifying needs an existing row, so a valid one is added first and the number it
            // gets is used to address it.
            number = store.add(kind, kPersonA, validValues(kind));
            store.modify(kind, kPersonA, number, values);
        } else {
            number = store.add(kind, kPersonA, values);
        }
        db::Recordset rs;
        // Column and table names are put into the text, while the key and the number are bound.
        // The two together pick out the row just written.
        rs.Open(QStringLiteral("SELECT %1 FROM %2 WHERE A00 = ? AND %3 = ?").arg(column, set.table, set.numberColumn),
                *ws.conn, {kPersonA, number});
        QCOMPARE(rs.RecordCount(), 1);
        QCOMPARE(rs.value(0), stored);
    }

    // A budget row leaves the source of the money unset.
    void budgetRowLeavesSourceUnset()
    {
        childrows::Workspace ws(m_template);
        corv::ChildRowStore store(*ws.conn);
        const qint16 number = store.add(corv::ChildRowKind::P03Budget, kPersonA, validValues(corv::ChildRowKind::P03Budget));
        // Budget rows share P03 with fund rows, whose source goes into P0303. The column has to be
        // NULL here, not an empty text.
        QVERIFY(ws.conn->scalar(QStringLiteral("SELECT P0303 FROM P03 WHERE A00 = ? AND P0399 = ?"), {kPersonA, number})
                    .isNull());
    }

    // Two records holding the same row number: each change reaches only
    // the row of its own record.
    void rowsAreAddressedByKeyAndNumber()
    {
        childrows::Workspace ws(m_template);
        corv::ChildRowStore store(*ws.conn);
        // With the table emptied, both records get row number 1, the number that modify and remove
        // use below.
        ws.conn->Execute(QStringLiteral("DELETE FROM P02"));
        store.add(corv::ChildRowKind::P02, kPersonA, validValues(corv::ChildRowKind::P02));
        store.add(corv::ChildRowKind::P02, kPersonB, validValues(corv::ChildRowKind::P02));
        corv::ChildRowValues changed = validValues(corv::ChildRowKind::P02);
        changed.insert(QStringLiteral("txtP0203"), QStringLiteral("改后"));
        store.modify(corv::ChildRowKind::P02, kPersonA, 1, changed);
        // Person B's row has the same number and must keep its old text. An update by number alone
        // would have changed it too.
        QCOMPARE(ws.conn->scalar(QStringLiteral("SELECT P0203 FROM P02 WHERE A00 = ?"), {kPersonB}).toString(),
                 QStringLiteral("调研"));
        store.remove(corv::ChildRowKind::P02, kPersonA, 1);
        // Removing by number alone would have taken both rows; the counts show that person B's is
        // still there.
        QCOMPARE(rowCount(*ws.conn, QStringLiteral("P02"), kPersonA), 0);
        QCOMPARE(rowCount(*ws.conn, QStringLiteral("P02"), kPersonB), 1);
    }

    // The grid's rows: the number as "序号", captions per kind, ascending
    // numbers, months as stored.
    void openShowsTheRecordsRows_data()
    {
        // The captions are given in column order, with the row number first, because the grid's
        // columns are read by position.
        QTest::addColumn<corv::ChildRowKind>("kind");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("P02") << corv::ChildRowKind::P02
                             << QStringList{"序号", "计划阶段起始年月", "计划阶段截止年月", "主要工作内容", "考核指标成果"};
        QTest::newRow("budget") << corv::ChildRowKind::P03Budget << QStringList{"序号", "预算支出科目", "金额（万元）"};
        QTest::newRow("fund use") << corv::ChildRowKind::P03Fund
                                  << QStringList{"序号", "用途", "预算金额（万元）", "经费来源"};
        QTest::newRow("C04") << corv::ChildRowKind::C04
                             << QStringList{"序号", "用途", "资金预算（万元）", "资助款", "单位匹配款", "其他", "用款年度"};
    }

    void openShowsTheRecordsRows()
    {
        QFETCH(corv::ChildRowKind, kind);
        QFETCH(QStringList, captions);
        childrows::Workspace ws(m_template);
        corv::ChildRowStore store(*ws.conn);
        const corv::ChildRowSet& set = corv::ChildRowSetOf(kind);
        // Rows brought along by the template would upset the count and the order checked below.
        ws.conn->Execute(QStringLiteral("DELETE FROM %1").arg(set.table));
        // Stored out of order, and another record's row between them.
        ws.conn->Execute(QStringLiteral("INSERT INTO %1 (A00, %2) VALUES (?, 9), (?, 1), (?, 4)")
                             .arg(set.table, set.numberColumn),
                         {kPersonA, kPersonB, kPersonA});
        db::RecordsetPtr rs = store.open(kind, kPersonA);
        QStringList names;
        // The captions are the recordset's field names, so the query itself names the columns for
        // the grid.
        for (int i = 0; i < rs->fieldCount(); ++i)
            names << rs->Fields(i).Name();
        QCOMPARE(names, captions);
        QCOMPARE(rs->RecordCount(), 2);
        // The recordset opens on its first row. That is 4 although 9 was inserted first, and
        // person B's row 1 is not among them.
        QCOMPARE(rs->value(0).toInt(), 4);
        rs->MoveNext();
        QCOMPARE(rs->value(0).toInt(), 9);
    }

    void monthsShownAsStored()
    {
        childrows::Workspace ws(m_template);
        corv::ChildRowStore store(*ws.conn);
        store.add(corv::ChildRowKind::P02, kPersonA, validValues(corv::ChildRowKind::P02));
        db::RecordsetPtr rs = store.open(corv::ChildRowKind::P02, kPersonA);
        // Column 0 is the row number, so the start month is column 1 and the end month column 2.
        // What was typed as 2008年03月 comes back as year and month without a day.
        QCOMPARE(rs->value(1).toString(), QStringLiteral("2008-03"));
        QCOMPARE(rs->value(2).toString(), QStringLiteral("2008-12"));
    }

private:
    // Made once in initTestCase. The tests delete and insert freely because each works in a
    // Workspace of its own.
    childrows::Template m_template;
};

// Supplies main() and the application object. The moc include below brings in the code for the
// Q_OBJECT class defined in this .cpp.
QTEST_MAIN(TestChildRowStore)
#include "tst_childrow_store.moc"
