/*
 * Reads and changes the stored rows of one record, found in each table through its key A00.
 * Lookups tell the caller whether the record exists, its name, category and funding state; the row
 * methods count, number and delete rows of a set. A multi-row set numbers its rows in a column
 * named after the table plus "99", and DeleteRow and Renumber keep those numbers running from 1
 * without gaps. Table and column names that come from callers or the catalogue are checked against
 * the schema before they enter the SQL.
 */
#include "core/entry/PersonRecord.h"

#include "core/Domain.h"
#include "core/Logging.h"
#include "core/records/RecordDeletion.h"
#include "core/records/ZZStyleStore.h"
#include "db/Recordset.h"
#include "error/Error.h"

#include <QRegularExpression>
#include <limits>

namespace corv {

// No key is excluded from the count, so a record already stored under this name counts as well.
bool PersonNameExists(const QString& name, db::Connection& conn)
{
    return conn.scalar(QStringLiteral("SELECT count(*) FROM A01 WHERE A0101 = ?"), {name}).toLongLong() > 0;
}

bool UnitNameExists(const QString& name, db::Connection& conn)
{
    return conn.scalar(QStringLiteral("SELECT count(*) FROM B01 WHERE B0101 = ?"), {name}).toLongLong() > 0;
}

namespace {

QString quoted(const QString& name)
{
    return db::Connection::quoteIdentifier(name);
}

} // namespace

// Does not pass on a std::exception from the read: the failure is logged and the record gets the
// first category and an empty year, the same as when no style row exists.
void LoadFundingType(OpenRecord& record, db::Connection& conn)
{
    record.FundingType = corv::kFirstCategory;
    try {
        const corv::ZZStyleRow row = corv::ReadZZStyle(conn);
        if (!row.exists) {
            record.FundingYear.clear();
            return;
        }
        record.FundingType = corv::CategoryOfZZType(row.zzType);
        record.FundingYear = row.zzYear;
    } catch (const std::exception& error) {
        qCWarning(corv::lcRecords).noquote() << "reading the funding category failed, the first is taken:"
                                             << platform::errorReport(error);
        // Set again because the failure may come after the type was assigned; type and year must
        // not stem from different sources.
        record.FundingType = corv::kFirstCategory;
        record.FundingYear.clear();
    }
}

// Gives a null text when the record has no P01 row.
QString PersonRecord::GetFundingState(const QString& key) const
{
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT P0123 FROM P01 WHERE A00 = ?"), m_conn, {key});
    if (rs.Eof())
        return QString();
    return rs.value(QStringLiteral("P0123")).toString();
}

// Tries A01 before B01 and takes a name only where the key has exactly one row; with two rows in
// A01 the search goes on to B01. An empty stored name is still a result, unlike nullopt.
std::optional<QString> PersonRecord::LookUpName(const QString& key) const
{
    const struct {
        const char* table;
        const char* column;
    } basicSets[] = {{"A01", "A0101"}, {"B01", "B0101"}};
    for (const auto& set : basicSets) {
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT %1 FROM %2 WHERE A00 = ?")
                    .arg(QLatin1String(set.column), QLatin1String(set.table)),
                m_conn, {key});
        if (rs.RecordCount() == 1)
            return rs.value(0).toString();
    }
    return std::nullopt;
}

// Applies the exactly-one-row rule of LookUpName in a single query, without reading the name.
bool PersonRecord::HasBasicSet(const QString& key) const
{
    const QVariant counts = m_conn.scalar(
        QStringLiteral("SELECT ((SELECT count(*) FROM A01 WHERE A00 = ?) = 1) "
                       "OR ((SELECT count(*) FROM B01 WHERE A00 = ?) = 1)"),
        {key, key});
    return counts.toLongLong() != 0;
}

// The two empty cases differ: nullopt means no A01 row, a null QVariant means a row without a
// category. EditorCodeFor depends on this, since in the skills category only the missing row still
// leads to G01.
std::optional<QVariant> PersonRecord::StoredCategory(const QString& key) const
{
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT A0136 FROM A01 WHERE A00 = ?"), m_conn, {key});
    if (rs.Eof())
        return std::nullopt;
    return rs.value(QStringLiteral("A0136"));
}

int PersonRecord::CountStoredRows(const QString& table, const QString& key, bool multiRow) const
{
    const QString name = m_conn.checkedTable(table);
    QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE A00 = ?").arg(quoted(name));
    // In a multi-row set, rows numbered 0 or NULL are not counted.
    if (multiRow)
        sql += QStringLiteral(" AND %1 > 0").arg(quoted(rowNumberColumn(name)));
    return int(m_conn.scalar(sql, {key}).toLongLong());
}

QString PersonRecord::OrderField(const QString& table) const
{
    return m_conn.scalar(QStringLiteral("SELECT orderfield FROM S_InfoTable WHERE TblName = ?"), {table})
        .toString();
}

// Returns the set's row limit once it is reached, else 0. With maxnumber 5, five rows give 5 and
// four give 0. A set that is not multi-row, or whose limit is NULL, 0 or negative, also gives 0.
qint16 PersonRecord::IsMaxNumber(const cWhInfo& info) const
{
    if (!info.IsMult)
        return 0;
    const qlonglong limit =
        m_conn.scalar(QStringLiteral("SELECT maxnumber FROM S_InfoTable WHERE TblName = ?"), {info.TabId})
            .toLongLong();
    if (limit <= 0)
        return 0;
    const QString name = m_conn.checkedTable(info.TabId);
    const qlonglong rows =
        m_conn.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE A00 = ?").arg(quoted(name)), {info.personID})
            .toLongLong();
    return rows >= limit ? qint16(limit) : qint16(0);
}

// Without rows max() is NULL, which reads as 0, so the first row gets 1. At 32767 it throws, as
// the next number would not fit in qint16. The number is only computed, not reserved.
qint16 PersonRecord::NextRowNumber(const QString& table, const QString& key) const
{
    const QString name = m_conn.checkedTable(table);
    const qlonglong highest =
        m_conn.scalar(QStringLiteral("SELECT max(%1) FROM %2 WHERE A00 = ?")
                          .arg(quoted(rowNumberColumn(name)), quoted(name)),
                      {key})
            .toLongLong();
    if (highest >= std::numeric_limits<qint16>::max())
        throw db::DbError(QStringLiteral("溢出"));
    return qint16(highest + 1);
}

void PersonRecord::DeleteRow(const QString& table, const QString& key, qint16 rowNumber,
                             const QString& sortOrder) const
{
    const QString name = m_conn.checkedTable(table);
    // Deletion and renumbering are committed together, so no gap in the numbers is stored. Rows
    // after the deleted one may change their number, so row numbers read earlier no longer hold.
    db::TransactionGuard transaction(m_conn);
    m_conn.Execute(QStringLiteral("DELETE FROM %1 WHERE A00 = ? AND %2 = ?")
                       .arg(quoted(name), quoted(rowNumberColumn(name))),
                   {key, rowNumber});
    Renumber(name, key, sortOrder);
    transaction.commit();
}

void PersonRecord::DeleteSetRows(const QString& table, const QString& key) const
{
    m_conn.Execute(QStringLiteral("DELETE FROM %1 WHERE A00 = ?").arg(quoted(m_conn.checkedTable(table))), {key});
}

// Numbers the record's rows from 1 in the given sort order; ties keep their present order, then
// follow rowid. With an empty sort, rows 1, 2 and 4 become 1, 2 and 3. The inner SELECT limits the
// update to this key's rows.
void PersonRecord::Renumber(const QString& table, const QString& key, const QString& sortOrder) const
{
    const QString name = m_conn.checkedTable(table);
    const QString number = quoted(rowNumberColumn(name));
    const QString order = checkedOrder(name, sortOrder);
    // One statement: every row gets its new number at once, so no two rows
    // ever share a number.
    m_conn.Execute(QStringLiteral("UPDATE %1 SET %2 = o.n FROM (SELECT rowid AS r, ROW_NUMBER() OVER "
                                  "(ORDER BY %3%2, rowid) AS n FROM %1 WHERE A00 = ?) AS o "
                                  "WHERE %1.rowid = o.r")
                       .arg(quoted(name), number, order.isEmpty() ? QString() : order + QStringLiteral(", ")),
                   {key});
}

void PersonRecord::DeleteRecord(const QString& key) const
{
    corv::RecordDeletion(m_conn).deleteRecords({key});
}

// For table P02 this is P0299.
QString PersonRecord::rowNumberColumn(const QString& table) const
{
    return m_conn.checkedColumn(table, table + QStringLiteral("99"));
}

// Turns a sort text into a quoted ORDER BY list without the keywords: "[P0201] desc,P0203" becomes
// P0201 DESC, P0203. An empty text gives an empty list, and Renumber then adds no comma.
QString PersonRecord::checkedOrder(const QString& table, const QString& sortOrder) const
{
    // The sort comes from the catalogue: each part must be a column of the
    // table, optionally followed by ASC or DESC.
    static const QRegularExpression part(
        QStringLiteral("^\\s*\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?(?:\\s+(ASC|DESC))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList parts;
    // Empty parts are skipped, so a trailing comma does no harm, but a part holding only blanks
    // fails the pattern and throws.
    const QStringList terms = sortOrder.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& term : terms) {
        const QRegularExpressionMatch match = part.match(term);
        if (!match.hasMatch())
            throw db::DbError(QStringLiteral("无效的排序字段：%1").arg(sortOrder));
        QString text = quoted(m_conn.checkedColumn(table, match.captured(1)));
        if (!match.captured(2).isEmpty())
            text += QLatin1Char(' ') + match.captured(2).toUpper();
        parts.append(text);
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace corv
