/*
 * Runs one prepared statement again and again: each call resets it, clears the old parameters,
 * binds the new ones and steps it, then resets it so that no read stays open between calls.
 */
#include "db/PreparedStatement.h"

#include "db/SqliteSupport.h"

namespace db {

PreparedStatement::PreparedStatement(Connection& conn, const QString& sql)
    : m_conn(conn)
{
    if (!conn.isOpen())
        throw DbError(QStringLiteral("数据库连接未打开。"));
    m_statement = std::make_unique<detail::Statement>(detail::handleOf(conn), sql);
}

PreparedStatement::~PreparedStatement() = default;

int PreparedStatement::execute(const QVariantList& params)
{
    sqlite3_stmt* stmt = m_statement->get();
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    m_statement->bind(params);
    while (m_statement->step()) {
    }
    // sqlite3_changes still holds the count of an earlier write when this statement only reads, so
    // a read reports 0 instead.
    const int changed = sqlite3_stmt_readonly(stmt) ? 0 : sqlite3_changes(detail::handleOf(m_conn));
    sqlite3_reset(stmt);
    return changed;
}

QVariant PreparedStatement::scalar(const QVariantList& params)
{
    sqlite3_stmt* stmt = m_statement->get();
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    m_statement->bind(params);
    QVariant value;
    if (m_statement->step())
        value = m_statement->raw(0);
    sqlite3_reset(stmt);
    return value;
}

} // namespace db
