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

// A number in plain decimal digits, never with an exponent (1e15 is
// "1000000000000000", 1e-7 "0.0000001"): rounded to at most `significant`
// significant digits, or, with 0, the shortest text that reads back as the
// same number. Infinity and NaN keep Qt's text.
QString PlainNumberText(double value, int significant = 0);

// Amounts. The database keeps a currency amount to four decimals; an older
// file may hold one with more (1.8199999999999998), and a column may hold a
// number of any size or a number written as text. Every document and
// workbook prints an amount as its type gives: rounded to four decimals,
// plain digits without grouping, exponent or trailing zeros ("12.5", "30",
// "-0.0001", "1000000000000000").

// An amount in exact decimal digits, rounded to four decimals, of any size a
// stored number can have; amounts add up without overflow or loss.
class Amount {
public:
    Amount() = default; // 0
    Amount& operator+=(const Amount& other);
    // Printed as above.
    QString text() const;
    bool operator==(const Amount&) const = default;

private:
    friend bool ParseAmount(const QVariant& value, Amount* amount);
    bool m_negative = false;
    // Ten-thousandths, one decimal digit a byte ('0'..'9'), least
    // significant first, no leading zeros (0 is empty).
    QByteArray m_digits;
};

// Reads an amount: a null or blank value is 0; a number, or a text of
// digits with an optional sign, decimal point and exponent (blanks around
// allowed), is rounded to four decimals (halves away from zero). False when
// the value is no number.
bool ParseAmount(const QVariant& value, Amount* amount);

// A currency value as printed: null gives the empty text; a value that is no
// number keeps its own text.
QString CurrencyText(const QVariant& value);

// A field of the current row as a document prints it: FieldToText of its
// value, a currency field's amount as CurrencyText gives it.
QString FieldToText(const db::Field& field, TextKind kind);

} // namespace corv
