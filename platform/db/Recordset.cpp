/*
 * Holds the result of a query, or a recordset read from an XML file, as a snapshot in memory with
 * a movable cursor. Both ways of opening fill a fresh Impl and install it only when complete. The
 * cells stay where they were first written: sorting rearranges a list of row numbers, and the
 * cursor is an index into that list. A read therefore goes from the cursor through the list to the
 * cell, and needs an open recordset with a current row. The Move methods ask the willMove handlers
 * first and report through moveComplete afterwards.
 */
#include "db/Recordset.h"
#include "base/FileFailure.h"
#include "base/FileWriting.h"
#include "db/RecordsetXml.h"
#include "db/SqliteSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <numeric>

namespace db {

namespace {

const char* const kNoCurrentRow = "BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，所要求的操作需要一个当前的记录。";
const char* const kClosed = "对象关闭时，不允许操作。";

bool isDateVariant(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Bool counts as a number, so a yes/no column sorts false (0) before true (1).
bool isNumberVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::Bool:
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A bare date counts as midnight, so 1990-03-05 sorts before 1990-03-05 10:20.
QDateTime asDateTime(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

// Order of the snapshot's Sort: nulls first, numbers by value, dates by
// time, texts without regard to case.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (isNumberVariant(a) && isNumberVariant(b)) {
        // Whole numbers are compared as 64-bit integers, because a double cannot tell neighbours
        // above 2^53 apart: 9007199254740992 and 9007199254740993 would come out equal.
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double
            && a.typeId() != QMetaType::Float && b.typeId() != QMetaType::Float) {
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateVariant(a) && isDateVariant(b)) {
        const QDateTime x = asDateTime(a), y = asDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

char16_t foldChar(char16_t c)
{
    // ASCII letters are folded by adding 32 ('A' 65 becomes 'a' 97); the Unicode tables are asked
    // only from 128 up.
    if (c < 128)
        return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c;
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

// Hash of a name as if case-folded, without building the folded copy.
size_t foldedHash(QStringView name)
{
    size_t h = 1469598103934665603ull;
    for (QChar c : name)
        h = (h ^ foldChar(c.unicode())) * 1099511628211ull;
    return h;
}

// Folds only the first argument; the second must be folded already, as NameIndex::add stores it.
bool equalsFolded(QStringView name, QStringView folded)
{
    if (name.size() != folded.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (foldChar(name[i].unicode()) != folded[i].unicode())
            return false;
    }
    return true;
}

// Field names, found without regard to case: open addressing over the
// case-folded names, built once at Open. Lookups allocate nothing.
class NameIndex {
public:
    void clear()
    {
        m_entries.clear();
        m_slots.clear();
    }

    // The first field to claim a name keeps it.
    void add(const QString& name, int field)
    {
        if (find(name) >= 0)
            return;
        m_entries.push_back({name.toCaseFolded(), foldedHash(name), field});
        rebuild();
    }

    int find(QStringView name) const
    {
        // Without slots the mask below would wrap to the largest size_t and the first probe would
        // read outside the vector.
        if (m_slots.empty())
            return -1;
        const size_t h = foldedHash(name);
        const size_t mask = m_slots.size() - 1;
        // The loop has no bound of its own: it ends because rebuild leaves at least half of the
        // slots empty, so a probe for an unknown name meets a -1.
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            const int e = m_slots[i];
            if (e < 0)
                return -1;
            const Entry& entry = m_entries[size_t(e)];
            if (entry.hash == h && equalsFolded(name, entry.folded))
                return entry.field;
        }
    }

private:
    struct Entry {
        QString folded;
        size_t hash;
        int field;
    };

    void rebuild()
    {
        // The slot count is a power of two, so that "& (n - 1)" works as the remainder, and at
        // least twice the number of names: 4 names fit in 8 slots, 5 names need 16.
        size_t n = 8;
        while (n < m_entries.size() * 2)
            n *= 2;
        m_slots.assign(n, -1);
        for (size_t e = 0; e < m_entries.size(); ++e) {
            size_t i = m_entries[e].hash & (n - 1);
            while (m_slots[i] >= 0)
                i = (i + 1) & (n - 1);
            m_slots[i] = int(e);
        }
    }

    std::vector<Entry> m_entries;
    // Positions in m_entries, -1 for a free slot.
    std::vector<int> m_slots;
};

// The snapshot's cells, row after row, in blocks of rows that never move
// once written (a growing single array would move every value again and again).
class CellStore {
public:
    void reset(int ncols)
    {
        m_ncols = ncols;
        m_blocks.clear();
    }

    // Cells must arrive row by row, left to right, since at() computes a cell's place from that
    // order alone.
    void append(QVariant&& v)
    {
        const size_t blockCells = size_t(kBlockRows) * size_t(m_ncols);
        if (m_blocks.empty() || m_blocks.back().size() == blockCells) {
            m_blocks.emplace_back();
            // Reserving the whole block at once means push_back never reallocates it, which keeps
            // the written cells in place.
            m_blocks.back().reserve(blockCells);
        }
        m_blocks.back().push_back(std::move(v));
    }

    // Takes over cells laid out as this store lays them out.
    void adopt(std::vector<std::vector<QVariant>>&& blocks, int ncols)
    {
        m_ncols = ncols;
        m_blocks = std::move(blocks);
    }

    const QVariant& at(int row, int col) const
    {
        // With 10 columns, row 300 and column 2 lie in block 300 >> 8 = 1, where the row is number
        // 300 & 255 = 44, at cell 44 * 10 + 2 = 442.
        return m_blocks[size_t(row) >> kShift][(size_t(row) & (kBlockRows - 1)) * size_t(m_ncols) + size_t(col)];
    }

private:
    static constexpr int kShift = 8;
    static constexpr int kBlockRows = 1 << kShift;
    static_assert(kBlockRows == Rowset::kBlockRows, "a rowset read from a file is adopted as it is");
    int m_ncols = 0;
    std::vector<std::vector<QVariant>> m_blocks;
};

} // namespace

struct Recordset::Impl {
    struct SortKey {
        int field;
        bool descending;
    };

    // Not owned. Reading and moving use the snapshot alone, but Requery runs the query on this
    // connection again, so it must still exist then.
    Connection* conn = nullptr;    // null for a recordset opened from a file
    QString file;                  // the file it was opened from
    QString sql;
    QVariantList params;
    bool open = false;
    int ncols = 0;
    CellStore values;              // typed values
    std::vector<int> order;        // the rows, in the current order
    int pos = 0;                   // index into order; -1 before the first, size() after the last
    NameIndex names;

    // The sort in force, empty when there is none; Requery applies it again to the new rows.
    QString sortSpec;

    int size() const { return int(order.size()); }
    bool hasCurrent() const { return pos >= 0 && pos < size(); }
    int currentRow() const { return order[size_t(pos)]; }
    // Takes a row number as stored, not a position in the current order; go through currentRow()
    // or order first.
    const QVariant& cell(int row, int col) const { return values.at(row, col); }
};

// ---------------------------------------------------------------- Field

QVariant Field::Value() const
{
    // The hot path of every walk: one check, then the stored cell.
    const Recordset::Impl& d = *m_rs->d;
    // One test covers a closed recordset too, since its order is empty; only on failure does
    // requireOpen decide which of the two errors is thrown.
    if (!d.hasCurrent()) {
        m_rs->requireOpen();
        throw DbError(QString::fromUtf8(kNoCurrentRow));
    }
    return d.cell(d.currentRow(), m_index);
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}

// Defined here, where Impl is a complete type, as the unique_ptr needs to delete it.
Recordset::~Recordset() = default;

void Recordset::requireOpen() const
{
    if (!d->open)
        throw DbError(QString::fromUtf8(kClosed));
}

void Recordset::Open(const QString& sql, Connection& conn, const QVariantList& params)
{
    // Closing first means that a failed open leaves the recordset closed rather than showing the
    // rows of the previous query.
    Close();
    if (!conn.isOpen())
        throw DbError(QString::fromUtf8(kClosed));
    detail::Statement st(conn, sql);
    st.bind(params);
    sqlite3_stmt* stmt = st.get();

    auto impl = std::make_unique<Impl>();
    impl->conn = &conn;
    impl->sql = sql;
    impl->params = params;
    const int ncols = st.columnCount();
    impl->ncols = ncols;

    // Columns: declared type and source of each.
    std::vector<Field> fields;
    fields.reserve(size_t(ncols));
    std::vector<DataType> types(static_cast<size_t>(ncols));
    QHash<QString, int> nameCount;
    for (int i = 0; i < ncols; ++i) {
        ColumnInfo info;
        info.name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        // Null for an expression such as COUNT(*), which leaves the declared type empty.
        const char* decl = sqlite3_column_decltype(stmt, i);
        info.declaredType = decl ? QString::fromUtf8(decl) : QString();
        info.type = dataTypeFromDecl(info.declaredType, &info.definedSize, &info.scale);
        types[size_t(i)] = info.type;
        Field f(this, i, info);
        // SQLite names the real source behind an alias: for SELECT A00 AS x FROM A01 the field is
        // called x, with table A01 and column A00. Both are null for an expression.
        const char* table = sqlite3_column_table_name(stmt, i);
        const char* origin = sqlite3_column_origin_name(stmt, i);
        if (table && origin) {
            f.m_table = QString::fromUtf8(table);
            f.m_tableColumn = QString::fromUtf8(origin);
        }
        // Counted by folded name, because the lookup ignores case: "a00" and "A00" clash.
        nameCount[info.name.toCaseFolded()] += 1;
        fields.push_back(std::move(f));
    }

    // Rows: typed once, here.
    CellStore& values = impl->values;
    values.reset(ncols);
    int nrows = 0;
    while (st.step()) {
        for (int i = 0; i < ncols; ++i)
            values.append(detail::typedColumn(stmt, i, types[size_t(i)]));
        ++nrows;
    }
    impl->order.resize(size_t(nrows));
    std::iota(impl->order.begin(), impl->order.end(), 0);

    // An expression column takes its kind from what it holds.
    for (int i = 0; i < ncols; ++i) {
        if (types[size_t(i)] != DataType::Empty)
            continue;
        DataType t = DataType::VarWChar;
        // The first value that is not null decides, so null, 3 gives Integer. A column without any
        // value, or a result without rows, stays text.
        for (int r = 0; r < nrows; ++r) {
            const QVariant& v = impl->cell(r, i);
            if (v.isValid()) {
                switch (v.typeId()) {
                case QMetaType::Int: case QMetaType::LongLong: t = DataType::Integer; break;
                case QMetaType::Double: t = DataType::Double; break;
                case QMetaType::QByteArray: t = DataType::LongVarBinary; break;
                default: t = DataType::VarWChar; break;
                }
                // Leaves the loop over the rows; the breaks above leave only the switch.
                break;
            }
        }
        fields[size_t(i)].m_info.type = t;
    }

    // Names: a name that several source tables share is qualified by its
    // table ("A01.A00"); the bare name finds the first.
    for (int i = 0; i < ncols; ++i) {
        Field& f = fields[size_t(i)];
        const QString bare = f.m_info.name;
        if (nameCount.value(bare.toCaseFolded()) > 1 && !f.m_table.isEmpty())
            f.m_info.name = f.m_table + QLatin1Char('.') + bare;
        impl->names.add(f.m_info.name, i);
        // Does nothing when the bare name is already taken: by the line above for an unqualified
        // field, or by an earlier field that shares the name.
        impl->names.add(bare, i);
    }

    // On the first row. Without rows, 0 equals size(), so there is no current row and both Eof and
    // Bof are true.
    impl->pos = 0;
    impl->open = true;
    d = std::move(impl);
    m_fields = std::move(fields);
}

void Recordset::Open(const QString& source, CommandType options)
{
    Close();
    const QString shown = QDir::toNativeSeparators(source);
    if (options != CommandType::File)
        throw DbError(QStringLiteral("没有连接时只能从文件打开记录集。"));
    // Larger than any package member could be; refused before it is read.
    constexpr qint64 kMaxFileSize = qint64(1) << 30;
    QFile f(source);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法打开记录集文件“%1”：%2").arg(shown, f.errorString()));
    if (f.size() > kMaxFileSize)
        throw DbError(QStringLiteral("记录集文件“%1”太大。").arg(shown));
    QByteArray bytes = f.readAll();
    // readAll returns whatever it got before a failure, so only error() tells a partly read file
    // from a whole one.
    if (f.error() != QFileDevice::NoError)
        throw DbError(QStringLiteral("无法读取记录集文件“%1”：%2").arg(shown, f.errorString()));
    f.close();
    Rowset rowset;
    // The parser is given only bytes, so the file's name is added to its message here.
    try {
        rowset = readRowsetXml(bytes.data(), size_t(bytes.size()));
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("文件“%1”不是有效的记录集文件。%2").arg(shown, e.description()));
    }
    openRowset(std::move(rowset), source);
}

// The counterpart of the query's Open for rows already typed: the blocks are moved in without
// copying a cell, and names are indexed as the rowset gives them, with no qualifying by table.
void Recordset::openRowset(Rowset&& rowset, const QString& file)
{
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    const int ncols = int(rowset.columns.size());
    impl->ncols = ncols;
    std::vector<Field> fields;
    fields.reserve(size_t(ncols));
    for (int i = 0; i < ncols; ++i) {
        RowsetColumn& c = rowset.columns[size_t(i)];
        Field f(this, i, c.info);
        f.m_table = c.baseTable;
        f.m_tableColumn = c.baseColumn;
        impl->names.add(c.info.name, i);
        fields.push_back(std::move(f));
    }
    impl->values.adopt(std::move(rowset.blocks), ncols);
    impl->order.resize(size_t(rowset.rowCount));
    std::iota(impl->order.begin(), impl->order.end(), 0);
    impl->pos = 0;
    impl->open = true;
    d = std::move(impl);
    m_fields = std::move(fields);
}

void Recordset::Save(const QString& destination, PersistFormat format) const
{
    requireOpen();
    const QString shown = QDir::toNativeSeparators(destination);
    if (format != PersistFormat::XML)
        throw DbError(QStringLiteral("不支持这种记录集保存格式。"));
    std::vector<RowsetColumn> columns;
    columns.reserve(m_fields.size());
    for (const Field& f : m_fields)
        columns.push_back({f.info(), f.sourceTable(), f.sourceColumn()});
    const Impl& impl = *d;
    // Position r goes through order, so the rows are written as currently sorted. The explicit
    // reference type matters: without it the lambda would return a copy of each cell.
    const QByteArray document = writeRowsetXml(columns, impl.size(), [&](int r, int c) -> const QVariant& {
        return impl.cell(impl.order[size_t(r)], c);
    });
    // Written under a hidden name beside the file and put in its place whole.
    const QFileInfo where(destination);
    try {
        platform::HiddenFile out(where.absolutePath(), where.fileName(), platform::kUserFileMode, shown);
        out.write(document.constData(), document.size());
        out.replace(destination, shown);
    } catch (const platform::FileError& error) {
        throw DbError(QStringLiteral("无法写入文件“%1”：%2").arg(shown, platform::fileFailureCause(error.number())));
    }
}

// Installs an empty Impl instead of a null pointer, so methods can use d without checking it.
// References obtained from Fields() end here, and therefore also at each Open and Requery.
void Recordset::Close()
{
    d = std::make_unique<Impl>();
    m_fields.clear();
}

ObjectState Recordset::State() const
{
    return d->open ? ObjectState::Open : ObjectState::Closed;
}

// A cancelled requery returns silently with the old rows in place. If opening again throws, the
// recordset stays closed and moveComplete is not sent.
void Recordset::Requery()
{
    requireOpen();
    bool cancel = false;
    emit willMove(MoveReason::Requery, &cancel);
    if (cancel)
        return;
    // These are copies because Open begins with Close, which destroys the Impl they come from;
    // passing d->sql itself would leave a dangling reference.
    const int pos = d->pos;
    Connection* conn = d->conn;
    const QString sql = d->sql;
    const QVariantList params = d->params;
    const QString sort = d->sortSpec;
    const QString file = d->file;
    if (conn)
        Open(sql, *conn, params);
    else
        Open(file, CommandType::File);
    if (!sort.isEmpty())
        setSort(sort);
    // Must follow setSort, which moves to the first row. The position is restored, not the record:
    // position 7 with only 5 rows left becomes 5, past the end, and -1 becomes 0.
    d->pos = std::clamp(pos, 0, d->size());
    emit moveComplete(MoveReason::Requery);
}

bool Recordset::Eof() const
{
    requireOpen();
    return d->order.empty() || d->pos >= d->size();
}

bool Recordset::Bof() const
{
    requireOpen();
    return d->order.empty() || d->pos < 0;
}

int Recordset::RecordCount() const
{
    requireOpen();
    return d->size();
}

// Counts from 1, so index 4 gives 5; 0 means there is no current row.
int Recordset::AbsolutePosition() const
{
    requireOpen();
    return d->hasCurrent() ? d->pos + 1 : 0;
}

// Throws for a position out of range instead of clamping it; false means that a handler cancelled
// the move.
bool Recordset::setAbsolutePosition(int position)
{
    requireOpen();
    if (position < 1 || position > d->size())
        throw DbError(QStringLiteral("记录位置 %1 超出范围（共 %2 条记录）。").arg(position).arg(d->size()));
    return moveTo(position - 1, MoveReason::Move);
}

// Asks the handlers, moves and reports.
bool Recordset::moveTo(int target, MoveReason reason)
{
    // Handlers write to this local through its address, so they must be connected directly: a
    // queued one would run after it is gone.
    bool cancel = false;
    emit willMove(reason, &cancel);
    if (cancel)
        return false;
    // The limits include both places off the rows: with 10 rows, -1 is before the first and 10
    // after the last. The size is read after the handlers have run.
    d->pos = std::clamp(target, -1, d->size());
    emit moveComplete(reason);
    return true;
}

// On an empty recordset the jump to either end returns false without asking the handlers, while
// MoveNext and MovePrevious throw.
bool Recordset::MoveFirst()
{
    requireOpen();
    if (d->order.empty())
        return false;
    return moveTo(0, MoveReason::MoveFirst);
}

bool Recordset::MoveLast()
{
    requireOpen();
    if (d->order.empty())
        return false;
    return moveTo(d->size() - 1, MoveReason::MoveLast);
}

bool Recordset::MoveNext()
{
    // Eof() also checks that the recordset is open. Leaving the last row is allowed and makes Eof
    // true; only a further step throws.
    if (Eof())
        throw DbError(QString::fromUtf8(kNoCurrentRow));
    return moveTo(d->pos + 1, MoveReason::MoveNext);
}

bool Recordset::MovePrevious()
{
    if (Bof())
        throw DbError(QString::fromUtf8(kNoCurrentRow));
    return moveTo(d->pos - 1, MoveReason::MovePrevious);
}

int Recordset::fieldCount() const
{
    return int(m_fields.size());
}

// Does not require an open recordset: a closed one has an empty index and gives -1, so hasField
// gives false.
int Recordset::fieldIndex(const QString& name) const
{
    return d->names.find(name);
}

bool Recordset::hasField(const QString& name) const
{
    return fieldIndex(name) >= 0;
}

Field& Recordset::Fields(int index)
{
    // The checks live in the const version alone; casting const away is valid because this object
    // is not const.
    return const_cast<Field&>(std::as_const(*this).Fields(index));
}

Field& Recordset::Fields(const QString& name)
{
    return const_cast<Field&>(std::as_const(*this).Fields(name));
}

const Field& Recordset::Fields(int index) const
{
    requireOpen();
    if (index < 0 || index >= int(m_fields.size()))
        throw DbError(QStringLiteral("记录集中没有第 %1 个字段。").arg(index));
    return m_fields[size_t(index)];
}

const Field& Recordset::Fields(const QString& name) const
{
    requireOpen();
    const int index = fieldIndex(name);
    if (index < 0)
        throw DbError(QStringLiteral("记录集中没有字段“%1”。").arg(name));
    return m_fields[size_t(index)];
}

QVariant Recordset::value(const QString& name) const
{
    return Fields(name).Value();
}

// Index counts from 0. A closed recordset is reported first, then a bad index, then a missing
// current row.
QVariant Recordset::value(int index) const
{
    requireOpen();
    if (index < 0 || index >= d->ncols)
        throw DbError(QStringLiteral("记录集中没有第 %1 个字段。").arg(index));
    if (!d->hasCurrent())
        throw DbError(QString::fromUtf8(kNoCurrentRow));
    return d->cell(d->currentRow(), index);
}

// All keys are resolved before the order is touched, so an unknown field throws and leaves the
// rows and the cursor as they were. For example "[A00] DESC, A01" gives A00 descending, then A01
// ascending.
void Recordset::setSort(const QString& sortSpec)
{
    requireOpen();
    std::vector<Impl::SortKey> keys;
    for (const QString& part : sortSpec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Runs of white space become one space, which the suffix tests rely on: chop(5) removes
        // exactly " DESC", and the leading space keeps a field named FDESC whole.
        QString item = part.simplified();
        if (item.isEmpty())
            continue;
        bool descending = false;
        if (item.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            descending = true;
            item.chop(5);
        } else if (item.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
            item.chop(4);
        }
        item = item.trimmed();
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (item.size() >= 2 && ((item.startsWith(QLatin1Char('[')) && item.endsWith(QLatin1Char(']')))
                                 || (item.startsWith(QLatin1Char('"')) && item.endsWith(QLatin1Char('"')))))
            item = item.mid(1, item.size() - 2);
        const int index = fieldIndex(item);
        if (index < 0)
            throw DbError(QStringLiteral("排序字段“%1”不在记录集中。").arg(item));
        keys.push_back({index, descending});
    }
    // Puts the rows back in the order they were read, so that ties keep that order and not the one
    // of a previous sort. With no keys this alone removes the sort.
    std::sort(d->order.begin(), d->order.end());
    if (!keys.empty()) {
        const Impl& impl = *d;
        std::stable_sort(d->order.begin(), d->order.end(), [&](int a, int b) {
            for (const Impl::SortKey& k : keys) {
                const int c = compareValues(impl.cell(a, k.field), impl.cell(b, k.field));
                // The first key that differs decides. Descending turns the whole comparison round,
                // nulls included, so they come last there.
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            // Equal rows must give false, as std::stable_sort demands of its comparison.
            return false;
        });
    }
    d->sortSpec = keys.empty() ? QString() : sortSpec;
    // The cursor goes to the first row without asking or telling the move handlers.
    d->pos = 0;
}

QString Recordset::Sort() const
{
    // Can be read while closed, and is then empty, since Close replaced the Impl.
    return d->sortSpec;
}

} // namespace db
