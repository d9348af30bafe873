#include "base/FileWrite.h"

#include <QFileDevice>

#include <atomic>
#include <cerrno>

namespace platform {

namespace {

std::atomic<int> gInjected{0};

} // namespace

bool writeAll(QFileDevice& device, const QByteArray& bytes, int* errorNumber)
{
    *errorNumber = 0;
    if (const int injected = gInjected.load()) {
        *errorNumber = injected;
        return false;
    }
    errno = 0;
    if (device.write(bytes) != bytes.size() || !device.flush()) {
        *errorNumber = errno;
        return false;
    }
    return true;
}

InjectedWriteFailure::InjectedWriteFailure(int errorNumber)
    : m_previous(gInjected.exchange(errorNumber))
{
}

InjectedWriteFailure::~InjectedWriteFailure()
{
    gInjected.store(m_previous);
}

} // namespace platform
