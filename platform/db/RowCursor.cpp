/*
 * Wraps one prepared SQLite statement and reads its current row straight through the sqlite3
 * column calls. bind() or reset() rewinds the statement, and next() steps it. The cell readers
 * have a row to read only after next() has returned true.
 */
#include "db/RowCursor.h"

#include "db/SqliteSupport.h"

namespace db {

RowCursor::RowCursor(const Connection& conn, const QString& sql, Reuse reuse)
    : m_statement(reuse == Reuse::Keep ? std::make_unique<detail::Statement>(conn, sql)
                                       : std::make_unique<detail::Statement>(detail::handleOf(conn), sql))
{
}

// Defined here because the header only forward-declares Statement, and unique_ptr needs the
// complete type to delete it.
RowCursor::~RowCursor() = default;

void RowCursor::bind(const QVariantList& params)
{
    sqlite3_stmt* stmt = m_statement->get();
    // SQLite refuses new bindings on a statement that is still mid-run, so the reset comes first.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    m_statement->bind(params);
}

void RowCursor::reset()
{
    sqlite3_reset(m_statement->get());
}

bool RowCursor::next()
{
    return m_statement->step();
}

int RowCursor::columnCount() const
{
    return sqlite3_column_count(m_statement->get());
}

QString RowCursor::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement->get(), column));
}

bool RowCursor::isNull(int column) const
{
    return sqlite3_column_type(m_statement->get(), column) == SQLITE_NULL;
}

qint64 RowCursor::int64(int column) const
{
    // NULL reads as 0 here, so only isNull() tells the two apart.
    return sqlite3_column_int64(m_statement->get(), column);
}

double RowCursor::real(int column) const
{
    return sqlite3_column_double(m_statement->get(), column);
}

QByteArrayView RowCursor::text(int column) const
{
    sqlite3_stmt* stmt = m_statement->get();
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!bytes)
        return {};
    // Asked after sqlite3_column_text, which may convert the cell, so the length counts UTF-8
    // bytes: an integer 120 gives 3.
    return QByteArrayView(bytes, sqlite3_column_bytes(stmt, column));
}

QVariant RowCursor::value(int column) const
{
    return m_statement->raw(column);
}

} // namespace db
