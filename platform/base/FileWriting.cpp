#include "base/FileWriting.h"

#include "base/FileFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <QFileDevice>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Pieces a file is read and written in; the test hook is asked per piece.
constexpr qint64 kPiece = 256 * 1024;

FileStepHook& stepHook()
{
    static FileStepHook hook;
    return hook;
}

std::atomic<int> gInjected{0};

int stepError(FileStep step, const QString& path, qint64 done)
{
    const FileStepHook& hook = stepHook();
    return hook ? hook(step, path, done) : 0;
}

QString failure(const QString& what, int error)
{
    return what + QStringLiteral("：") + fileFailureCause(error);
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The shape of the writers' hidden names: ".<stem>.XXXXXX", the whole name.
bool hiddenName(const QString& name)
{
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("\\..+\\.[A-Za-z0-9]{6}")),
                                          QRegularExpression::DotMatchesEverythingOption);
    return shape.match(name).hasMatch();
}

QString randomSuffix()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(62)]);
    return suffix;
}

// The folder's entry of a renamed or new file reaches the disk too.
void syncFolder(const QString& folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeFully(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min(size, kPiece)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Renames without replacing what lies at `to`; where the file system cannot
// say so in one step, links and unlinks.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    struct stat there {};
    if (::lstat(to.constData(), &there) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

FileError::FileError(const QString& userText, int errorNumber) : Error(userText, QString(), errorNumber) {}

InjectedWriteFailure::InjectedWriteFailure(int errorNumber)
    : m_previous(gInjected.exchange(errorNumber))
{
}

InjectedWriteFailure::~InjectedWriteFailure()
{
    gInjected.store(m_previous);
}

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

void setFileStepHook(FileStepHook hook)
{
    stepHook() = std::move(hook);
}

void fileStep(FileStep step, const QString& path, qint64 done, const QString& failureText)
{
    if (const int error = stepError(step, path, done))
        throw FileError(failure(failureText, error), error);
}

// ------------------------------------------------------------ PendingFiles

namespace {

struct PendingEntry {
    bool made = false;
    bool finished = false;
    quint64 device = 0;
    quint64 inode = 0;
};

struct Register {
    bool read = false; // a regular file was read at the path
    QList<QByteArray> order;
    QHash<QByteArray, PendingEntry> entries;
    bool allFinished() const
    {
        for (const PendingEntry& entry : entries) {
            if (!entry.finished)
                return false;
        }
        return true;
    }
};

Register readRegister(const QByteArray& registerName)
{
    Register result;
    const int fd = ::open(registerName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return result;
    QByteArray content;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        result.read = true;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            content.append(buffer, n);
        }
    }
    ::close(fd);
    // Only whole lines count: a line cut short by a crash was never acted on.
    const qsizetype complete = content.lastIndexOf('\n') + 1;
    for (const QByteArray& line : content.left(complete).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 2 || fields.at(0).size() != 1)
            continue;
        const QByteArray path = QByteArray::fromHex(fields.at(1));
        if (path.isEmpty())
            continue;
        if (!result.entries.contains(path))
            result.order.append(path);
        PendingEntry& entry = result.entries[path];
        switch (fields.at(0).at(0)) {
        case 'P':
            entry = PendingEntry{};
            break;
        case 'M':
            if (fields.size() == 4) {
                bool deviceOk = false;
                bool inodeOk = false;
                entry.device = fields.at(2).toULongLong(&deviceOk);
                entry.inode = fields.at(3).toULongLong(&inodeOk);
                entry.made = deviceOk && inodeOk;
                entry.finished = false;
            }
            break;
        case 'F':
            entry.finished = true;
            break;
        default:
            break;
        }
    }
    return result;
}

} // namespace

void PendingFiles::append(const QByteArray& line) const
{
    const QByteArray path = encoded(m_path);
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    int error = 0;
    if (fd < 0) {
        error = errno;
    } else {
        struct stat info {};
        const bool fresh = ::fstat(fd, &info) == 0 && info.st_size == 0;
        if (!S_ISREG(info.st_mode))
            error = EINVAL;
        else if (!writeFully(fd, line.constData(), line.size()) || ::fsync(fd) != 0)
            error = errno;
        ::close(fd);
        if (!error && fresh)
            syncFolder(QFileInfo(m_path).absolutePath());
    }
    if (error)
        throw FileError(failure(QStringLiteral("无法在文件夹 %1 中记录正在写入的文件")
                                    .arg(QDir::toNativeSeparators(QFileInfo(m_path).absolutePath())),
                                error),
                        error);
}

void PendingFiles::planned(const QString& path) const
{
    if (!isNull())
        append("P " + encoded(path).toHex() + '\n');
}

void PendingFiles::made(const QString& path, quint64 device, quint64 inode) const
{
    if (!isNull())
        append("M " + encoded(path).toHex() + ' ' + QByteArray::number(device) + ' ' + QByteArray::number(inode)
               + '\n');
}

void PendingFiles::finished(const QString& path) const noexcept
{
    if (isNull())
        return;
    try {
        append("F " + encoded(path).toHex() + '\n');
    } catch (...) {
        // The file is gone already; a next start finds nothing at its path.
        return;
    }
    // Nothing left to clear: the register goes.
    const QByteArray registerName = encoded(m_path);
    if (readRegister(registerName).allFinished())
        ::unlink(registerName.constData());
}

int PendingFiles::removeUnfinished(const QString& registerPath)
{
    const QByteArray registerName = encoded(registerPath);
    const Register pending = readRegister(registerName);
    if (!pending.read)
        return 0; // nothing there, or not a register of ours: left alone
    const QList<QByteArray>& order = pending.order;
    const QHash<QByteArray, PendingEntry>& entries = pending.entries;

    int removed = 0;
    QByteArray kept;
    for (const QByteArray& path : std::as_const(order)) {
        const PendingEntry& entry = entries[path];
        if (entry.finished)
            continue;
        const QString name = QFile::decodeName(path);
        const QFileInfo file(name);
        if (!file.isAbsolute() || !hiddenName(file.fileName()))
            continue; // no file a writer of ours made
        struct stat folder {};
        if (::stat(encoded(file.absolutePath()).constData(), &folder) != 0) {
            // A disk that is not there now: its file goes at a later start.
            if (errno == ENOENT) {
                kept += (entry.made ? "M " : "P ") + path.toHex();
                if (entry.made)
                    kept += ' ' + QByteArray::number(entry.device) + ' ' + QByteArray::number(entry.inode);
                kept += '\n';
            }
            continue;
        }
        struct stat found {};
        if (::lstat(path.constData(), &found) != 0 || !S_ISREG(found.st_mode))
            continue;
        const bool ours = entry.made ? (quint64(found.st_dev) == entry.device && quint64(found.st_ino) == entry.inode)
                                     : found.st_size == 0;
        if (ours && ::unlink(path.constData()) == 0)
            ++removed;
    }
    if (kept.isEmpty()) {
        ::unlink(registerName.constData());
    } else {
        try {
            const QFileInfo where(registerPath);
            HiddenFile rewritten(where.absolutePath(), where.fileName(), 0666, PendingFiles(QString()),
                                 QStringLiteral("文件 ") + QDir::toNativeSeparators(registerPath));
            rewritten.write(kept.constData(), kept.size());
            rewritten.renameTo(registerPath, true, QDir::toNativeSeparators(registerPath));
        } catch (const FileError&) {
            // The register stays as it was: a later start reads it again.
        }
    }
    return removed;
}

// -------------------------------------------------------------- HiddenFile

HiddenFile::HiddenFile(const QString& folder, const QString& stem, unsigned mode, PendingFiles pending,
                       QString shownAs)
    : m_shownAs(std::move(shownAs)), m_pending(std::move(pending))
{
    // A name the file system takes (255 bytes) whatever the target's length.
    QString shortStem = stem;
    while (encoded(shortStem).size() > 200)
        shortStem.chop(1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = QDir(folder).filePath(QLatin1Char('.') + shortStem + QLatin1Char('.') + randomSuffix());
        // Recorded before it exists: a start after a crash at any later point finds it.
        m_pending.planned(path);
        if (const int error = stepError(FileStep::Create, path, 0)) {
            m_pending.finished(path);
            fail(error);
        }
        const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              mode_t(mode));
        if (fd < 0) {
            const int error = errno;
            m_pending.finished(path);
            if (error == EEXIST)
                continue;
            fail(error);
        }
        struct stat info {};
        ::fstat(fd, &info);
        try {
            m_pending.made(path, quint64(info.st_dev), quint64(info.st_ino));
        } catch (...) {
            ::close(fd);
            ::unlink(encoded(path).constData());
            m_pending.finished(path);
            throw;
        }
        m_fd = fd;
        m_path = path;
        return;
    }
    fail(EEXIST);
}

HiddenFile::~HiddenFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_gone && !m_path.isEmpty()) {
        ::unlink(encoded(m_path).constData());
        m_pending.finished(m_path);
    }
}

void HiddenFile::fail(int error) const
{
    throw FileError(failure(QStringLiteral("无法写入") + m_shownAs, error), error);
}

void HiddenFile::write(const char* data, qint64 size)
{
    if (m_fd < 0)
        fail(EBADF);
    while (size > 0) {
        if (const int error = stepError(FileStep::Write, m_path, m_written))
            fail(error);
        if (const int injected = gInjected.load())
            fail(injected);
        const qint64 piece = std::min(size, kPiece);
        if (!writeFully(m_fd, data, piece))
            fail(errno);
        data += piece;
        size -= piece;
        m_written += piece;
    }
}

void HiddenFile::writeAt(qint64 offset, const char* data, qint64 size)
{
    if (m_fd < 0 || offset < 0 || offset + size > m_written)
        fail(EBADF);
    if (const int error = stepError(FileStep::Write, m_path, offset))
        fail(error);
    if (const int injected = gInjected.load())
        fail(injected);
    while (size > 0) {
        const ssize_t n = ::pwrite(m_fd, data, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(n == 0 ? ENOSPC : errno);
        data += n;
        size -= n;
        offset += n;
    }
}

void HiddenFile::sync()
{
    if (m_fd < 0)
        fail(EBADF);
    if (const int error = stepError(FileStep::Sync, m_path, m_written))
        fail(error);
    if (::fsync(m_fd) != 0)
        fail(errno);
}

void HiddenFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void HiddenFile::renameTo(const QString& target, bool overwrite, const QString& targetShown, Flush flush)
{
    // Once closed, a refused rename may be tried again under another name.
    if (m_fd >= 0) {
        if (flush == Flush::ToDisk)
            sync();
        close();
    }
    const auto refuse = [&](int error) {
        if (error == EEXIST && !overwrite)
            throw FileError(targetShown + QStringLiteral(" 已存在。"), error);
        throw FileError(failure(QStringLiteral("无法写入") + targetShown, error), error);
    };
    if (const int error = stepError(FileStep::Rename, target, m_written))
        refuse(error);
    const QByteArray from = encoded(m_path);
    const QByteArray to = encoded(target);
    const int error = overwrite ? (::rename(from.constData(), to.constData()) == 0 ? 0 : errno)
                                : renameNoReplace(from, to);
    if (error)
        refuse(error);
    m_gone = true;
    if (flush == Flush::ToDisk)
        syncFolder(QFileInfo(target).absolutePath());
    m_pending.finished(m_path);
}

void HiddenFile::replace(const QString& target, const QString& targetShown)
{
    // replaceFile flushes it to the disk.
    close();
    replaceFile(m_path, target, targetShown);
    m_gone = true;
    m_pending.finished(m_path);
}

void HiddenFile::keep()
{
    close();
    m_gone = true;
    m_pending.finished(m_path);
}

// --------------------------------------------------------------- reading

namespace {

// A file open for reading, closed when it goes; one that will not open throws
// `what` with the reason.
class ReadOnlyFile {
public:
    ReadOnlyFile(const QString& path, int flags, const QString& what)
        : m_fd(::open(encoded(path).constData(), O_RDONLY | flags | O_CLOEXEC))
    {
        if (m_fd < 0)
            throw FileError(failure(what, errno), errno);
    }
    ~ReadOnlyFile() { ::close(m_fd); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

void readFile(const QString& source, const QString& sourceShown,
              const std::function<void(const char* data, qint64 size)>& sink)
{
    const QString what = QStringLiteral("无法读取") + sourceShown;
    fileStep(FileStep::Read, source, 0, what);
    const ReadOnlyFile file(source, 0, what);
    const int fd = file.fd();
    QByteArray buffer(int(kPiece), Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        fileStep(FileStep::Read, source, done, what);
        const ssize_t n = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw FileError(failure(what, errno), errno);
        if (n == 0)
            return;
        sink(buffer.constData(), n);
        done += n;
    }
}

void copyInto(const QString& source, const QString& sourceShown, HiddenFile& into)
{
    readFile(source, sourceShown, [&into](const char* data, qint64 size) { into.write(data, size); });
}

void replaceFile(const QString& file, const QString& target, const QString& targetShown)
{
    const QString what = QStringLiteral("无法替换") + targetShown;
    const ReadOnlyFile opened(file, O_NOFOLLOW, what);
    const int fd = opened.fd();
    struct stat own {};
    if (::fstat(fd, &own) != 0 || !S_ISREG(own.st_mode))
        throw FileError(failure(what, EINVAL), EINVAL);
    struct stat like {};
    if (::stat(encoded(target).constData(), &like) == 0 && S_ISREG(like.st_mode)) {
        if (::fchown(fd, like.st_uid, like.st_gid) != 0 && ::fchown(fd, uid_t(-1), like.st_gid) != 0) {
            // The file stays the user's own.
        }
        if (::fchmod(fd, like.st_mode & 07777) != 0)
            throw FileError(failure(what, errno), errno);
    }
    fileStep(FileStep::Sync, file, own.st_size, what);
    if (::fsync(fd) != 0)
        throw FileError(failure(what, errno), errno);
    fileStep(FileStep::Rename, target, own.st_size, what);
    if (::rename(encoded(file).constData(), encoded(target).constData()) != 0)
        throw FileError(failure(what, errno), errno);
    syncFolder(QFileInfo(target).absolutePath());
}

} // namespace platform
