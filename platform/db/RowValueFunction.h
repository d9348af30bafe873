#pragma once
// Values worked out in C++ for rows of one table, handed to SQL as a
// temporary function `name(rowid)`: the value kept for that row, or NULL.
// One UPDATE then writes them all in a single pass over the table:
//
//   db::RowValueFunction marks(conn, "new_mark", std::move(values));
//   conn.Execute("UPDATE P01 SET P0110 = new_mark(rowid) WHERE new_mark(rowid) IS NOT NULL");
//
// The function owns its values and is removed with this object; a
// statement that outlives it is prepared again before it runs, and then no
// longer finds the function.
#include "db/Connection.h"

#include <QByteArray>
#include <QHash>

namespace db {

class RowValueFunction {
public:
    // Texts (UTF-8) by rowid. Throws DbError when the function cannot be
    // made (a name of a built-in function, a statement of the connection
    // still running).
    RowValueFunction(Connection& conn, const char* name, QHash<qint64, QByteArray> values);
    ~RowValueFunction();
    RowValueFunction(const RowValueFunction&) = delete;
    RowValueFunction& operator=(const RowValueFunction&) = delete;

private:
    Connection& m_conn;
    QByteArray m_name;
};

} // namespace db
