/*
 * Writes a byte array to an open Qt device, reporting the errno of a failure, and gives an open
 * file the mode that the process's umask allows. A process-wide error number, set while an
 * InjectedWriteFailure lives, makes writeAll fail before it touches the device.
 */
#include "base/FileWrite.h"

#include <QFile>
#include <QFileDevice>

#include <atomic>
#include <cerrno>
#include <sys/stat.h>

namespace platform {

namespace {

std::atomic<int> gInjected{0};

// The process's umask, read without changing it (umask(2) would, for every
// thread); 022 where the system does not tell.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    return 022;
}

} // namespace

bool giveUserFileMode(QFileDevice& device)
{
    const int fd = device.handle();
    // With umask 022 the mode is 0666 & ~022 = 0644; a negative descriptor gives false.
    return fd >= 0 && ::fchmod(fd, 0666 & ~currentUmask()) == 0;
}

bool writeAll(QFileDevice& device, const QByteArray& bytes, int* errorNumber)
{
    *errorNumber = 0;
    if (const int injected = gInjected.load()) {
        *errorNumber = injected;
        return false;
    }
    // Cleared so that a failure which sets no errno reports 0 and not an old number.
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
