#include "core/ValueText.h"

#include "db/Connection.h"

#include <QDate>
#include <QDateTime>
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

QString FieldToText(const QVariant& value, int kind)
{
    const bool empty = !value.isValid() || value.isNull() || trimBlanks(shownText(value)).isEmpty();
    if (empty) {
        switch (kind) {
        case 0: return QStringLiteral(" ");
        case 1: return QStringLiteral("0");
        default: return QString(QLatin1String(""));
        }
    }
    switch (kind) {
    case 0: return trimBlanks(shownText(value));
    case 2: return dateText(value);
    default: return shownText(value);
    }
}

} // namespace corv
