#include "core/records/RecordListPrefetch.h"

#include "core/Logging.h"
#include "core/records/ZZStyleStore.h"
#include "error/Error.h"

#include <QThread>

namespace corv {

RecordListPrefetch::RecordListPrefetch(const QString& path) : m_path(path)
{
    // Qt takes the first thread that asks for its thread data for the
    // program's main thread. Started before the application object, the
    // worker could be first, and the application would then be made outside
    // the main thread (events and painting misbehave, the start can hang):
    // the starting thread asks first.
    QThread::currentThread();
    // Connections serve one thread each: the worker opens its own, read-only
    // (a missing file is not made), and hands it over with the rows.
    m_read = std::async(std::launch::async, [path] {
        Read read;
        read.reader = std::make_unique<db::Connection>();
        read.reader->Open(path, true, true);
        read.stamp = read.reader->changeStamp();
        read.kind = listKindOf(SavedCategory(*read.reader));
        read.rows = RecordListSource(*read.reader).read(read.kind, {});
        return read;
    });
}

RecordListPrefetch::~RecordListPrefetch()
{
    wait();
}

void RecordListPrefetch::wait() const
{
    if (m_read.valid())
        m_read.wait();
}

std::optional<RecordListRows> RecordListPrefetch::take(const db::Connection& connection, ListKind kind)
{
    if (!m_read.valid())
        return std::nullopt;
    std::future<Read> pending = std::move(m_read);
    try {
        // The worker is done once get() returns; its connection is this
        // thread's from then on.
        Read read = pending.get();
        // Equal data versions on the reader mean that no connection, the
        // program's included, committed since the read began; uncommitted
        // changes of the taker's own are not in the rows either.
        if (kind != read.kind || !connection.isOpen() || connection.path() != m_path || connection.inTransaction()
            || read.reader->changeStamp().dataVersion != read.stamp.dataVersion)
            return std::nullopt;
        return std::move(read.rows);
    } catch (const std::exception& error) {
        // The taker reads again on its own connection and reports what fails there.
        qCInfo(corv::lcRecords).noquote() << "the record list read ahead is not used:" << platform::errorReport(error);
        return std::nullopt;
    }
}

} // namespace corv
