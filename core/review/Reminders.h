#pragma once
// The reminder lists: funded persons who owe a progress report for a year,
// and those who owe a conclusion report by a month, optionally narrowed to
// a supervising unit and the units below it; the tree of those units; and
// the whole list printed into its document.
#include "core/output/DocumentOutput.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {
class Connection;
}

namespace corv::review {

// A unit of the tree, in the order the tree is built (parents first).
struct UnitNode {
    QString code;
    QString caption;
    QString parentCode; // empty for a top unit
    bool selectable = false;
};

// The supervising units (RZQ93) by the code lengths of their levels
// (S_CodeLevDefine); a unit whose code continues no unit of the level above
// is left out. Throws db::DbError.
QList<UnitNode> unitTree(db::Connection& connection);

// A query text with its parameters.
struct Query {
    QString sql;
    QVariantList params;
};

// Who owes what: the progress report of `year`, or the conclusion report
// before the month `year`-`month`.
struct ReminderPeriod {
    enum Kind { Progress, Conclusion } kind = Progress;
    int year = 0;
    int month = 0; // conclusion only, 1 to 12
};

// The list columns: 姓名, 申报类别, 申报年份, 性别, 出生日期, 工作单位, 行政职务.
// unitCode narrows to that unit and the units below it; empty: every unit.
Query reminderListQuery(const ReminderPeriod& period, const QString& unitCode = QString());
// The printed columns: unit caption, work unit, name, category caption,
// project name, funding year and an empty column.
Query reminderPrintQuery(const ReminderPeriod& period, const QString& unitCode = QString());

// Both lists leave out a person whose key other records share (core/Keys.h):
// which project rows are its own cannot be told. These are their names, in
// display order. Throws db::DbError.
QStringList reminderLeftOut(db::Connection& connection, const ReminderPeriod& period,
                            const QString& unitCode = QString());

// The list rows as texts (null values as empty texts). Throws db::DbError.
QList<QStringList> reminderList(db::Connection& connection, const ReminderPeriod& period,
                                const QString& unitCode = QString());

// The list headings.
QStringList reminderListHeadings();

// Prints the list of every unit (a unit chosen on screen narrows only the
// list shown) into a new document from templatePath: the year into "JZYear"
// (progress) or "JTYear" (conclusion), the rows of reminderPrintQuery into
// the table at "ListData" with running numbers; writes it to target's
// folder, opens it there and returns its path. Throws when the template does
// not open, the rows cannot be read or the document cannot be written or
// opened; nothing is shown then.
QString printReminderList(db::Connection& connection, const ReminderPeriod& period, const QString& templatePath,
                          corv::output::OutputTarget target);

}  // namespace corv::review
