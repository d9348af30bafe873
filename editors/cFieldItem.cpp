/*
 * Turns variant values into display text and decides whether a value counts as true. Both
 * functions choose by the stored type, after null and invalid values have left as empty text or
 * false.
 */
#include "cFieldItem.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace velmora {

QString cFieldItem::DmcodText() const
{
    return ValueText(Dmcod);
}

QString ValueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // 3.0 gives "3" here, while 2.5 and 1e15 go on to the general format. The bound keeps the
        // cast within qlonglong, and infinity and NaN fail the first test.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qlonglong>(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight is taken as a date without a time: 2024-03-05 00:00 gives "2024-03-05", 08:30
        // gives "2024-03-05 08:30:00".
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
    // Case and outer blanks do not count, so " Yes " is true; the text "2" is false although the
    // number 2 is true.
    default: {
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("1")
            || text == QLatin1String("-1");
    }
    }
}

} // namespace velmora
