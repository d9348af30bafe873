#include "core/SingleInstance.h"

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
    return m_lock->tryLock(0);
}

void SingleInstance::release()
{
    if (m_lock->isLocked())
        m_lock->unlock();
}

} // namespace platform
