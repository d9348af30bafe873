#pragma once
// The bureau's figures: the applicants statistics (49 figures over the
// persons of A01) and the tracking statistics (7 figures over the progress
// and completion reports), each narrowed to a supervising unit and a year.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace corv::review {

// One figure of a grid: its box ("txtStat" + row + column), its heading and
// the caption of its row.
struct FigureDef {
    QString box;
    int row = 0;     // 1-based grid row
    int column = 0;  // 1-based column within the row
    QString heading;
};

struct FigureRow {
    QString caption;
    QList<FigureDef> figures;
};

// The applicants grid: nine rows, 49 figures.
const QList<FigureRow>& applicantGrid();
// The tracking grid: two rows, 7 figures.
const QList<FigureRow>& trackingGrid();

// A unit and a year; empty means every unit / every year.
struct StatisticsFilter {
    QString unit; // A0130, supervising unit code
    QString year; // A0137 (applicants) or the report year SHBYear (tracking)
};

// A figure's text by box name, in grid order.
struct Figure {
    QString box;
    QString text;
};

// The distinct application years of A01 in year order; persons without one
// are left out.
QStringList applicationYears(db::Connection& connection);

// The sums add every stored amount, of any size. A stored amount that is no
// number is left out of its sum and named, with its record, in `unusable`
// (when given), one sentence each; the other figures are worked out as ever.

// The 49 applicant figures; ages counted on `today`. Throws db::DbError.
QList<Figure> applicantFigures(db::Connection& connection, const StatisticsFilter& filter, const QDate& today,
                               QStringList* unusable = nullptr);

// The 7 tracking figures. The year narrows the progress figures only.
// Throws db::DbError.
QList<Figure> trackingFigures(db::Connection& connection, const StatisticsFilter& filter,
                              QStringList* unusable = nullptr);
// The same, each figure appended to `figures` as soon as it is worked out
// (the two or three sums of one set together), so that after a failure the
// figures worked out before it are there.
void trackingFigures(db::Connection& connection, const StatisticsFilter& filter, QList<Figure>& figures,
                     QStringList* unusable = nullptr);

// The message naming the amounts the sums left out: every one up to a
// screenful, then how many more.
QString unusableAmountsText(const QStringList& unusable);

// The figures over other sets (the requested total, the surveys and their
// sums) take only persons whose key is their own: the rows of a key that
// several records share cannot be told to be one person's. These are the
// persons of the filter's unit so left out, in display order.
QStringList repeatedKeyPersons(db::Connection& connection, const StatisticsFilter& filter);

// The average age text: the first four characters of the number's text.
QString averageAgeText(double years);

}  // namespace corv::review
