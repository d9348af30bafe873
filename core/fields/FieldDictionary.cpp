/*
 * Builds field items from dictionary rows and, on request, joins them with one stored row of the
 * holder. GetFieldItemsWithValue reads the dictionary, then the stored row, and pairs them by
 * column name; coded fields are gathered along the way and their captions fetched together at the
 * end. Set and column names are checked and quoted before they enter a statement, while values are
 * bound.
 */
#include "core/fields/FieldDictionary.h"

#include "core/fields/CodeTable.h"
#include "db/Recordset.h"

#include <QStringList>
#include <limits>
#include <vector>

namespace corv {

namespace {

constexpr qint16 kDefaultFldWidth = 2000;

qint16 fieldWidth(const QVariant& value)
{
    if (value.isNull())
        return kDefaultFldWidth;
    bool ok = false;
    // Read in a wide type first so that the range can be tested before narrowing: 40000 raises the
    // error instead of wrapping to -25536.
    const qlonglong width = value.toLongLong(&ok);
    if (!ok || width < std::numeric_limits<qint16>::min() || width > std::numeric_limits<qint16>::max())
        throw db::DbError(QStringLiteral("溢出：FldWidth %1 超出整数范围").arg(ValueText(value)));
    return static_cast<qint16>(width);
}

// One dictionary row as a field item without a value.
cFieldItem itemOfRow(const db::Recordset& rs)
{
    cFieldItem item;
    item.TblName = ValueText(rs.value(QStringLiteral("tblname")));
    item.ItemName = ValueText(rs.value(QStringLiteral("ItemName")));
    item.ItemDesc = ValueText(rs.value(QStringLiteral("ItemDesc")));
    item.FieldType = ValueText(rs.value(QStringLiteral("FieldType")));
    const QVariant length = rs.value(QStringLiteral("FieldLength"));
    item.FieldLength = length.isNull() ? QStringLiteral("0") : ValueText(length);
    item.CodeTable = ValueText(rs.value(QStringLiteral("CodeTable")));
    item.Style = ValueText(rs.value(QStringLiteral("style")));
    item.Check = ValueText(rs.value(QStringLiteral("Check")));
    item.FldOrder = ValueText(rs.value(QStringLiteral("FldOrder")));
    item.FldWidth = fieldWidth(rs.value(QStringLiteral("FldWidth")));
    item.FldExplain = ValueText(rs.value(QStringLiteral("FldExplain")));
    const QVariant mayBeEmpty = rs.value(QStringLiteral("IsNUll"));
    // A null cell means that the field may stay empty, so it must not reach IsTrue.
    item.IsNUll = mayBeEmpty.isNull() ? true : IsTrue(mayBeEmpty);
    return item;
}

QString itemKey(const cFieldItem& item)
{
    return item.TblName + QLatin1Char('_') + item.ItemName;
}

void openDictionary(db::Recordset& rs, const QString& setCode, db::Connection& conn)
{
    // There is no ORDER BY, so the items take whatever order the database returns.
    rs.Open(QStringLiteral("SELECT * FROM s_infoitem WHERE tblname = ?"), conn, {setCode});
}

// The captions of the coded items' codes, all in one statement: one scalar
// look-up per item, each in its own code table. The text depends only on the
// set's code tables, so the connection reuses the prepared statement.
class CodeCaptions {
public:
    explicit CodeCaptions(db::Connection& conn) : m_conn(conn) {}

    // Keeps the item's address until fill() writes the caption, so the item must already be in its
    // final place. The three lists grow together: entry i of each belongs to the same item.
    void add(cFieldItem& item)
    {
        // The name comes from the dictionary: it must name an existing table.
        const QString table = db::Connection::quoteIdentifier(m_conn.checkedTable(item.CodeTable));
        m_lookUps.append(QStringLiteral("(SELECT dmcpt FROM %1 WHERE dmcod = ?)").arg(table));
        m_codes.append(item.Dmcod);
        m_items.push_back(&item);
    }

    void fill() const
    {
        // Without look-ups the statement would be a bare SELECT, which is not valid.
        if (m_items.empty())
            return;
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT ") + m_lookUps.join(QStringLiteral(", ")), m_conn, m_codes);
        // The statement has no FROM and so yields exactly one row, with column i for item i. A
        // code that is not found gives a null there, not a missing row.
        for (size_t i = 0; i < m_items.size(); ++i)
            m_items[i]->Dmcpt = ValueText(rs.value(int(i)));
    }

private:
    db::Connection& m_conn;
    QStringList m_lookUps;
    QVariantList m_codes;
    std::vector<cFieldItem*> m_items;
};

} // namespace

cFieldItemsPtr GetFieldItems(const QString& setCode, db::Connection& conn)
{
    db::Recordset rs;
    openDictionary(rs, setCode, conn);
    auto items = std::make_shared<cFieldItems>();
    for (; !rs.Eof(); rs.MoveNext()) {
        cFieldItem item = itemOfRow(rs);
        // The key must be built before the item is moved from. Two rows with the same key make Add
        // throw.
        const QString key = itemKey(item);
        items->Add(std::move(item), key);
    }
    return items;
}

cFieldItemsPtr GetFieldItemsWithValue(const QString& setCode, const QString& key, qint16 rowNumber,
                                      db::Connection& conn)
{
    auto items = std::make_shared<cFieldItems>();
    db::Recordset dictionary;
    openDictionary(dictionary, setCode, conn);
    // A set without dictionary rows returns empty here, before its name is checked as a table.
    if (dictionary.Eof())
        return items;

    // The set code and its row-number column name a table and a column:
    // both must exist before they go into the statement.
    const QString table = conn.checkedTable(setCode);
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE A00 = ?").arg(db::Connection::quoteIdentifier(table));
    QVariantList params{key};
    if (rowNumber >= 1) {
        // For the set "A01" the row-number column is "A0199".
        const QString rowColumn = conn.checkedColumn(table, setCode + QStringLiteral("99"));
        sql += QStringLiteral(" AND %1 = ?").arg(db::Connection::quoteIdentifier(rowColumn));
        params.append(rowNumber);
    }
    sql += QStringLiteral(" LIMIT 1");
    db::Recordset stored;
    stored.Open(sql, conn, params);
    const bool found = !stored.Eof();

    CodeCaptions captions(conn);
    for (; !dictionary.Eof(); dictionary.MoveNext()) {
        cFieldItem item = itemOfRow(dictionary);
        if (found) {
            const QVariant value = stored.Fields(item.ItemName).Value();
            // A stored null becomes an empty text, which keeps it apart from the invalid variant
            // that Dmcod holds when no row was found.
            item.Dmcod = value.isNull() ? QVariant(QString()) : value;
        }
        const QString itemKeyText = itemKey(item);
        // The caption look-up needs the stored item, not the local one, which is gone after this
        // pass. Its address holds while the collection grows, because each item is allocated
        // separately.
        cFieldItem& added = items->Add(std::move(item), itemKeyText);
        if (found && added.isCoded())
            captions.add(added);
    }
    captions.fill();
    return items;
}

QString GetCodeCaption(const QString& codeTable, const QVariant& code, db::Connection& conn)
{
    return CodeTableReader(conn).Caption(codeTable, code).value_or(QString());
}

bool IsMultTable(const QString& setCode, db::Connection& conn)
{
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT Property FROM S_InfoTable WHERE TblName = ?"), conn, {setCode});
    if (rs.Eof())
        return false;
    // Property marks single-row sets, hence the negation.
    return !IsTrue(rs.value(0));
}

} // namespace corv
