#pragma once
// Internals shared by Connection and Recordset: a prepared statement that
// cleans up after itself, parameter binding and the conversions from SQLite's
// storage classes to typed values.

#include "db/Connection.h"

#include <sqlite3.h>

namespace db::detail {

QString sqliteMessage(sqlite3* db);
[[noreturn]] void throwSqlite(sqlite3* db, const QString& what, const QString& sql);

class Statement {
public:
    // Prepares exactly one statement; trailing text other than blanks,
    // semicolons and comments is refused.
    Statement(sqlite3* db, const QString& sql);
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
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};

void bindValue(sqlite3* db, sqlite3_stmt* stmt, int index, const QVariant& value, const QString& sql);

// Typed value of column `col` of the current row of `stmt`, for a column of
// declared kind `type` (Empty: from the storage class).
QVariant typedColumn(sqlite3_stmt* stmt, int col, DataType type);
// Parses a date from UTF-8 bytes; see parseDateText.
bool parseDateUtf8(const char* s, int len, QDate* date, QTime* time, bool* hasTime);

// Kind of an expression column without declared type, from a storage class.
DataType typeFromStorageClass(int storageClass);

// Registers the SQL helpers (FORMAT_DATE, NOW_DATE) on a connection.
void registerFunctions(sqlite3* db);

} // namespace db::detail
