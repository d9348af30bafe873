#include "core/records/RecordList.h"

#include "core/Keys.h"

#include "db/Connection.h"
#include "db/RowCursor.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corv {

namespace {

const QString kAllYears = QStringLiteral("所有");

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

const QString kBlankCell = QStringLiteral(" ");

// The stored text of a plain list cell as the list shows it: blanks around
// it removed, and for a date the date part "yyyy-MM-dd" alone.
QByteArrayView trimmedValue(const char* bytes, int size, TextKind kind)
{
    if (!bytes)
        return {};
    while (size > 0 && *bytes == ' ') {
        ++bytes;
        --size;
    }
    while (size > 0 && bytes[size - 1] == ' ')
        --size;
    // Dates are stored as ISO text, with a time after the date at most.
    if (kind == TextKind::Date && size > 10 && bytes[10] == ' ')
        size = 10;
    return QByteArrayView(bytes, size);
}

// A plain cell's display text from its trimmed value: one blank when empty
// (trimmed text), nothing for a date.
QString plainText(QByteArrayView value, TextKind kind)
{
    if (value.isEmpty())
        return kind == TextKind::Date ? QString() : kBlankCell;
    return QString::fromUtf8(value);
}

// Codes and keys compare as the columns do: letter case ignored for ASCII
// letters, nothing else changed.
void foldCase(char* bytes, qsizetype size)
{
    // Without a branch, so that the compiler can fold many bytes at once:
    // every listed key passes here.
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        bytes[i] = static_cast<char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 'a' - 'A' : 0));
    }
}

QByteArray codeKey(const char* bytes, int size)
{
    QByteArray key(bytes, size);
    foldCase(key.data(), key.size());
    return key;
}

// The list cells of one code table: each code's caption as the list shows
// it (trimmed, one blank when empty). One text per code, shared by every
// row that shows it.
QHash<QByteArray, QString> readCaptions(db::Connection& conn, const char* table)
{
    QHash<QByteArray, QString> captions;
    db::RowCursor rows(conn, QStringLiteral("SELECT DmCod, DmCpt FROM %1").arg(QLatin1String(table)));
    while (rows.next()) {
        const QByteArrayView code = rows.text(0);
        if (code.isNull())
            continue;
        const QByteArray key = codeKey(code.data(), int(code.size()));
        if (captions.contains(key))
            continue;
        const QByteArrayView caption = rows.text(1);
        const QByteArrayView trimmed = trimmedValue(caption.data(), int(caption.size()), TextKind::Trimmed);
        captions.insert(key, plainText(trimmed, TextKind::Trimmed));
    }
    return captions;
}

QString captionOf(const QHash<QByteArray, QString>& captions, const char* code, int size)
{
    if (!code)
        return kBlankCell;
    bool plain = true;
    for (int i = 0; i < size && plain; ++i)
        plain = !(code[i] >= 'A' && code[i] <= 'Z');
    const auto found = plain ? captions.constFind(QByteArray::fromRawData(code, size))
                             : captions.constFind(codeKey(code, size));
    return found == captions.constEnd() ? kBlankCell : *found;
}

const char* const kFundingState = "P01.P0123";

// The funding state of every key's first project row, by key as the key
// columns compare (letter case ignored): a record is one list row, its state
// its first project row's, as the statement's join gives them. Read with one
// pass over P01: looking each listed record up in P01's index cost more than
// the rest of the fill.
class FundingStates {
public:
    explicit FundingStates(db::Connection& conn)
    {
        // Keys and codes go into one block and are seen through views of
        // it, so that no project row costs an allocation of its own.
        struct Row {
            qsizetype key;
            int keySize;
        };
        std::vector<Row> rows;
        db::RowCursor projects(conn, QStringLiteral("SELECT A00, P0123 FROM P01 ORDER BY rowid"));
        while (projects.next()) {
            const QByteArrayView key = projects.text(0);
            if (key.isNull())
                continue; // matches no record
            const int keySize = int(key.size());
            rows.push_back({qsizetype(m_bytes.size()), keySize});
            m_bytes.append(key.data(), size_t(keySize));
            const QByteArrayView state = projects.text(1);
            const int stateSize = state.isNull() ? -1 : int(state.size());
            m_states.append({qint32(m_bytes.size()), qint32(stateSize)});
            if (!state.isNull())
                m_bytes.append(state.data(), size_t(stateSize));
        }
        m_first.reserve(qsizetype(rows.size()));
        for (int index = 0; index < int(rows.size()); ++index) {
            foldCase(m_bytes.data() + rows[index].key, rows[index].keySize);
            const QByteArrayView key(m_bytes.data() + rows[index].key, rows[index].keySize);
            if (!m_first.contains(key))
                m_first.insert(key, index);
        }
    }
    // The map sees into the block: it stays where it is.
    FundingStates(const FundingStates&) = delete;
    FundingStates& operator=(const FundingStates&) = delete;

    // The first project row of the key; -1 when it has none.
    int first(const char* key, int size) const
    {
        if (!key)
            return -1;
        QVarLengthArray<char, 64> folded(size);
        std::memcpy(folded.data(), key, size_t(size));
        foldCase(folded.data(), size);
        return m_first.value(QByteArrayView(folded.constData(), size), -1);
    }
    // The state code of a project row; a null view for NULL.
    QByteArrayView state(int index) const
    {
        const auto [offset, size] = m_states.at(index);
        return size < 0 ? QByteArrayView() : QByteArrayView(m_bytes.data() + offset, size);
    }

private:
    std::string m_bytes;
    QHash<QByteArrayView, int> m_first;
    QVector<std::pair<qint32, qint32>> m_states;
};

} // namespace

QByteArrayView RecordListRows::bytes(int row, int column) const
{
    const Span span = m_spans.at(qsizetype(row) * (m_forms.size() - 1) + column - 1);
    return span.size < 0 ? QByteArrayView() : QByteArrayView(m_bytes.data() + span.offset, span.size);
}

RecordListRows::Span RecordListRows::keep(QByteArrayView value)
{
    const Span span{qint32(m_bytes.size()), value.isNull() ? -1 : qint32(value.size())};
    if (!value.isEmpty())
        m_bytes.append(value.data(), size_t(value.size()));
    return span;
}

QString RecordListRows::cell(int row, int column) const
{
    if (row < 0 || row >= count() || column < 0 || column >= m_forms.size())
        return QString();
    if (column == 0)
        return QString::number(row + 1);
    const Form& form = m_forms.at(column);
    const QByteArrayView value = bytes(row, column);
    if (form.coded)
        return captionOf(form.captions, value.data(), int(value.size()));
    return plainText(value, form.kind);
}

QStringList RecordListRows::cells(int row) const
{
    QStringList texts;
    for (int column = 0; column < m_forms.size(); ++column)
        texts.append(cell(row, column));
    return texts;
}

RecordListFilter RecordListFilter::fromBoxes(const QString& stateCode, const QString& yearText)
{
    RecordListFilter filter;
    if (stateCode != FundingState::Any) {
        filter.byState = true;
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
        {QStringLiteral("序号"), QStringLiteral("A00"), TextKind::Trimmed, 1.5},
        {QStringLiteral("姓名"), QStringLiteral("A0101"), TextKind::Trimmed, 1.5},
        {QStringLiteral("申报类别"), QStringLiteral("A0136"), TextKind::Trimmed, 1.4},
        {QStringLiteral("申报年份"), QStringLiteral("A0137"), TextKind::Trimmed, 1.4},
        {QStringLiteral("资助状态"), QStringLiteral("P0123"), TextKind::Trimmed, 1.4},
        {QStringLiteral("性别"), QStringLiteral("A0104"), TextKind::Trimmed, 0.8},
        {QStringLiteral("出生日期"), QStringLiteral("A0106"), TextKind::Date, 1.8},
        {QStringLiteral("主管单位"), QStringLiteral("A0130"), TextKind::Trimmed, 3},
        {QStringLiteral("党派"), QStringLiteral("A0107"), TextKind::Trimmed, 1.5},
        {QStringLiteral("行政职务"), QStringLiteral("A0123"), TextKind::Trimmed, 2},
        {QStringLiteral("技术职称"), QStringLiteral("A0120"), TextKind::Trimmed, 2},
        {QStringLiteral("民族"), QStringLiteral("A0105"), TextKind::Trimmed, 1.2},
        {QStringLiteral("文化程度"), QStringLiteral("A0108"), TextKind::Trimmed, 1.5},
        {QStringLiteral("从事专业"), QStringLiteral("A0119"), TextKind::Trimmed, 1.5},
    };
    static const QList<RecordListColumn> units = {
        {QStringLiteral("序号"), QStringLiteral("A00"), TextKind::Trimmed, 1.5},
        {QStringLiteral("单位名称"), QStringLiteral("B0101"), TextKind::Trimmed, 3},
        {QStringLiteral("申报年份"), QStringLiteral("B0124"), TextKind::Trimmed, 1.5},
        {QStringLiteral("资助状态"), QStringLiteral("P0123"), TextKind::Trimmed, 1.5},
        {QStringLiteral("单位类别"), QStringLiteral("B0102"), TextKind::Trimmed, 1.8},
        {QStringLiteral("单位性质"), QStringLiteral("B0103"), TextKind::Trimmed, 1.8},
        {QStringLiteral("主管部门"), QStringLiteral("B0104"), TextKind::Trimmed, 3},
        {QStringLiteral("通讯地址"), QStringLiteral("B0105"), TextKind::Trimmed, 3},
        {QStringLiteral("主管人才工作领导姓名"), QStringLiteral("B0107"), TextKind::Trimmed, 2},
        {QStringLiteral("主管人才工作领导职务"), QStringLiteral("B0108"), TextKind::Trimmed, 2},
        {QStringLiteral("主管人才工作领导电话"), QStringLiteral("B0109"), TextKind::Trimmed, 2},
        {QStringLiteral("组织部门负责人姓名"), QStringLiteral("B0110"), TextKind::Trimmed, 2},
        {QStringLiteral("组织部门负责人职务"), QStringLiteral("B0111"), TextKind::Trimmed, 2},
        {QStringLiteral("组织部门负责人电话"), QStringLiteral("B0112"), TextKind::Trimmed, 2},
    };
    return kind == ListKind::Units ? units : persons;
}

const QList<RecordListColumn>& RecordListSource::pickColumns(ListKind kind)
{
    static const QList<RecordListColumn> persons = [] {
        QList<RecordListColumn> c = columns(ListKind::Persons).mid(0, 9);
        c[7] = {QStringLiteral("工作单位"), QStringLiteral("A0114"), TextKind::Trimmed, 3};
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

QString RecordListSource::selectSql(ListKind kind, const RecordListFilter& filter, QVariantList* params, bool joinFunding)
{
    const bool units = kind == ListKind::Units;
    const QString table = units ? QStringLiteral("B01") : QStringLiteral("A01");
    QStringList select;
    for (const SourceColumn& column : sourceColumns(kind)) {
        const bool funding = qstrcmp(column.expression, kFundingState) == 0;
        select << (funding && !joinFunding ? QStringLiteral("NULL") : QString::fromLatin1(column.expression));
    }
    // After the list's columns, the row id: a row without a key is deleted by it.
    select << table + QStringLiteral(".rowid");
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table;
    if (joinFunding)
        sql += ProjectRowJoin(kind);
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

namespace {

// The funding state's column of a kind.
int fundingColumnOf(ListKind kind)
{
    const QList<SourceColumn>& sources = sourceColumns(kind);
    for (int column = 0; column < int(sources.size()); ++column) {
        if (qstrcmp(sources.at(column).expression, kFundingState) == 0)
            return column;
    }
    return -1;
}

} // namespace

// A fill in two steps: the statement's rows first, their state left NULL
// when the project rows are not joined; then the states (kept out of the
// stepping loop, which they slowed by more than this second pass costs).
struct RecordListSource::Fill {
    RecordListRows rows;
    int fundingColumn = -1;
    std::string keyBytes; // each row's key as stored
    QVector<RecordListRows::Span> keySpans;

    Fill(db::Connection& conn, ListKind kind, const RecordListFilter& filter, bool joinFunding)
    {
        QVariantList params;
        const QString sql = selectSql(kind, filter, &params, joinFunding);
        const QList<RecordListColumn>& table = columns(kind);
        const QList<SourceColumn>& sources = sourceColumns(kind);
        const int columnCount = int(table.size());
        fundingColumn = fundingColumnOf(kind);
        rows.m_forms.resize(columnCount);
        for (int column = 0; column < columnCount; ++column) {
            RecordListRows::Form& form = rows.m_forms[column];
            form.kind = table.at(column).kind;
            if (sources.at(column).codeTable) {
                form.coded = true;
                form.captions = readCaptions(conn, sources.at(column).codeTable);
            }
        }
        db::RowCursor records(conn, sql, db::RowCursor::Reuse::Once);
        records.bind(params);
        while (records.next()) {
            const QByteArrayView key = records.text(0);
            const int keySize = key.isNull() ? -1 : int(key.size());
            rows.keys.append(key.isNull() ? QString() : QString::fromUtf8(key));
            rows.rowids.append(records.int64(columnCount));
            keySpans.append({qint32(keyBytes.size()), qint32(keySize)});
            if (!key.isNull())
                keyBytes.append(key.data(), size_t(keySize));
            for (int column = 1; column < columnCount; ++column) {
                const QByteArrayView bytes = records.text(column);
                const RecordListRows::Form& form = rows.m_forms.at(column);
                // Codes are looked up as stored; texts are kept as shown.
                const QByteArrayView value =
                    form.coded ? bytes : trimmedValue(bytes.data(), int(bytes.size()), form.kind);
                rows.m_spans.append(rows.keep(value));
            }
            rows.categories.append(categoryOfCaption(rows.cell(rows.count() - 1, 2)));
        }
    }

    // The states of the records' first project rows, matched by key. A
    // record without a project row keeps its blank state.
    RecordListRows withStates(const FundingStates& funding) &&
    {
        const qsizetype width = rows.m_forms.size() - 1;
        for (int row = 0; row < rows.count(); ++row) {
            const RecordListRows::Span key = keySpans.at(row);
            const int project = key.size < 0 ? -1 : funding.first(keyBytes.data() + key.offset, key.size);
            if (project >= 0)
                rows.m_spans[row * width + fundingColumn - 1] = rows.keep(funding.state(project));
        }
        return std::move(rows);
    }
};

RecordListRows RecordListSource::read(ListKind kind, const RecordListFilter& filter) const
{
    // A fill of all rows or of a year looks the states up in memory, from
    // one pass over the project rows; a state filter needs them in the
    // statement, and a name search lists too few rows to pay for the pass.
    if (filter.byState || filter.byName)
        return std::move(Fill(m_conn, kind, filter, true).rows);
    const FundingStates funding(m_conn);
    return Fill(m_conn, kind, filter, false).withStates(funding);
}

QStringList RecordListSource::yearsOf(ListKind kind, const RecordListRows& rows)
{
    // The year is the fourth column of a person and the third of a unit.
    const int column = kind == ListKind::Units ? 2 : 3;
    // Each stored year is made a text once, however many rows have it.
    QSet<QByteArrayView> seenValues;
    QSet<QString> seen;
    QStringList years;
    for (int row = 0; row < rows.count(); ++row) {
        const QByteArrayView value = rows.bytes(row, column);
        if (value.isEmpty() || seenValues.contains(value))
            continue;
        seenValues.insert(value);
        const QString year = QString::fromUtf8(value).trimmed();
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
    // The key as stored: a key with a blank at an end names its own record.
    if (IsKeyless(key))
        return false;
    return m_conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM A01 WHERE A00 = ?) "
                                        "OR EXISTS (SELECT 1 FROM B01 WHERE A00 = ?)"),
                         {key, key})
               .toLongLong()
        != 0;
}

bool RecordListSource::RecordExists(const QString& key, ListKind kind, qint64 row) const
{
    if (row <= 0)
        return RecordExists(key);
    if (IsKeyless(key))
        return false;
    return m_conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE rowid = ? AND A00 = ?)")
                             .arg(kind == ListKind::Units ? SetCode::Unit : SetCode::Person),
                         {row, key})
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
