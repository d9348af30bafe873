#pragma once
// The session values windows read and write through the shared connection:
// the current funding category kept in the one-row table ZZStyle, and the
// record list's rows read ahead at start-up.
#include "core/records/RecordList.h"
#include "core/records/ZZStyleStore.h"

#include <QString>
#include <optional>

namespace quenby {

// Sets gZZType from ZZStyle: "1" to "7" give 1 to 7; anything else, no row,
// or any failure gives 1.
void LoadZZStyle();
// Stores the category number, name and application year as the one row of
// ZZStyle (inserted when the table is empty, else every row updated); false
// on any failure, without a message.
bool SaveZZStyle(const QString& zzType, const QString& typeName, const QString& zzYear);

// The rows of the record list's first unfiltered fill of the kind, read
// ahead at start-up while the windows are built; nothing when none was read
// ahead or the database changed since. Given once.
std::optional<corv::RecordListRows> takePrefetchedRecordList(corv::ListKind kind);

// The stored row of ZZStyle (the first one counts); throws when it cannot be read.
using corv::ZZStyleRow;
ZZStyleRow ReadZZStyle();

} // namespace quenby
