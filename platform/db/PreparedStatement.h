#pragma once
// One statement prepared once and run many times with different parameters,
// for bulk work (merging a package) where preparing per row would dominate.
#include "db/Connection.h"

#include <QVariantList>
#include <memory>

namespace db {

namespace detail {
class Statement;
}

class PreparedStatement {
public:
    // Prepares exactly one statement on the connection; throws DbError.
    PreparedStatement(Connection& conn, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Binds the parameters, runs the statement to its end and returns the
    // number of rows changed. Throws DbError.
    int execute(const QVariantList& params);
    // Binds the parameters and returns the first column of the first row
    // (null when none), as SQLite stores it. Throws DbError.
    QVariant scalar(const QVariantList& params);

private:
    Connection& m_conn;
    std::unique_ptr<detail::Statement> m_statement;
};

} // namespace db
