#pragma once
// One running program per file it works on: a hidden lock file beside that
// file (".<name>.lock"), held with an advisory lock of the system. The lock
// goes with the process (a crash or power cut leaves no stale holder), and a
// copy of the folder carries no lock, so backups and copies of the folder
// never keep a program from starting. Every login and every user that opens
// the file meets the same lock: nothing else lying at the lock's path (a
// link, soft or hard, a folder, a pipe, a file nobody may open) switches it
// off; such a thing blocks the start instead (obstacle()), and it is opened
// without blocking and never changed. Only a folder where no lock file
// can be made at all (read-only media) is guarded by a lock in the user's
// runtime folder.
#include <QString>

namespace platform {

class SingleInstance {
public:
    explicit SingleInstance(const QString& guardedFile);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock; false when another holder
    // (another process, or another instance in this one) has it, or when
    // something lies at the lock's path that cannot serve as the lock.
    bool tryAcquire();
    void release();
    bool held() const { return m_fd >= 0; }
    // Held beside the guarded file (not in the runtime folder): nobody else
    // works in that folder now.
    bool heldBeside() const { return held() && m_heldPath == m_path; }
    // What keeps the lock from being taken when tryAcquire() failed because
    // of what lies at its path ("<path> 是一个文件夹"); empty when another
    // holder has it.
    QString obstacle() const { return m_obstacle; }
    // The lock file this instance takes (the one it holds, once held).
    QString lockFilePath() const { return held() ? m_heldPath : m_path; }

private:
    QString m_path;
    QString m_fallback; // in the runtime folder, for a folder where no lock file can be made
    QString m_heldPath;
    QString m_obstacle;
    int m_fd = -1;
};

} // namespace platform
