#include "db/Connection.h"
#include "db/SqliteSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace db {

// ---------------------------------------------------------------- Statement

namespace detail {

QString sqliteMessage(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("数据库连接未打开");
}

void throwSqlite(sqlite3* db, const QString& what, const QString& sql)
{
    QString text = QStringLiteral("%1：%2").arg(what, sqliteMessage(db));
    if (!sql.isEmpty())
        text += QStringLiteral("\nSQL: ") + sql.left(500);
    throw DbError(text, db ? sqlite3_extended_errcode(db) : -1);
}

namespace {

// True when only blanks, semicolons and comments follow.
bool onlyTrailingNoise(const char* p)
{
    while (*p) {
        if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char* close = std::strstr(p + 2, "*/");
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

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db), m_sql(sql)
{
    if (!db)
        throw DbError(QStringLiteral("对象关闭时，不允许操作。"));
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()) + 1, &m_stmt, &tail) != SQLITE_OK)
        throwSqlite(db, QStringLiteral("SQL 语句有误"), sql);
    if (!m_stmt)
        throw DbError(QStringLiteral("SQL 语句为空。"));
    if (tail && !onlyTrailingNoise(tail)) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DbError(QStringLiteral("一次只能执行一条 SQL 语句。\nSQL: ") + sql.left(500));
    }
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::bind(const QVariantList& params)
{
    const int count = sqlite3_bind_parameter_count(m_stmt);
    if (count != params.size())
        throw DbError(QStringLiteral("参数个数不符：语句需要 %1 个，给出 %2 个。\nSQL: %3")
                          .arg(count).arg(params.size()).arg(m_sql.left(500)));
    for (int i = 0; i < count; ++i)
        bindValue(m_db, m_stmt, i + 1, params.at(i), m_sql);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throwSqlite(m_db, QStringLiteral("执行 SQL 语句失败"), m_sql);
}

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
    default: return QVariant();
    }
}

void bindValue(sqlite3* db, sqlite3_stmt* stmt, int index, const QVariant& value, const QString& sql)
{
    int rc = SQLITE_OK;
    auto bindText = [&](const QString& s) {
        const QByteArray u = s.toUtf8();
        rc = sqlite3_bind_text(stmt, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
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
            const QVariant stored = toStorage(value, DataType::Date, QString());
            if (stored.isNull())
                rc = sqlite3_bind_null(stmt, index);
            else
                bindText(stored.toString());
            break;
        }
        case QMetaType::QTime:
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

} // namespace detail

// ---------------------------------------------------------------- Connection

struct Connection::SchemaCache {
    bool tablesLoaded = false;
    QHash<QString, QString> tables;              // case-folded name -> schema spelling
    QHash<QString, QList<ColumnInfo>> columns;   // case-folded table name -> columns
};

Connection::Connection() = default;

Connection::~Connection()
{
    Close();
}

void Connection::Open(const QString& path, bool mustExist)
{
    if (m_db)
        throw DbError(QStringLiteral("对象打开时，不允许操作。"));
    if (mustExist && !QFileInfo(path).isFile())
        throw DbError(QStringLiteral("数据库文件 %1 不存在。").arg(path));
    const int flags = SQLITE_OPEN_READWRITE | (mustExist ? 0 : SQLITE_OPEN_CREATE);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw DbError(QStringLiteral("无法打开数据库 %1：%2").arg(path, message), rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    m_db = db;
    m_path = path;
    m_transDepth = 0;
    try {
        // Reading the schema proves the file is a database; the rollback
        // journal keeps the database one file that a plain copy backs up.
        executeScript(QStringLiteral("PRAGMA foreign_keys=OFF; PRAGMA journal_mode=DELETE;"
                                     "SELECT count(*) FROM sqlite_master;"));
    } catch (const DbError& e) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_path.clear();
        throw DbError(QStringLiteral("无法打开数据库 %1：%2").arg(path, e.description()), e.code());
    }
    detail::registerFunctions(m_db);
    clearSchemaCache();
}

void Connection::Close()
{
    if (!m_db)
        return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
    m_transDepth = 0;
    clearSchemaCache();
}

void Connection::backupTo(const QString& path, bool overwrite) const
{
    requireOpen();
    const QFileInfo target(path);
    if (!overwrite && target.exists())
        throw DbError(QStringLiteral("文件 %1 已存在。").arg(path));
    if (target.exists() && QFileInfo(m_path).exists()
        && target.canonicalFilePath() == QFileInfo(m_path).canonicalFilePath())
        throw DbError(QStringLiteral("不能把数据库复制到它自己的文件 %1。").arg(path));
    // A name of our own in the target folder, so the rename stays on one file system.
    QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                           + QStringLiteral(".XXXXXX"));
    if (!reserve.open())
        throw DbError(QStringLiteral("无法写入文件夹 %1：%2").arg(target.absolutePath(), reserve.errorString()));
    const QString temporary = reserve.fileName();
    reserve.close();

    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(temporary.toUtf8().constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    QString failure;
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", m_db, "main");
        if (!backup) {
            failure = QString::fromUtf8(sqlite3_errmsg(copy));
        } else {
            // Another connection's commit holds the file briefly: wait and go on.
            for (int waited = 0;; waited += 50) {
                rc = sqlite3_backup_step(backup, -1);
                if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited < 10000) {
                    sqlite3_sleep(50);
                    continue;
                }
                break;
            }
            const int finished = sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                failure = QString::fromUtf8(sqlite3_errstr(rc));
            else if (finished != SQLITE_OK)
                failure = QString::fromUtf8(sqlite3_errmsg(copy));
        }
    } else {
        failure = copy ? QString::fromUtf8(sqlite3_errmsg(copy)) : QString::fromUtf8(sqlite3_errstr(rc));
    }
    sqlite3_close_v2(copy);
    // Replaces the target in one step (rename over an existing file).
    if (failure.isEmpty() && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
        failure = QString::fromLocal8Bit(std::strerror(errno));
    if (!failure.isEmpty()) {
        QFile::remove(temporary);
        QFile::remove(temporary + QStringLiteral("-journal"));
        throw DbError(QStringLiteral("无法复制数据库到 %1：%2").arg(path, failure));
    }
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
    static const QRegularExpression re(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

} // namespace

int Connection::Execute(const QString& sql, const QVariantList& params)
{
    requireOpen();
    int changed = 0;
    {
        detail::Statement st(m_db, sql);
        st.bind(params);
        while (st.step()) {
        }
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
    detail::Statement st(m_db, sql);
    st.bind(params);
    if (!st.step())
        return QVariant();
    return st.raw(0);
}

void Connection::executeScript(const QString& sql)
{
    requireOpen();
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    clearSchemaCache();
    syncTransactionDepth();
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : detail::sqliteMessage(m_db);
        sqlite3_free(error);
        throw DbError(QStringLiteral("执行 SQL 脚本失败：%1").arg(message), rc);
    }
}

qint64 Connection::lastInsertRowId() const
{
    requireOpen();
    return sqlite3_last_insert_rowid(m_db);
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
    m_transDepth = depth - 1;
    if (depth == 1) {
        execControl(m_db, QStringLiteral("ROLLBACK"));
        clearSchemaCache();
    } else {
        const QString sp = savepointName(depth);
        execControl(m_db, QStringLiteral("ROLLBACK TO ") + sp + QStringLiteral("; RELEASE ") + sp);
        clearSchemaCache();
    }
}

bool Connection::inTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

int Connection::transactionDepth() const
{
    return m_transDepth;
}

// ---------------------------------------------------------------- schema

Connection::SchemaCache& Connection::schema() const
{
    if (!m_schema)
        m_schema = std::make_unique<SchemaCache>();
    return *m_schema;
}

void Connection::clearSchemaCache()
{
    m_schema.reset();
}

bool Connection::tableExists(const QString& table) const
{
    requireOpen();
    SchemaCache& cache = schema();
    if (!cache.tablesLoaded) {
        detail::Statement st(m_db, QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
        while (st.step()) {
            const QString name = st.raw(0).toString();
            cache.tables.insert(name.toCaseFolded(), name);
        }
        cache.tablesLoaded = true;
    }
    return cache.tables.contains(table.toCaseFolded());
}

QList<ColumnInfo> Connection::columns(const QString& table) const
{
    if (!tableExists(table))
        return {};
    SchemaCache& cache = schema();
    const QString key = table.toCaseFolded();
    auto it = cache.columns.constFind(key);
    if (it != cache.columns.constEnd())
        return *it;
    QList<ColumnInfo> result;
    detail::Statement st(m_db, QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)"));
    st.bind({cache.tables.value(key)});
    while (st.step()) {
        ColumnInfo c;
        c.name = st.raw(0).toString();
        c.declaredType = st.raw(1).toString();
        c.type = dataTypeFromDecl(c.declaredType, &c.definedSize, &c.scale);
        c.notNull = st.raw(2).toLongLong() != 0;
        c.primaryKey = int(st.raw(3).toLongLong());
        result << c;
    }
    cache.columns.insert(key, result);
    return result;
}

bool Connection::columnExists(const QString& table, const QString& column) const
{
    const QString folded = column.toCaseFolded();
    for (const ColumnInfo& c : columns(table)) {
        if (c.name.toCaseFolded() == folded)
            return true;
    }
    return false;
}

bool Connection::isIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString Connection::quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString Connection::checkedTable(const QString& table) const
{
    if (!isIdentifier(table) || !tableExists(table))
        throw DbError(QStringLiteral("表名“%1”无效或不存在。").arg(table));
    return schema().tables.value(table.toCaseFolded());
}

QString Connection::checkedColumn(const QString& table, const QString& column) const
{
    const QString t = checkedTable(table);
    if (isIdentifier(column)) {
        const QString folded = column.toCaseFolded();
        for (const ColumnInfo& c : columns(t)) {
            if (c.name.toCaseFolded() == folded)
                return c.name;
        }
    }
    throw DbError(QStringLiteral("表 %1 中没有字段“%2”。").arg(t, column));
}

// ---------------------------------------------------------------- TransactionGuard

TransactionGuard::TransactionGuard(Connection& conn) : m_conn(conn)
{
    m_conn.BeginTrans();
    m_owner = true;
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
    if (m_conn.transactionDepth() != m_depth)
        throw DbError(QStringLiteral("事务已被回滚，无法提交。"));
    m_conn.CommitTrans();
    m_done = true;
}

} // namespace db
