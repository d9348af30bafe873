#pragma once
// The review results: the application records of persons with their review
// mark and remarks, beside age, unit, qualifications, category and project.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Connection;
}

namespace corv::review {

// Narrowing of the result list; an empty member adds no condition.
struct ResultFilter {
    QString year;     // application year A0137
    QString mark;     // review mark P0110 ("11", "12")
    QString category; // A0136 ("01".."05")
};

// One application record. Values are null where the database holds none.
struct ResultRow {
    QVariant name;          // A0101
    QVariant age;           // whole years, from A0106
    QVariant unit;          // caption of A0130 in RZQ93
    QVariant workUnit;      // A0114
    QVariant degree;        // caption of A0112 in GB6864
    QVariant titleLevel;    // caption of A0122 in RZQ05
    QVariant postLevel;     // caption of A0138 in ZB09
    QVariant category;      // caption of A0136 in RZQ85
    QVariant project;       // P0109
    QVariant amount;        // P0102, as printed (CurrencyText)
    QVariant mark;          // P0110
    QVariant remarks;       // A0149

    // The twelve values in list order.
    QVariantList values() const;
};

// The application records (funding state "01") that pass the filter, in
// display order, ages counted on `today`. Throws db::DbError.
QList<ResultRow> reviewResults(db::Connection& connection, const ResultFilter& filter, const QDate& today);

// The review mark in words: "是" passed, "否" failed, and `unreviewed` for
// any other mark, none included. The list says "未审查" (it shows no mark as
// an empty cell), the spreadsheet list "未筛选".
QString markText(const QVariant& mark, const QString& unreviewed);

// The values of a row as the spreadsheet list writes them, in its order.
QStringList sheetLine(const ResultRow& row);

}  // namespace corv::review
