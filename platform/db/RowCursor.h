#pragma once
// Steps the rows of one query and reads their columns in place, for the
// paths that read many rows and cannot afford a value object per cell (the
// record list's fill, the review run). Texts are seen, not copied: a view
// stays valid only until the next step, reset or read of the same column as
// another type.
#include "db/Connection.h"

#include <QByteArrayView>
#include <QVariantList>
#include <memory>

namespace db {

namespace detail {
class Statement;
}

class RowCursor {
public:
    // Whether the prepared statement goes back to the connection for the
    // next user of the same text, or is dropped with the cursor (a text
    // that is made anew each time).
    enum class Reuse { Keep, Once };

    // Prepares exactly one statement; throws DbError (also on a closed
    // connection).
    RowCursor(const Connection& conn, const QString& sql, Reuse reuse = Reuse::Keep);
    ~RowCursor();
    RowCursor(const RowCursor&) = delete;
    RowCursor& operator=(const RowCursor&) = delete;

    // Starts over with these parameters (one per `?`; throws DbError when
    // the count differs or a value cannot be bound).
    void bind(const QVariantList& params);
    // Starts over with the parameters bound so far.
    void reset();
    // Moves to the next row: true while there is one, false at the end.
    // Throws DbError on a failed step.
    bool next();

    int columnCount() const;
    QString columnName(int column) const;

    // The columns of the current row, as stored.
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    // The column as UTF-8 text: a null view for NULL, an empty one (not
    // null) for an empty text.
    QByteArrayView text(int column) const;
    // The value as stored (qlonglong, double, QString, QByteArray or null).
    QVariant value(int column) const;

private:
    std::unique_ptr<detail::Statement> m_statement;
};

} // namespace db
