#pragma once
// What the whole library shares while it is loaded: the connection every
// query of the library runs on, and the record open in the data-entry window.
#include "core/entry/PersonRecord.h"
#include "db/Connection.h"

#include <QString>

namespace velmora {

// The connection the last ShowPersonWh handed over. The library never opens
// or closes it: the main program owns it. Before any ShowPersonWh an unopened
// connection stands in, so every query on it fails.
db::Connection& LibraryConnection();
db::ConnectionPtr LibraryConnectionPtr();
void SetLibraryConnection(db::ConnectionPtr connection);

// The record open in the data-entry window; written by that window when it
// loads, read by its commands and by the editors that lay out by category.
// They keep their values after the window closes, until the next load.
corv::OpenRecord& CurrentRecord();

} // namespace velmora
