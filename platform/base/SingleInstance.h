#pragma once
// One running program per file it works on: a hidden lock file beside that
// file (".<name>.lock"), held with an advisory lock of the system. The lock
// goes with the process (a crash or power cut leaves no stale holder), and a
// copy of the folder carries no lock, so backups and copies of the folder
// never keep a program from starting. Every login and every user that opens
// the file meets the same lock.
#include <QString>

namespace platform {

class SingleInstance {
public:
    explicit SingleInstance(const QString& guardedFile);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock; false when another holder
    // (another process, or another instance in this one) has it.
    bool tryAcquire();
    void release();
    bool held() const { return m_fd >= 0; }
    // The lock file this instance takes (the one it holds, once held).
    QString lockFilePath() const { return held() ? m_heldPath : m_path; }

private:
    QString m_path;
    QString m_fallback; // in the runtime folder, for a folder where no lock file can be made
    QString m_heldPath;
    int m_fd = -1;
};

} // namespace platform
