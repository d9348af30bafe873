#include "core/records/RecordList.h"

#include "db/Connection.h"
#include "db/SqliteSupport.h"

#include <QHash>
#include <QSet>

#include <iterator>

namespace corv {

namespace {

const QString kAllYears = QStringLiteral("所有");
const QString kAllStates = QStringLiteral("00");

// Where each list column comes from: the column as stored, or the code
// whose caption the list shows, with the code table that names it. The
// statement reads the codes and the captions are looked up in memory: the
// code tables are small and read once per fill, where a join per code
// column cost two index searches per row and column. A code that its table
// lacks, or a record without a project row, gives an empty cell, as an outer
// join would.
struct SourceColumn {
    const char* expression;
    const char* codeTable;
};

const SourceColumn kPersonSource[] = {
    {"A01.A00", nullptr},         {"A01.A0101", nullptr},      {"A01.A0136", "RZQ85"},
    {"A01.A0137", nullptr},       {"P01.P0123", "RZQ96"},      {"A01.A0104", "GB22611"},
    {"A01.A0106", nullptr},       {"A01.A0130", "RZQ93"},      {"A01.A0107", "GB4762"},
    {"A01.A0123", nullptr},       {"A01.A0120", "GB8561"},     {"A01.A0105", "GB3304"},
    {"A01.A0108", "ZB64"},        {"A01.A0119", "GB16835"},
};

const SourceColumn kUnitSource[] = {
    {"B01.A00", nullptr},   {"B01.B0101", nullptr}, {"B01.B0124", nullptr}, {"P01.P0123", "RZQ96"},
    {"B01.B0102", "ZB04"},  {"B01.B0103", "RZQ88"}, {"B01.B0104", nullptr}, {"B01.B0105", nullptr},
    {"B01.B0107", nullptr}, {"B01.B0108", nullptr}, {"B01.B0109", nullptr}, {"B01.B0110", nullptr},
    {"B01.B0111", nullptr}, {"B01.B0112", nullptr},
};

template <size_t N>
QList<SourceColumn> listOf(const SourceColumn (&columns)[N])
{
    return QList<SourceColumn>(std::begin(columns), std::end(columns));
}

const QList<SourceColumn>& sourceColumns(ListKind kind)
{
    static const QList<SourceColumn> persons = listOf(kPersonSource);
    static const QList<SourceColumn> units = listOf(kUnitSource);
    return kind == ListKind::Units ? units : persons;
}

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

const QString kBlankCell = QStringLiteral(" ");

// Codes compare as the code tables' columns do: letter case ignored for
// ASCII letters, nothing else changed.
QByteArray codeKey(const char* bytes, int size)
{
    QByteArray key(bytes, size);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return key;
}

// The list cells of one code table: each code's caption as the list shows
// it (trimmed, one blank when empty). One text per code, shared by every
// row that shows it.
QHash<QByteArray, QString> readCaptions(db::Connection& conn, const char* table)
{
    QHash<QByteArray, QString> captions;
    db::detail::Statement statement(conn, QStringLiteral("SELECT DmCod, DmCpt FROM %1").arg(QLatin1String(table)));
    sqlite3_stmt* stmt = statement.get();
    while (statement.step()) {
        const auto* code = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!code)
            continue;
        const QByteArray key = codeKey(code, sqlite3_column_bytes(stmt, 0));
        if (captions.contains(key))
            continue;
        const QString caption = cellText(stmt, 1, 0);
        captions.insert(key, caption == kBlankCell ? kBlankCell : caption);
    }
    return captions;
}

QString captionOf(const QHash<QByteArray, QString>& captions, sqlite3_stmt* stmt, int column)
{
    const auto* code = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!code)
        return kBlankCell;
    const int size = sqlite3_column_bytes(stmt, column);
    bool plain = true;
    for (int i = 0; i < size && plain; ++i)
        plain = !(code[i] >= 'A' && code[i] <= 'Z');
    const auto found = plain ? captions.constFind(QByteArray::fromRawData(code, size))
                             : captions.constFind(codeKey(code, size));
    return found == captions.constEnd() ? kBlankCell : *found;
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
    // Asked once per listed row: the captions are made once.
    static const QStringList captions = [] {
        QStringList all;
        for (int category = kFirstCategory; category <= kLastCategory; ++category)
            all.append(categoryCaption(category));
        return all;
    }();
    const qsizetype index = captions.indexOf(caption);
    return index >= 0 ? qint16(kFirstCategory + index) : qint16(kCollectiveCategory);
}

QString RecordListSource::selectSql(ListKind kind, const RecordListFilter& filter, QVariantList* params)
{
    const bool units = kind == ListKind::Units;
    const QString table = units ? QStringLiteral("B01") : QStringLiteral("A01");
    QStringList select;
    for (const SourceColumn& column : sourceColumns(kind))
        select << QString::fromLatin1(column.expression);
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table
                  + QStringLiteral(" LEFT JOIN P01 ON P01.A00 = ") + table + QStringLiteral(".A00");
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
    const QList<SourceColumn>& sources = sourceColumns(kind);
    QVector<QHash<QByteArray, QString>> captions(sources.size());
    for (qsizetype column = 0; column < sources.size(); ++column) {
        if (sources.at(column).codeTable)
            captions[column] = readCaptions(m_conn, sources.at(column).codeTable);
    }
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
        for (int column = 1; column < columnCount; ++column) {
            if (sources.at(column).codeTable)
                cells.append(captionOf(captions.at(column), stmt, column));
            else
                cells.append(cellText(stmt, column, table.at(column).kind));
        }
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
