#include "db/RowValueFunction.h"

#include "db/SqliteSupport.h"

namespace db {

namespace {

using Values = QHash<qint64, QByteArray>;

void rowValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* values = static_cast<const Values*>(sqlite3_user_data(ctx));
    const auto it = values->constFind(sqlite3_value_int64(argv[0]));
    if (it == values->constEnd()) {
        sqlite3_result_null(ctx);
        return;
    }
    // The values stay until the function goes, which no running statement outlives.
    sqlite3_result_text(ctx, it->constData(), int(it->size()), SQLITE_STATIC);
}

void destroyValues(void* values)
{
    delete static_cast<Values*>(values);
}

} // namespace

RowValueFunction::RowValueFunction(Connection& conn, const char* name, QHash<qint64, QByteArray> values)
    : m_conn(conn), m_name(name)
{
    if (!conn.isOpen())
        throw DbError(QStringLiteral("数据库连接未打开。"));
    // SQLite frees the values (also when the function cannot be made).
    sqlite3* db = detail::handleOf(conn);
    const int rc = sqlite3_create_function_v2(db, m_name.constData(), 1, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                              new Values(std::move(values)), rowValue, nullptr, nullptr, destroyValues);
    if (rc != SQLITE_OK)
        detail::throwSqlite(db, QStringLiteral("创建函数失败"), QString::fromLatin1(m_name));
}

RowValueFunction::~RowValueFunction()
{
    // Fails only while a statement runs; the function then keeps its own
    // values, so nothing dangles.
    if (sqlite3* db = detail::handleOf(m_conn))
        sqlite3_create_function_v2(db, m_name.constData(), 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
}

} // namespace db
