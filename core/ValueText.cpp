/*
 * Turns stored values into display text and does exact decimal arithmetic on amounts. ValueText
 * chooses the form by the variant's type and hands fractional types to PlainNumberText;
 * FieldToText puts the rules for empty values and for the column kind on top of it. Amounts take
 * another path: ParseAmount brings integers, doubles and texts to one decimal text, tenThousandths
 * cuts and rounds that into a digit string, and Amount adds such strings digit by digit. The field
 * overload of FieldToText joins the two paths for currency fields.
 */
#include "core/ValueText.h"

#include "db/Connection.h"
#include "db/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace corv {

QString ValueText(const QVariant& value, NumberText numbers)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        // For 0.1 + 0.2 the default form gives "0.3" and Shortest gives "0.30000000000000004".
        const double d = value.toDouble();
        // A whole number keeps every digit it holds; a fraction shows at
        // most 15 significant digits, so binary noise does not show.
        if (numbers == NumberText::Shortest || (std::isfinite(d) && d == std::floor(d)))
            return PlainNumberText(d);
        return PlainNumberText(d, 15);
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight counts as no time, so a value stored with exactly 00:00:00 is written as a date
        // alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

bool IsTrue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() != 0.0;
    default: {
        // Text is matched against these words only: the text "2" is false although the number 2 is
        // true.
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("1")
            || text == QLatin1String("-1");
    }
    }
}

QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

namespace {

QString shownText(const QVariant& value)
{
    return ValueText(value, NumberText::Shortest);
}

QString dateText(const QVariant& value)
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(format);
    case QMetaType::QDateTime:
        return value.toDateTime().date().toString(format);
    default: {
        QDateTime parsed;
        // Text that parses as a date is rewritten in the one format; other text is shown as it
        // stands, not dropped.
        if (db::parseDateText(trimBlanks(shownText(value)), &parsed))
            return parsed.date().toString(format);
        return shownText(value);
    }
    }
}

} // namespace

QString FieldToText(const QVariant& value, TextKind kind)
{
    // The emptiness test trims for each kind, so an AsStored value of three blanks also counts as
    // empty, while " x " keeps its blanks.
    const bool empty = !value.isValid() || value.isNull() || trimBlanks(shownText(value)).isEmpty();
    if (empty) {
        switch (kind) {
        case TextKind::Trimmed: return QStringLiteral(" ");
        case TextKind::Number: return QStringLiteral("0");
        case TextKind::Date:
        case TextKind::AsStored: break;
        }
        return QString(QLatin1String(""));
    }
    switch (kind) {
    case TextKind::Trimmed: return trimBlanks(shownText(value));
    case TextKind::Date: return dateText(value);
    case TextKind::Number:
    case TextKind::AsStored: break;
    }
    return shownText(value);
}

QString PlainNumberText(double value, int significant)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Catches minus zero as well, which would otherwise come out as "-0".
    if (value == 0)
        return QStringLiteral("0");
    // The digits and the exponent of the scientific form, then the point
    // put where the exponent says.
    const QString scientific =
        QString::number(value, 'e', significant > 0 ? significant - 1 : QLocale::FloatingPointShortest);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const bool negative = scientific.startsWith(QLatin1Char('-'));
    QString digits = scientific.left(e).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    // 1234.5 is "1.2345e+03": digits 12345, point 4, text "1234.5". 1e-7 has point -6, so six
    // zeros stand between "0." and the 1. 1e15 has point 16 and gets 15 zeros appended.
    const qsizetype point = scientific.mid(e + 1).toInt() + 1; // digits before the point
    QString text;
    if (point <= 0)
        text = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        text = digits + QString(point - digits.size(), QLatin1Char('0'));
    else
        text = digits.left(point) + QLatin1Char('.') + digits.mid(point);
    return negative ? QLatin1Char('-') + text : text;
}

namespace {

// Digit strings hold one decimal digit a byte, least significant first.
int compareMagnitudes(const QByteArray& a, const QByteArray& b)
{
    // Length decides first, which is right only because neither string carries leading zeros.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        if (a.at(i) != b.at(i))
            return a.at(i) < b.at(i) ? -1 : 1;
    }
    return 0;
}

QByteArray addMagnitudes(const QByteArray& a, const QByteArray& b)
{
    QByteArray sum;
    sum.reserve(std::max(a.size(), b.size()) + 1);
    int carry = 0;
    // The loop runs on while a carry is left: 95 + 7, held as "59" and "7", gives "201", which is
    // 102.
    for (qsizetype i = 0; i < a.size() || i < b.size() || carry; ++i) {
        int digit = carry + (i < a.size() ? a.at(i) - '0' : 0) + (i < b.size() ? b.at(i) - '0' : 0);
        carry = digit / 10;
        sum.append(char('0' + digit % 10));
    }
    return sum;
}

// a - b, with a not below b.
QByteArray subtractMagnitudes(const QByteArray& a, const QByteArray& b)
{
    QByteArray difference;
    difference.reserve(a.size());
    int borrow = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        int digit = (a.at(i) - '0') - borrow - (i < b.size() ? b.at(i) - '0' : 0);
        borrow = digit < 0 ? 1 : 0;
        difference.append(char('0' + digit + 10 * borrow));
    }
    // Zeros at the high end are dropped to keep lengths comparable: 100 - 1 yields "990" and then
    // "99", and equal magnitudes yield the empty string.
    while (!difference.isEmpty() && difference.back() == '0')
        difference.chop(1);
    return difference;
}

// Beyond this exponent a text is no number a column can hold.
constexpr int kLargestExponent = 400;

// The ten-thousandths of a decimal text, least significant digit first;
// false when the text is no number.
bool tenThousandths(const QString& text, bool* negative, QByteArray* digits)
{
    // \d matches only ASCII digits here, so each captured digit fits the one byte it is stored in
    // later. At most six exponent digits keep toInt from overflowing.
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d{1,6}))?$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    const int exponent = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    if (std::abs(exponent) > kLargestExponent)
        return false;
    // All digits, and how many of them stand before the point.
    QString all = m.captured(2) + m.captured(3);
    // whole counts the digits kept, four of them decimals. "12.34567" gives all = 1234567 and
    // whole = 6; the seventh digit, 7, rounds 123456 up to 123457, which is 12.3457.
    qsizetype whole = m.captured(2).size() + exponent + 4;
    // The zeros put in front keep the rounding place right: for "5e-6" whole is -1, and without
    // the added zero the 5 would sit at the rounding place and give 0.0001.
    if (whole < 0) {
        all.prepend(QString(-whole, QLatin1Char('0')));
        whole = 0;
    }
    if (whole > all.size())
        all.append(QString(whole - all.size(), QLatin1Char('0')));
    const bool roundUp = whole < all.size() && all.at(whole) >= QLatin1Char('5');
    QByteArray reversed;
    reversed.reserve(whole + 1);
    for (qsizetype i = whole - 1; i >= 0; --i)
        reversed.append(char(all.at(i).unicode()));
    // Drops leading zeros, which stand last in this order, so that zero is the empty string the
    // sign test below looks for.
    while (!reversed.isEmpty() && reversed.back() == '0')
        reversed.chop(1);
    if (roundUp)
        reversed = addMagnitudes(reversed, QByteArrayLiteral("1"));
    *negative = m.captured(1) == QLatin1String("-") && !reversed.isEmpty();
    *digits = reversed;
    return true;
}

} // namespace

Amount& Amount::operator+=(const Amount& other)
{
    // Unlike signs subtract the smaller magnitude from the larger and take the larger one's sign:
    // 2 + -5 swaps the operands and gives -3.
    if (m_negative == other.m_negative) {
        m_digits = addMagnitudes(m_digits, other.m_digits);
    } else if (compareMagnitudes(m_digits, other.m_digits) >= 0) {
        m_digits = subtractMagnitudes(m_digits, other.m_digits);
    } else {
        m_digits = subtractMagnitudes(other.m_digits, m_digits);
        m_negative = other.m_negative;
    }
    // Zero is kept without a sign, or the defaulted operator== would tell 0 from -0.
    if (m_digits.isEmpty())
        m_negative = false;
    return *this;
}

QString Amount::text() const
{
    QString digits;
    digits.reserve(std::max<qsizetype>(m_digits.size(), 5));
    for (qsizetype i = m_digits.size() - 1; i >= 0; --i)
        digits += QLatin1Char(m_digits.at(i));
    // Five digits guarantee one before the point: the single digit 1 becomes "00001" and prints
    // "0.0001".
    if (digits.size() < 5)
        digits.prepend(QString(5 - digits.size(), QLatin1Char('0')));
    QString fraction = digits.right(4);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = digits.left(digits.size() - 4);
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return m_negative ? QLatin1Char('-') + text : text;
}

// Clears the result first, so null and blank values read as 0 and a failed parse also leaves 0
// behind.
bool ParseAmount(const QVariant& value, Amount* amount)
{
    *amount = Amount();
    if (!value.isValid() || value.isNull())
        return true;
    QString text;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        text = QString::number(value.toLongLong());
        break;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        text = QString::number(value.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        if (!std::isfinite(v))
            return false;
        // The shortest text of the number: its binary noise rounds away.
        text = PlainNumberText(v);
        break;
    }
    default:
        text = value.toString().trimmed();
        if (text.isEmpty())
            return true;
        break;
    }
    return tenThousandths(text, &amount->m_negative, &amount->m_digits);
}

QString CurrencyText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    Amount amount;
    if (ParseAmount(value, &amount))
        return amount.text();
    return ValueText(value, NumberText::Shortest);
}

QString FieldToText(const db::Field& field, TextKind kind)
{
    const QVariant value = field.Value();
    if (field.Type() != db::DataType::Currency)
        return FieldToText(value, kind);
    const QString text = CurrencyText(value);
    // A null amount goes through as the value itself, so the kind's own form of empty applies,
    // such as "0" for Number.
    return text.isEmpty() ? FieldToText(value, kind) : FieldToText(text, kind);
}

} // namespace corv
