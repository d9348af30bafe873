#pragma once
// The lists of the output windows: the records a selection window offers
// for each output, and the bureau edition's three yearly lists.
#include "core/Domain.h"
#include "core/output/DocumentOutput.h"

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace corv::output {

// What a selection window outputs; it decides which records it lists.
enum class OutputKind {
    Application, // every record
    Completion,  // records in funding state "03"
    Progress,    // funded records with progress data of the year (parameter ?1)
    Plan         // funded persons
};

// The query of a selection list: the key A00 and the shown columns (codes
// as their captions, under the column's name), in display order. Progress
// lists take the report year as their one parameter.
QString selectionListSql(OutputKind output, corv::ListKind kind);

enum class YearList { Application, Progress, Completion };

struct YearListSpec {
    QString templateFile;
    QString yearBookmark;
    QString tableBookmark;
    QString emptyYearMessage;
    QString fileMessage;
    QString sql; // the year is its one parameter; the columns fill the table after the running number
    // The names of the persons of the year that the list leaves out for a
    // key other records share (core/Keys.h); the year is its one parameter.
    QString leftOutSql;
};

const YearListSpec& yearList(YearList list);

// A yearly list as printed: the document written and opened (empty when none
// was), and the text of the first failure (empty when none).
struct YearListDocument {
    QString document;
    QString failure;
    QStringList leftOut; // persons of the year left out for a repeated key
};

// Fills workingCopy, the user's copy of the list's template: the year into
// the year bookmark, the own unit's name into "DeptName", the list's rows of
// the year into the table with running numbers. Whatever was filled is then
// written to target's folder and opened there, a failing fill included, as
// long as the template opened; a template that did not open gives no
// document. A person whose key other records share is left out and named.
// Nothing is thrown: the first failure's user text is returned.
YearListDocument showYearList(db::Connection& conn, YearList list, const QString& year, const QString& workingCopy,
                              OutputTarget target);

// The own bureau-level unit's name: the caption of TS_DeptInfo.DeptName in
// RZQ93, as A0130.
QString ownUnitNameSql();

} // namespace corv::output
