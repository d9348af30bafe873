#pragma once
// Recordset: a client-side static snapshot of a query, walked with a cursor,
// optionally updatable (AddNew/Update/Delete are written back through the
// connection with parameters).

#include "db/Connection.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

namespace db {

enum class LockType : int {
    ReadOnly = 1,
    Pessimistic = 2,
    Optimistic = 3,
    BatchOptimistic = 4
};

// Why the cursor moves, passed to the move notifications.
enum class MoveReason : int { MoveFirst = 12, MoveNext = 13, MovePrevious = 14, MoveLast = 15, Move = 10, Requery = 7 };

class Recordset;

// One column of the current row.
class Field {
public:
    QString Name() const { return m_info.name; }
    DataType Type() const { return m_info.type; }
    int DefinedSize() const { return m_info.definedSize; }
    // The typed value of the current row (null QVariant for NULL).
    QVariant Value() const;
    // Sets the value of the current row; only on updatable recordsets.
    void setValue(const QVariant& value);
    // The value as read from the database, before any edit of this row.
    QVariant OriginalValue() const;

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

    // Runs the query and takes a snapshot of its rows. Throws DbError.
    void Open(const QString& sql, Connection& conn, LockType lock = LockType::ReadOnly,
              const QVariantList& params = {});
    void Close();
    ObjectState State() const;
    // Runs the same query again, keeping the position where possible.
    void Requery();

    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;
    // 1-based position of the current row; 0 when before the first or after the last.
    int AbsolutePosition() const;
    void setAbsolutePosition(int position);

    // Each move asks WillMove first; a refused move leaves the position.
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();

    int fieldCount() const;
    Field& Fields(int index);
    Field& Fields(const QString& name); // case-insensitive; throws DbError when absent
    bool hasField(const QString& name) const;
    // Shorthand for Fields(name).Value().
    QVariant value(const QString& name) const;

    // Sorts the snapshot by "col [ASC|DESC], ..."; an empty text restores query order.
    void setSort(const QString& sortSpec);
    QString Sort() const;

    // Editing (updatable lock types only). AddNew appends a blank row and
    // makes it current; Update writes the current row; Delete removes it.
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    bool editing() const;

    // Move notifications. A handler of willMove may set *cancel to refuse.
    // Handlers run on every move, including those caused by AddNew.
signals:
    void willMove(db::MoveReason reason, bool* cancel);
    void moveComplete(db::MoveReason reason);

public:
    struct Impl;

private:
    friend class Field;
    std::unique_ptr<Impl> d;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

} // namespace db
