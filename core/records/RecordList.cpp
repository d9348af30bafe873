#include "core/records/RecordList.h"

#include "db/Connection.h"
#include "db/SqliteSupport.h"

#include <QSet>

namespace corv {

namespace {

const QString kAllYears = QStringLiteral("所有");
const QString kAllStates = QStringLiteral("00");

// The select list of each kind: stored columns as they are, coded columns as
// the caption of their code under the column's own name. Every join is an
// outer join, so a record without a project row or with an unknown code is
// still listed with an empty cell.
const char* const kPersonSelect =
    "SELECT A01.A00, A01.A0101, c85.DmCpt AS A0136, A01.A0137, c96.DmCpt AS P0123, c22611.DmCpt AS A0104, "
    "A01.A0106, c93.DmCpt AS A0130, c4762.DmCpt AS A0107, A01.A0123, c8561.DmCpt AS A0120, "
    "c3304.DmCpt AS A0105, c64.DmCpt AS A0108, c16835.DmCpt AS A0119 "
    "FROM A01 "
    "LEFT JOIN P01 ON P01.A00 = A01.A00 "
    "LEFT JOIN RZQ96 c96 ON c96.DmCod = P01.P0123 "
    "LEFT JOIN GB22611 c22611 ON c22611.DmCod = A01.A0104 "
    "LEFT JOIN ZB64 c64 ON c64.DmCod = A01.A0108 "
    "LEFT JOIN GB8561 c8561 ON c8561.DmCod = A01.A0120 "
    "LEFT JOIN GB3304 c3304 ON c3304.DmCod = A01.A0105 "
    "LEFT JOIN RZQ85 c85 ON c85.DmCod = A01.A0136 "
    "LEFT JOIN GB4762 c4762 ON c4762.DmCod = A01.A0107 "
    "LEFT JOIN GB16835 c16835 ON c16835.DmCod = A01.A0119 "
    "LEFT JOIN RZQ93 c93 ON c93.DmCod = A01.A0130";

const char* const kUnitSelect =
    "SELECT B01.A00, B01.B0101, B01.B0124, c96.DmCpt AS P0123, c04.DmCpt AS B0102, c88.DmCpt AS B0103, "
    "B01.B0104, B01.B0105, B01.B0107, B01.B0108, B01.B0109, B01.B0110, B01.B0111, B01.B0112 "
    "FROM B01 "
    "LEFT JOIN P01 ON P01.A00 = B01.A00 "
    "LEFT JOIN RZQ96 c96 ON c96.DmCod = P01.P0123 "
    "LEFT JOIN ZB04 c04 ON c04.DmCod = B01.B0102 "
    "LEFT JOIN RZQ88 c88 ON c88.DmCod = B01.B0103";

// Only the blank counts as surrounding space, as the value-to-text helper has it.
QString trimmedBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

// A list cell from a column of the current row: kind 0 the trimmed text (one
// blank when empty), kind 2 the date part "yyyy-MM-dd" (empty when none).
QString cellText(sqlite3_stmt* stmt, int column, int kind)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    const QString text = bytes ? QString::fromUtf8(bytes, size) : QString();
    if (kind == 2) {
        const QString date = trimmedBlanks(text);
        // Dates are stored as ISO text, with a time after the date at most.
        return date.size() > 10 && date.at(10) == QLatin1Char(' ') ? date.left(10) : date;
    }
    const QString trimmed = trimmedBlanks(text);
    return trimmed.isEmpty() ? QStringLiteral(" ") : trimmed;
}

} // namespace

RecordListFilter RecordListFilter::fromBoxes(const QString& stateCode, const QString& yearText)
{
    RecordListFilter filter;
    if (stateCode != kAllStates) {
        filter.byState = true;
        // The state box's value follows "0": "01" application, "02" funded, "03" completed.
        filter.state = stateCode;
    }
    if (yearText != kAllYears) {
        filter.byYear = true;
        filter.year = yearText;
    }
    return filter;
}

RecordListFilter RecordListFilter::fromName(const QString& prefix)
{
    RecordListFilter filter;
    filter.byName = true;
    filter.namePrefix = prefix;
    return filter;
}

const QList<RecordListColumn>& RecordListSource::columns(ListKind kind)
{
    static const QList<RecordListColumn> persons = {
        {QStringLiteral("序号"), QStringLiteral("A00"), 0, 1.5},
        {QStringLiteral("姓名"), QStringLiteral("A0101"), 0, 1.5},
        {QStringLiteral("申报类别"), QStringLiteral("A0136"), 0, 1.4},
        {QStringLiteral("申报年份"), QStringLiteral("A0137"), 0, 1.4},
        {QStringLiteral("资助状态"), QStringLiteral("P0123"), 0, 1.4},
        {QStringLiteral("性别"), QStringLiteral("A0104"), 0, 0.8},
        {QStringLiteral("出生日期"), QStringLiteral("A0106"), 2, 1.8},
        {QStringLiteral("主管单位"), QStringLiteral("A0130"), 0, 3},
        {QStringLiteral("党派"), QStringLiteral("A0107"), 0, 1.5},
        {QStringLiteral("行政职务"), QStringLiteral("A0123"), 0, 2},
        {QStringLiteral("技术职称"), QStringLiteral("A0120"), 0, 2},
        {QStringLiteral("民族"), QStringLiteral("A0105"), 0, 1.2},
        {QStringLiteral("文化程度"), QStringLiteral("A0108"), 0, 1.5},
        {QStringLiteral("从事专业"), QStringLiteral("A0119"), 0, 1.5},
    };
    static const QList<RecordListColumn> units = {
        {QStringLiteral("序号"), QStringLiteral("A00"), 0, 1.5},
        {QStringLiteral("单位名称"), QStringLiteral("B0101"), 0, 3},
        {QStringLiteral("申报年份"), QStringLiteral("B0124"), 0, 1.5},
        {QStringLiteral("资助状态"), QStringLiteral("P0123"), 0, 1.5},
        {QStringLiteral("单位类别"), QStringLiteral("B0102"), 0, 1.8},
        {QStringLiteral("单位性质"), QStringLiteral("B0103"), 0, 1.8},
        {QStringLiteral("主管部门"), QStringLiteral("B0104"), 0, 3},
        {QStringLiteral("通讯地址"), QStringLiteral("B0105"), 0, 3},
        {QStringLiteral("主管人才工作领导姓名"), QStringLiteral("B0107"), 0, 2},
        {QStringLiteral("主管人才工作领导职务"), QStringLiteral("B0108"), 0, 2},
        {QStringLiteral("主管人才工作领导电话"), QStringLiteral("B0109"), 0, 2},
        {QStringLiteral("组织部门负责人姓名"), QStringLiteral("B0110"), 0, 2},
        {QStringLiteral("组织部门负责人职务"), QStringLiteral("B0111"), 0, 2},
        {QStringLiteral("组织部门负责人电话"), QStringLiteral("B0112"), 0, 2},
    };
    return kind == ListKind::Units ? units : persons;
}

const QList<RecordListColumn>& RecordListSource::pickColumns(ListKind kind)
{
    static const QList<RecordListColumn> persons = [] {
        QList<RecordListColumn> c = columns(ListKind::Persons).mid(0, 9);
        c[7] = {QStringLiteral("工作单位"), QStringLiteral("A0114"), 0, 3};
        return c;
    }();
    static const QList<RecordListColumn> units = columns(ListKind::Units).mid(0, 9);
    return kind == ListKind::Units ? units : persons;
}

qint16 RecordListSource::categoryOfCaption(const QString& caption)
{
    for (int category = kFirstCategory; category <= kLastCategory; ++category) {
        if (caption == categoryCaption(category))
            return qint16(category);
    }
    return qint16(kCollectiveCategory);
}

QString RecordListSource::selectSql(ListKind kind, const RecordListFilter& filter, QVariantList* params)
{
    const bool units = kind == ListKind::Units;
    const QString table = units ? QStringLiteral("B01") : QStringLiteral("A01");
    QString sql = QString::fromUtf8(units ? kUnitSelect : kPersonSelect);
    QStringList conditions;
    if (filter.byName) {
        conditions << table + (units ? QStringLiteral(".B0101 LIKE ?") : QStringLiteral(".A0101 LIKE ?"));
        params->append(filter.namePrefix + QLatin1Char('%'));
    } else {
        if (filter.byYear) {
            conditions << table + (units ? QStringLiteral(".B0124 = ?") : QStringLiteral(".A0137 = ?"));
            params->append(filter.year);
        }
        if (filter.byState) {
            conditions << QStringLiteral("P01.P0123 = ?");
            params->append(filter.state);
        }
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + table + (units ? QStringLiteral(".B0199") : QStringLiteral(".A0199"));
    return sql;
}

RecordListRows RecordListSource::read(ListKind kind, const RecordListFilter& filter) const
{
    QVariantList params;
    const QString sql = selectSql(kind, filter, &params);
    const QList<RecordListColumn>& table = columns(kind);
    db::detail::Statement statement(m_conn.handle(), sql);
    statement.bind(params);
    sqlite3_stmt* stmt = statement.get();
    const int columnCount = int(table.size());
    RecordListRows rows;
    while (statement.step()) {
        const int number = rows.count() + 1;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        rows.keys.append(key ? QString::fromUtf8(key, sqlite3_column_bytes(stmt, 0)) : QString());
        QStringList cells;
        cells.reserve(columnCount);
        cells.append(QString::number(number));
        for (int column = 1; column < columnCount; ++column)
            cells.append(cellText(stmt, column, table.at(column).kind));
        rows.categories.append(categoryOfCaption(cells.at(2)));
        rows.cells.append(std::move(cells));
    }
    return rows;
}

QStringList RecordListSource::yearsOf(ListKind kind, const RecordListRows& rows)
{
    // The year is the fourth column of a person and the third of a unit.
    const int column = kind == ListKind::Units ? 2 : 3;
    QSet<QString> seen;
    QStringList years;
    for (const QStringList& cells : rows.cells) {
        const QString year = cells.at(column).trimmed();
        if (!year.isEmpty() && !seen.contains(year)) {
            seen.insert(year);
            years.append(year);
        }
    }
    years.sort();
    return years;
}

bool RecordListSource::RecordExists(const QString& key) const
{
    const QString trimmed = key.trimmed();
    return m_conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM A01 WHERE A00 = ?) "
                                        "OR EXISTS (SELECT 1 FROM B01 WHERE A00 = ?)"),
                         {trimmed, trimmed})
               .toLongLong()
        != 0;
}

QString RecordListSource::fundingState(const QString& key) const
{
    const QVariant state = m_conn.scalar(QStringLiteral("SELECT P0123 FROM P01 WHERE A00 = ?"), {key});
    return state.isNull() ? QString() : state.toString();
}

qlonglong RecordListSource::planRowCount(const QString& key) const
{
    return m_conn.scalar(QStringLiteral("SELECT count(*) FROM Plan1 WHERE A00 = ?"), {key}).toLongLong();
}

int RecordListSource::ensureDisplayOrderIndexes(db::Connection& connection)
{
    struct Index {
        const char* table;
        const char* column;
        const char* name;
    };
    const Index indexes[] = {{"A01", "A0199", "IX_A01_A0199"}, {"B01", "B0199", "IX_B01_B0199"}};
    int made = 0;
    for (const Index& index : indexes) {
        const QString table = QString::fromLatin1(index.table);
        const QString column = QString::fromLatin1(index.column);
        if (!connection.tableExists(table) || !connection.columnExists(table, column))
            continue;
        // Any index whose first column is the display order serves.
        const bool present =
            connection
                .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pragma_index_list(?) l "
                                       "JOIN pragma_index_info(l.name) i ON i.seqno = 0 WHERE i.name = ? COLLATE NOCASE)"),
                        {table, column})
                .toLongLong()
            != 0;
        if (present)
            continue;
        connection.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                               .arg(QString::fromLatin1(index.name), table, column));
        ++made;
    }
    if (made > 0)
        connection.clearSchemaCache();
    return made;
}

} // namespace corv
