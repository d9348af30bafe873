#include "base/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace platform {

namespace {

QString lockFolder()
{
    // Without a runtime folder (no desktop session) the temporary folder
    // serves; the lock's name then carries the user, so users stay apart.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!folder.isEmpty() && QDir().mkpath(folder))
            return folder;
    }
    return QDir::tempPath();
}

// Two spellings of one program folder (a link, "..") share one lock.
QString lockName(const QString& programFolder)
{
    QString canonical = QFileInfo(programFolder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QFileInfo(programFolder).absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("corvessa-%1-%2.lock").arg(uint(::getuid())).arg(QString::fromLatin1(hash.left(24)));
}

} // namespace

SingleInstance::SingleInstance(const QString& programFolder)
    : m_path(QDir(lockFolder()).filePath(lockName(programFolder))), m_lock(std::make_unique<QLockFile>(m_path))
{
    // A lock is stale only when its process is gone, never by age: a program
    // may run for days.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire()
{
    if (m_lock->isLocked())
        return true;
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() != QLockFile::LockFailedError)
        return false;
    // A lock file naming no holder (empty or garbage after a power cut
    // between creating and writing it) is stale: a dead holder's lock is
    // taken over by tryLock already. Removing it is refused while a live
    // process still holds the file's own lock.
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock->getLockInfo(&pid, &host, &application) && pid > 0)
        return false;
    return m_lock->removeStaleLockFile() && m_lock->tryLock(0);
}

void SingleInstance::release()
{
    if (m_lock->isLocked())
        m_lock->unlock();
}

} // namespace platform
