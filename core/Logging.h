#pragma once
// The logging categories of the scheme's code. Where a window shows a fixed
// message in place of a failure's own text, the failure goes to one of these
// (qCWarning), so that it can be read in the field: QT_LOGGING_RULES or a
// qtlogging.ini turns them off or on, the message handler decides where they go.
#include <QLoggingCategory>

namespace corv {

Q_DECLARE_LOGGING_CATEGORY(lcOutput)   // "corv.output": document output
Q_DECLARE_LOGGING_CATEGORY(lcRecords)  // "corv.records": the records and their settings
Q_DECLARE_LOGGING_CATEGORY(lcExchange) // "corv.exchange": packages, backup and restore
Q_DECLARE_LOGGING_CATEGORY(lcStartup)  // "corv.startup": opening the database, entering the system
Q_DECLARE_LOGGING_CATEGORY(lcEditors)  // "corv.editors": the information-set editors and the code picker

} // namespace corv
