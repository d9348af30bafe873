#pragma once
// Internals of the database layer: the engine's handle of a connection, a
// prepared statement that cleans up after itself, parameter binding and the
// conversions from SQLite's storage classes to typed values. Nothing above
// the layer includes this header (tst_layers holds it to that).

#include "db/Connection.h"

#include <sqlite3.h>

#include <QHash>
#include <memory>

namespace db::detail {

// The raw handle of a connection (null while closed), which its public
// header keeps to itself.
struct ConnectionAccess {
    static sqlite3* handle(const Connection& conn) { return conn.m_db; }
};

inline sqlite3* handleOf(const Connection& conn)
{
    return ConnectionAccess::handle(conn);
}

QString sqliteMessage(sqlite3* db);
[[noreturn]] void throwSqlite(sqlite3* db, const QString& what, const QString& sql);

// Prepared statements of one connection kept for reuse, keyed by their SQL
// text. A statement is taken out while in use and given back reset; a second
// user of the same text at the same time gets a statement of its own. At most
// kCapacity are kept; the one used longest ago goes first. A schema refresh
// drops them all, including those in use when they come back.
class StatementCache {
public:
    static constexpr int kCapacity = 128;
    explicit StatementCache(sqlite3* db) : m_db(db) {}
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // A kept statement for the text, or null.
    sqlite3_stmt* take(const QString& sql, quint64* generation);
    // Takes a statement back (already reset), or finalizes it.
    void give(const QString& sql, sqlite3_stmt* stmt, quint64 generation);
    void clear();
    sqlite3* db() const { return m_db; }
    int size() const { return int(m_idle.size()); }

private:
    struct Entry {
        sqlite3_stmt* stmt;
        quint64 lastUse;
    };
    sqlite3* m_db;
    QHash<QString, Entry> m_idle;
    quint64 m_clock = 0;
    quint64 m_generation = 0;
};

class Statement {
public:
    // Prepares exactly one statement; trailing text other than blanks,
    // semicolons and comments is refused.
    Statement(sqlite3* db, const QString& sql);
    // The same, reusing a statement the connection kept from an earlier use
    // of the same text; it goes back to the connection afterwards.
    Statement(const Connection& conn, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const QVariantList& params);
    // True while a row is available; false when done. Throws DbError.
    bool step();
    sqlite3_stmt* get() const { return m_stmt; }
    int columnCount() const { return sqlite3_column_count(m_stmt); }
    // The column's value as SQLite stores it (qlonglong, double, QString, QByteArray or null).
    QVariant raw(int column) const;
    const QString& sql() const { return m_sql; }

private:
    void prepare(unsigned flags);

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    std::weak_ptr<StatementCache> m_cache; // where it goes back to, when kept
    quint64 m_generation = 0;
};

void bindValue(sqlite3* db, sqlite3_stmt* stmt, int index, const QVariant& value, const QString& sql);

// Typed value of column `col` of the current row of `stmt`, for a column of
// declared kind `type` (Empty: from the storage class).
QVariant typedColumn(sqlite3_stmt* stmt, int col, DataType type);
// Parses a date from UTF-8 bytes; see parseDateText.
bool parseDateUtf8(const char* s, int len, QDate* date, QTime* time, bool* hasTime);


// Registers the SQL helpers (FORMAT_DATE, NOW_DATE) on a connection.
void registerFunctions(sqlite3* db);

} // namespace db::detail
