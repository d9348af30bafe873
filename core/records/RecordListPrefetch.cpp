#include "core/records/RecordListPrefetch.h"

namespace corv {

RecordListPrefetch::RecordListPrefetch(const std::shared_ptr<db::Connection>& connection, ListKind kind)
    : m_connection(connection), m_kind(kind)
{
    if (!connection || !connection->isOpen())
        return;
    m_stamp = connection->changeStamp();
    // Connections serve one thread each: the worker opens and closes its own,
    // read-only, on the same file.
    m_rows = std::async(std::launch::async, [path = connection->path(), kind] {
        db::Connection reader;
        reader.Open(path, true, true);
        return RecordListSource(reader).read(kind, {});
    });
}

RecordListPrefetch::~RecordListPrefetch()
{
    if (m_rows.valid())
        m_rows.wait();
}

std::optional<RecordListRows> RecordListPrefetch::take(db::Connection& connection, ListKind kind)
{
    if (!m_rows.valid())
        return std::nullopt;
    std::future<RecordListRows> rows = std::move(m_rows);
    const std::shared_ptr<db::Connection> started = m_connection.lock();
    try {
        // Waits for the read first, so that the stamps are compared after it
        // is complete: equal stamps then mean nothing was committed between
        // the start of the read and now.
        RecordListRows read = rows.get();
        if (started.get() != &connection || kind != m_kind || !connection.isOpen()
            || connection.changeStamp() != m_stamp)
            return std::nullopt;
        return read;
    } catch (const std::exception&) {
        // The taker reads again on its own connection and reports what fails there.
        return std::nullopt;
    }
}

} // namespace corv
