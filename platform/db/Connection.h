#pragma once
// Connection to the working database: a thin, typed layer over SQLite that
// behaves like the client-side provider the windows were written against.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <stdexcept>

struct sqlite3;

namespace db {

// Every failure of the database layer carries a description that windows show
// to the user as it stands.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& description, int code = -1);
    QString description() const { return m_description; }
    int code() const { return m_code; }

private:
    QString m_description;
    int m_code;
};

// Declared kinds of a column, numbered like the original provider's type codes.
enum class DataType : int {
    Empty = 0,
    SmallInt = 2,     // 16-bit integer
    Integer = 3,      // 32-bit integer
    Double = 5,
    Currency = 6,
    Date = 7,         // date and time
    Boolean = 11,     // yes/no
    Numeric = 131,    // decimal
    VarWChar = 202,   // text with a size
    LongVarWChar = 203 // memo
};

enum class ObjectState : int { Closed = 0, Open = 1 };

// Column facts taken from the schema: declared type, size, nullability.
struct ColumnInfo {
    QString name;
    QString declaredType;
    DataType type = DataType::VarWChar;
    int definedSize = 0;
    bool notNull = false;
};

// Maps a declared SQL type ("VARCHAR(50)", "DATETIME", "BIT", ...) to the
// provider's kind and size.
DataType dataTypeFromDecl(const QString& declaredType, int* size = nullptr);

// Converts a value for storage in a column of the given kind, as the
// original provider converted it ("1990-03" into a date is 1990-03-01).
// Throws DbError naming the column when the value cannot be converted.
QVariant toStorage(const QVariant& value, DataType type, const QString& column);

// Converts a stored SQLite value to the typed value the windows expect.
QVariant fromStorage(const QVariant& raw, DataType type);

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens a database file; throws DbError when it cannot be opened.
    // With mustExist, a missing file is an error instead of a new database.
    void Open(const QString& path, bool mustExist = true);
    void Close();
    ObjectState State() const;
    bool isOpen() const { return State() == ObjectState::Open; }
    QString path() const { return m_path; }

    // Accepted for the windows that set them; SQLite has one behaviour.
    int IsolationLevel = 1048576;
    int CursorLocation = 3;

    // Runs one statement with positional parameters ("?"); returns the
    // number of rows changed. Throws DbError.
    int Execute(const QString& sql, const QVariantList& params = {});
    // Runs a query and returns the first column of the first row (null when none).
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const;

    // Schema facts, cached per table; the cache is dropped after DDL.
    bool tableExists(const QString& table) const;
    bool columnExists(const QString& table, const QString& column) const;
    QList<ColumnInfo> columns(const QString& table) const;
    void clearSchemaCache();

    // Checks a table or column name that came from data (the dictionary, a
    // package) before it is put into a statement: identifier shape and
    // existence. Returns the name as the schema spells it; throws DbError.
    QString checkedTable(const QString& table) const;
    QString checkedColumn(const QString& table, const QString& column) const;
    static bool isIdentifier(const QString& name);

    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    QString m_path;
    mutable QHash<QString, QList<ColumnInfo>>* m_schema = nullptr;
};

using ConnectionPtr = std::shared_ptr<Connection>;

// Rolls back unless committed: every multi-statement change to the working
// database runs inside one of these.
class TransactionGuard {
public:
    explicit TransactionGuard(Connection& conn);
    ~TransactionGuard();
    void commit();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

private:
    Connection& m_conn;
    bool m_done = false;
    bool m_owner = false;
};

} // namespace db
