#pragma once
// Database values as text, one way for program and library alike. Null and
// unassigned values give the empty text; yes/no gives "True"/"False"; dates
// are written as the database stores them ("yyyy-MM-dd", with
// " HH:mm:ss" only when there is a time).
#include <QString>
#include <QVariant>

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

// A database value as display text, the program's way. Kinds: 0 trimmed
// text (one blank when empty), 1 text unchanged ("0" when empty), 2 date
// "yyyy-MM-dd" ("" when empty), any other text unchanged ("" when empty).
// Empty means never assigned, null, or only blanks.
QString FieldToText(const QVariant& value, int kind);

} // namespace corv
