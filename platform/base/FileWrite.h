#pragma once
// Writing a file's bytes: the one place where the program's file writes can
// be made to fail on purpose. A full disk, a write-protected disk or missing
// rights cannot be had on demand (tests run as root, whom file modes do not
// stop), so a test names the error number the writes fail with, and every
// message built on a failed write can be checked for its words.
#include <QByteArray>

class QFileDevice;

namespace platform {

// Writes all of `bytes` to the open device and flushes it. False when that
// failed; *errorNumber then holds the cause's error number (errno; 0 when the
// system gave none).
bool writeAll(QFileDevice& device, const QByteArray& bytes, int* errorNumber);

// Gives an open file the mode of any new file the user saves (read and write
// for all, less the umask): a file made under a temporary name is owner-only
// until then. False when the mode could not be set.
bool giveUserFileMode(QFileDevice& device);

// While one lives, every writeAll of the process fails with errorNumber,
// writing nothing. For tests.
class InjectedWriteFailure {
public:
    explicit InjectedWriteFailure(int errorNumber);
    ~InjectedWriteFailure();
    InjectedWriteFailure(const InjectedWriteFailure&) = delete;
    InjectedWriteFailure& operator=(const InjectedWriteFailure&) = delete;

private:
    int m_previous;
};

} // namespace platform
