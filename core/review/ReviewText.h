#pragma once
// How the review, statistics and reminder lists write stored values as text
// (amounts as core/ValueText.h prints them).
#include <QString>
#include <QVariant>

namespace corv::review {

// Null gives the empty text; dates "yyyy-MM-dd" (with the time when it is
// not midnight); numbers without trailing zeros; anything else its text.
QString valueText(const QVariant& value);

}  // namespace corv::review
