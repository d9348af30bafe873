#pragma once
// How the review, statistics and reminder lists write stored values as text.
#include <QString>
#include <QVariant>

namespace corv::review {

// Null gives the empty text; dates "yyyy-MM-dd" (with the time when it is
// not midnight); numbers without trailing zeros; anything else its text.
QString valueText(const QVariant& value);

// An amount held in ten-thousandths, as plain number text: no grouping, no
// trailing zeros ("12.5", "30", "-0.0001").
QString amountText(qint64 tenThousandths);

// Reads an amount as the sums take it: a null or blank value is 0; digits
// with an optional sign and decimal point (blanks around allowed) are
// rounded to four decimals. False when the value is no number.
bool parseAmount(const QVariant& value, qint64* tenThousandths);

}  // namespace corv::review
