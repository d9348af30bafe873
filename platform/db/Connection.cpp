/*
 * Runs SQL on one SQLite file and turns the engine's failures into DbError texts. A call on the
 * connection builds a short-lived Statement, which borrows a prepared statement from the
 * connection's cache, binds, steps, and hands it back when destroyed. Table and column facts are
 * read once and kept beside that cache; both are dropped together when the schema changes. Nested
 * transactions are counted here and mapped to BEGIN and savepoints, with the count corrected
 * whenever the engine has ended the transaction itself. Open() must succeed before other work, and
 * Close() may run while statements are still alive.
 */
#include "db/Connection.h"
#include "db/SqliteSupport.h"

#include "base/FileFailure.h"
#include "base/FileWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace db {

// ---------------------------------------------------------------- Statement

namespace detail {

// SQLite keeps only the message of the latest call on the connection, so this has to be read
// before anything else runs on db.
QString sqliteMessage(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("数据库连接未打开");
}

namespace {

Q_LOGGING_CATEGORY(lcDbError, "corv.db.error")

QString databaseFileName(sqlite3* db)
{
    // The path is empty for a database without a file, such as one in memory; the general word for
    // a database is used then.
    const char* path = db ? sqlite3_db_filename(db, "main") : nullptr;
    const QString name = path && *path ? QFileInfo(QString::fromUtf8(path)).fileName() : QString();
    return name.isEmpty() ? QStringLiteral("数据库") : QStringLiteral("数据库文件 ") + name;
}

// The engine's message said in words a clerk can act on: which table,
// column or file, and what is wrong with it. Empty when there is nothing
// better to say than the engine's own words.
QString causeInWords(sqlite3* db, const QString& message)
{
    // The message patterns are tried before the result code because they can name the table and
    // column. "no such table: main.Orders" gives 数据库中没有表 Orders, and "NOT NULL constraint failed:
    // t.name" gives 表 t 的字段 name 不能为空.
    static const QRegularExpression noTable(QStringLiteral("^no such table: (?:main\\.)?(\\S+)"));
    static const QRegularExpression noColumn(QStringLiteral("^(?:no such column|table \\S+ has no column named):? (\\S+)"));
    static const QRegularExpression constraint(QStringLiteral("^(UNIQUE|NOT NULL) constraint failed: ([^.,\\s]+)\\.(\\S+)"));
    QRegularExpressionMatch match = noTable.match(message);
    if (match.hasMatch())
        return QStringLiteral("数据库中没有表 %1").arg(match.captured(1));
    match = noColumn.match(message);
    if (match.hasMatch()) {
        // Only the "table t has no column named x" form names its table. For "no such column: x"
        // the second pattern does not match and the text goes without one.
        static const QRegularExpression named(QStringLiteral("^table (\\S+) has no column"));
        const QRegularExpressionMatch table = named.match(message);
        return table.hasMatch() ? QStringLiteral("表 %1 中没有字段 %2").arg(table.captured(1), match.captured(1))
                                : QStringLiteral("数据库中没有字段 %1").arg(match.captured(1));
    }
    match = constraint.match(message);
    if (match.hasMatch())
        return match.captured(1) == QLatin1String("UNIQUE")
                   ? QStringLiteral("表 %1 的字段 %2 出现重复的值").arg(match.captured(2), match.captured(3))
                   : QStringLiteral("表 %1 的字段 %2 不能为空").arg(match.captured(2), match.captured(3));
    // Extended codes carry the primary code in their low byte: 266 (a read error) & 0xff is 10,
    // SQLITE_IOERR. Without the mask none of the extended variants would reach its case.
    const int primary = db ? (sqlite3_extended_errcode(db) & 0xff) : -1;
    switch (primary) {
    case SQLITE_READONLY:
        return QStringLiteral("%1是只读的，无法写入").arg(databaseFileName(db));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("%1正被其他程序使用").arg(databaseFileName(db));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("%1已损坏").arg(databaseFileName(db));
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，%1无法写入").arg(databaseFileName(db));
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return QStringLiteral("%1无法读写").arg(databaseFileName(db));
    default:
        return QString();
    }
}

} // namespace

// Always throws, which callers such as step() rely on instead of returning a value. The text is
// "what：words（engine message）", or "what：engine message" when no better words were found, and the
// exception carries the extended code.
void throwSqlite(sqlite3* db, const QString& what, const QString& sql)
{
    // The statement goes to the log for the developer, never into what a
    // clerk reads.
    const QString message = sqliteMessage(db);
    if (!sql.isEmpty())
        qCWarning(lcDbError).noquote() << what << message << "SQL:" << sql.left(2000);
    const QString words = causeInWords(db, message);
    const QString text = words.isEmpty() ? QStringLiteral("%1：%2").arg(what, message)
                                         : QStringLiteral("%1：%2（%3）").arg(what, words, message);
    throw DbError(text, db ? sqlite3_extended_errcode(db) : -1);
}

namespace {

// True when only blanks, semicolons and comments follow.
bool onlyTrailingNoise(const char* p)
{
    // For "; -- done" the answer is true, for "; select 2" it is false at the s. A line comment
    // stops at its newline, which the next round skips as a blank.
    while (*p) {
        if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char* close = std::strstr(p + 2, "*/");
            // SQLite lets an unclosed block comment run to the end of the text, so nothing
            // executable can follow it.
            if (!close)
                return true;
            p = close + 2;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

// Prepares directly, past the hook and the cache. With no cache attached, the destructor finalizes
// the statement.
Statement::Statement(sqlite3* db, const QString& sql) : m_db(db), m_sql(sql)
{
    if (!db)
        throw DbError(QStringLiteral("对象关闭时，不允许操作。"));
    prepare(0);
}

StatementHook& statementHook()
{
    // Created on first use and returned by reference, so setStatementHook() can replace it in
    // place. One hook serves all connections.
    static StatementHook hook;
    return hook;
}

Statement::Statement(const Connection& conn, const QString& sql) : m_db(conn.m_db), m_sql(sql)
{
    if (!m_db)
        throw DbError(QStringLiteral("对象关闭时，不允许操作。"));
    // Called ahead of the cache lookup, so the hook also sees SQL whose prepared statement is
    // reused, and SQL that then fails to prepare.
    if (const StatementHook& hook = statementHook())
        hook(sql);
    const std::shared_ptr<StatementCache>& cache = conn.m_statements;
    if (cache) {
        // The statement leaves the cache while in use, so two live Statements with the same SQL
        // never step the same sqlite3_stmt. The generation is filled in on a miss too, for the
        // later give().
        m_stmt = cache->take(sql, &m_generation);
        // Held weakly: Close() can destroy the cache while this statement lives, and the
        // destructor then finalizes instead of giving back.
        m_cache = cache;
    }
    if (!m_stmt)
        prepare(SQLITE_PREPARE_PERSISTENT);
}

void Statement::prepare(unsigned flags)
{
    // tail will point into these bytes, so they must outlive the check for trailing text. The
    // length passed below counts the terminating zero.
    const QByteArray utf8 = m_sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()) + 1, flags, &m_stmt, &tail) != SQLITE_OK)
        throwSqlite(m_db, QStringLiteral("SQL 语句有误"), m_sql);
    // Preparing blank or comment-only text succeeds but yields no statement, so it needs its own
    // check.
    if (!m_stmt)
        throw DbError(QStringLiteral("SQL 语句为空。"));
    if (tail && !onlyTrailingNoise(tail)) {
        // This runs inside a constructor. Once it throws, the destructor is not called, so the
        // statement has to be released here.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        qCWarning(lcDbError).noquote() << "more than one statement; SQL:" << m_sql.left(2000);
        throw DbError(QStringLiteral("一次只能执行一条 SQL 语句。"));
    }
}

Statement::~Statement()
{
    if (!m_stmt)
        return;
    if (const std::shared_ptr<StatementCache> cache = m_cache.lock()) {
        // A statement that was not stepped to its end can keep a read lock on the file until it is
        // reset. Clearing the bindings frees the copied values and keeps them from the next user.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        cache->give(m_sql, m_stmt, m_generation);
    } else {
        sqlite3_finalize(m_stmt);
    }
}

// Expects a fresh or reset statement, since SQLite refuses to bind while one is being stepped. The
// list must match the parameter count exactly; otherwise a missing value would silently be NULL.
void Statement::bind(const QVariantList& params)
{
    const int count = sqlite3_bind_parameter_count(m_stmt);
    if (count != params.size()) {
        qCWarning(lcDbError).noquote() << "parameter count" << count << params.size() << "SQL:" << m_sql.left(2000);
        throw DbError(QStringLiteral("参数个数不符：语句需要 %1 个，给出 %2 个。").arg(count).arg(params.size()));
    }
    for (int i = 0; i < count; ++i)
        bindValue(m_db, m_stmt, i + 1, params.at(i), m_sql);
}

// True means a row is ready for raw(), false that the statement has finished. Lock waits,
// constraint failures and other errors leave as DbError.
bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throwSqlite(m_db, QStringLiteral("执行 SQL 语句失败"), m_sql);
}

// Goes by the type of the stored value in the current row, not by the column's declaration, so one
// column may give different types in different rows. Columns count from 0. Text and blobs are
// copied, because SQLite's pointers die at the next step or reset.
QVariant Statement::raw(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT: return sqlite3_column_double(m_stmt, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, column)),
                          sqlite3_column_bytes(m_stmt, column));
    // SQL NULL comes out as an invalid QVariant, the same as scalar() gives when there is no row.
    default: return QVariant();
    }
}

void bindValue(sqlite3* db, sqlite3_stmt* stmt, int index, const QVariant& value, const QString& sql)
{
    int rc = SQLITE_OK;
    auto bindText = [&](const QString& s) {
        const QByteArray u = s.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy at once; the UTF-8 buffer is gone when
        // the lambda returns, long before the statement is stepped.
        rc = sqlite3_bind_text(stmt, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    // Both an invalid and a null variant are stored as NULL, whatever type a null one carries.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            // SQLite has no boolean type, so true is stored as 1 and false as 0.
            rc = sqlite3_bind_int64(stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double: case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: case QMetaType::QDateTime: {
            // Dates are stored as text in the form toStorage() gives, and a date it turns into
            // null is bound as NULL rather than as empty text.
            const QVariant stored = toStorage(value, DataType::Date, QString());
            if (stored.isNull())
                rc = sqlite3_bind_null(stmt, index);
            else
                bindText(stored.toString());
            break;
        }
        case QMetaType::QTime:
            // Whole seconds are kept: 09:05:07.250 is stored as 09:05:07.
            bindText(value.toTime().toString(QStringLiteral("HH:mm:ss")));
            break;
        default:
            bindText(value.toString());
            break;
        }
    }
    if (rc != SQLITE_OK)
        throwSqlite(db, QStringLiteral("参数 %1 无法绑定").arg(index), sql);
}

// ---------------------------------------------------------------- StatementCache

StatementCache::~StatementCache()
{
    clear();
}

// Hands the statement over to the caller, who must pass it to give() or finalize it. The
// generation returned tells give() whether the cache was cleared in between.
sqlite3_stmt* StatementCache::take(const QString& sql, quint64* generation)
{
    *generation = m_generation;
    const auto it = m_idle.find(sql);
    if (it == m_idle.end())
        return nullptr;
    sqlite3_stmt* stmt = it->stmt;
    m_idle.erase(it);
    return stmt;
}

void StatementCache::give(const QString& sql, sqlite3_stmt* stmt, quint64 generation)
{
    // A statement taken before the last clear() is not kept, nor is a second copy: when two
    // Statements with the same SQL were alive together, the first to end is kept and the other
    // finalized.
    if (generation != m_generation || m_idle.contains(sql)) {
        sqlite3_finalize(stmt);
        return;
    }
    if (m_idle.size() >= kCapacity) {
        // When full, the entry returned longest ago makes room. lastUse comes from a counter
        // raised on each return, so a plain scan for the smallest value finds it.
        auto oldest = m_idle.begin();
        for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        }
        sqlite3_finalize(oldest->stmt);
        m_idle.erase(oldest);
    }
    m_idle.insert(sql, Entry{stmt, ++m_clock});
}

void StatementCache::clear()
{
    // The map holds bare pointers, so the statements must be finalized before the entries go.
    for (const Entry& entry : std::as_const(m_idle))
        sqlite3_finalize(entry.stmt);
    m_idle.clear();
    // Statements out on loan still carry the old number, so give() will finalize them instead of
    // bringing them back.
    ++m_generation;
}

} // namespace detail

void setStatementHook(StatementHook hook)
{
    // The hook is called only when it is set, so passing an empty one turns it off.
    detail::statementHook() = std::move(hook);
}

// ---------------------------------------------------------------- Connection

struct Connection::TableColumns {
    // In the table's own order. The pointer columnInfo() returns points into this list and is
    // valid only until the schema cache is dropped.
    QList<ColumnInfo> list;
    QHash<QString, int> byName; // case-folded column name -> index into list
};

struct Connection::SchemaCache {
    // Compared with the file's current schema version to tell whether the facts below still hold;
    // -1 until it has been read.
    qint64 version = -1;                        // schema version when read
    bool tablesLoaded = false;
    QHash<QString, QString> tables;             // case-folded name -> schema spelling
    // Filled one table at a time, when its columns are first asked for.
    QHash<QString, TableColumns> columns;       // case-folded table name -> columns
};

namespace {

// How long a statement waits for another connection's lock before it fails.
constexpr int kBusyWaitMs = 5000;

} // namespace

Connection::Connection() = default;

Connection::~Connection()
{
    Close();
}

void Connection::Open(const QString& path, bool mustExist, bool readOnly)
{
    // Opening twice is refused rather than closing the old file, which would discard its open
    // transaction.
    if (m_db)
        throw DbError(QStringLiteral("对象打开时，不允许操作。"));
    if (mustExist && !QFileInfo(path).isFile())
        throw DbError(QStringLiteral("数据库文件 %1 不存在。").arg(path));
    // A connection is used by the thread that opened it only: no lock is
    // taken around every call, reading a column included.
    const int flags = SQLITE_OPEN_NOMUTEX
                      | (readOnly ? SQLITE_OPEN_READONLY
                                  : SQLITE_OPEN_READWRITE | (mustExist ? 0 : SQLITE_OPEN_CREATE));
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        // SQLite usually hands out a connection even when opening fails, to carry the message. It
        // must be closed after the message is copied; closing a null one does nothing.
        sqlite3_close_v2(db);
        throw DbError(QStringLiteral("无法打开数据库 %1：%2").arg(path, message), rc);
    }
    // From here on error codes tell the variants apart, for instance which kind of read or write
    // failed.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyWaitMs);
    // Set before the script below, because executeScript() works on m_db and insists on an open
    // connection.
    m_db = db;
    m_path = path;
    m_transDepth = 0;
    try {
        // Reading the schema proves the file is a database; the rollback
        // journal keeps the database one file that a plain copy backs up.
        executeScript(readOnly ? QStringLiteral("PRAGMA foreign_keys=OFF; SELECT count(*) FROM sqlite_master;")
                               : QStringLiteral("PRAGMA foreign_keys=OFF; PRAGMA journal_mode=DELETE;"
                                                "SELECT count(*) FROM sqlite_master;"));
    } catch (const DbError& e) {
        // sqlite3_open_v2() does not read the file, so one that is no database fails only here.
        // Undoing the members leaves the object closed, ready for another Open().
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_path.clear();
        throw DbError(QStringLiteral("无法打开数据库 %1：%2").arg(path, e.description()), e.code());
    }
    detail::registerFunctions(m_db);
    // The cache starts only once the file has proved usable, so the failure path above has no
    // prepared statements to release.
    m_statements = std::make_shared<detail::StatementCache>(m_db);
    clearSchemaCache();
}

void Connection::Close()
{
    if (!m_db)
        return;
    // Statements still in use are finalized by their users.
    m_statements.reset();
    // The _v2 form accepts statements that are still alive: the connection is really freed when
    // the last of them is finalized. Cached ones were finalized just before.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
    m_transDepth = 0;
    clearSchemaCache();
}

// Passes the file's bytes to sink in order, as of the last commit. A second connection holds a
// shared lock throughout, so no other connection can write its commit into the file halfway, and
// uncommitted changes of this connection are not included.
void Connection::readCommitted(const std::function<void(const char* data, qint64 size)>& sink) const
{
    requireOpen();
    const QString name = QFileInfo(m_path).fileName();
    const QString what = QStringLiteral("无法读取数据库文件 %1").arg(name);
    sqlite3* reader = nullptr;
    // Read and write: a hot journal a crash left is rolled back first.
    int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &reader, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    // Ends the read transaction and closes the reader on every way out, also when sink throws.
    // ROLLBACK fails harmlessly when no transaction was begun.
    struct Closer {
        sqlite3* db;
        ~Closer()
        {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(db);
        }
    } closer{reader};
    if (rc != SQLITE_OK)
        detail::throwSqlite(reader, what, QString());
    sqlite3_extended_result_codes(reader, 1);
    // Another connection's commit holds the file briefly: wait for it.
    sqlite3_busy_timeout(reader, 2 * kBusyWaitMs);
    // Reading the schema in an open transaction takes the shared lock, held
    // until the transaction ends.
    if (sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK)
        detail::throwSqlite(reader, what, QString());
    const auto pragma = [&](const char* sql) -> qint64 {
        sqlite3_stmt* stmt = nullptr;
        // Stays -1 when the query fails or gives no row, which is then reported; neither value
        // asked for can be negative.
        qint64 value = -1;
        if (sqlite3_prepare_v2(reader, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        if (value < 0)
            detail::throwSqlite(reader, what, QString());
        return value;
    };
    // Both come from the same locked snapshot: 150 pages of 4096 bytes make 614400 bytes.
    const qint64 size = pragma("PRAGMA page_count") * pragma("PRAGMA page_size");
    sqlite3_file* file = nullptr;
    // The bytes are read through SQLite's own file object. On Unix, opening and closing the file
    // separately in this process would drop the advisory locks SQLite holds on it.
    if (sqlite3_file_control(reader, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        throw DbError(what + QStringLiteral("。"));
    constexpr qint64 kPiece = 256 * 1024;
    QByteArray buffer(int(kPiece), Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        platform::fileStep(platform::FileStep::Read, m_path, done, what);
        // 614400 bytes go out as 262144, 262144 and 90112. A database of no pages never calls
        // sink.
        const int piece = int(std::min(kPiece, size - done));
        rc = file->pMethods->xRead(file, buffer.data(), piece, done);
        // A short read counts as a failure as well, so sink never receives a piece that was only
        // partly filled.
        if (rc != SQLITE_OK)
            throw platform::FileError(what + QStringLiteral("：") + platform::fileFailureCause(EIO), EIO);
        sink(buffer.constData(), piece);
        done += piece;
    }
}

// Tries one read, waiting at most about waitMs for the lock. Only a busy error counts as held;
// another DbError answers false.
bool Connection::heldByAnother(int waitMs)
{
    requireOpen();
    sqlite3_busy_timeout(m_db, waitMs);
    bool held = false;
    try {
        // Reading the schema outside a transaction takes a shared lock.
        scalar(QStringLiteral("select count(*) from sqlite_master"));
    } catch (const DbError& error) {
        held = error.busy();
    }
    // The wait time belongs to the connection, so the usual one is put back for later statements;
    // the catch above lets a failed read get here too.
    sqlite3_busy_timeout(m_db, kBusyWaitMs);
    return held;
}

ObjectState Connection::State() const
{
    return m_db ? ObjectState::Open : ObjectState::Closed;
}

void Connection::requireOpen() const
{
    if (!m_db)
        throw DbError(QStringLiteral("对象关闭时，不允许操作。"));
}

namespace {

// Statements that change the schema start with one of these words.
bool isDdl(const QString& sql)
{
    // Finds the first word: "  create table t" gives "create" and true. A word that runs on, as in
    // "create_log", is no keyword and gives false.
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    qsizetype end = i;
    while (end < sql.size() && sql.at(end).isLetter())
        ++end;
    if (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_')))
        return false;
    const QStringView word = QStringView(sql).mid(i, end - i);
    for (const char* ddl : {"CREATE", "ALTER", "DROP"}) {
        if (word.compare(QLatin1String(ddl), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

int Connection::Execute(const QString& sql, const QVariantList& params)
{
    requireOpen();
    int changed = 0;
    {
        // The inner block ends the statement before the caches are cleared and before the
        // transaction state is looked at.
        detail::Statement st(*this, sql);
        st.bind(params);
        // Rows are thrown away, but stepping has to go on to the end for the statement to complete
        // its work.
        while (st.step()) {
        }
        // sqlite3_changes() keeps the count of the last write, so a query would otherwise report
        // an older statement's rows.
        changed = sqlite3_stmt_readonly(st.get()) ? 0 : sqlite3_changes(m_db);
    }
    if (isDdl(sql))
        clearSchemaCache();
    syncTransactionDepth();
    return changed;
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    requireOpen();
    detail::Statement st(*this, sql);
    st.bind(params);
    // No row and a NULL in the first column both give an invalid variant; a caller cannot tell
    // them apart.
    if (!st.step())
        return QVariant();
    return st.raw(0);
}

void Connection::executeScript(const QString& sql)
{
    requireOpen();
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // Done even after a failure, because the statements before the failing one have already taken
    // effect. The error text is a separate copy, so the query made here does not overwrite it.
    refreshSchemaIfChanged();
    syncTransactionDepth();
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : detail::sqliteMessage(m_db);
        sqlite3_free(error);
        throw DbError(QStringLiteral("执行 SQL 脚本失败：%1").arg(message), rc);
    }
}

// SQLite ends a transaction by itself after some failures; our depth follows.
void Connection::syncTransactionDepth()
{
    if (m_db && m_transDepth > 0 && sqlite3_get_autocommit(m_db))
        m_transDepth = 0;
}

namespace {

QString savepointName(int depth) { return QStringLiteral("corv_sp_%1").arg(depth); }

// Transaction control leaves the schema cache alone (unlike executeScript).
void execControl(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : detail::sqliteMessage(db);
        sqlite3_free(error);
        throw DbError(QStringLiteral("事务操作失败：%1").arg(message), sqlite3_extended_errcode(db));
    }
}

} // namespace

void Connection::BeginTrans()
{
    requireOpen();
    syncTransactionDepth();
    // The first level is a real transaction; inner ones are savepoints named by depth, so the
    // second level is corv_sp_2. The depth rises only after the engine has agreed.
    if (m_transDepth == 0)
        execControl(m_db, QStringLiteral("BEGIN"));
    else
        execControl(m_db, QStringLiteral("SAVEPOINT ") + savepointName(m_transDepth + 1));
    ++m_transDepth;
}

void Connection::CommitTrans()
{
    requireOpen();
    syncTransactionDepth();
    if (m_transDepth == 0)
        throw DbError(QStringLiteral("没有活动的事务，无法提交。"));
    // At depth 2 this releases corv_sp_2, and its changes still hang on the outer level; only
    // depth 1 writes them to the file. If COMMIT fails while the transaction stays open, the depth
    // stays 1 and it can be tried again.
    if (m_transDepth == 1)
        execControl(m_db, QStringLiteral("COMMIT"));
    else
        execControl(m_db, QStringLiteral("RELEASE ") + savepointName(m_transDepth));
    --m_transDepth;
}

void Connection::RollbackTrans()
{
    requireOpen();
    syncTransactionDepth();
    if (m_transDepth == 0)
        throw DbError(QStringLiteral("没有活动的事务，无法回滚。"));
    const int depth = m_transDepth;
    // Lowered first, so the level counts as gone even when the engine reports an error.
    m_transDepth = depth - 1;
    if (depth == 1) {
        execControl(m_db, QStringLiteral("ROLLBACK"));
    } else {
        const QString sp = savepointName(depth);
        // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE must follow. At
        // depth 3 the text is "ROLLBACK TO corv_sp_3; RELEASE corv_sp_3".
        execControl(m_db, QStringLiteral("ROLLBACK TO ") + sp + QStringLiteral("; RELEASE ") + sp);
    }
    // Only a rollback that undid a schema change makes the facts stale.
    refreshSchemaIfChanged();
}

bool Connection::inTransaction() const
{
    // Asks the engine, so a BEGIN run through Execute() counts here, while transactionDepth()
    // knows only BeginTrans() levels.
    return m_db && !sqlite3_get_autocommit(m_db);
}

int Connection::transactionDepth() const
{
    return m_transDepth;
}

// ---------------------------------------------------------------- schema

Connection::SchemaCache& Connection::schema() const
{
    if (!m_schema) {
        m_schema = std::make_unique<SchemaCache>();
        // Taken before any names are read: a change made in between then shows as a newer version
        // and the facts are read again, instead of old facts passing for new.
        m_schema->version = schemaVersion();
    }
    return *m_schema;
}

// Two numbers are needed: total_changes counts rows changed through this connection, while
// data_version moves when another connection commits. Stamps are comparable only within one
// opening of the file.
ChangeStamp Connection::changeStamp() const
{
    if (!m_db)
        return {};
    detail::Statement st(*this, QStringLiteral("PRAGMA data_version"));
    const qint64 version = st.step() ? st.raw(0).toLongLong() : -1;
    return {sqlite3_total_changes64(m_db), version};
}

qint64 Connection::schemaVersion() const
{
    // SQLite keeps this number in the file and changes it with the schema, so changes made by
    // other connections show as well.
    detail::Statement st(*this, QStringLiteral("PRAGMA schema_version"));
    return st.step() ? st.raw(0).toLongLong() : -1;
}

void Connection::refreshSchemaIfChanged() const
{
    if (!m_schema || (m_db && schemaVersion() == m_schema->version))
        return;
    // Pointers obtained from columnInfo() become invalid here.
    m_schema.reset();
    if (m_statements)
        m_statements->clear();
}

void Connection::clearSchemaCache()
{
    m_schema.reset();
    if (m_statements)
        m_statements->clear();
}

int Connection::keptStatementCount() const
{
    return m_statements ? m_statements->size() : 0;
}

bool Connection::tableExists(const QString& table) const
{
    requireOpen();
    const QString folded = table.toCaseFolded();
    // A known name is answered from memory. On a miss the schema version is checked: unchanged
    // means the table does not exist, changed drops the cache and the second round reads the names
    // anew.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SchemaCache& cache = schema();
        if (!cache.tablesLoaded) {
            // The underscore is escaped because LIKE takes it for any one character; a table named
            // "sqlitex" would otherwise be hidden along with SQLite's own.
            detail::Statement st(*this, QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
            while (st.step()) {
                const QString name = st.raw(0).toString();
                cache.tables.insert(name.toCaseFolded(), name);
            }
            cache.tablesLoaded = true;
        }
        if (cache.tables.contains(folded))
            return true;
        // Another connection may have made the table since the names were read.
        if (attempt == 0)
            refreshSchemaIfChanged();
        if (m_schema)
            break;
    }
    return false;
}

const Connection::TableColumns* Connection::tableColumns(const QString& table) const
{
    if (!tableExists(table))
        return nullptr;
    SchemaCache& cache = schema();
    const QString key = table.toCaseFolded();
    auto it = cache.columns.constFind(key);
    if (it != cache.columns.constEnd())
        return &*it;
    TableColumns result;
    detail::Statement st(*this, QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)"));
    st.bind({cache.tables.value(key)});
    while (st.step()) {
        ColumnInfo c;
        c.name = st.raw(0).toString();
        c.declaredType = st.raw(1).toString();
        c.type = dataTypeFromDecl(c.declaredType, &c.definedSize, &c.scale);
        c.notNull = st.raw(2).toLongLong() != 0;
        // 0 for a column outside the primary key, otherwise its place in the key: with PRIMARY KEY
        // (a, b), a has 1 and b has 2.
        c.primaryKey = int(st.raw(3).toLongLong());
        // The first column of a name keeps it, as the engine resolves names.
        result.byName.insert(c.name.toCaseFolded(), int(result.list.size()));
        result.list << c;
    }
    return &*cache.columns.insert(key, std::move(result));
}

QList<ColumnInfo> Connection::columns(const QString& table) const
{
    const TableColumns* found = tableColumns(table);
    // An unknown table gives an empty list, not an error.
    return found ? found->list : QList<ColumnInfo>();
}

const ColumnInfo* Connection::columnInfo(const QString& table, const QString& column) const
{
    const TableColumns* found = tableColumns(table);
    if (!found)
        return nullptr;
    const auto it = found->byName.constFind(column.toCaseFolded());
    return it == found->byName.constEnd() ? nullptr : &found->list.at(*it);
}

bool Connection::columnExists(const QString& table, const QString& column) const
{
    return columnInfo(table, column) != nullptr;
}

bool Connection::isIdentifier(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Plain ASCII only: "a1" and "_x" pass, "1a", "a b" and names in Chinese do not.
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!letter && (i == 0 || c < '0' || c > '9'))
            return false;
    }
    return true;
}

QString Connection::quoteIdentifier(const QString& name)
{
    QString q = name;
    // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
    // early.
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString Connection::checkedTable(const QString& table) const
{
    if (!isIdentifier(table) || !tableExists(table))
        throw DbError(QStringLiteral("表名“%1”无效或不存在。").arg(table));
    // Gives the schema's own spelling: asked for "ORDERS", it returns "Orders" if the table was
    // created so. A table name cannot be a bound parameter, so callers can put this result into
    // SQL text.
    return schema().tables.value(table.toCaseFolded());
}

QString Connection::checkedColumn(const QString& table, const QString& column) const
{
    const QString t = checkedTable(table);
    // A column that exists under a name outside the plain identifier form is refused too.
    if (isIdentifier(column)) {
        if (const ColumnInfo* c = columnInfo(t, column))
            return c->name;
    }
    throw DbError(QStringLiteral("表 %1 中没有字段“%2”。").arg(t, column));
}

// ---------------------------------------------------------------- TransactionGuard

TransactionGuard::TransactionGuard(Connection& conn) : m_conn(conn)
{
    m_conn.BeginTrans();
    m_owner = true;
    // The level this guard opened, 1 for an outermost guard and 2 for one inside it. If
    // BeginTrans() throws, the guard never exists and nothing is undone.
    m_depth = m_conn.transactionDepth();
}

TransactionGuard::~TransactionGuard()
{
    if (m_done || !m_owner)
        return;
    try {
        // Only our own level is undone, and only when it is still open.
        if (m_conn.isOpen() && m_conn.transactionDepth() == m_depth)
            m_conn.RollbackTrans();
    } catch (const DbError&) {
        // A destructor cannot report; the engine has already ended the transaction.
    }
}

void TransactionGuard::commit()
{
    if (m_done)
        throw DbError(QStringLiteral("事务已经结束。"));
    // A different depth means this level was already ended, or an inner one is still open;
    // committing now would act on somebody else's level.
    if (m_conn.transactionDepth() != m_depth)
        throw DbError(QStringLiteral("事务已被回滚，无法提交。"));
    m_conn.CommitTrans();
    // Set only after success, so when the commit throws, the destructor still rolls the level
    // back.
    m_done = true;
}

} // namespace db
