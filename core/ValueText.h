#pragma once
// Database values as text, one way for program and library alike. Null and
// unassigned values give the empty text; yes/no gives "True"/"False"; dates
// are written as the database stores them ("yyyy-MM-dd", with
// " HH:mm:ss" only when there is a time).
#include <QString>
#include <QVariant>

namespace db {
class Field;
}

namespace corv {

// How numbers with a fraction are written; whole numbers never carry decimals.
enum class NumberText {
    FieldValue, // the library's field values: at most 15 significant digits
    Shortest    // the program's lists and boxes: the shortest text that reads back exactly
};

QString ValueText(const QVariant& value, NumberText numbers = NumberText::FieldValue);

// A yes/no value as the database holds it (bool, 0/1/-1, "True"/"False");
// null and anything unrecognised count as false.
bool IsTrue(const QVariant& value);

// Removes leading and trailing blanks (only the blank, not tabs or line breaks).
QString trimBlanks(const QString& text);

// How FieldToText writes a value: the value kind of a list column.
enum class TextKind {
    Trimmed, // blanks around removed; one blank when empty
    Number,  // unchanged; "0" when empty
    Date,    // "yyyy-MM-dd"; "" when empty
    AsStored // unchanged; "" when empty
};

// A database value as display text, the program's way. Empty means never
// assigned, null, or only blanks.
QString FieldToText(const QVariant& value, TextKind kind);

// Amounts. The database keeps a currency amount to four decimals; an older
// file may hold one with more (1.8199999999999998). Every document and
// workbook prints an amount as its type gives: rounded to four decimals,
// plain digits without grouping or trailing zeros ("12.5", "30", "-0.0001").

// An amount held in ten-thousandths, as printed.
QString AmountText(qint64 tenThousandths);

// Reads an amount: a null or blank value is 0; a number, or digits with an
// optional sign and decimal point (blanks around allowed), is rounded to
// four decimals. False when the value is no number.
bool ParseAmount(const QVariant& value, qint64* tenThousandths);

// A currency value as printed: null gives the empty text; a value that is no
// number keeps its own text.
QString CurrencyText(const QVariant& value);

// A field of the current row as a document prints it: FieldToText of its
// value, a currency field's amount as CurrencyText gives it.
QString FieldToText(const db::Field& field, TextKind kind);

} // namespace corv
