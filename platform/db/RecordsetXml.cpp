/*
 * Turns a rowset into an XML document and such a document back into a rowset. Writing gives each
 * column an attribute name, describes the columns in a schema, then emits one element per row,
 * with values rendered by the kind that formatOf picks. Reading parses the caller's buffer in
 * place, resolves prefixes to namespaces, checks the structure strictly, rebuilds the columns from
 * the schema and then fills preallocated cell blocks. Faults are thrown as DbError, so a caller
 * gets a complete result or none. The string views used while reading point into the parsed
 * document or into local name strings, and must not outlive them.
 */
#include "db/RecordsetXml.h"

#include "base/MessageText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace db {

namespace {

// The writer binds these namespaces to the prefixes s, dt, rs and z. The reader compares them
// character for character, so a changed text here would make files saved earlier unreadable.
const char* const kNsSchema = "uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882";
const char* const kNsDataType = "uuid:C2F41010-65B3-11d1-A29F-00AA00C14882";
const char* const kNsRowset = "urn:schemas-microsoft-com:rowset";
// The part after # is the id that writeRowsetXml gives the schema element, and readRowsetXml
// insists on that same id. The two texts have to change together.
const char* const kNsRow = "#RowsetSchema";

// Written as dt:maxLength for long text, and for a binary column that has no size of its own.
constexpr int kMemoLength = 536870910;

// How values of a column are written and read.
enum class ValueKind { Text, Integer, Real, Date, Boolean, Hex, Base64 };

// The schema description of each kind of column, as the original provider
// wrote it. A zero length stands for the column's own size.
struct KindFormat {
    DataType type;
    // Written as dt:type. The name must also stand in kReadTypes, or the reader refuses the saved
    // file.
    const char* dtType;
    const char* dbType; // rs:dbtype, when the kind has one
    // 0 makes writeSchemaColumn take the column's defined size, or a default when that is missing
    // too.
    int maxLength;
    // For a Numeric column this is the fallback, used when the declaration gives no precision.
    int precision;      // 0: none written
    bool fixedLength;
    bool isLong;
    // Chooses the branch of writeValue that renders the cells of the column.
    ValueKind value;
};

// formatOf returns the first entry whose type matches. The first entry also serves kinds that the
// table lacks, so it has to remain the text one.
const KindFormat kKindFormats[] = {
    {DataType::VarWChar, "string", nullptr, 0, 0, false, false, ValueKind::Text},
    {DataType::LongVarWChar, "string", nullptr, kMemoLength, 0, false, true, ValueKind::Text},
    {DataType::SmallInt, "i2", nullptr, 2, 5, true, false, ValueKind::Integer},
    {DataType::Integer, "int", nullptr, 4, 10, true, false, ValueKind::Integer},
    {DataType::Double, "float", nullptr, 8, 15, true, false, ValueKind::Real},
    {DataType::Currency, "number", "currency", 8, 19, true, false, ValueKind::Real},
    {DataType::Numeric, "number", "numeric", 19, 18, true, false, ValueKind::Real},
    {DataType::Date, "dateTime", "variantdate", 16, 0, true, false, ValueKind::Date},
    {DataType::Boolean, "boolean", nullptr, 2, 0, true, false, ValueKind::Boolean},
    {DataType::LongVarBinary, "bin.hex", nullptr, 0, 0, false, true, ValueKind::Hex},
};
// 64-bit integer columns keep their width.
const KindFormat kBigIntFormat = {DataType::Integer, "i8", nullptr, 8, 19, true, false, ValueKind::Integer};

// The data types a document may declare, the kind each becomes and the
// declared type the column then carries (empty: decided by size and flags).
struct ReadType {
    // Compared without regard to case in columnFrom.
    const char* dtType;
    // Handed to dataTypeFromDecl, which derives the column's type, size and scale from it.
    const char* declared;
    // Chooses the parser that readRowsetXml applies to the cells of the column.
    ValueKind value;
};

// Unsigned types of two and four bytes go to the next wider signed type, because their upper half
// would not fit: ui2 reaches 65535, beyond SMALLINT, and becomes INTEGER. There is nothing wider
// for ui8, so a value above the signed 64-bit maximum fails in parseInt and is reported as a fault
// of its record. The BIGINT given to i8 is what isBigIntDecl looks for when the column is saved
// again.
const ReadType kReadTypes[] = {
    {"string", "", ValueKind::Text}, {"char", "", ValueKind::Text}, {"uuid", "VARCHAR(38)", ValueKind::Text},
    {"i1", "SMALLINT", ValueKind::Integer}, {"ui1", "SMALLINT", ValueKind::Integer},
    {"i2", "SMALLINT", ValueKind::Integer}, {"ui2", "INTEGER", ValueKind::Integer},
    {"int", "INTEGER", ValueKind::Integer}, {"i4", "INTEGER", ValueKind::Integer},
    {"ui4", "BIGINT", ValueKind::Integer}, {"i8", "BIGINT", ValueKind::Integer}, {"ui8", "BIGINT", ValueKind::Integer},
    {"float", "DOUBLE", ValueKind::Real}, {"r8", "DOUBLE", ValueKind::Real}, {"r4", "REAL", ValueKind::Real},
    {"number", "", ValueKind::Real}, {"fixed.14.4", "CURRENCY", ValueKind::Real},
    {"dateTime", "DATETIME", ValueKind::Date}, {"dateTime.tz", "DATETIME", ValueKind::Date},
    {"date", "DATETIME", ValueKind::Date},
    {"boolean", "BIT", ValueKind::Boolean},
    {"bin.hex", "BLOB", ValueKind::Hex}, {"bin.base64", "BLOB", ValueKind::Base64},
};

QDateTime localDateTime(const QDate& date, const QTime& time)
{
    // The zone is looked up on the first call and kept for the rest of the run, so a later change
    // of the system zone is not seen here. When no valid zone is found, the date and time are
    // taken as plain local time.
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone.isValid() ? QDateTime(date, time, zone) : QDateTime(date, time);
}

bool isBigIntDecl(const QString& declared)
{
    // Cuts a length in brackets before comparing, so "bigint(20)" gives "bigint" and matches.
    // Further words stay in the text, and "BIGINT UNSIGNED" does not match.
    const QString base = declared.section(QLatin1Char('('), 0, 0).trimmed();
    return base.compare(QLatin1String("BIGINT"), Qt::CaseInsensitive) == 0
        || base.compare(QLatin1String("INT8"), Qt::CaseInsensitive) == 0
        || base.compare(QLatin1String("INTEGER8"), Qt::CaseInsensitive) == 0;
}

// Digits of DECIMAL(p,s) as declared; 0 when not given.
int declaredPrecision(const QString& declared)
{
    // "DECIMAL(12,2)" leaves "12,2)" after the bracket, then "12" before the comma. "DECIMAL(12)"
    // has no comma, and there the cut at the closing bracket gives "12".
    const qsizetype open = declared.indexOf(QLatin1Char('('));
    if (open < 0)
        return 0;
    bool ok = false;
    const int p = declared.mid(open + 1).section(QLatin1Char(','), 0, 0).section(QLatin1Char(')'), 0, 0).trimmed().toInt(&ok);
    // 255 is also the largest rs:precision that readTypeFacts accepts, so a larger value must not
    // be written.
    return ok && p > 0 && p <= 255 ? p : 0;
}

const KindFormat& formatOf(const ColumnInfo& info)
{
    // This has to come before the table search: the table's Integer entry would match as well and
    // describe the column as four bytes wide.
    if (info.type == DataType::Integer && isBigIntDecl(info.declaredType))
        return kBigIntFormat;
    for (const KindFormat& f : kKindFormats) {
        if (f.type == info.type)
            return f;
    }
    return kKindFormats[0]; // an undetermined kind is written as text
}

// ---------------------------------------------------------------- writing

// A document under construction: UTF-8, attribute values in single quotes.
// Written through a raw pointer into a buffer grown ahead of each write:
// the hot path of a save is a handful of byte stores per character.
class Out {
public:
    explicit Out(size_t capacity = 256) { grow(capacity); }

    void raw(std::string_view text)
    {
        // Text goes in as it is, without escaping. It suits markup and fixed literals, while data
        // has to go through text().
        ensure(text.size());
        std::memcpy(m_p, text.data(), text.size());
        m_p += text.size();
    }
    void byte(char c)
    {
        ensure(1);
        *m_p++ = c;
    }
    void number(qint64 v)
    {
        // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out
        // of room.
        ensure(24);
        m_p = std::to_chars(m_p, m_p + 24, v).ptr;
    }
    void real(double v)
    {
        // Fixed notation, the fewest digits that read back as the same number.
        ensure(400);
        // Fixed notation can get long: the largest double has 309 digits before the point, and the
        // smallest ones need well over 300 after it. The 400 bytes reserved above cover both, with
        // the sign.
        m_p = std::to_chars(m_p, m_p + 400, v, std::chars_format::fixed).ptr;
    }
    void fixed2(int v)
    {
        // Writes exactly two digits, so v must lie in 0 to 99: 7 gives "07". A larger value would
        // lose its hundreds, which is why writeDate splits the year.
        ensure(2);
        *m_p++ = char('0' + v / 10 % 10);
        *m_p++ = char('0' + v % 10);
    }

    // Escapes text for an attribute value. False when the text holds a
    // character that no XML document can carry (U+0000).
    bool text(QStringView t)
    {
        ensure(size_t(t.size()) * 6); // the longest escape of one UTF-16 unit
        const char16_t* p = t.utf16();
        const char16_t* end = p + t.size();
        // o is a working copy of the write position. It must be taken after ensure, which may move
        // the buffer, and stored back in m_p on both ways out, or the characters written here
        // would be overwritten.
        char* o = m_p;
        while (p < end) {
            char32_t c = *p++;
            // Printable ASCII that needs no escape takes this short way. Everything else falls
            // through to the decoding below.
            if (c < 0x80 && c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '\'' && c != '"') {
                *o++ = char(c);
                continue;
            }
            // Joins a surrogate pair into one code point and consumes its second half. D83D DE00
            // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as four bytes. The
            // test p < end keeps a high half at the end of the text from reading past it.
            if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
            else if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD; // a lone half of a pair
            const char* escape = nullptr;
            switch (c) {
            // What was written before the bad character stays in the buffer. The callers throw on
            // false, and the unfinished document is dropped with it.
            case 0: m_p = o; return false;
            case '&': escape = "&amp;"; break;
            case '<': escape = "&lt;"; break;
            case '>': escape = "&gt;"; break;
            case '\'': escape = "&apos;"; break;
            case '"': escape = "&quot;"; break;
            default: break;
            }
            if (escape) {
                while (*escape)
                    *o++ = *escape++;
            } else if (c < 0x20) {
                // Line breaks and tabs would be read back as blanks.
                *o++ = '&';
                *o++ = '#';
                // The tens digit is written only when there is one: a tab becomes "&#9;" and a
                // line feed "&#10;".
                if (c >= 10)
                    *o++ = char('0' + c / 10);
                *o++ = char('0' + c % 10);
                *o++ = ';';
            } else if (c < 0x800) {
                *o++ = char(0xC0 | (c >> 6));
                *o++ = char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                *o++ = char(0xE0 | (c >> 12));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
            } else {
                *o++ = char(0xF0 | (c >> 18));
                *o++ = char(0x80 | ((c >> 12) & 0x3F));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
            }
        }
        m_p = o;
        return true;
    }

    // A column name or other text of the schema.
    void name(const QString& t)
    {
        // The U+0000 that caused the failure is taken out of the name before it goes into the
        // message.
        if (!text(t))
            throw DbError(QStringLiteral("字段名“%1”含有不能保存的字符。").arg(QString(t).remove(QChar(0))));
    }

    void attribute(const char* name, std::string_view value)
    {
        // The value is written without escaping, so pass fixed words here and use attributeText
        // for anything that comes from the data.
        byte(' ');
        raw(name);
        raw("='");
        raw(value);
        byte('\'');
    }
    void attribute(const char* name, qint64 value)
    {
        byte(' ');
        raw(name);
        raw("='");
        number(value);
        byte('\'');
    }
    void attributeText(const char* name, const QString& value)
    {
        byte(' ');
        raw(name);
        raw("='");
        this->name(value);
        byte('\'');
    }

    // The document written so far; the buffer is given up.
    QByteArray take()
    {
        // The buffer's size is its capacity, so the unused tail has to be cut off before the bytes
        // are handed over.
        m_buf.truncate(m_p - m_buf.data());
        // With both pointers null, a later write finds no room and grows a new buffer instead of
        // storing through pointers into the bytes given away.
        m_p = m_end = nullptr;
        return std::move(m_buf);
    }
    // The view points into the buffer and is good until the next write, which may move it.
    std::string_view view() const { return std::string_view(m_buf.constData(), size_t(m_p - m_buf.constData())); }

private:
    void ensure(size_t n)
    {
        // Must run before the bytes are stored, for the full number to come. The stores themselves
        // check nothing.
        if (size_t(m_end - m_p) < n)
            grow(n);
    }
    void grow(size_t n)
    {
        // The position is kept as an offset because resize may move the bytes. Doubling keeps the
        // total copying in proportion to the document's length, and the used + n term covers a
        // single write larger than the doubled size.
        const qsizetype used = m_p ? m_p - m_buf.data() : 0;
        const qsizetype capacity = std::max<qsizetype>(m_buf.size() * 2, used + qsizetype(n) + 64);
        m_buf.resize(capacity);
        m_p = m_buf.data() + used;
        m_end = m_buf.data() + capacity;
    }

    // Its size is the capacity. The document itself ends at m_p.
    QByteArray m_buf;
    char* m_p = nullptr;
    char* m_end = nullptr;
};

bool isNameStart(char32_t c)
{
    // The ranges are those XML allows at the start of a name, less the colon, which would make the
    // part before it read as a namespace prefix. Chinese names such as 名称 fall within 0x3001 to
    // 0xD7FF and can stand unchanged.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6)
        || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D)
        || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
        || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF)
        || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    // Digits, hyphen and full stop may follow but not begin a name, so "a1" is plain while "1a"
    // gets a generated name.
    return isNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7
        || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// A column name that can stand as an attribute of a row as it is: an XML
// name without a colon, not beginning with the reserved "xml".
bool isPlainAttributeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        return false;
    // Works on whole code points, so that a character beyond U+FFFF is tested once by its real
    // value and not as two surrogate halves.
    const QList<uint> chars = name.toUcs4();
    for (qsizetype i = 0; i < chars.size(); ++i) {
        if (!(i == 0 ? isNameStart(chars[i]) : isNameChar(chars[i])))
            return false;
    }
    return true;
}

// The attribute name of each column in the rows: the column's own name, or
// for a name that cannot be one (or repeats an earlier one) "c" and the
// column's index, with the real name kept in rs:name.
std::vector<QString> attributeNames(const std::vector<RowsetColumn>& columns)
{
    std::vector<QString> names(columns.size());
    std::unordered_set<QString> used;
    // The first pass gives out the real names before any is generated, so a generated name cannot
    // take one that a later column needs. With columns "c1" and "a b", the first keeps "c1". The
    // second is not a plain name, finds its candidate "c1" taken and becomes "c1_". Names are
    // compared with case, as XML does, so "ID" and "id" both stay.
    for (size_t i = 0; i < columns.size(); ++i) {
        const QString& name = columns[i].info.name;
        if (isPlainAttributeName(name) && used.insert(name).second)
            names[i] = name;
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!names[i].isEmpty())
            continue;
        QString candidate = QStringLiteral("c%1").arg(i);
        while (!used.insert(candidate).second)
            candidate += QLatin1Char('_');
        names[i] = candidate;
    }
    return names;
}

void writeSchemaColumn(Out& out, const RowsetColumn& column, const QString& attrName, int number)
{
    const ColumnInfo& info = column.info;
    const KindFormat& f = formatOf(info);
    out.raw("\t\t<s:AttributeType");
    out.attributeText("name", attrName);
    // rs:name is written only for a generated attribute name. Without it, the reader takes the
    // attribute name as the column's name.
    if (attrName != info.name)
        out.attributeText("rs:name", info.name);
    out.attribute("rs:number", number);
    // A column that must not be null has no rs:nullable and gets rs:maybenull='false' below. The
    // reader starts from nullable, so it is this second attribute that brings the rule back.
    if (!info.notNull)
        out.attribute("rs:nullable", "true");
    out.attribute("rs:writeunknown", "true");
    if (!column.baseTable.isEmpty())
        out.attributeText("rs:basetable", column.baseTable);
    if (!column.baseColumn.isEmpty())
        out.attributeText("rs:basecolumn", column.baseColumn);
    out.raw(">\n\t\t\t<s:datatype");
    out.attribute("dt:type", f.dtType);
    if (f.dbType)
        out.attribute("rs:dbtype", f.dbType);
    // A VARCHAR(20) has 0 in its format and takes its own 20. Without a defined size, text gets
    // 255 and binary data kMemoLength.
    int length = f.maxLength;
    if (length == 0)
        length = info.definedSize > 0 ? info.definedSize : (f.value == ValueKind::Text ? 255 : kMemoLength);
    out.attribute("dt:maxLength", length);
    // Scale and precision let columnFrom rebuild the declaration: DECIMAL(12,2) is written as
    // scale 2 and precision 12. A negative scale counts as unknown and is left out, and the reader
    // then declares a bare DECIMAL.
    if (info.type == DataType::Numeric) {
        if (info.scale >= 0)
            out.attribute("rs:scale", info.scale);
        const int precision = declaredPrecision(info.declaredType);
        out.attribute("rs:precision", precision > 0 ? precision : f.precision);
    } else if (f.precision > 0) {
        out.attribute("rs:precision", f.precision);
    }
    if (f.fixedLength)
        out.attribute("rs:fixedlength", "true");
    if (f.isLong)
        out.attribute("rs:long", "true");
    if (info.notNull)
        out.attribute("rs:maybenull", "false");
    out.raw("/>\n\t\t</s:AttributeType>\n");
}

bool isIntegerVariant(const QVariant& v)
{
    // The unsigned 64-bit types are left out on purpose: their values may exceed qint64, and
    // writeValue tests them separately.
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::Long:
    case QMetaType::SChar: case QMetaType::Char:
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isRealVariant(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

void writeDate(Out& out, const QDate& d, const QTime& t)
{
    // The year is written as two pairs of digits, 2024 as "20" and "24", which holds for the years
    // 1 to 9999 that writeValue lets through.
    out.fixed2(d.year() / 100);
    out.fixed2(d.year() % 100);
    out.raw("-");
    out.fixed2(d.month());
    out.raw("-");
    out.fixed2(d.day());
    out.raw("T");
    out.fixed2(t.hour());
    out.raw(":");
    out.fixed2(t.minute());
    out.raw(":");
    out.fixed2(t.second());
    // The fraction appears only when it is not zero, with three digits: 45 ms gives '0' and "45",
    // so ".045".
    if (t.msec() != 0) {
        out.raw(".");
        out.byte(char('0' + t.msec() / 100));
        out.fixed2(t.msec() % 100);
    }
}

// Writes a value as its column's kind asks; false when the kind cannot hold it.
bool writeValue(Out& out, const QVariant& v, ValueKind kind)
{
    // The stored value need not have the type of its column, so each branch converts what it can
    // hold without loss of meaning and refuses the rest. On false, part of the document may
    // already be written, and the caller has to abandon it.
    switch (kind) {
    case ValueKind::Text:
        // Dates, booleans and bytes get a fixed spelling here, independent of the user's locale.
        // The other types use the conversion of QVariant.
        switch (v.typeId()) {
        case QMetaType::QString: return out.text(v.toString());
        case QMetaType::QDate: return out.text(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        case QMetaType::QDateTime: return out.text(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        case QMetaType::Bool: return out.text(v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
        case QMetaType::QByteArray: return out.text(QString::fromUtf8(v.toByteArray()));
        default: return out.text(v.toString());
        }
    case ValueKind::Integer: {
        qint64 n = 0;
        if (isIntegerVariant(v) || v.typeId() == QMetaType::Bool) {
            n = v.toLongLong();
        } else if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong) {
            // Tested as unsigned first, since a value above the signed maximum would change in the
            // conversion to qint64.
            if (v.toULongLong() > qulonglong(std::numeric_limits<qint64>::max()))
                return false;
            n = v.toLongLong();
        } else if (isRealVariant(v)) {
            // Only whole numbers pass: 3.0 is written as 3, and 3.5 is refused. NaN fails the
            // first test because it is unequal to itself. Infinity equals its own floor and is
            // stopped by the second. The limit of 9.0e18 lies below 2^63, about 9.22e18, so the
            // cast cannot overflow.
            const double d = v.toDouble();
            if (d != std::floor(d) || std::fabs(d) > 9.0e18)
                return false;
            n = qint64(d);
        } else if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            n = v.toString().trimmed().toLongLong(&ok);
            if (!ok)
                return false;
        } else {
            return false;
        }
        out.number(n);
        return true;
    }
    case ValueKind::Real: {
        double d = 0;
        if (isIntegerVariant(v) || isRealVariant(v) || v.typeId() == QMetaType::ULongLong) {
            d = v.toDouble();
        } else if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            // The C locale keeps the point as the decimal sign, whatever the user's settings are.
            d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
            if (!ok)
                return false;
        } else {
            return false;
        }
        // to_chars would write infinity and NaN as words, and parseReal refuses them when the file
        // is opened.
        if (!std::isfinite(d))
            return false;
        out.real(d);
        return true;
    }
    case ValueKind::Date: {
        QDate date;
        // A value without a time is written with midnight, which parseDate turns back into a plain
        // date.
        QTime time(0, 0);
        if (v.typeId() == QMetaType::QDate) {
            date = v.toDate();
        } else if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            // Date and time are taken as the value shows them, without conversion to another zone,
            // and no zone is written.
            date = dt.date();
            time = dt.time();
        } else if (v.typeId() == QMetaType::QString) {
            QDateTime dt;
            if (!parseDateText(v.toString(), &dt))
                return false;
            date = dt.date();
            time = dt.time();
        } else {
            return false;
        }
        // Keeps writeDate within its four year digits and keeps an invalid date out of the file.
        if (!date.isValid() || !time.isValid() || date.year() < 1 || date.year() > 9999)
            return false;
        writeDate(out, date, time);
        return true;
    }
    case ValueKind::Boolean: {
        bool b = false;
        if (v.typeId() == QMetaType::Bool) {
            b = v.toBool();
        } else if (isIntegerVariant(v) || isRealVariant(v)) {
            // Any number other than zero counts as true, so the -1 some sources use for true is
            // written as 1.
            b = v.toDouble() != 0.0;
        } else if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1") || t == QLatin1String("-1"))
                b = true;
            else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
                b = false;
            else
                return false;
        } else {
            return false;
        }
        out.raw(b ? "1" : "0");
        return true;
    }
    case ValueKind::Hex:
    case ValueKind::Base64: {
        // Anything that is not a byte array is saved as the UTF-8 bytes of its text. No format in
        // the tables above asks for Base64, so binary columns are written as hex even when they
        // were read from Base64.
        const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        // The result of toHex is a temporary that lives until the end of this statement, long
        // enough for raw to copy it. Hex digits contain no zero byte, so the view covers the full
        // text.
        out.raw(std::string_view(bytes.toHex().constData()));
        return true;
    }
    }
    return false;
}

QString kindCaption(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Integer: return QStringLiteral("整数");
    case ValueKind::Real: return QStringLiteral("数字");
    case ValueKind::Date: return QStringLiteral("日期");
    case ValueKind::Boolean: return QStringLiteral("是/否值");
    case ValueKind::Hex: case ValueKind::Base64: return QStringLiteral("二进制数据");
    case ValueKind::Text: break;
    }
    return QStringLiteral("文本");
}

} // namespace

QByteArray writeRowsetXml(const std::vector<RowsetColumn>& columns, int rowCount, const RowsetCellReader& cell)
{
    const std::vector<QString> names = attributeNames(columns);
    // A starting estimate to spare reallocations, not a limit: 10 columns and 1000 rows reserve
    // about 1024 + 2560 + 1000 * 256 = 259584 bytes. Longer values make the buffer grow.
    Out out(size_t(1024) + columns.size() * 256 + size_t(rowCount) * (16 + columns.size() * 24));
    out.raw("<xml xmlns:s='");
    out.raw(kNsSchema);
    out.raw("'\n\txmlns:dt='");
    out.raw(kNsDataType);
    out.raw("'\n\txmlns:rs='");
    out.raw(kNsRowset);
    out.raw("'\n\txmlns:z='");
    out.raw(kNsRow);
    out.raw("'>\n<s:Schema id='RowsetSchema'>\n\t<s:ElementType name='row' content='eltOnly'>\n");
    // rs:number counts from 1, and the reader refuses 0.
    for (size_t i = 0; i < columns.size(); ++i)
        writeSchemaColumn(out, columns[i], names[i], int(i) + 1);
    out.raw("\t\t<s:extends type='rs:rowbase'/>\n\t</s:ElementType>\n</s:Schema>\n<rs:data>\n");

    // The attribute prefix of each column (" name='"), built once.
    std::vector<std::string> prefixes(columns.size());
    // The kind depends on the column alone, so it is found once here instead of for each cell.
    std::vector<ValueKind> kinds(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        Out p;
        p.raw(" ");
        p.name(names[i]);
        p.raw("='");
        prefixes[i] = std::string(p.view());
        kinds[i] = formatOf(columns[i].info).value;
    }
    for (int r = 0; r < rowCount; ++r) {
        out.raw("\t<z:row");
        for (size_t c = 0; c < columns.size(); ++c) {
            const QVariant& v = cell(r, int(c));
            // An empty text is not null and still writes its attribute, so the two stay distinct
            // when read back.
            if (!v.isValid() || v.isNull())
                continue; // null: no attribute
            out.raw(prefixes[c]);
            // The exception leaves before take(), so the caller gets no part of the document.
            if (!writeValue(out, v, kinds[c])) {
                throw DbError(QStringLiteral("字段 %1 的值“%2”不能保存为%3。")
                                  .arg(platform::shortForMessage(columns[c].info.name), platform::shortForMessage(v.toString()), kindCaption(kinds[c])));
            }
            out.raw("'");
        }
        out.raw("/>\n");
    }
    out.raw("</rs:data>\n</xml>\n");
    return out.take();
}

// ---------------------------------------------------------------- reading

namespace {

[[noreturn]] void fault(const QString& what)
{
    // Since this does not return, callers can go on after a failed check without a return of their
    // own. columnFrom relies on that before it uses the type it looked up.
    throw DbError(what);
}

[[noreturn]] void structureFault(const QString& what)
{
    fault(QStringLiteral("记录集文件的结构无法识别：%1。").arg(what));
}

QString utf8(const char* s) { return QString::fromUtf8(s); }

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Folds ASCII letters only, which is enough for the fixed words compared here and independent
    // of the locale.
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Names resolved through the namespaces that the root element declares:
// the prefixes are the writer's choice, the namespaces are not.
class Namespaces {
public:
    explicit Namespaces(const pugi::xml_node& root)
    {
        // Only declarations on the root element count. A prefix bound further inside is treated as
        // unbound. The map holds views into the document, which has to outlive this object.
        for (const pugi::xml_attribute& a : root.attributes()) {
            const std::string_view name = a.name();
            if (name.substr(0, 6) == "xmlns:")
                m_prefixes.emplace(name.substr(6), a.value());
            else if (name == "xmlns")
                m_default = a.value();
        }
    }

    // Whether a qualified element name is `local` in namespace `uri`.
    bool element(const char* qname, const char* uri, std::string_view local, bool anyCase = false) const
    {
        // An element without a prefix belongs to the default namespace, if the root declares one.
        return matches(qname, uri, local, anyCase, true);
    }
    // The same for an attribute; unprefixed attributes are in no namespace.
    bool attribute(const char* qname, const char* uri, std::string_view local) const
    {
        // A null uri asks for an attribute without a prefix, such as the plain "name" of a column.
        return matches(qname, uri, local, false, false);
    }

    // False for a name whose prefix no declaration binds.
    bool bound(const char* qname) const
    {
        const std::string_view name = qname;
        const size_t colon = name.find(':');
        if (colon == std::string_view::npos)
            return true;
        const std::string_view prefix = name.substr(0, colon);
        // The prefixes xmlns and xml are reserved by XML and need no declaration.
        return prefix == "xmlns" || prefix == "xml" || m_prefixes.count(prefix) > 0;
    }

    bool declares(const char* uri) const
    {
        // A namespace counts as declared under any prefix or as the default one.
        return std::any_of(m_prefixes.begin(), m_prefixes.end(), [&](const auto& p) { return p.second == uri; })
            || m_default == uri;
    }

private:
    bool matches(const char* qname, const char* uri, std::string_view local, bool anyCase, bool useDefault) const
    {
        const std::string_view name = qname;
        const size_t colon = name.find(':');
        std::string_view ns;
        std::string_view ln = name;
        // Without a colon, an attribute can match only when no namespace is asked for, and an
        // element is looked up in the default namespace. With one, "rs:data" splits into the
        // prefix "rs", replaced by its namespace, and the local name "data". Another prefix bound
        // to the same namespace therefore matches just as well.
        if (colon == std::string_view::npos) {
            if (!useDefault)
                return uri == nullptr && name == local;
            ns = m_default;
        } else {
            const auto it = m_prefixes.find(name.substr(0, colon));
            if (it == m_prefixes.end())
                return false;
            ns = it->second;
            ln = name.substr(colon + 1);
        }
        if (uri == nullptr || ns != uri)
            return false;
        return anyCase ? equalsNoCase(ln, local) : ln == local;
    }

    std::unordered_map<std::string_view, std::string_view> m_prefixes;
    std::string_view m_default;
};

std::string_view trimmed(const char* s)
{
    // Only spaces are cut, because the parser has already turned literal tabs and line breaks in
    // attribute values into spaces. The result is a view into s.
    std::string_view v = s;
    while (!v.empty() && v.front() == ' ')
        v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    return v;
}

bool parseInt(std::string_view v, qint64* out)
{
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    if (v.empty())
        return false;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), *out);
    // The whole text must be used up: "12x" stops at the x and fails. A number outside 64 bits
    // fails through the error code.
    return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

bool parseReal(std::string_view v, double* out)
{
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    if (v.empty())
        return false;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), *out, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which the finite test refuses.
    return r.ec == std::errc() && r.ptr == v.data() + v.size() && std::isfinite(*out);
}

bool digits(std::string_view& v, size_t n, int* out)
{
    // Takes exactly n digits from the front. v moves on, and the result is stored, only when all n
    // are digits.
    if (v.size() < n)
        return false;
    int x = 0;
    for (size_t i = 0; i < n; ++i) {
        if (v[i] < '0' || v[i] > '9')
            return false;
        x = x * 10 + (v[i] - '0');
    }
    v.remove_prefix(n);
    *out = x;
    return true;
}

bool take(std::string_view& v, char c)
{
    // Leaves v untouched when the character is not there, so that callers can try one choice after
    // another.
    if (v.empty() || v.front() != c)
        return false;
    v.remove_prefix(1);
    return true;
}

// "yyyy-mm-dd", optionally followed by "Thh:mm", seconds, a fraction and a
// zone ("Z" or "+hh:mm"), which is ignored: dates are kept as written.
bool parseDate(std::string_view v, QVariant* out)
{
    int y = 0, m = 0, d = 0, hh = 0, mi = 0, ss = 0, ms = 0;
    // After the date, the text may end. If it goes on, hours and minutes are required, while
    // seconds, fraction and zone may each be missing.
    if (!digits(v, 4, &y) || !take(v, '-') || !digits(v, 2, &m) || !take(v, '-') || !digits(v, 2, &d))
        return false;
    if (!v.empty()) {
        if (!take(v, 'T') && !take(v, ' '))
            return false;
        if (!digits(v, 2, &hh) || !take(v, ':') || !digits(v, 2, &mi))
            return false;
        if (take(v, ':')) {
            if (!digits(v, 2, &ss))
                return false;
            if (take(v, '.')) {
                // Brings a fraction of any length to milliseconds. ".5" reads 5 and is multiplied
                // by 10 twice, giving 500. ".123456" keeps 123, and the further digits are skipped
                // without rounding. A point with no digit after it is an error.
                size_t n = 0;
                while (n < v.size() && v[n] >= '0' && v[n] <= '9') {
                    if (n < 3)
                        ms = ms * 10 + (v[n] - '0');
                    ++n;
                }
                if (n == 0)
                    return false;
                for (size_t k = n; k < 3; ++k)
                    ms *= 10;
                v.remove_prefix(n);
            }
        }
        if (take(v, 'Z')) {
        } else if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
            v.remove_prefix(1);
            int zh = 0, zm = 0;
            // The zone has to be well formed but shifts nothing: 09:00:00+08:00 stays nine
            // o'clock.
            if (!digits(v, 2, &zh) || !take(v, ':') || !digits(v, 2, &zm) || zh > 14 || zm > 59)
                return false;
        }
        if (!v.empty())
            return false;
    }
    // Ranges such as month 13 or hour 24 are left to the validity tests of QDate and QTime. A time
    // of exactly midnight gives a plain date, so 2024-03-05T00:00:00 becomes 2024-03-05 without a
    // time.
    const QDate date(y, m, d);
    const QTime time(hh, mi, ss, ms);
    if (!date.isValid() || !time.isValid())
        return false;
    *out = time == QTime(0, 0) ? QVariant(date) : QVariant(localDateTime(date, time));
    return true;
}

bool parseBool(std::string_view v, bool* out)
{
    // Accepts -1 as true as well, which isTrue for the schema flags does not.
    if (v == "1" || v == "-1" || equalsNoCase(v, "true")) {
        *out = true;
        return true;
    }
    if (v == "0" || equalsNoCase(v, "false")) {
        *out = false;
        return true;
    }
    return false;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool parseHex(std::string_view v, QByteArray* out)
{
    // Two digits make one byte, so an odd length is refused. "0aFF" gives the bytes 10 and 255,
    // and an empty text gives an empty array. The result is stored only after the last digit has
    // proved valid.
    if (v.size() % 2 != 0)
        return false;
    QByteArray bytes(qsizetype(v.size() / 2), Qt::Uninitialized);
    for (size_t i = 0; i < v.size(); i += 2) {
        const int hi = hexDigit(v[i]), lo = hexDigit(v[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[qsizetype(i / 2)] = char(hi * 16 + lo);
    }
    *out = bytes;
    return true;
}

// A count or size in the schema: digits only, within the range of int.
bool parseCount(const char* s, int* out)
{
    qint64 v = 0;
    const std::string_view t = trimmed(s);
    // parseInt would accept a sign, so signs are refused before it is called.
    if (t.empty() || t.front() == '-' || t.front() == '+' || !parseInt(t, &v) || v > std::numeric_limits<int>::max())
        return false;
    *out = int(v);
    return true;
}

bool isTrue(const char* s)
{
    const std::string_view v = trimmed(s);
    // Any other text, an empty one included, counts as false and is not reported.
    return equalsNoCase(v, "true") || v == "1";
}

struct ColumnFacts {
    // The attribute name that carries this column in the rows.
    QString xmlName;
    // The name the column gets in the rowset. It is the same as xmlName when the document has no
    // rs:name.
    QString realName;
    int number = 0;
    bool hasNumber = false;
    // A column that declares no type is read as text.
    QString dtType = QStringLiteral("string");
    QString dbType;
    // -1 here and in the next two fields means that the document does not give the value, which
    // differs from a given 0.
    int maxLength = -1;
    int precision = -1;
    int scale = -1;
    bool isLong = false;
    bool nullable = true;
    QString baseTable;
    QString baseColumn;
};

QString schemaCount(const ColumnFacts& c, const char* what, const char* value)
{
    return QStringLiteral("字段“%1”的 %2 值“%3”无效").arg(platform::shortForMessage(c.xmlName), utf8(what), platform::shortForMessage(utf8(value)));
}

// The type facts of a column, from the column element or its datatype element.
void readTypeFacts(const Namespaces& ns, const pugi::xml_node& node, ColumnFacts& c)
{
    for (const pugi::xml_attribute& a : node.attributes()) {
        const char* n = a.name();
        // An undeclared prefix is a fault, while an attribute that is bound but unknown is passed
        // over without notice.
        if (!ns.bound(n))
            structureFault(QStringLiteral("字段“%1”的属性 %2 的前缀没有声明").arg(platform::shortForMessage(c.xmlName), platform::shortForMessage(utf8(n))));
        if (ns.attribute(n, kNsDataType, "type")) {
            c.dtType = utf8(a.value()).trimmed();
        } else if (ns.attribute(n, kNsDataType, "maxLength")) {
            if (!parseCount(a.value(), &c.maxLength))
                structureFault(schemaCount(c, "dt:maxLength", a.value()));
        } else if (ns.attribute(n, kNsRowset, "precision")) {
            if (!parseCount(a.value(), &c.precision) || c.precision > 255)
                structureFault(schemaCount(c, "rs:precision", a.value()));
        } else if (ns.attribute(n, kNsRowset, "scale")) {
            if (!parseCount(a.value(), &c.scale) || c.scale > 255)
                structureFault(schemaCount(c, "rs:scale", a.value()));
        } else if (ns.attribute(n, kNsRowset, "dbtype")) {
            c.dbType = utf8(a.value()).trimmed();
        } else if (ns.attribute(n, kNsRowset, "long")) {
            c.isLong = isTrue(a.value());
        } else if (ns.attribute(n, kNsRowset, "maybenull")) {
            // Can take nullability away but not give it back, so a column is nullable only if no
            // attribute read denies it.
            c.nullable = c.nullable && isTrue(a.value());
        }
    }
}

ColumnFacts readColumn(const Namespaces& ns, const pugi::xml_node& node)
{
    ColumnFacts c;
    bool hasName = false;
    for (const pugi::xml_attribute& a : node.attributes()) {
        const char* n = a.name();
        if (ns.attribute(n, nullptr, "name")) {
            c.xmlName = utf8(a.value());
            hasName = true;
        } else if (ns.attribute(n, kNsRowset, "name")) {
            c.realName = utf8(a.value());
        } else if (ns.attribute(n, kNsRowset, "number")) {
            if (!parseCount(a.value(), &c.number) || c.number == 0)
                structureFault(schemaCount(c, "rs:number", a.value()));
            c.hasNumber = true;
        } else if (ns.attribute(n, kNsRowset, "nullable")) {
            c.nullable = isTrue(a.value());
        } else if (ns.attribute(n, kNsRowset, "basetable")) {
            c.baseTable = utf8(a.value());
        } else if (ns.attribute(n, kNsRowset, "basecolumn")) {
            c.baseColumn = utf8(a.value());
        }
    }
    if (!hasName || c.xmlName.isEmpty())
        structureFault(QStringLiteral("有字段没有名称"));
    if (c.realName.isEmpty())
        c.realName = c.xmlName;
    // Runs after the loop above has finished, because its messages name the column and
    // rs:maybenull has to be combined with an rs:nullable already read. The same function then
    // reads the datatype child, whose values replace those given on the column itself.
    readTypeFacts(ns, node, c);
    bool hasType = false;
    for (const pugi::xml_node& child : node.children()) {
        // The one child allowed is a single, empty datatype element. The parser drops comments and
        // blank text between elements, so those do not count as content.
        if (child.type() != pugi::node_element || !ns.element(child.name(), kNsSchema, "datatype") || hasType
            || child.first_child())
            structureFault(QStringLiteral("字段“%1”的定义中有不认识的内容").arg(platform::shortForMessage(c.xmlName)));
        hasType = true;
        readTypeFacts(ns, child, c);
    }
    return c;
}

// The column as this system describes it, from its facts in the document.
RowsetColumn columnFrom(const ColumnFacts& c, ValueKind* kind)
{
    const ReadType* type = nullptr;
    for (const ReadType& t : kReadTypes) {
        if (c.dtType.compare(QLatin1String(t.dtType), Qt::CaseInsensitive) == 0)
            type = &t;
    }
    if (!type)
        structureFault(QStringLiteral("字段“%1”的数据类型“%2”无法识别").arg(platform::shortForMessage(c.xmlName), platform::shortForMessage(c.dtType)));
    *kind = type->value;
    // The column is described through a declaration text, and type, size and scale are then
    // derived from it by dataTypeFromDecl. A "string" of length 20 becomes VARCHAR(20), and one
    // marked long becomes TEXT whatever its length.
    QString declared = QString::fromLatin1(type->declared);
    if (declared.isEmpty() && type->value == ValueKind::Text) {
        if (c.isLong)
            declared = QStringLiteral("TEXT");
        else
            declared = c.maxLength > 0 ? QStringLiteral("VARCHAR(%1)").arg(c.maxLength) : QStringLiteral("VARCHAR");
    } else if (declared.isEmpty()) { // "number"
        if (c.dbType.compare(QLatin1String("currency"), Qt::CaseInsensitive) == 0)
            declared = QStringLiteral("CURRENCY");
        else if (c.scale >= 0)
            declared = QStringLiteral("DECIMAL(%1,%2)").arg(std::max(c.precision, c.scale)).arg(c.scale);
        else
            declared = QStringLiteral("DECIMAL");
    }
    RowsetColumn column;
    column.info.name = c.realName;
    column.info.declaredType = declared;
    column.info.type = dataTypeFromDecl(declared, &column.info.definedSize, &column.info.scale);
    column.info.notNull = !c.nullable;
    column.baseTable = c.baseTable;
    column.baseColumn = c.baseColumn;
    return column;
}

// How a node that does not belong is named in a fault.
QString nodeLabel(const pugi::xml_node& n)
{
    switch (n.type()) {
    case pugi::node_element: return platform::shortForMessage(utf8(n.name()));
    case pugi::node_pcdata: case pugi::node_cdata: return QStringLiteral("（文本）");
    default: return QStringLiteral("（其他内容）");
    }
}

// Short texts of one column, each built once: code columns repeat a few
// values over thousands of rows, and equal values then share one string.
class TextCache {
public:
    QString get(const char* value)
    {
        // A text above kMaxLength bytes skips the map, because long values seldom repeat and would
        // be costly to hash.
        const std::string_view v = value;
        if (v.size() > kMaxLength)
            return QString::fromUtf8(v.data(), qsizetype(v.size()));
        const auto it = m_map.find(v);
        if (it != m_map.end())
            return it->second;
        QString text = QString::fromUtf8(v.data(), qsizetype(v.size()));
        // A full cache takes no new entries but goes on serving those it has, which bounds the
        // memory for a column whose values are all different.
        if (m_map.size() < kMaxEntries)
            m_map.emplace(v, text); // the view points into the parsed document
        return text;
    }

private:
    static constexpr size_t kMaxLength = 24;
    static constexpr size_t kMaxEntries = 512;
    std::unordered_map<std::string_view, QString> m_map;
};

QString recordFault(int row, const QString& what)
{
    // row counts from 0, and the message counts from 1.
    return QStringLiteral("记录集文件第 %1 条记录%2。").arg(row + 1).arg(what);
}

} // namespace

Rowset readRowsetXml(char* data, size_t size)
{
    pugi::xml_document doc;
    // Document type declarations are kept only to be refused: the format has
    // none, and no entity of one is ever expanded.
    const unsigned flags = pugi::parse_default | pugi::parse_doctype;
    // The parser works inside the caller's buffer: it changes the bytes, and names and values may
    // point into them. The buffer must stay alive and untouched until this function returns, and
    // its content cannot be used afterwards.
    const pugi::xml_parse_result parsed = doc.load_buffer_inplace(data, size, flags, pugi::encoding_auto);
    if (!parsed)
        fault(QStringLiteral("记录集文件不是格式正确的 XML（第 %1 字节：%2）。").arg(parsed.offset).arg(utf8(parsed.description())));

    pugi::xml_node root;
    // The parser does not keep an XML declaration or comments under these flags, so neither
    // disturbs the rule of a single root element.
    for (const pugi::xml_node& n : doc.children()) {
        if (n.type() == pugi::node_doctype)
            structureFault(QStringLiteral("文件含有文档类型声明"));
        if (n.type() != pugi::node_element || root)
            structureFault(QStringLiteral("文件在根元素之外还有内容"));
        root = n;
    }
    if (!root)
        structureFault(QStringLiteral("文件没有根元素"));
    if (std::strcmp(root.name(), "xml") != 0)
        structureFault(QStringLiteral("根元素应为 xml，而不是 %1").arg(platform::shortForMessage(utf8(root.name()))));
    const Namespaces ns(root);
    // The data type namespace is not required. Without it no dt:type can match, and the columns
    // are read as text.
    for (const char* uri : {kNsSchema, kNsRowset, kNsRow}) {
        if (!ns.declares(uri))
            structureFault(QStringLiteral("根元素没有声明命名空间 %1").arg(utf8(uri)));
    }

    // The root holds the schema, then the data.
    pugi::xml_node schema, rows;
    for (const pugi::xml_node& n : root.children()) {
        // The conditions enforce the order as well as the names: data before the schema, a second
        // schema or a second data element all end in the fault.
        if (n.type() == pugi::node_element && !schema && ns.element(n.name(), kNsSchema, "Schema"))
            schema = n;
        else if (n.type() == pugi::node_element && schema && !rows && ns.element(n.name(), kNsRowset, "data"))
            rows = n;
        else
            structureFault(QStringLiteral("根元素中有不认识的内容 %1").arg(nodeLabel(n)));
    }
    if (!schema || !rows)
        structureFault(QStringLiteral("缺少%1部分").arg(schema ? QStringLiteral("数据") : QStringLiteral("架构")));
    if (std::strcmp(schema.attribute("id").value(), "RowsetSchema") != 0)
        structureFault(QStringLiteral("架构的标识不是 RowsetSchema"));

    pugi::xml_node rowType;
    for (const pugi::xml_node& n : schema.children()) {
        if (n.type() != pugi::node_element || rowType || !ns.element(n.name(), kNsSchema, "ElementType"))
            structureFault(QStringLiteral("架构中有不认识的内容 %1").arg(nodeLabel(n)));
        rowType = n;
    }
    if (!rowType || std::strcmp(rowType.attribute("name").value(), "row") != 0)
        structureFault(QStringLiteral("架构没有定义记录元素 row"));

    std::vector<ColumnFacts> facts;
    bool extends = false;
    for (const pugi::xml_node& n : rowType.children()) {
        if (n.type() == pugi::node_element && ns.element(n.name(), kNsSchema, "AttributeType")) {
            if (extends)
                structureFault(QStringLiteral("字段定义出现在 extends 之后"));
            // Checked before the column is read, so an overlong schema stops at the limit.
            if (facts.size() >= size_t(kRowsetMaxColumns))
                structureFault(QStringLiteral("字段多于 %1 个").arg(kRowsetMaxColumns));
            // The writer puts extends last, and the branch below accepts it once, empty and in any
            // letter case.
            facts.push_back(readColumn(ns, n));
        } else if (n.type() == pugi::node_element && !extends && ns.element(n.name(), kNsSchema, "extends", true)
                   && !n.first_child()) {
            extends = true;
        } else {
            structureFault(QStringLiteral("记录定义中有不认识的内容 %1").arg(nodeLabel(n)));
        }
    }

    // Column order: by rs:number where the document gives it, else as listed.
    const bool numbered = !facts.empty() && facts.front().hasNumber;
    for (const ColumnFacts& c : facts) {
        if (c.hasNumber != numbered)
            structureFault(QStringLiteral("字段“%1”%2序号").arg(platform::shortForMessage(c.xmlName), numbered ? QStringLiteral("没有") : QStringLiteral("不应有")));
    }
    if (numbered) {
        // Sorting brings equal numbers next to each other, so comparing neighbours finds the
        // duplicates. Gaps are allowed: 5, 1, 3 is read in the order 1, 3, 5.
        std::stable_sort(facts.begin(), facts.end(), [](const ColumnFacts& a, const ColumnFacts& b) { return a.number < b.number; });
        for (size_t i = 1; i < facts.size(); ++i) {
            if (facts[i].number == facts[i - 1].number)
                structureFault(QStringLiteral("字段序号 %1 重复").arg(facts[i].number));
        }
    }

    Rowset rowset;
    const int ncols = int(facts.size());
    std::vector<ValueKind> kinds(facts.size());
    // Has its final size from the start and is filled before byName is built. The map's keys are
    // views into these strings, so changing or moving them would break the lookup.
    std::vector<std::string> xmlNames(facts.size());
    std::unordered_map<std::string_view, int> byName;
    rowset.columns.reserve(facts.size());
    for (int i = 0; i < ncols; ++i) {
        rowset.columns.push_back(columnFrom(facts[size_t(i)], &kinds[size_t(i)]));
        xmlNames[size_t(i)] = facts[size_t(i)].xmlName.toStdString();
    }
    for (int i = 0; i < ncols; ++i) {
        // Only the attribute names must be unique. Two columns may share a real name, which the
        // writer handles with a generated attribute name and rs:name.
        if (!byName.emplace(xmlNames[size_t(i)], i).second)
            structureFault(QStringLiteral("字段“%1”重复").arg(platform::shortForMessage(facts[size_t(i)].xmlName)));
    }

    // Rows: counted first, so that the cells are allocated once and a
    // document too large to hold is refused before any is built.
    qint64 rowCount = 0;
    for (const pugi::xml_node& n : rows.children()) {
        // A row holds its values in attributes alone, so a child of any kind is refused.
        if (n.type() != pugi::node_element || !ns.element(n.name(), kNsRow, "row") || n.first_child())
            structureFault(QStringLiteral("数据部分有不认识的内容 %1").arg(nodeLabel(n)));
        ++rowCount;
    }
    // A document without columns counts as one column wide, so its number of rows is limited too.
    if (rowCount * std::max<qint64>(ncols, 1) > kRowsetMaxCells)
        fault(QStringLiteral("记录集文件太大（%1 条记录，%2 个字段）。").arg(rowCount).arg(ncols));
    for (qint64 first = 0; first < rowCount; first += Rowset::kBlockRows) {
        // This rows is a count and hides the node of the same name inside the loop. The last block
        // gets just the rows that remain: with blocks of 1000, 2500 rows would give 1000, 1000 and
        // 500.
        const qint64 rows = std::min<qint64>(Rowset::kBlockRows, rowCount - first);
        rowset.blocks.emplace_back(size_t(rows) * size_t(ncols));
    }

    // One cache per column keeps a column of many distinct texts from using up the entries of the
    // others.
    std::vector<TextCache> texts(static_cast<size_t>(ncols));
    std::vector<char> seen(size_t(ncols), 0);
    int row = 0;
    for (const pugi::xml_node& n : rows.children()) {
        // Finds the block of the row, then the row's first cell in it. This must match the block
        // sizes allocated above. Cells without an attribute keep their default value, which is how
        // nulls come back.
        QVariant* cells = rowset.blocks[size_t(row / Rowset::kBlockRows)].data()
            + size_t(row % Rowset::kBlockRows) * size_t(ncols);
        std::fill(seen.begin(), seen.end(), 0);
        int expected = 0; // attributes usually follow the column order
        for (const pugi::xml_attribute& a : n.attributes()) {
            const char* name = a.name();
            int col = -1;
            // Tries the column after the last one found before using the map. With columns a, b,
            // c, d and b null, a matches directly, c is found through the map, expected moves on
            // to d, and d matches directly again.
            if (expected < ncols && xmlNames[size_t(expected)] == name) {
                col = expected;
            } else {
                const auto it = byName.find(std::string_view(name));
                if (it == byName.end())
                    fault(recordFault(row, QStringLiteral("含有架构中没有声明的字段“%1”").arg(platform::shortForMessage(utf8(name)))));
                col = it->second;
            }
            expected = col + 1;
            // Without this check, a repeated attribute would quietly replace the value read
            // before.
            if (seen[size_t(col)])
                fault(recordFault(row, QStringLiteral("的字段“%1”出现了两次").arg(platform::shortForMessage(utf8(name)))));
            seen[size_t(col)] = 1;

            const char* value = a.value();
            QVariant& cell = cells[col];
            bool ok = true;
            switch (kinds[size_t(col)]) {
            case ValueKind::Text:
                // Text is kept with its leading and trailing spaces, unlike the other kinds, which
                // are trimmed before parsing.
                cell = texts[size_t(col)].get(value);
                break;
            case ValueKind::Integer: {
                qint64 v = 0;
                ok = parseInt(trimmed(value), &v);
                // A value within int is stored as int, and a larger one such as 3000000000 as a
                // 64-bit integer, so cells of one column can differ in their variant type.
                if (ok)
                    cell = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? QVariant(int(v)) : QVariant(qlonglong(v));
                break;
            }
            case ValueKind::Real: {
                double v = 0;
                ok = parseReal(trimmed(value), &v);
                if (ok)
                    cell = v;
                break;
            }
            case ValueKind::Date:
                ok = parseDate(trimmed(value), &cell);
                break;
            case ValueKind::Boolean: {
                bool v = false;
                ok = parseBool(trimmed(value), &v);
                if (ok)
                    cell = v;
                break;
            }
            case ValueKind::Hex: {
                QByteArray bytes;
                ok = parseHex(trimmed(value), &bytes);
                if (ok)
                    cell = bytes;
                break;
            }
            case ValueKind::Base64: {
                const std::string_view t = trimmed(value);
                // Decoding stops with an error at the first invalid character instead of skipping
                // it, so damaged data is reported.
                const auto decoded = QByteArray::fromBase64Encoding(QByteArray(t.data(), qsizetype(t.size())),
                                                                    QByteArray::AbortOnBase64DecodingErrors);
                ok = bool(decoded);
                if (ok)
                    cell = *decoded;
                break;
            }
            }
            // Parsers that fail leave the cell null, but that is not taken for a null value: the
            // whole document is refused.
            if (!ok) {
                fault(recordFault(row, QStringLiteral("字段“%1”的值“%2”不是有效的%3")
                                           .arg(platform::shortForMessage(rowset.columns[size_t(col)].info.name), platform::shortForMessage(utf8(value)),
                                                kindCaption(kinds[size_t(col)]))));
            }
        }
        ++row;
    }
    rowset.rowCount = int(rowCount);
    return rowset;
}

} // namespace db
