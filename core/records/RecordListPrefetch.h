#pragma once
// The rows of the record list's first fill, read ahead on a worker thread
// with a connection of its own from the moment the program starts, while
// the windows are being built. Taken once: the rows count only when nothing
// was committed to the database since the read began and the taker would
// read the same file and kind (else the taker reads again itself).
#include "core/records/RecordList.h"
#include "db/Connection.h"

#include <future>
#include <memory>
#include <optional>

namespace corv {

class RecordListPrefetch {
public:
    // Starts reading, read-only, every row of the kind the saved funding
    // category names (as the program reads it at start) from the file. A
    // missing or unreadable file leaves nothing to take.
    explicit RecordListPrefetch(const QString& path);
    // Waits for the worker: it must not outlive what it reads.
    ~RecordListPrefetch();
    // Waits until the read is done (or has failed).
    void wait() const;
    RecordListPrefetch(const RecordListPrefetch&) = delete;
    RecordListPrefetch& operator=(const RecordListPrefetch&) = delete;

    // The rows of an unfiltered fill of the kind through this connection,
    // waiting for the worker when it is still reading; nothing when the kind
    // or file differ, the connection holds an open transaction, something
    // was committed since the read began, or the read failed. Gives the rows
    // at most once.
    std::optional<RecordListRows> take(const db::Connection& connection, ListKind kind);

private:
    struct Read {
        // Kept open until the take: its data version tells whether any
        // other connection committed since the read began.
        std::unique_ptr<db::Connection> reader;
        db::ChangeStamp stamp;
        ListKind kind = ListKind::Persons;
        RecordListRows rows;
    };
    QString m_path;
    std::future<Read> m_read;
};

} // namespace corv
