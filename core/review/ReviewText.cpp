/*
 * Turns a stored value into list text, with rules of its own for null, dates and floating-point
 * numbers.
 */
#include "core/review/ReviewText.h"

#include "core/ValueText.h"

#include <QDate>
#include <QDateTime>

namespace corv::review {

QString valueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Exact midnight is taken as no time: 2024-03-05 00:00:00 gives 2024-03-05, while 14:30:00
        // on that day is written in full.
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueText(value);
    default:
        return value.toString();
    }
}

}  // namespace corv::review
