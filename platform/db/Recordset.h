#pragma once
// Recordset: a client-side static snapshot of a query, walked with a cursor.
// It only reads: changes go through the connection's statements.

#include "db/Connection.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

namespace db {

// Why the cursor moves, passed to the move notifications.
enum class MoveReason : int {
    Requery = 7,
    Move = 10,
    MoveFirst = 12,
    MoveNext = 13,
    MovePrevious = 14,
    MoveLast = 15
};

// Formats a recordset is saved in: the XML rowset format of the original provider.
enum class PersistFormat : int { XML = 1 };

// What the source of Open names: a query (with a connection) or a file saved by Save.
enum class CommandType : int { Text = 1, File = 256 };

class Recordset;
struct Rowset;

// One column of the current row.
class Field {
public:
    QString Name() const { return m_info.name; }
    DataType Type() const { return m_info.type; }
    int DefinedSize() const { return m_info.definedSize; }
    const ColumnInfo& info() const { return m_info; }
    // Source table and its column name, empty for an expression column.
    QString sourceTable() const { return m_table; }
    QString sourceColumn() const { return m_tableColumn; }
    // The typed value of the current row (null QVariant for NULL).
    // Throws DbError when there is no current row.
    QVariant Value() const;

private:
    friend class Recordset;
    Field(Recordset* rs, int index, ColumnInfo info) : m_rs(rs), m_index(index), m_info(std::move(info)) {}
    Recordset* m_rs;
    int m_index;
    ColumnInfo m_info;
    QString m_table;      // source table of the column, when known
    QString m_tableColumn; // its name in that table
};

class Recordset : public QObject {
    Q_OBJECT
public:
    explicit Recordset(QObject* parent = nullptr);
    ~Recordset() override;

    // Runs the query and takes a snapshot of its rows, standing on the first
    // row (no move notification). Throws DbError. Open, Requery and Close
    // replace the Field objects: references taken earlier are no longer valid.
    void Open(const QString& sql, Connection& conn, const QVariantList& params = {});
    // Opens a recordset saved by Save (here or by another installation)
    // from its file, without a connection (options CommandType::File):
    // standing on the first row, values typed by the saved column kinds. A
    // missing, malformed or foreign file is a DbError naming the file and the
    // fault, and leaves the recordset closed.
    void Open(const QString& source, CommandType options);
    void Close();
    ObjectState State() const;
    // Runs the same query again (or reads the same file again), keeping the
    // position where possible.
    void Requery();

    // Saves the rows in their current order with every column's name,
    // declared kind and size, to a file in the XML rowset format. The file is
    // written under a temporary name and renamed, so a failure leaves no
    // partial file; an existing file of that name is replaced. Throws DbError (nothing written) when a value
    // cannot be held by its column's kind or the file cannot be written.
    void Save(const QString& destination, PersistFormat format = PersistFormat::XML) const;

    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;
    // 1-based position of the current row; 0 when before the first or after the last.
    int AbsolutePosition() const;
    // Moves to a 1-based position (notified as MoveReason::Move); DbError when out of range.
    bool setAbsolutePosition(int position);

    // Each move asks willMove first; a refused move leaves the position and
    // returns false (no exception). MoveNext after the last row, MovePrevious
    // before the first, are errors (DbError) as with the original provider;
    // MoveFirst and MoveLast on an empty recordset do nothing and return false.
    bool MoveFirst();
    bool MoveNext();
    bool MovePrevious();
    bool MoveLast();

    int fieldCount() const;
    Field& Fields(int index);
    Field& Fields(const QString& name); // case-insensitive; throws DbError when absent
    const Field& Fields(int index) const;
    const Field& Fields(const QString& name) const;
    bool hasField(const QString& name) const;
    int fieldIndex(const QString& name) const; // -1 when absent
    // Shorthand for Fields(name).Value().
    QVariant value(const QString& name) const;
    QVariant value(int index) const;

    // Sorts the snapshot by "col [ASC|DESC], ..."; an empty text restores
    // query order. Stable; nulls first in ascending order; texts compared
    // without regard to case. Stands on the first row afterwards.
    void setSort(const QString& sortSpec);
    QString Sort() const;

    // Move notifications. A handler of willMove may set *cancel to refuse.
signals:
    void willMove(db::MoveReason reason, bool* cancel);
    void moveComplete(db::MoveReason reason);

private:
    friend class Field;
    struct Impl;
    bool moveTo(int target, MoveReason reason);
    void openRowset(Rowset&& rowset, const QString& file);
    void requireOpen() const;
    std::unique_ptr<Impl> d;
    std::vector<Field> m_fields;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

} // namespace db
