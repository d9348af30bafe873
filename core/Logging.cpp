/*
 * Holds the one definition of each logging category that the header declares.
 */
#include "core/Logging.h"

namespace corv {

Q_LOGGING_CATEGORY(lcOutput, "corv.output")
Q_LOGGING_CATEGORY(lcRecords, "corv.records")
Q_LOGGING_CATEGORY(lcExchange, "corv.exchange")
Q_LOGGING_CATEGORY(lcStartup, "corv.startup")
Q_LOGGING_CATEGORY(lcEditors, "corv.editors")

} // namespace corv
