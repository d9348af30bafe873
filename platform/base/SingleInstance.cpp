#include "base/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The guarded file as one spelling: two spellings of it (a link to its
// folder, "..") share one lock.
QFileInfo canonicalFile(const QString& guardedFile)
{
    const QFileInfo given(guardedFile);
    const QString folder = QFileInfo(given.absolutePath()).canonicalFilePath();
    return QFileInfo(QDir(folder.isEmpty() ? given.absolutePath() : folder).filePath(given.fileName()));
}

QString besideLock(const QString& guardedFile)
{
    const QFileInfo file = canonicalFile(guardedFile);
    return file.absoluteDir().filePath(QStringLiteral(".") + file.fileName() + QStringLiteral(".lock"));
}

// For a folder where no lock file can be made (read-only media): a lock in
// the user's runtime folder, keyed by the file. Nobody can write there
// either, so other logins need not be kept out.
QString runtimeLock(const QString& guardedFile)
{
    QString folder = QDir::tempPath();
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty() && QDir().mkpath(runtime))
            folder = runtime;
    }
    const QByteArray hash = QCryptographicHash::hash(canonicalFile(guardedFile).filePath().toUtf8(),
                                                     QCryptographicHash::Sha1)
                                .toHex();
    return QDir(folder).filePath(
        QStringLiteral("corvessa-%1-%2.lock").arg(uint(::getuid())).arg(QString::fromLatin1(hash.left(24))));
}

bool sameFile(int fd, const QByteArray& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}

enum class Outcome { Held, Refused, Unavailable };

// Opens (or makes) the lock file without following a link and takes the
// system's lock on it. A holder removes its file when it lets go, so a file
// taken after its holder removed it is left for the one now at its path.
Outcome lockFile(const QByteArray& path, int* held)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | flags, 0644);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            fd = ::open(path.constData(), O_RDONLY | flags); // another user's lock file: reading it is enough
        if (fd < 0)
            return Outcome::Unavailable;
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            return Outcome::Unavailable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? Outcome::Refused : Outcome::Unavailable;
        }
        if (sameFile(fd, path)) {
            *held = fd;
            return Outcome::Held;
        }
        ::close(fd);
    }
    return Outcome::Refused;
}

} // namespace

SingleInstance::SingleInstance(const QString& guardedFile)
    : m_path(besideLock(guardedFile)), m_fallback(runtimeLock(guardedFile))
{
}

SingleInstance::~SingleInstance()
{
    release();
}

bool SingleInstance::tryAcquire()
{
    if (held())
        return true;
    for (const QString& path : {m_path, m_fallback}) {
        int fd = -1;
        switch (lockFile(QFile::encodeName(path), &fd)) {
        case Outcome::Held:
            m_fd = fd;
            m_heldPath = path;
            return true;
        case Outcome::Refused:
            return false;
        case Outcome::Unavailable:
            break;
        }
    }
    return false;
}

void SingleInstance::release()
{
    if (!held())
        return;
    // Removed while still held, so whoever opened it meanwhile sees it gone.
    const QByteArray path = QFile::encodeName(m_heldPath);
    if (sameFile(m_fd, path))
        ::unlink(path.constData());
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
    m_heldPath.clear();
}

} // namespace platform
