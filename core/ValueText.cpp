#include "core/ValueText.h"

#include "db/Connection.h"
#include "db/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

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
        if (numbers == NumberText::Shortest)
            return value.toString();
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qlonglong>(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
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
        if (db::parseDateText(trimBlanks(shownText(value)), &parsed))
            return parsed.date().toString(format);
        return shownText(value);
    }
    }
}

} // namespace

QString FieldToText(const QVariant& value, TextKind kind)
{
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

QString AmountText(qint64 tenThousandths)
{
    const bool negative = tenThousandths < 0;
    const quint64 magnitude = negative ? quint64(-(tenThousandths + 1)) + 1 : quint64(tenThousandths);
    QString text = QString::number(magnitude / 10000);
    QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return negative ? QLatin1Char('-') + text : text;
}

bool ParseAmount(const QVariant& value, qint64* tenThousandths)
{
    *tenThousandths = 0;
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        *tenThousandths = value.toLongLong() * 10000;
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        if (!std::isfinite(v) || std::fabs(v) > 9e14)
            return false;
        *tenThousandths = qint64(std::llround(v * 10000.0));
        return true;
    }
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return true;
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()) || m.captured(2).size() > 14)
        return false;
    QString fraction = m.captured(3);
    const bool roundUp = fraction.size() > 4 && fraction.at(4) >= QLatin1Char('5');
    fraction = fraction.left(4).leftJustified(4, QLatin1Char('0'));
    qint64 result = m.captured(2).toLongLong() * 10000 + fraction.toLongLong() + (roundUp ? 1 : 0);
    if (m.captured(1) == QLatin1String("-"))
        result = -result;
    *tenThousandths = result;
    return true;
}

QString CurrencyText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    qint64 amount = 0;
    if (ParseAmount(value, &amount))
        return AmountText(amount);
    return ValueText(value, NumberText::Shortest);
}

QString FieldToText(const db::Field& field, TextKind kind)
{
    const QVariant value = field.Value();
    if (field.Type() != db::DataType::Currency)
        return FieldToText(value, kind);
    const QString text = CurrencyText(value);
    return text.isEmpty() ? FieldToText(value, kind) : FieldToText(text, kind);
}

} // namespace corv
