// Typing of stored values and conversion of written values, as the original
// provider typed and converted them; date parsing and pattern formatting.

#include "db/SqliteSupport.h"
#include "base/MessageText.h"

#include <QHash>
#include <QLocale>
#include <QTimeZone>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace db {

namespace {

// Size reported for the long text and binary kinds. Nothing here enforces it: toStorage checks
// length only for VarWChar columns.
constexpr int kMemoSize = 536870910;

// Names must be upper case with single spaces, because parseDeclaredType upper-cases and
// simplifies a declaration before comparing it with them for equality.
struct DeclEntry {
    const char* name;
    DataType type;
    // Size used when the declaration gives none; a length in parentheses replaces it for text
    // kinds only.
    int size;
};

// Declared type names, as the provider's DDL and common SQL spell them.
const DeclEntry kDeclTypes[] = {
    {"VARCHAR", DataType::VarWChar, 255}, {"NVARCHAR", DataType::VarWChar, 255},
    {"CHAR", DataType::VarWChar, 255}, {"NCHAR", DataType::VarWChar, 255},
    {"CHARACTER", DataType::VarWChar, 255}, {"CHARACTER VARYING", DataType::VarWChar, 255},
    {"NATIONAL CHARACTER", DataType::VarWChar, 255}, {"VARCHAR2", DataType::VarWChar, 255},
    {"STRING", DataType::VarWChar, 255},
    {"TEXT", DataType::LongVarWChar, kMemoSize}, {"MEMO", DataType::LongVarWChar, kMemoSize},
    {"LONGTEXT", DataType::LongVarWChar, kMemoSize}, {"NTEXT", DataType::LongVarWChar, kMemoSize},
    {"CLOB", DataType::LongVarWChar, kMemoSize}, {"LONGCHAR", DataType::LongVarWChar, kMemoSize},
    {"MEDIUMTEXT", DataType::LongVarWChar, kMemoSize}, {"HYPERLINK", DataType::LongVarWChar, kMemoSize},
    {"DATE", DataType::Date, 8}, {"DATETIME", DataType::Date, 8}, {"TIME", DataType::Date, 8},
    {"TIMESTAMP", DataType::Date, 8}, {"SMALLDATETIME", DataType::Date, 8},
    {"SMALLINT", DataType::SmallInt, 2}, {"SHORT", DataType::SmallInt, 2}, {"INT2", DataType::SmallInt, 2},
    {"INTEGER2", DataType::SmallInt, 2}, {"TINYINT", DataType::SmallInt, 2}, {"BYTE", DataType::SmallInt, 2},
    {"INTEGER", DataType::Integer, 4}, {"INT", DataType::Integer, 4}, {"LONG", DataType::Integer, 4},
    {"INT4", DataType::Integer, 4}, {"INTEGER4", DataType::Integer, 4}, {"COUNTER", DataType::Integer, 4},
    {"AUTOINCREMENT", DataType::Integer, 4}, {"MEDIUMINT", DataType::Integer, 4}, {"BIGINT", DataType::Integer, 4},
    {"DOUBLE", DataType::Double, 8}, {"DOUBLE PRECISION", DataType::Double, 8}, {"FLOAT", DataType::Double, 8},
    {"REAL", DataType::Double, 8}, {"FLOAT8", DataType::Double, 8}, {"FLOAT4", DataType::Double, 8},
    {"SINGLE", DataType::Double, 8}, {"NUMBER", DataType::Double, 8},
    {"CURRENCY", DataType::Currency, 8}, {"MONEY", DataType::Currency, 8}, {"SMALLMONEY", DataType::Currency, 8},
    {"DECIMAL", DataType::Numeric, 19}, {"NUMERIC", DataType::Numeric, 19}, {"DEC", DataType::Numeric, 19},
    {"BIT", DataType::Boolean, 2}, {"YESNO", DataType::Boolean, 2}, {"BOOLEAN", DataType::Boolean, 2},
    {"BOOL", DataType::Boolean, 2}, {"LOGICAL", DataType::Boolean, 2}, {"LOGICAL1", DataType::Boolean, 2},
    {"BLOB", DataType::LongVarBinary, kMemoSize}, {"BINARY", DataType::LongVarBinary, kMemoSize},
    {"VARBINARY", DataType::LongVarBinary, kMemoSize}, {"IMAGE", DataType::LongVarBinary, kMemoSize},
    {"LONGBINARY", DataType::LongVarBinary, kMemoSize}, {"OLEOBJECT", DataType::LongVarBinary, kMemoSize},
    {"GENERAL", DataType::LongVarBinary, kMemoSize},
};

// Gives the narrowest of two types, so callers must be ready for both: 5 comes back as an int,
// 3000000000 as a qlonglong.
QVariant intVariant(qint64 v)
{
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return QVariant(int(v));
    return QVariant(qlonglong(v));
}

// A stored date and time in the local zone. Built on a cached system zone:
// a plain local-time QDateTime asks the C library for the zone on every
// construction, which costs ten times as much when walking a snapshot.
QDateTime localDateTime(const QDate& date, const QTime& time)
{
    // Looked up once, on first use, and kept for the life of the process; a later change of the
    // system zone is not picked up here.
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time);
}

// Day numbers as the original stored dates: days since 1899-12-30, the
// fraction being the time of day.
QVariant dateFromSerial(double serial)
{
    const QDate base(1899, 12, 30);
    const double day = std::floor(serial);
    const QDate date = base.addDays(qint64(day));
    // Rounding to whole milliseconds absorbs the binary error of the fraction. With serial 2.5 the
    // day is 2, which is 1900-01-01, and 0.5 * 86400000 gives 43200000 ms, which is 12:00.
    const qint64 ms = qint64(std::llround((serial - day) * 86400000.0));
    // A whole day comes back as a QDate and anything else as a QDateTime; toDateStorage tells the
    // two apart by that type.
    if (ms == 0)
        return date;
    // A fraction just under 1 can round up to 86400000, one past the last millisecond of a day,
    // which would make an invalid time. The clamp turns it into 23:59:59.999.
    return localDateTime(date, QTime::fromMSecsSinceStartOfDay(int(std::min<qint64>(ms, 86399999))));
}

// Zero-padded, year first, so that comparing the stored texts in SQL orders four-digit years by
// date.
QString isoDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// A midnight time is a pure date, so that comparisons with stored dates hold.
QString isoDateTime(const QDateTime& dt)
{
    if (dt.time() == QTime(0, 0))
        return isoDate(dt.date());
    // Seconds are the finest unit stored; milliseconds are dropped on writing.
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Bool is left out on purpose of this list: toBoolStorage and numberOf deal with it before asking,
// and toDateStorage refuses it as a date.
bool isNumericVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isTextVariant(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray
        || v.typeId() == QMetaType::QChar;
}

QString quoted(const QVariant& v) { return QStringLiteral("“%1”").arg(platform::shortForMessage(v.toString())); }

// Being noreturn, it can end a converter that returns a value: every case that found no result
// falls through to it.
[[noreturn]] void conversionError(const QString& column, const QVariant& value, const QString& what)
{
    throw DbError(QStringLiteral("字段 %1 的值%2%3。").arg(column, quoted(value), what));
}

// Reads with the C locale, so the decimal sign is a point whatever the user's settings. Texts that
// yield infinity or NaN are refused, and *out is left alone on failure.
bool parseNumberText(const QString& text, double* out)
{
    bool ok = false;
    const double d = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(d))
        return false;
    *out = d;
    return true;
}

double roundTo(double v, int digits)
{
    const double f = std::pow(10.0, digits);
    return std::round(v * f) / f;
}

QVariant toDateStorage(const QVariant& v, const QString& column)
{
    switch (v.typeId()) {
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(isoDate(d)) : QVariant();
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? QVariant(isoDateTime(dt)) : QVariant();
    }
    default:
        break;
    }
    if (isNumericVariant(v)) {
        const QVariant d = dateFromSerial(v.toDouble());
        // The variant's type decides the form: a whole serial is written without a time, as a pure
        // date is.
        return d.typeId() == QMetaType::QDate ? QVariant(isoDate(d.toDate())) : QVariant(isoDateTime(d.toDateTime()));
    }
    if (isTextVariant(v)) {
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        QDateTime dt;
        bool hasTime = false;
        if (parseDateText(text, &dt, &hasTime))
            return hasTime ? isoDateTime(dt) : isoDate(dt.date());
    }
    conversionError(column, v, QStringLiteral("不是有效的日期"));
}

// Stores 0 or 1, with any non-zero number counting as true, so -1 is written as 1. Blank text
// becomes null, and text that is neither true, false nor a number throws.
QVariant toBoolStorage(const QVariant& v, const QString& column)
{
    if (v.typeId() == QMetaType::Bool)
        return qlonglong(v.toBool() ? 1 : 0);
    if (isNumericVariant(v))
        return qlonglong(v.toDouble() != 0.0 ? 1 : 0);
    if (isTextVariant(v)) {
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return qlonglong(1);
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return qlonglong(0);
        double d = 0;
        // Tried after the two words, so that "-1" and "0.0" in text work like the numbers they
        // spell.
        if (parseNumberText(text, &d))
            return qlonglong(d != 0.0 ? 1 : 0);
    }
    conversionError(column, v, QStringLiteral("不是有效的是/否值"));
}

// The number a value stands for; false when it is empty text.
bool numberOf(const QVariant& v, const QString& column, double* out, qint64* exact, bool* isExact)
{
    *isExact = false;
    // On true, *out holds the value as a double. *exact is meaningful only if *isExact is set,
    // which happens for booleans and integers; it spares large integers the rounding that a double
    // would bring. Blank text returns false, which the callers store as null.
    switch (v.typeId()) {
    case QMetaType::Bool:
        *exact = v.toBool() ? -1 : 0; // the original's True
        *out = double(*exact);
        *isExact = true;
        return true;
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::Char:
    case QMetaType::SChar: case QMetaType::Long:
        *exact = v.toLongLong();
        *out = double(*exact);
        *isExact = true;
        return true;
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::UShort: case QMetaType::UChar:
    case QMetaType::ULong: {
        const qulonglong u = v.toULongLong();
        // The exact value is carried as a signed 64-bit integer, so larger unsigned values must be
        // stopped before the cast or they would turn negative.
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            conversionError(column, v, QStringLiteral("超出范围"));
        *exact = qint64(u);
        *out = double(*exact);
        *isExact = true;
        return true;
    }
    case QMetaType::Double: case QMetaType::Float:
        *out = v.toDouble();
        // NaN and infinity are stopped here, so the callers can round and compare without checking
        // for them.
        if (!std::isfinite(*out))
            conversionError(column, v, QStringLiteral("不是有效的数字"));
        return true;
    default:
        break;
    }
    if (isTextVariant(v)) {
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return false;
        // Number text travels as a double, without the exact flag, so "12" takes the rounding path
        // in toIntegerStorage just as 12.0 does.
        if (parseNumberText(text, out))
            return true;
    }
    conversionError(column, v, QStringLiteral("不是有效的数字"));
}

QVariant toIntegerStorage(const QVariant& v, const ColumnInfo& c)
{
    double d = 0;
    qint64 exact = 0;
    bool isExact = false;
    if (!numberOf(v, c.name, &d, &exact, &isExact))
        return QVariant();
    // With the default rounding mode, 2.5 becomes 2 and 3.5 becomes 4. Exact integers skip this
    // step.
    if (!isExact) {
        // Halves go to the even neighbour, as the original's integer conversion did.
        d = std::nearbyint(d);
        // Casting a double outside the 64-bit range is undefined, so this check has to come before
        // the cast. The limit lies a little inside 2^63, about 9.22e18.
        if (d < -9.2e18 || d > 9.2e18)
            conversionError(c.name, v, QStringLiteral("超出范围"));
        exact = qint64(d);
    }
    // BIGINT is mapped to Integer as well and so has the 32-bit range on writing. Reading is
    // wider: intVariant passes larger stored values on as qlonglong.
    const qint64 lo = c.type == DataType::SmallInt ? -32768 : std::numeric_limits<int>::min();
    const qint64 hi = c.type == DataType::SmallInt ? 32767 : std::numeric_limits<int>::max();
    if (exact < lo || exact > hi)
        conversionError(c.name, v, QStringLiteral("超出范围"));
    return qlonglong(exact);
}

QVariant toRealStorage(const QVariant& v, const ColumnInfo& c)
{
    double d = 0;
    qint64 exact = 0;
    bool isExact = false;
    if (!numberOf(v, c.name, &d, &exact, &isExact))
        return QVariant();
    // Currency keeps four decimals and Numeric the declared number. A negative scale, which
    // parseDeclaredType gives when none is declared, leaves the value unrounded, as for Double.
    if (c.type == DataType::Currency)
        d = roundTo(d, 4);
    else if (c.type == DataType::Numeric && c.scale >= 0)
        d = roundTo(d, c.scale);
    return d;
}

// Dates take the same ISO form here as in Date columns, so a date written to a text column can be
// compared with one stored as a date. Bytes are read as UTF-8.
QString textOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return isoDate(v.toDate());
    case QMetaType::QDateTime: return isoDateTime(v.toDateTime());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

// 2^53: every whole number up to it is a double of its own.
constexpr qint64 kLargestExactDouble = qint64(1) << 53;

// Applies the declared kind to a value stored as an integer, which SQLite allows in a column of
// nearly any declaration. Boolean takes any non-zero value as true, and Date takes it as a day
// number.
QVariant typedFromInt(DataType type, qint64 v)
{
    switch (type) {
    case DataType::Boolean: return QVariant(v != 0);
    case DataType::Double: case DataType::Currency: case DataType::Numeric:
        // A whole number a double cannot hold exactly stays the integer it is.
        if (v > kLargestExactDouble || v < -kLargestExactDouble)
            return QVariant(qlonglong(v));
        // Within the bound the conversion is exact. Past it, 9007199254740993 would come back as
        // 9007199254740992, which is why such values left above as integers.
        return QVariant(double(v));
    case DataType::VarWChar: case DataType::LongVarWChar: return QVariant(QString::number(v));
    case DataType::Date: return dateFromSerial(double(v));
    default: return intVariant(v);
    }
}

QVariant typedFromDouble(DataType type, double v)
{
    switch (type) {
    case DataType::Boolean: return QVariant(v != 0.0);
    case DataType::SmallInt: case DataType::Integer:
        // The bound stays below 2^53, about 9.007e15, so the cast cannot overflow or change the
        // value. NaN fails the first comparison and is returned as it is.
        if (v == std::floor(v) && std::fabs(v) < 9.0e15)
            return intVariant(qint64(v));
        return QVariant(v);
    case DataType::VarWChar: case DataType::LongVarWChar:
        // The shortest text that reads back as the same double: 0.1 gives "0.1" and not a long
        // tail of digits.
        return QVariant(QString::number(v, 'g', QLocale::FloatingPointShortest));
    case DataType::Date: return dateFromSerial(v);
    default: return QVariant(v);
    }
}

// Only s is folded to lower case, so word must be given in lower case. s needs no terminating
// zero, since len bounds it, and nothing is allocated for the comparison.
bool asciiEqualsNoCase(const char* s, int len, const char* word)
{
    const int n = int(std::strlen(word));
    if (n != len)
        return false;
    for (int i = 0; i < n; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

// Reading does not fail on text that does not fit the declared kind: each case that cannot convert
// breaks out of the switch, and the text itself is returned. Callers therefore have to expect a
// QString from a Date or number column.
QVariant typedFromText(DataType type, const char* s, int len)
{
    switch (type) {
    case DataType::Date: {
        QDate d;
        QTime t;
        bool hasTime = false;
        if (detail::parseDateUtf8(s, len, &d, &t, &hasTime))
            return hasTime ? QVariant(localDateTime(d, t)) : QVariant(d);
        break;
    }
    case DataType::Boolean:
        if (asciiEqualsNoCase(s, len, "1") || asciiEqualsNoCase(s, len, "-1") || asciiEqualsNoCase(s, len, "true"))
            return QVariant(true);
        if (asciiEqualsNoCase(s, len, "0") || asciiEqualsNoCase(s, len, "false"))
            return QVariant(false);
        break;
    case DataType::SmallInt: case DataType::Integer: {
        // fromRawData borrows the bytes without copying them; they need to last only until this
        // case is done.
        const QByteArray b = QByteArray::fromRawData(s, len).trimmed();
        bool ok = false;
        const qlonglong v = b.toLongLong(&ok);
        if (ok)
            return intVariant(v);
        // Second try for whole numbers spelled another way: "1e3" fails as an integer, parses as
        // 1000.0, and typedFromDouble makes it the int 1000.
        const double d = b.toDouble(&ok);
        if (ok)
            return typedFromDouble(type, d);
        break;
    }
    case DataType::Double: case DataType::Currency: case DataType::Numeric: {
        bool ok = false;
        const double d = QByteArray::fromRawData(s, len).trimmed().toDouble(&ok);
        if (ok)
            return QVariant(d);
        break;
    }
    case DataType::LongVarBinary:
        // Copies the bytes, which the returned variant needs, since in typedColumn s points into
        // memory that SQLite owns.
        return QVariant(QByteArray(s, len));
    default:
        break;
    }
    return QVariant(QString::fromUtf8(s, len));
}

} // namespace

DbError::DbError(const QString& description, int code)
    : platform::Error(description, {}, code)
{
}

bool DbError::busy() const
{
    // Extended result codes keep the primary code in their low byte.
    const int primary = code() & 0xff;
    // Negative codes must be ruled out separately, because their low byte can look like a real
    // one: -251 & 0xff is 5, the value of SQLITE_BUSY.
    return code() >= 0 && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

// Translates the engine's result code to an errno value, so that callers can treat a full disk or
// a read-only file like any other file error. 0 means that the code points to no such cause.
int DbError::fileError() const
{
    if (code() < 0)
        return 0;
    switch (code() & 0xff) {
    case SQLITE_FULL:
        return ENOSPC;
    case SQLITE_READONLY:
        return EROFS;
    case SQLITE_PERM:
        return EACCES;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        return EIO;
    default:
        return 0;
    }
}

namespace {

struct DeclaredType {
    DataType type;
    int size;
    // Digits after the decimal point for Numeric; -1 when none are declared and for all other
    // kinds.
    int scale;
};

// Splits the declaration into a name and its numbers, looks the name up in the table, then falls
// back to searching for parts of it. "decimal(10, 2)" gives the name DECIMAL and the numbers 10
// and 2, hence Numeric, size 19, scale 2.
DeclaredType parseDeclaredType(const QString& declaredType)
{
    QString decl = declaredType.trimmed().toUpper();
    QList<int> args;
    const qsizetype open = decl.indexOf(QLatin1Char('('));
    if (open >= 0) {
        const qsizetype close = decl.indexOf(QLatin1Char(')'), open);
        // Without a closing parenthesis the length is -1, which makes mid() take the rest of the
        // text.
        const QString inner = decl.mid(open + 1, close < 0 ? -1 : close - open - 1);
        for (const QString& part : inner.split(QLatin1Char(','))) {
            bool ok = false;
            const int v = part.trimmed().toInt(&ok);
            if (ok)
                args << v;
        }
        // Drops whatever follows the parenthesis too, so "INT(10) UNSIGNED" is looked up as INT.
        decl = decl.left(open);
    }
    // Collapses inner runs of blanks, so that "double   precision" matches its table entry.
    decl = decl.simplified();

    // The result for a name that neither the table nor the searches below recognise, in line with
    // SQLite's NUMERIC affinity for such names.
    DataType type = DataType::Numeric;
    int sz = 19;
    bool found = false;
    // A column without a declaration, such as an expression in a query, gets Empty, which makes
    // the readers go by the storage class.
    if (decl.isEmpty()) {
        type = DataType::Empty;
        sz = 0;
        found = true;
    }
    for (const DeclEntry& e : kDeclTypes) {
        if (found)
            break;
        if (decl == QLatin1String(e.name)) {
            type = e.type;
            sz = e.size;
            found = true;
        }
    }
    if (!found) {
        // SQLite's own affinity rules for names we do not know.
        if (decl.contains(QLatin1String("INT"))) {
            type = DataType::Integer;
            sz = 4;
        } else if (decl.contains(QLatin1String("CHAR"))) {
            type = DataType::VarWChar;
            sz = 255;
        } else if (decl.contains(QLatin1String("CLOB")) || decl.contains(QLatin1String("TEXT"))) {
            type = DataType::LongVarWChar;
            sz = kMemoSize;
        } else if (decl.contains(QLatin1String("BLOB"))) {
            type = DataType::LongVarBinary;
            sz = kMemoSize;
        } else if (decl.contains(QLatin1String("REAL")) || decl.contains(QLatin1String("FLOA"))
                   || decl.contains(QLatin1String("DOUB"))) {
            type = DataType::Double;
            sz = 8;
        } else if (decl.contains(QLatin1String("DATE")) || decl.contains(QLatin1String("TIME"))) {
            // An addition to SQLite's rules, which have no date affinity. It catches spellings
            // such as "DATETIME2" that the table lacks.
            type = DataType::Date;
            sz = 8;
        }
    }
    // A text with a size is a sized text, whatever its spelling ("TEXT(50)").
    if ((type == DataType::VarWChar || type == DataType::LongVarWChar) && !args.isEmpty() && args[0] > 0) {
        type = DataType::VarWChar;
        sz = args[0];
    }
    int sc = -1;
    // One number alone is a precision, which means no decimals: DECIMAL(10,2) has scale 2,
    // DECIMAL(10) scale 0 and plain DECIMAL -1. The scale matters on writing, where toRealStorage
    // rounds to it.
    if (type == DataType::Numeric)
        sc = args.size() >= 2 ? args[1] : (args.size() == 1 ? 0 : -1);
    return {type, sz, sc};
}

} // namespace

// Either pointer may be null when the caller does not need that part.
DataType dataTypeFromDecl(const QString& declaredType, int* size, int* scale)
{
    // Every opened rowset reads the declared type of each of its columns,
    // and a database spells only a few: each spelling is read once per
    // thread (a rowset file's own spellings are few as well; the bound only
    // guards against a file that makes up many).
    thread_local QHash<QString, DeclaredType> known;
    // The key is the text exactly as declared, so "int" and "INT" take an entry each. Being per
    // thread, the table needs no lock.
    auto it = known.constFind(declaredType);
    if (it == known.constEnd()) {
        // Has to happen before the insertion: clearing afterwards would leave the iterator, which
        // is read below, pointing at nothing.
        if (known.size() >= 512)
            known.clear();
        it = known.insert(declaredType, parseDeclaredType(declaredType));
    }
    if (size)
        *size = it->size;
    if (scale)
        *scale = it->scale;
    return it->type;
}

// For callers that know only the kind of the column; size and scale stay as a new ColumnInfo has
// them.
QVariant toStorage(const QVariant& value, DataType type, const QString& column)
{
    ColumnInfo info;
    info.name = column;
    info.type = type;
    return toStorage(value, info);
}

// The single way in for written values: null stays null for every kind, and the rest goes to the
// converter of the column's kind, which returns a storable value or throws DbError naming the
// column.
QVariant toStorage(const QVariant& value, const ColumnInfo& column)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (column.type) {
    case DataType::Date:
        return toDateStorage(value, column.name);
    case DataType::Boolean:
        return toBoolStorage(value, column.name);
    case DataType::SmallInt: case DataType::Integer:
        return toIntegerStorage(value, column);
    case DataType::Double: case DataType::Currency: case DataType::Numeric:
        return toRealStorage(value, column);
    case DataType::VarWChar: case DataType::LongVarWChar: {
        const QString text = textOf(value);
        // Text that is too long is refused and not cut. The length counts UTF-16 units, so a
        // character outside the basic plane, such as an emoji, counts as two. A size of zero or
        // less means no limit.
        if (column.type == DataType::VarWChar && column.definedSize > 0 && text.size() > column.definedSize)
            throw DbError(QStringLiteral("字段 %1 的值太长（最多 %2 个字符）。").arg(column.name).arg(column.definedSize));
        return text;
    }
    case DataType::LongVarBinary:
        // Bytes pass unchanged; anything else is stored as the UTF-8 of its text form.
        return value.typeId() == QMetaType::QByteArray ? value : QVariant(textOf(value).toUtf8());
    case DataType::Empty:
        break;
    }
    // Reached for columns without a known kind, where the value decides. A boolean is stored here
    // as 1, whereas numberOf turns it into -1 for number columns.
    switch (value.typeId()) {
    case QMetaType::Bool: return qlonglong(value.toBool() ? 1 : 0);
    case QMetaType::QDate: case QMetaType::QDateTime: return textOf(value);
    default: return value;
    }
}

// Does for a value already held in a variant what typedColumn does straight from a statement,
// through the same typedFrom helpers. A change to the rules in one of the two belongs in the other
// as well.
QVariant fromStorage(const QVariant& raw, DataType type)
{
    if (!raw.isValid() || raw.isNull())
        return QVariant();
    switch (raw.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return type == DataType::Empty ? intVariant(raw.toLongLong()) : typedFromInt(type, raw.toLongLong());
    case QMetaType::Bool:
        return type == DataType::Boolean || type == DataType::Empty ? raw : typedFromInt(type, raw.toBool() ? 1 : 0);
    case QMetaType::Double: case QMetaType::Float:
        return type == DataType::Empty ? QVariant(raw.toDouble()) : typedFromDouble(type, raw.toDouble());
    case QMetaType::QString: {
        if (type == DataType::Empty || type == DataType::VarWChar || type == DataType::LongVarWChar)
            return raw;
        // The named copy keeps the bytes alive while typedFromText reads them through a plain
        // pointer.
        const QByteArray utf8 = raw.toString().toUtf8();
        return typedFromText(type, utf8.constData(), int(utf8.size()));
    }
    case QMetaType::QByteArray:
        if (type == DataType::VarWChar || type == DataType::LongVarWChar)
            return QString::fromUtf8(raw.toByteArray());
        // Bytes in a column of any other kind, dates and numbers included, are handed on without
        // an attempt to read them.
        return raw;
    default:
        return raw;
    }
}

// Both outputs may be null, for a caller that only wants to know whether the text is a date. They
// are written only on success.
bool parseDateText(const QString& text, QDateTime* result, bool* hasTime)
{
    const QByteArray utf8 = text.toUtf8();
    QDate d;
    QTime t;
    bool ht = false;
    if (!detail::parseDateUtf8(utf8.constData(), int(utf8.size()), &d, &t, &ht))
        return false;
    if (result)
        *result = localDateTime(d, ht ? t : QTime(0, 0));
    if (hasTime)
        *hasTime = ht;
    return true;
}

namespace {

QString pad(int v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); }
// A letter written once prints the bare number, twice or more two digits.
QString digits(int v, int n) { return n >= 2 ? pad(v, 2) : QString::number(v); }

// Walks the pattern one run of equal letters at a time. For 2024-03-05 14:07, "yyyy-mm-dd hh:mm"
// gives "2024-03-05 14:07": the first mm is the month, the second follows hh and is the minute.
QString formatDateTime(const QDate& d, const QTime& t, const QString& pattern)
{
    QString out;
    // True while the last field printed was the hour. It decides what the next m means; n is
    // always the minute.
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        // Text in double quotes is copied as it stands, so letters in it are not taken as fields.
        // A missing closing quote extends it to the end of the pattern.
        if (c == QLatin1Char('"')) {
            const qsizetype end = pattern.indexOf(QLatin1Char('"'), i + 1);
            out += pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        // A backslash makes the next character literal. At the very end of the pattern it prints
        // nothing, and the step of 2 still ends the loop.
        if (c == QLatin1Char('\\')) {
            if (i + 1 < pattern.size())
                out += pattern.at(i + 1);
            i += 2;
            continue;
        }
        // toLatin1 gives 0 for characters outside Latin-1, so 年 and the like match no case and are
        // copied as literals.
        const char lower = c.toLatin1() >= 'A' && c.toLatin1() <= 'Z' ? char(c.toLatin1() - 'A' + 'a') : c.toLatin1();
        int n = 1;
        while (i + n < pattern.size() && pattern.at(i + n).toLower() == c.toLower())
            ++n;
        switch (lower) {
        case 'y':
            // For 5 March 2024, yyyy prints 2024, yy prints 24, and a single y prints the day of
            // the year, 65.
            if (n >= 4)
                out += pad(d.year(), 4);
            else if (n >= 2)
                out += pad(d.year() % 100, 2);
            else
                out += QString::number(d.dayOfYear());
            afterHour = false;
            break;
        case 'm':
            if (afterHour)
                out += digits(t.minute(), n);
            else
                out += digits(d.month(), n);
            afterHour = false;
            break;
        case 'd':
            out += digits(d.day(), n);
            afterHour = false;
            break;
        case 'h':
            out += digits(t.hour(), n);
            afterHour = true;
            break;
        case 'n':
            out += digits(t.minute(), n);
            afterHour = false;
            break;
        case 's':
            out += digits(t.second(), n);
            afterHour = false;
            break;
        default:
            // Copies the run from the pattern, keeping its case. afterHour is left as it is, which
            // lets the colon in "hh:mm" pass without turning the minutes into a month.
            out += pattern.mid(i, n);
            break;
        }
        i += n;
    }
    return out;
}

} // namespace

// Null and invalid dates give an empty text. Text that does not parse and values of other types,
// numbers included, come back as their plain text, so a number is not read as a day number here.
QString formatDate(const QVariant& value, const QString& pattern)
{
    if (!value.isValid() || value.isNull())
        return QString();
    QDate date;
    QTime time(0, 0);
    switch (value.typeId()) {
    case QMetaType::QDate:
        date = value.toDate();
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        date = dt.date();
        time = dt.time();
        break;
    }
    case QMetaType::QString: {
        const QByteArray utf8 = value.toString().toUtf8();
        bool hasTime = false;
        // hasTime is not needed afterwards: without a time part the parser sets time to midnight,
        // which prints as zeros.
        if (!detail::parseDateUtf8(utf8.constData(), int(utf8.size()), &date, &time, &hasTime))
            return value.toString();
        break;
    }
    default:
        return value.toString();
    }
    if (!date.isValid())
        return QString();
    return formatDateTime(date, time, pattern);
}

namespace detail {

namespace {

// Matches a literal (ASCII or a UTF-8 character such as 年) at p.
bool take(const char*& p, const char* end, const char* lit)
{
    // p moves only on a full match, so a failed attempt leaves the position for the next one.
    // Comparing bytes works for multi-byte characters too, as both sides are UTF-8.
    const size_t n = std::strlen(lit);
    if (size_t(end - p) < n || std::memcmp(p, lit, n) != 0)
        return false;
    p += n;
    return true;
}

// Reads a number of minN to maxN digits at p. On failure *out is unchanged, but p may already have
// moved, so callers must give up and not try another form.
bool digits(const char*& p, const char* end, int minN, int maxN, int* out)
{
    int n = 0;
    int v = 0;
    while (p < end && n < maxN && *p >= '0' && *p <= '9') {
        v = v * 10 + (*p - '0');
        ++p;
        ++n;
    }
    // A digit left over after maxN means that the number is too long, so "20245-01-01" is refused
    // as a year and not read as 2024.
    if (n < minN || (p < end && *p >= '0' && *p <= '9'))
        return false;
    *out = v;
    return true;
}

} // namespace

// Reads year, month and optional day, then an optional time, and writes the outputs only once
// everything has proved valid. "2024-3-5", "2024/03/05 14:07" and "2024年3月5日" are accepted. The
// text need not end in a zero. It avoids building strings, as it runs for each date read from a
// row.
bool parseDateUtf8(const char* s, int len, QDate* date, QTime* time, bool* hasTime)
{
    const char* p = s;
    const char* end = s + len;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    while (end > p && (end[-1] == ' ' || end[-1] == '\t'))
        --end;

    // The day starts at 1 because it may be missing: "2024-03" and "2024年3月" mean the first of
    // March.
    int y = 0, m = 0, d = 1;
    if (!digits(p, end, 4, 4, &y))
        return false;
    char sep = 0;
    bool chinese = false;
    if (p < end && (*p == '-' || *p == '/' || *p == '.'))
        sep = *p++;
    else if (take(p, end, "年"))
        chinese = true;
    else
        return false;
    if (!digits(p, end, 1, 2, &m))
        return false;
    if (chinese) {
        // The day is read only if a digit follows 月, and the closing 日 may be missing.
        if (take(p, end, "月") && p < end && *p >= '0' && *p <= '9') {
            if (!digits(p, end, 1, 2, &d))
                return false;
            take(p, end, "日");
        }
    } else if (p < end && *p == sep) {
        ++p;
        if (!digits(p, end, 1, 2, &d))
            return false;
    }

    bool ht = false;
    int hh = 0, mi = 0, ss = 0, ms = 0;
    if (p < end) {
        if (*p != ' ' && *p != 'T')
            return false;
        ++p;
        while (p < end && *p == ' ')
            ++p;
        // Minutes are required once a time has begun; an hour alone is refused.
        if (!digits(p, end, 1, 2, &hh) || p >= end || *p != ':')
            return false;
        ++p;
        if (!digits(p, end, 1, 2, &mi))
            return false;
        if (p < end && *p == ':') {
            ++p;
            if (!digits(p, end, 1, 2, &ss))
                return false;
            if (p < end && *p == '.') {
                ++p;
                int scaleDigits = 0;
                while (p < end && *p >= '0' && *p <= '9') {
                    // Takes the first three digits of the fraction and skips the rest, so
                    // ".1234567" gives 123 ms, cut and not rounded.
                    if (scaleDigits < 3) {
                        ms = ms * 10 + (*p - '0');
                        ++scaleDigits;
                    }
                    ++p;
                }
                // Scales short fractions up to milliseconds: ".5" was read as 5 and becomes 500.
                for (; scaleDigits < 3; ++scaleDigits)
                    ms *= 10;
            }
        }
        // Anything after the time is refused, including a zone mark such as "Z" or "+08:00", so a
        // time in another zone is not mistaken for a local one.
        if (p != end)
            return false;
        ht = true;
    }
    // The digit counts alone let impossible dates through; QDate refuses those such as 2023-02-29,
    // and QTime below does the same for 24:00.
    const QDate dd(y, m, d);
    if (!dd.isValid())
        return false;
    const QTime tt(hh, mi, ss, ms);
    if (!tt.isValid())
        return false;
    *date = dd;
    *time = tt;
    *hasTime = ht;
    return true;
}

// Goes by the storage class of each value, not by the declaration, because SQLite lets a column
// hold a different class in every row. The statement must be on a row.
QVariant typedColumn(sqlite3_stmt* stmt, int col, DataType type)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(stmt, col);
        return type == DataType::Empty ? intVariant(v) : typedFromInt(type, v);
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(stmt, col);
        return type == DataType::Empty ? QVariant(v) : typedFromDouble(type, v);
    }
    case SQLITE_TEXT: {
        // The text is fetched before its length, because fetching may convert the value and change
        // the byte count. The pointer holds only until the statement moves on, so typedFromText
        // returns copies.
        const char* s = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        const int n = sqlite3_column_bytes(stmt, col);
        return typedFromText(type, s, n);
    }
    default: {
        const void* b = sqlite3_column_blob(stmt, col);
        const int n = sqlite3_column_bytes(stmt, col);
        if (type == DataType::VarWChar || type == DataType::LongVarWChar)
            return QString::fromUtf8(static_cast<const char*>(b), n);
        return QByteArray(static_cast<const char*>(b), n);
    }
    }
}

namespace {

// SQL function FORMAT_DATE(value, pattern). It raises no errors: whatever it cannot format is
// returned unchanged, so a query over mixed data still gives a result for every row.
void formatDateFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* value = argv[0];
    const int kind = sqlite3_value_type(value);
    if (kind != SQLITE_TEXT || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_value(ctx, value); // null, numbers and blobs are no dates
        return;
    }
    const char* s = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int n = sqlite3_value_bytes(value);
    QDate d;
    QTime t;
    bool hasTime = false;
    if (!parseDateUtf8(s, n, &d, &t, &hasTime)) {
        sqlite3_result_value(ctx, value);
        return;
    }
    const QString pattern = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                                              sqlite3_value_bytes(argv[1]));
    const QByteArray out = formatDateTime(d, t, pattern).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; they vanish with out when this
    // function returns.
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void nowDateFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    const QByteArray out = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerFunctions(sqlite3* db)
{
    // The fixed count of 2 lets the function read argv[0] and argv[1] unchecked. The deterministic
    // flag lets SQLite reuse results for equal arguments; NOW_DATE goes without it because its
    // result changes with the day.
    sqlite3_create_function_v2(db, "FORMAT_DATE", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               formatDateFunction, nullptr, nullptr, nullptr);
    // The local calendar date (SQLite's date('now') is in UTC).
    sqlite3_create_function_v2(db, "NOW_DATE", 0, SQLITE_UTF8, nullptr, nowDateFunction, nullptr, nullptr,
                               nullptr);
}

} // namespace detail
} // namespace db
