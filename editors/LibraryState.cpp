/*
 * Keeps the library's shared objects in function-local statics, each built on first use, so no
 * start-up order between source files matters.
 */
#include "LibraryState.h"

namespace velmora {

namespace {
db::ConnectionPtr& connectionSlot()
{
    static db::ConnectionPtr connection;
    return connection;
}
} // namespace

db::ConnectionPtr LibraryConnectionPtr()
{
    db::ConnectionPtr& slot = connectionSlot();
    // Also refills the slot after a null connection was set, so the callers can dereference the
    // result.
    if (!slot)
        slot = std::make_shared<db::Connection>();
    return slot;
}

db::Connection& LibraryConnection()
{
    return *LibraryConnectionPtr();
}

void SetLibraryConnection(db::ConnectionPtr connection)
{
    connectionSlot() = std::move(connection);
}

corv::OpenRecord& CurrentRecord()
{
    static corv::OpenRecord record;
    return record;
}

} // namespace velmora
