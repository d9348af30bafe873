#include "base/SingleInstance.h"

#include "base/FileFailure.h"
#include "base/FileWriting.h"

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
    return QFileInfo(canonicalFolderPath(guardedFile));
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

enum class Outcome { Held, Refused, Unavailable, Blocked };

// What lies at the lock's path instead of a lock file, in words; empty when
// it is a regular file (or nothing).
QString notALockFile(const struct stat& info)
{
    // A second name of a file elsewhere (someone's private file): changing
    // its mode would change that file's.
    if (S_ISREG(info.st_mode))
        return info.st_nlink > 1 ? QStringLiteral("是一个硬链接") : QString();
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("是一个符号链接");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("是一个文件夹");
    return QStringLiteral("不是普通文件");
}

// Opens (or makes) the lock file without following a link and takes the
// system's lock on it. A holder removes its file when it lets go, so a file
// taken after its holder removed it is left for the one now at its path.
// Anything at the path that is not a lock file others can open blocks the
// lock (`obstacle` says what); only a folder where no file can be made at
// all leaves the lock unavailable here.
Outcome lockFile(const QByteArray& path, int* held, QString* obstacle)
{
    const QString shown = QDir::toNativeSeparators(QFile::decodeName(path));
    for (int attempt = 0; attempt < 20; ++attempt) {
        struct stat there {};
        if (::lstat(path.constData(), &there) == 0) {
            const QString wrong = notALockFile(there);
            if (!wrong.isEmpty()) {
                *obstacle = shown + QLatin1Char(' ') + wrong;
                return Outcome::Blocked;
            }
        }
        const int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | flags, 0644);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            fd = ::open(path.constData(), O_RDONLY | flags); // another user's lock file: reading it is enough
        if (fd < 0) {
            const int error = errno;
            if (::lstat(path.constData(), &there) != 0)
                return Outcome::Unavailable; // no lock file can be made in this folder
            const QString wrong = notALockFile(there);
            *obstacle = shown + QLatin1Char(' ')
                        + (wrong.isEmpty() ? QStringLiteral("无法打开（%1）").arg(fileFailureCause(error)) : wrong);
            return Outcome::Blocked;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !notALockFile(info).isEmpty()) {
            ::close(fd);
            *obstacle = shown + QLatin1Char(' ') + notALockFile(info);
            return Outcome::Blocked;
        }
        // Every user who starts the program on this folder can open it: a
        // file of one name, the user's own, checked on the file opened.
        if (info.st_uid == ::geteuid() && (info.st_mode & 0044) != 0044)
            ::fchmod(fd, (info.st_mode | 0644) & 0777);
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
    m_obstacle.clear();
    for (const QString& path : {m_path, m_fallback}) {
        int fd = -1;
        switch (lockFile(QFile::encodeName(path), &fd, &m_obstacle)) {
        case Outcome::Held:
            m_fd = fd;
            m_heldPath = path;
            return true;
        case Outcome::Refused:
        case Outcome::Blocked:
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
