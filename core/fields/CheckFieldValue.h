#pragma once
// The check rules of the field dictionary: whether a text typed into a field
// is acceptable. Reads no database and changes nothing.
//
// A rule is "<kind> <parameters>": B lower,upper (range, for "datetime" and
// "varchar" fields), L n1,n2,... (one of these lengths), N total,decimals
// (a number), A n (at most n characters). The kind's letter case does not
// matter; a rule that is empty, holds no blank or has another kind checks nothing.
#include "core/fields/cFieldItem.h"

#include <QDate>
#include <QString>

namespace corv {

// Empty when the text passes; otherwise one message beginning with the
// field's caption. `today` decides the bounds that move with the date.
QString CheckFieldValue(const cFieldItem& item, const QString& text, const QDate& today = QDate::currentDate());

// The number test of the checks and of saving: an optional sign, digits
// (optionally grouped by commas in threes), at most one decimal point, at
// least one digit; no blanks.
bool IsNumericText(const QString& text);

// The length limit an editor puts on a field's box: FieldLength for a free
// "varchar" or "ntext" field (any letter case) with a length; 0 (no limit)
// otherwise.
int FieldInputLimit(const cFieldItem& item);

} // namespace corv
