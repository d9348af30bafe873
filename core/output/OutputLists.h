#pragma once
// The lists of the output windows: the records a selection window offers
// for each output, and the bureau edition's three yearly lists.
#include "core/Domain.h"

#include <QString>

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
};

const YearListSpec& yearList(YearList list);

// The own bureau-level unit's name: the caption of TS_DeptInfo.DeptName in
// RZQ93, as A0130.
QString ownUnitNameSql();

} // namespace corv::output
