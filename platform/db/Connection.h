#pragma once
// Connection to the working database: a thin, typed layer over SQLite that
// behaves like the client-side provider the windows were written against.

#include "error/Error.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <stdexcept>

struct sqlite3;

namespace db {

namespace detail {
class Statement;
class StatementCache;
struct ConnectionAccess;
} // namespace detail

// Every failure of the database layer carries a description that windows show
// to the user as it stands.
class DbError : public platform::Error {
public:
    explicit DbError(const QString& description, int code = -1);
    QString description() const { return userText(); }
    // SQLite's (extended) result code, -1 when the failure is not the engine's.
    int code() const { return number(); }
    // Whether another connection holds the database locked (busy, not damaged).
    bool busy() const;
    // The system's error number (errno) for a failure of the file beneath
    // the data (a full disk, a write-protected file, a failing disk); 0 when
    // the failure is of the data itself.
    int fileError() const;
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
    LongVarWChar = 203, // memo
    LongVarBinary = 205 // blob
};

enum class ObjectState : int { Closed = 0, Open = 1 };

// Column facts taken from the schema: declared type, size, nullability.
struct ColumnInfo {
    QString name;
    QString declaredType;
    DataType type = DataType::VarWChar;
    int definedSize = 0;
    bool notNull = false;
    int primaryKey = 0; // 1-based position in the table's primary key; 0 when not part of it
    int scale = -1;     // digits after the point of DECIMAL(p,s); -1 when not given
};

// Maps a declared SQL type ("VARCHAR(50)", "DATETIME", "BIT", ...) to the
// provider's kind and size.
DataType dataTypeFromDecl(const QString& declaredType, int* size = nullptr, int* scale = nullptr);

// Converts a value for storage in a column of the given kind, as the
// original provider converted it ("1990-03" into a date is 1990-03-01).
// Throws DbError naming the column when the value cannot be converted.
QVariant toStorage(const QVariant& value, DataType type, const QString& column);
// The same, also enforcing the column's text size and decimal scale.
QVariant toStorage(const QVariant& value, const ColumnInfo& column);

// Converts a stored SQLite value to the typed value the windows expect.
QVariant fromStorage(const QVariant& raw, DataType type);

// Reads a date as the provider accepted it: "1990-03" (first of the month),
// "1990-3-5", "1990/03/05", "1990.03.05", "1990年3月5日", optionally followed
// by a time "10:20" or "10:20:30". False when the text is not a valid date.
bool parseDateText(const QString& text, QDateTime* result, bool* hasTime = nullptr);

// Writes a date with a display pattern of the field dictionary ("yyyy-mm-dd",
// "yyyy年mm月", "yyyy.mm", "yyyymmdd"; letters case-insensitive; "mm" is the
// month, and the minutes only right after an hour). A value that is not a
// date comes back as its text; null gives an empty text. The SQL function
// FORMAT_DATE(value, pattern) of every connection does the same.
QString formatDate(const QVariant& value, const QString& pattern);

// Where the database stands in its changes: the rows changed through this
// connection so far, and SQLite's data version, which moves whenever another
// connection or process commits to the file. Equal stamps taken at two
// moments mean no row changed in between (a change that was rolled back
// still moves the stamp: a reader then reads once more than needed).
struct ChangeStamp {
    qint64 ownChanges = -1;
    qint64 dataVersion = -1;
    bool operator==(const ChangeStamp&) const = default;
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens a database file; throws DbError when it cannot be opened.
    // With mustExist, a missing file is an error instead of a new database;
    // a read-only connection (a reader on another thread) never writes.
    void Open(const QString& path, bool mustExist = true, bool readOnly = false);
    void Close();
    ObjectState State() const;
    // Whether another connection holds the database so that it cannot even
    // be read (an exclusive lock): asks once, waiting at most `waitMs` for
    // another program's ordinary commit to end, instead of the long wait
    // every statement allows. Throws DbError when the connection is closed.
    bool heldByAnother(int waitMs);
    bool isOpen() const { return State() == ObjectState::Open; }
    QString path() const { return m_path; }

    // Accepted for the windows that set them; SQLite has one behaviour.
    int IsolationLevel = 1048576;
    int CursorLocation = 3;

    // Runs one statement with positional parameters ("?"); returns the
    // number of rows changed. Parameters are bound as given (use toStorage
    // for user text meant for a date or number column). Throws DbError.
    int Execute(const QString& sql, const QVariantList& params = {});
    // Runs a query and returns the first column of the first row (null when
    // none), as SQLite stores it: qlonglong, double, QString or QByteArray
    // (fromStorage types it for a column kind).
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Runs several statements without parameters (schema and seed scripts).
    void executeScript(const QString& sql);
    // The current stamp (one cheap pragma); a closed connection gives the
    // stamp of no database, unequal to any taken while open.
    ChangeStamp changeStamp() const;

    // Reads the open database's file as committed, in pieces handed to
    // `sink`: on a connection of its own that holds a read transaction, so
    // no connection can commit while it reads and the pieces make one whole
    // committed state, never a half-written one, even while another
    // connection is writing. The file is read through that connection's own
    // handle (a second handle of this process on the file, once closed, would
    // drop the locks its connections hold). Throws DbError, or what `sink`
    // throws.
    void readCommitted(const std::function<void(const char* data, qint64 size)>& sink) const;

    // Transactions nest: an inner BeginTrans sets a savepoint, and its
    // CommitTrans/RollbackTrans release or undo only that inner part.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const;
    int transactionDepth() const;

    // Schema facts, kept for the life of the connection and read again
    // only when the schema changed: after DDL through Execute, and after a
    // script or a rollback that left the schema version different from the
    // one read (which also notices changes made through other connections).
    // Dropping them also drops the prepared statements kept for reuse.
    bool tableExists(const QString& table) const;
    bool columnExists(const QString& table, const QString& column) const;
    QList<ColumnInfo> columns(const QString& table) const;
    // The column's facts, found without regard to case; null when the table
    // or column does not exist. Valid until the schema is read again.
    const ColumnInfo* columnInfo(const QString& table, const QString& column) const;
    void clearSchemaCache();

    // Prepared statements kept for reuse (at most 128, for tests).
    int keptStatementCount() const;

    // Checks a table or column name that came from data (the dictionary, a
    // package) before it is put into a statement: identifier shape and
    // existence. Returns the name as the schema spells it; throws DbError.
    QString checkedTable(const QString& table) const;
    QString checkedColumn(const QString& table, const QString& column) const;
    static bool isIdentifier(const QString& name);
    // "name" with embedded quotes doubled, for names already checked.
    static QString quoteIdentifier(const QString& name);

private:
    friend class detail::Statement;
    friend struct detail::ConnectionAccess;
    struct SchemaCache;
    struct TableColumns;
    void requireOpen() const;
    void syncTransactionDepth();
    SchemaCache& schema() const;
    const TableColumns* tableColumns(const QString& table) const;
    qint64 schemaVersion() const;
    // Drops the schema facts when the schema version moved since they were read.
    void refreshSchemaIfChanged() const;

    sqlite3* m_db = nullptr;
    QString m_path;
    int m_transDepth = 0;
    mutable std::unique_ptr<SchemaCache> m_schema;
    std::shared_ptr<detail::StatementCache> m_statements;
};

using ConnectionPtr = std::shared_ptr<Connection>;

// Asked before each statement of any connection of the process is run, with
// its text: what a test watches while a step works. Empty: none (the default).
using StatementHook = std::function<void(const QString& sql)>;
void setStatementHook(StatementHook hook);

// Rolls back unless committed: every multi-statement change to the working
// database runs inside one of these. Inside an open transaction it sets a
// savepoint, so a failed inner part undoes only itself.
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
    int m_depth = 0;
};

} // namespace db
