/*
 * Carries session values between the globals and the database. Without an open connection, loading
 * falls back to the first category, saving returns false and reading the row throws.
 */
#include "winkit/Session.h"

#include "core/Logging.h"
#include "core/records/RecordListPrefetch.h"
#include "error/Error.h"
#include "winkit/Globals.h"

namespace quenby {

std::optional<corv::RecordListRows> takePrefetchedRecordList(corv::ListKind kind)
{
    // Moved out before any check, so the global is empty even when nothing is returned, and a
    // second call finds no rows.
    std::unique_ptr<corv::RecordListPrefetch> prefetch = std::move(gListPrefetch);
    if (!prefetch || !gConn)
        return std::nullopt;
    return prefetch->take(*gConn, kind);
}

void LoadZZStyle()
{
    gZZType = gConn && gConn->isOpen() ? corv::SavedCategory(*gConn) : corv::kFirstCategory;
}

bool SaveZZStyle(const QString& zzType, const QString& typeName, const QString& zzYear)
{
    try {
        if (!gConn || !gConn->isOpen())
            return false;
        // Writes the table only; gZZType is not set here.
        corv::SaveZZStyle(*gConn, zzType, typeName, zzYear);
        return true;
    } catch (const std::exception& error) {
        qCWarning(corv::lcRecords).noquote() << "saving the funding category failed:" << platform::errorReport(error);
        return false;
    } catch (...) {
        qCWarning(corv::lcRecords) << "saving the funding category failed: no std::exception";
        return false;
    }
}

ZZStyleRow ReadZZStyle()
{
    return corv::ReadZZStyle(sharedConnection());
}

} // namespace quenby
