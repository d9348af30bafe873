#pragma once
// The rows of the record list's first fill, read ahead on a worker thread
// with a connection of its own while the windows are being built. Taken
// once: the rows count only when the database has not changed since the
// read began (else the taker reads again itself).
#include "core/records/RecordList.h"
#include "db/Connection.h"

#include <future>
#include <memory>
#include <optional>

namespace corv {

class RecordListPrefetch {
public:
    // Starts reading every row of the kind (no filter) from the file the
    // connection has open. The stamp is taken now, on the caller's thread.
    RecordListPrefetch(const std::shared_ptr<db::Connection>& connection, ListKind kind);
    // Waits for the worker: it must not outlive what it reads.
    ~RecordListPrefetch();
    RecordListPrefetch(const RecordListPrefetch&) = delete;
    RecordListPrefetch& operator=(const RecordListPrefetch&) = delete;

    // The rows of an unfiltered fill of the kind through this connection,
    // waiting for the worker when it is still reading; nothing when the kind
    // or connection differ, the database changed since the read began, or
    // the read failed. Gives the rows at most once.
    std::optional<RecordListRows> take(db::Connection& connection, ListKind kind);

private:
    std::weak_ptr<db::Connection> m_connection;
    ListKind m_kind;
    db::ChangeStamp m_stamp;
    std::future<RecordListRows> m_rows;
};

} // namespace corv
