#pragma once
// One running program per program folder: a lock file in the user's runtime
// folder, keyed by the program folder.
#include <QString>
#include <memory>

class QLockFile;

namespace platform {

class SingleInstance {
public:
    explicit SingleInstance(const QString& programFolder);
    ~SingleInstance();
    // True when this process now holds the lock; false when another live
    // process of the same program folder holds it.
    bool tryAcquire();
    void release();
    // The lock file this instance takes.
    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace platform
