/*
 * Writes files under a hidden name first and then renames them into place, so that a target is
 * swapped in one step. While a RecordedWrites lives, a register on disk names the hidden files not
 * yet finished, and a later start deletes through PendingFiles::removeUnfinished what a crash
 * left. A file's lines go P (planned) before it is made, M (made, with device and inode) after,
 * and F (finished) once it is renamed or removed. The process has one recorder, guarded by a
 * mutex. Test hooks and an injected error number can make steps fail.
 */
#include "base/FileWriting.h"

#include "base/FileFailure.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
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

// Asks the hook for an errno to fail this step with; 0, also the answer when no hook is set, lets
// the step go on. done tells the hook how far into the file the step is.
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
    // The whole name has to fit: .list.txt.aB3dE9 does, .list.txt.aB3 and list.txt.aB3dE9 do not.
    // A file name may hold a newline, hence the option that lets the dot match one.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("\\..+\\.[A-Za-z0-9]{6}")),
                                          QRegularExpression::DotMatchesEverythingOption);
    return shape.match(name).hasMatch();
}

QString randomSuffix()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    // bounded(62) gives 0 to 61, the 26 + 26 + 10 letters and digits, and so never the closing
    // NUL. The suffix must stay six characters of this set, for hiddenName and rewriteNames look
    // for exactly that.
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(62)]);
    return suffix;
}

// The process's umask, read without changing it (another thread may be
// making a file meanwhile); owner-only where the system does not say.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(mask & 0777);
        }
    }
    return 077;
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

// Writes until nothing is left, since write may take fewer bytes than offered or be stopped by a
// signal. On false errno holds the cause, so a caller has to read it before making another system
// call.
bool writeFully(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min(size, kPiece)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // write gave no error but took nothing; trying again could loop for ever, so it counts
            // as a full disk.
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
    // link fails with EEXIST when the target exists, so the check and the new name are one step.
    // For a moment the file has both names, until the old one is unlinked.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    // For file systems without hard links: lstat looks at the name itself, so a link that leads
    // nowhere counts as taken too.
    struct stat there {};
    if (::lstat(to.constData(), &there) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

FileError::FileError(const QString& userText, int errorNumber) : Error(userText, QString(), errorNumber) {}

// Keeps the number set before, so that injections can be nested: within an outer ENOSPC an inner
// EIO rules, and its end brings ENOSPC back. They have to end in reverse order, as local objects
// do.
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
    // Cleared because a write can fail without setting errno, and an old number would then be
    // blamed.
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

Q_LOGGING_CATEGORY(lcFileWriting, "corv.files")

// No register of ours comes near it: lines go again once nothing is left
// unfinished, and a start keeps few.
constexpr qint64 kRegisterLimit = 16 * 1024 * 1024;
// How long, and how many, entries of a disk out of reach are kept.
constexpr qint64 kKeptSeconds = 31 * 24 * 3600;
constexpr int kKeptEntries = 256;
// A file recorded as planned only is made right after its line: its change
// time lies this close to the time of the line.
constexpr qint64 kPlannedSlackSeconds = 60;

// -1 stands for the process's effective user. AssumedFileOwner puts another user id here, which
// changes what ownSingleFile, openPrivateFolder and the folder removal take for the user's own.
std::atomic<long> gAssumedOwner{-1};

uid_t ownUser()
{
    const long assumed = gAssumedOwner.load();
    return assumed >= 0 ? uid_t(assumed) : ::geteuid();
}

// A file this program may have made for this user: a regular file with one
// name, the user's own.
bool ownSingleFile(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ownUser() && info.st_nlink == 1;
}

void closeFd(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// The names of an open folder's entries, "." and ".." left out.
QList<QByteArray> entryNames(int folder)
{
    QList<QByteArray> names;
    // closedir also closes the descriptor given to fdopendir, so it gets a duplicate and the
    // caller's stays open. The duplicate shares the read position, hence the rewind. The names are
    // collected first so that callers can delete entries without disturbing the listing.
    const int listed = ::dup(folder);
    if (listed < 0)
        return names;
    DIR* dir = ::fdopendir(listed);
    if (!dir) {
        ::close(listed);
        return names;
    }
    ::rewinddir(dir);
    while (const struct dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);
    return names;
}

// Removes the entries that `which` accepts, provided they pass ownSingleFile; links and folders
// stay even if their name fits. A failed unlink is not counted and does not stop the rest.
int removeOwnFilesAt(int folder, const std::function<bool(const QString& name)>& which)
{
    int removed = 0;
    for (const QByteArray& name : entryNames(folder)) {
        if (!which(QFile::decodeName(name)))
            continue;
        struct stat info {};
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && ownSingleFile(info)
            && ::unlinkat(folder, name.constData(), 0) == 0)
            ++removed;
    }
    return removed;
}

// Opens a folder without following a link at its own name.
int openFolderNoFollow(const QString& folder)
{
    return ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The user's private folder, open: never a link, the user's own, owner-only
// (made so when `make` and it is absent; its parents as usual). -1 otherwise.
int openPrivateFolder(const QString& folder, bool make)
{
    const QFileInfo where(folder);
    if (make)
        QDir().mkpath(where.absolutePath());
    const int parent = ::open(encoded(where.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return -1;
    const QByteArray name = encoded(where.fileName());
    if (make && ::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST) {
        ::close(parent);
        return -1;
    }
    // Opened relative to the parent and without following a link. The checks below use the
    // descriptor, so they speak of the very folder that is returned, even if the name is changed
    // meanwhile.
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(parent);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ownUser()) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    if ((info.st_mode & 077) != 0)
        ::fchmod(fd, 0700);
    return fd;
}

// A register's lines are ASCII: these fields only.
bool hexField(const QByteArray& field, QByteArray* bytes)
{
    if (field.isEmpty() || field.size() % 2 != 0)
        return false;
    // QByteArray::fromHex skips characters that are no hex digits, so they have to be refused
    // first: 2f61 gives /a, while 2g61 and the odd 2f6 are refused.
    for (const char c : field) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    *bytes = QByteArray::fromHex(field);
    return true;
}

bool numberField(const QByteArray& field, quint64* number)
{
    // The largest 64-bit number, 18446744073709551615, has 20 digits; a larger one of 20 digits is
    // caught by ok.
    if (field.isEmpty() || field.size() > 20)
        return false;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return false;
    }
    bool ok = false;
    *number = field.toULongLong(&ok);
    return ok;
}

// A path a writer of ours records: absolute and in one spelling, with no
// NUL or other control character, ending in a hidden name of the writers'
// shape.
bool writersPath(const QByteArray& path)
{
    if (!path.startsWith('/'))
        return false;
    for (const char c : path) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    }
    const QString decoded = QFile::decodeName(path);
    // /home/u/.list.aB3dE9 passes, /home/u/../u/.list.aB3dE9 fails because cleaning changes it. A
    // path whose bytes do not survive decoding and encoding fails too.
    if (encoded(decoded) != path || QDir::cleanPath(decoded) != decoded)
        return false;
    return hiddenName(decoded.mid(decoded.lastIndexOf(QLatin1Char('/')) + 1));
}

struct PendingEntry {
    qint64 planned = 0; // the time of its "P" line; 0 when unknown
    bool made = false;
    bool finished = false;
    quint64 device = 0;
    quint64 inode = 0;
};

// order lists each path once, by its first line in the register; entries holds what the later
// lines made of it. Both stay empty in the states other than Read.
struct Register {
    enum class State { Absent, Refused, Oversized, Read };
    State state = State::Absent;
    QList<QByteArray> order;
    QHash<QByteArray, PendingEntry> entries;
};

Register readRegister(int folder, const QByteArray& name)
{
    Register result;
    // O_NONBLOCK keeps the open from waiting should a pipe lie at the name; ownSingleFile then
    // turns it down.
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.state = errno == ENOENT ? Register::State::Absent : Register::State::Refused;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !ownSingleFile(info)) {
        ::close(fd);
        result.state = Register::State::Refused;
        return result;
    }
    if (info.st_size > kRegisterLimit) {
        ::close(fd);
        result.state = Register::State::Oversized;
        return result;
    }
    QByteArray content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        content.append(buffer, n);
        if (content.size() > kRegisterLimit) {
            ::close(fd);
            result.state = Register::State::Oversized;
            return result;
        }
    }
    ::close(fd);
    result.state = Register::State::Read;
    // Only whole lines count: a line cut short by a crash was never acted on.
    const qsizetype complete = content.lastIndexOf('\n') + 1;
    // Of "P 2f61 100", a newline and the cut "M 2f6", the P line alone is read; without a newline
    // complete is 0 and nothing is. Lines that do not parse are passed over, not treated as an
    // error.
    for (const QByteArray& line : content.left(complete).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        QByteArray path;
        if (fields.size() < 2 || fields.at(0).size() != 1 || !hexField(fields.at(1), &path))
            continue;
        const char kind = fields.at(0).at(0);
        quint64 first = 0;
        quint64 second = 0;
        if (kind == 'P' && fields.size() <= 3) {
            PendingEntry entry;
            if (fields.size() == 3 && numberField(fields.at(2), &first))
                entry.planned = qint64(first);
            // A new P line resets what was known of the path, because a name can be used again
            // after its file was finished; its place in order stays.
            if (!result.entries.contains(path))
                result.order.append(path);
            result.entries.insert(path, entry);
        } else if (kind == 'M' && fields.size() == 4 && numberField(fields.at(2), &first)
                   && numberField(fields.at(3), &second)) {
            if (!result.entries.contains(path))
                result.order.append(path);
            PendingEntry& entry = result.entries[path];
            entry.made = true;
            entry.finished = false;
            entry.device = first;
            entry.inode = second;
        } else if (kind == 'F' && fields.size() == 2 && result.entries.contains(path)) {
            result.entries[path].finished = true;
        }
    }
    return result;
}

// The path goes in hex, so that a space or newline in it cannot break up the line: /a planned at
// 100 becomes P 2f61 100.
QByteArray plannedLine(const QByteArray& path, qint64 time)
{
    return "P " + path.toHex() + ' ' + QByteArray::number(time) + '\n';
}

QByteArray madeLine(const QByteArray& path, quint64 device, quint64 inode)
{
    return "M " + path.toHex() + ' ' + QByteArray::number(device) + ' ' + QByteArray::number(inode) + '\n';
}

// What removeUnfinished does with an entry follows from this: Removed is counted, Gone and NotOurs
// are dropped, OutOfReach is written back for a later start while it is young enough.
enum class Cleared { Removed, Gone, OutOfReach, NotOurs };

// Removes the file of one unfinished entry when it is the very file a writer
// of ours made for this user.
Cleared clearEntry(const QByteArray& path, const PendingEntry& entry)
{
    // path has passed writersPath, so it holds a slash. For /.x.aB3dE9 the slash is at 0 and
    // left(0) would be empty, hence the root is named outright.
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folderPath = slash == 0 ? QByteArray("/") : path.left(slash);
    const QByteArray name = path.mid(slash + 1);
    // The folder as recorded (a disk's mount point may lie behind a link);
    // the file itself is looked at and removed by its name only.
    const int folder = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (folder < 0)
        return Cleared::OutOfReach;
    struct stat info {};
    if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        ::close(folder);
        return error == ENOENT ? Cleared::Gone : Cleared::OutOfReach;
    }
    // With an M line, device and inode have to be the recorded ones. A P line alone fits a crash
    // between making the file and recording it, when nothing had been written into it: it has to
    // be empty and changed close to its plan, for planned = 1000 from 999 to 1060.
    const bool same = entry.made
                          ? quint64(info.st_dev) == entry.device && quint64(info.st_ino) == entry.inode
                          : entry.planned > 0 && info.st_size == 0 && qint64(info.st_ctime) >= entry.planned - 1
                                && qint64(info.st_ctime) <= entry.planned + kPlannedSlackSeconds;
    if (!ownSingleFile(info) || !same) {
        ::close(folder);
        return Cleared::NotOurs;
    }
    const bool removed = ::unlinkat(folder, name.constData(), 0) == 0;
    if (removed) {
        // The journal a database engine kept beside a work file of ours.
        const QByteArray journal = name + "-journal";
        struct stat beside {};
        if (::fstatat(folder, journal.constData(), &beside, AT_SYMLINK_NOFOLLOW) == 0 && ownSingleFile(beside))
            ::unlinkat(folder, journal.constData(), 0);
    }
    ::close(folder);
    return removed ? Cleared::Removed : Cleared::OutOfReach;
}

// The whole names of a register's rewrites: ".<register>.XXXXXX".
QRegularExpression rewriteNames(const QByteArray& registerName)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(
        QStringLiteral("\\.%1\\.[A-Za-z0-9]{6}").arg(QRegularExpression::escape(QFile::decodeName(registerName)))));
}

// Puts `content` in place of the register in one step.
bool rewriteRegister(int folder, const QByteArray& name, const QByteArray& content)
{
    // The content goes into a new file in the same folder, is flushed and then renamed over the
    // register, so a crash leaves the old register or the new one. A taken temporary name is tried
    // again with another suffix; any other failure removes the temporary and returns false.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = '.' + name + '.' + randomSuffix().toLatin1();
        const int fd = ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        const bool written = writeFully(fd, content.constData(), content.size()) && ::fsync(fd) == 0;
        ::close(fd);
        if (written && ::renameat(folder, temporary.constData(), folder, name.constData()) == 0) {
            ::fsync(folder);
            return true;
        }
        ::unlinkat(folder, temporary.constData(), 0);
        return false;
    }
    return false;
}

// The register the process records its hidden files in (RecordedWrites).
struct Recorder {
    int folder = -1;
    int fd = -1;
    QString path;
    off_t base = 0;            // what earlier starts kept in it
    QSet<QByteArray> open;     // recorded and not yet finished
    bool failed = false;       // a failure is logged once
};

// Guards gRecorder and the fields of the Recorder it points to. While gRecorder is null nothing is
// recorded, and the record functions do nothing.
std::mutex gRecorderMutex;
Recorder* gRecorder = nullptr;

// Appends a line to the process's register (the mutex held).
void appendRecord(Recorder& recorder, const QByteArray& line)
{
    // A failure here does not stop the write being recorded; it is logged the first time, and
    // later lines are still tried.
    int error = stepError(FileStep::Write, recorder.path, 0);
    if (!error && !writeFully(recorder.fd, line.constData(), line.size()))
        error = errno;
    if (error && !recorder.failed) {
        recorder.failed = true;
        qCWarning(lcFileWriting).noquote() << "the register of unfinished writes" << recorder.path
                                           << "cannot be written:" << fileFailureCause(error)
                                           << "- files are written unrecorded";
    }
}

void recordPlanned(const QByteArray& path)
{
    const std::lock_guard<std::mutex> lock(gRecorderMutex);
    if (!gRecorder)
        return;
    appendRecord(*gRecorder, plannedLine(path, qint64(::time(nullptr))));
    gRecorder->open.insert(path);
}

void recordMade(const QByteArray& path, quint64 device, quint64 inode)
{
    const std::lock_guard<std::mutex> lock(gRecorderMutex);
    if (gRecorder)
        appendRecord(*gRecorder, madeLine(path, device, inode));
}

// Takes a path off the unfinished ones; a path not recorded is ignored, so callers need not know
// whether it was. With A and B open, the end of A appends an F line and the end of B cuts the
// register back to base.
void recordFinished(const QByteArray& path)
{
    const std::lock_guard<std::mutex> lock(gRecorderMutex);
    if (!gRecorder || !gRecorder->open.remove(path))
        return;
    // The register is opened with O_APPEND, so after the cut the next line lands at the new end.
    if (gRecorder->open.isEmpty()) {
        // Nothing unfinished: the lines of this run go again.
        if (::ftruncate(gRecorder->fd, gRecorder->base) == 0)
            return;
    }
    appendRecord(*gRecorder, "F " + path.toHex() + '\n');
}

// The register's lines reach the disk before the file they name does.
void syncRecords()
{
    const std::lock_guard<std::mutex> lock(gRecorderMutex);
    if (gRecorder)
        ::fdatasync(gRecorder->fd);
}

} // namespace

// Resolves links in the folder but keeps the file's own name, as the file may not exist yet.
// canonicalFilePath is empty for a folder that does not exist; then the absolute path serves.
QString canonicalFolderPath(const QString& file)
{
    const QFileInfo given(file);
    const QString folder = QFileInfo(given.absolutePath()).canonicalFilePath();
    return QDir(folder.isEmpty() ? given.absolutePath() : folder).filePath(given.fileName());
}

QString PendingFiles::registerFor(const QString& guardedFile)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return QString();
    // The first 24 of the 40 hex digits of the path's SHA-1 name the register, so a guarded file
    // finds its own again from its path, also when reached through a link to its folder.
    const QByteArray key =
        QCryptographicHash::hash(encoded(canonicalFolderPath(guardedFile)), QCryptographicHash::Sha1).toHex().left(24);
    return QDir(data).filePath(QStringLiteral("corvessa/pending-") + QString::fromLatin1(key));
}

// Reads the register of earlier runs, removes the unfinished files it can identify and writes back
// those on a disk out of reach. Call it before a RecordedWrites opens the same register: it
// unlinks or replaces that file, and an open descriptor would go on writing to the old one.
// Returns how many of the recorded files were removed.
int PendingFiles::removeUnfinished(const QString& registerPath)
{
    if (registerPath.isEmpty())
        return 0;
    const QFileInfo where(registerPath);
    const int folder = openPrivateFolder(where.absolutePath(), false);
    if (folder < 0)
        return 0; // no folder of the user's: no register of ours
    const QByteArray name = encoded(where.fileName());
    // A rewrite cut short left its own file.
    const QRegularExpression rewrites = rewriteNames(name);
    removeOwnFilesAt(folder, [&rewrites](const QString& entry) { return rewrites.match(entry).hasMatch(); });
    const Register pending = readRegister(folder, name);
    if (pending.state != Register::State::Read) {
        if (pending.state == Register::State::Oversized) {
            // No register of ours grows so: its entries are not trusted.
            ::unlinkat(folder, name.constData(), 0);
            qCWarning(lcFileWriting).noquote() << "a register of unfinished writes too large to be ours removed:"
                                               << registerPath;
        } else if (pending.state == Register::State::Refused) {
            qCWarning(lcFileWriting).noquote() << "not a register of ours, left alone:" << registerPath;
        }
        ::close(folder);
        return 0;
    }

    const qint64 now = qint64(::time(nullptr));
    int removed = 0;
    QList<QPair<qint64, QByteArray>> kept;
    for (const QByteArray& path : pending.order) {
        const PendingEntry& entry = pending.entries[path];
        if (entry.finished || !writersPath(path))
            continue;
        switch (clearEntry(path, entry)) {
        case Cleared::Removed:
            ++removed;
            break;
        case Cleared::OutOfReach:
            // A disk that is not there now: its file goes at a later start,
            // for a while.
            if (entry.planned > 0 && now - entry.planned < kKeptSeconds) {
                // The first planned time is kept, so the 31 days run from the plan and not from
                // the last start.
                QByteArray lines = plannedLine(path, entry.planned);
                if (entry.made)
                    lines += madeLine(path, entry.device, entry.inode);
                kept.append({entry.planned, lines});
            }
            break;
        case Cleared::Gone:
        case Cleared::NotOurs:
            break;
        }
    }
    // Of more than 256 entries, those planned last stay.
    if (kept.size() > kKeptEntries) {
        std::stable_sort(kept.begin(), kept.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        kept.resize(kKeptEntries);
    }
    QByteArray content;
    for (const auto& entry : std::as_const(kept))
        content += entry.second;
    if (content.isEmpty()) {
        ::unlinkat(folder, name.constData(), 0);
        ::fsync(folder);
    } else if (!rewriteRegister(folder, name, content)) {
        // The register stays as it was: a later start reads it again.
        qCWarning(lcFileWriting).noquote() << "rewriting the register of unfinished writes failed:" << registerPath;
    }
    ::close(folder);
    return removed;
}

// Starts recording for the process. When the register cannot be opened, files are written all the
// same; when another RecordedWrites is recording already, that one goes on and this object does
// nothing, at its end too.
RecordedWrites::RecordedWrites(const QString& registerPath)
{
    if (registerPath.isEmpty()) {
        qCWarning(lcFileWriting) << "no data folder for the register of unfinished writes: files are written unrecorded";
        return;
    }
    const QFileInfo where(registerPath);
    const int folder = openPrivateFolder(where.absolutePath(), true);
    const int fd = folder < 0 ? -1
                              : ::openat(folder, encoded(where.fileName()).constData(),
                                         O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !ownSingleFile(info)) {
        qCWarning(lcFileWriting).noquote() << "the register of unfinished writes" << registerPath
                                           << "cannot be opened as a file of ours: files are written unrecorded";
        closeFd(fd);
        closeFd(folder);
        return;
    }
    auto recorder = std::make_unique<Recorder>();
    recorder->folder = folder;
    recorder->fd = fd;
    recorder->path = registerPath;
    // recordFinished cuts back to this size, so entries kept from earlier starts survive.
    recorder->base = info.st_size;
    const std::lock_guard<std::mutex> lock(gRecorderMutex);
    if (gRecorder) {
        closeFd(fd);
        closeFd(folder);
        return;
    }
    gRecorder = recorder.release();
    m_recording = true;
}

// The register is deleted if no file is unfinished and nothing was kept from before. Otherwise it
// stays, so that a later removeUnfinished finds, for example, a file left by keep() and not taken
// up since.
RecordedWrites::~RecordedWrites()
{
    const std::lock_guard<std::mutex> lock(gRecorderMutex);
    if (!m_recording || !gRecorder)
        return;
    if (gRecorder->open.isEmpty() && gRecorder->base == 0)
        ::unlinkat(gRecorder->folder, encoded(QFileInfo(gRecorder->path).fileName()).constData(), 0);
    ::close(gRecorder->fd);
    ::close(gRecorder->folder);
    delete gRecorder;
    gRecorder = nullptr;
}

// Changes ownUser for the whole process until this object ends and puts the earlier value back;
// nested ones have to end in reverse order.
AssumedFileOwner::AssumedFileOwner(unsigned userId) : m_previous(gAssumedOwner.exchange(long(userId))) {}

AssumedFileOwner::~AssumedFileOwner()
{
    gAssumedOwner.store(m_previous);
}

int removeOwnFiles(const QString& folder, const std::function<bool(const QString& name)>& which)
{
    const int fd = openFolderNoFollow(folder);
    if (fd < 0)
        return 0;
    const int removed = removeOwnFilesAt(fd, which);
    ::close(fd);
    return removed;
}

int removeOwnFiles(const QString& folder, const QRegularExpression& names)
{
    return removeOwnFiles(folder, [&names](const QString& name) { return names.match(name).hasMatch(); });
}

namespace {

// Removes what is the user's own in an open folder; true when nothing else
// was in it.
bool clearOwnFolder(int folder, int depth)
{
    // One entry that stays makes the answer false, but the loop goes on and removes the rest.
    bool cleared = true;
    for (const QByteArray& name : entryNames(folder)) {
        struct stat info {};
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            cleared = false;
            continue;
        }
        // The top folder has depth 0, so folders down to eight levels below it are entered. A
        // deeper one falls to the branch for files, is no regular file and stays.
        if (S_ISDIR(info.st_mode) && depth < 8) {
            const int inner = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat opened {};
            bool ours = inner >= 0 && ::fstat(inner, &opened) == 0 && opened.st_uid == ownUser();
            if (ours) {
                // Its entries can go only once it is writable.
                ::fchmod(inner, (opened.st_mode | 0700) & 07777);
                ours = clearOwnFolder(inner, depth + 1);
            }
            closeFd(inner);
            // AT_REMOVEDIR takes an empty folder only, so the entries had to go first.
            if (!ours || ::unlinkat(folder, name.constData(), AT_REMOVEDIR) != 0)
                cleared = false;
        } else if (!ownSingleFile(info) || ::unlinkat(folder, name.constData(), 0) != 0) {
            cleared = false;
        }
    }
    return cleared;
}

} // namespace

// True when no entry of that name is left. The folder is emptied through its descriptor and then
// removed by name; a link, a plain file or another user's folder at the name stays and gives
// false.
bool removeOwnWorkFolder(const QString& folder)
{
    const QFileInfo where(folder);
    const int parent = ::open(encoded(where.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return !where.exists() && !where.isSymLink();
    const QByteArray name = encoded(where.fileName());
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    bool gone = false;
    if (fd < 0) {
        struct stat info {};
        // The open fails for a link or a plain file as well, so only ENOENT for the name itself
        // counts as gone.
        gone = ::fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    } else {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_uid == ownUser()) {
            ::fchmod(fd, (info.st_mode | 0700) & 07777);
            gone = clearOwnFolder(fd, 0) && ::unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0;
        }
        ::close(fd);
    }
    ::close(parent);
    return gone;
}

// -------------------------------------------------------------- HiddenFile

HiddenFile::HiddenFile(const QString& folder, const QString& stem, unsigned mode, QString shownAs)
    : m_shownAs(std::move(shownAs))
{
    // A name the file system takes (255 bytes) whatever the target's length.
    QString shortStem = stem;
    // Counted in encoded bytes, not characters: 100 Chinese characters take 300 bytes in UTF-8 and
    // are cut to 66 (198 bytes). Dots and suffix add 8, which stays below 255 with room for a
    // "-journal" behind it.
    while (encoded(shortStem).size() > 200)
        shortStem.chop(1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The folder has to be absolute and in its clean spelling and the stem not empty, else
        // writersPath turns the recorded path down and removeUnfinished passes the file over.
        const QString path = QDir(folder).filePath(QLatin1Char('.') + shortStem + QLatin1Char('.') + randomSuffix());
        const QByteArray name = encoded(path);
        // Recorded before it exists: a start after a crash at any later point finds it.
        recordPlanned(name);
        if (const int error = stepError(FileStep::Create, path, 0)) {
            recordFinished(name);
            fail(error);
        }
        // Exclusively: whatever appeared at the name (a file, a link) is
        // never written into nor followed.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
        if (fd < 0) {
            const int error = errno;
            recordFinished(name);
            if (error == EEXIST)
                continue;
            fail(error);
        }
        struct stat info {};
        ::fstat(fd, &info);
        // Recorded before the first byte of content goes in, which is why clearEntry expects a
        // file without an M line to be empty.
        recordMade(name, quint64(info.st_dev), quint64(info.st_ino));
        m_fd = fd;
        m_path = path;
        return;
    }
    fail(EEXIST);
}

// Removes the file unless it was renamed, replaced or kept, so an exception on the way does not
// leave it behind. It is unlinked first and finished after: a crash in between leaves an entry
// without a file, not a file without an entry.
HiddenFile::~HiddenFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_gone && !m_path.isEmpty()) {
        ::unlink(encoded(m_path).constData());
        recordFinished(encoded(m_path));
    }
}

void HiddenFile::fail(int error) const
{
    throw FileError(failure(QStringLiteral("无法写入") + m_shownAs, error), error);
}

// Appends in pieces of 256 KiB so that the hook can fail between them: 600 KiB go as 256, 256 and
// 88. m_written grows after a whole piece.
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

// Overwrites bytes already written and cannot extend the file: with 100 written, 4 bytes at offset
// 96 are taken, 4 at 97 refused. pwrite leaves the file position alone, so a later write goes on
// at the end.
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
    syncRecords();
    if (::fsync(m_fd) != 0)
        fail(errno);
}

// mode is what the file would get before the umask: 0666 with umask 022 gives 0644. The file has
// to be open, so call it before close or renameTo.
void HiddenFile::setMode(unsigned mode)
{
    if (m_fd < 0)
        fail(EBADF);
    if (::fchmod(m_fd, mode_t(mode) & ~currentUmask()) == 0)
        return;
    // A disk that keeps no modes (a memory stick's) refuses the change: the
    // file is whole all the same.
    const int error = errno;
    if (error != EPERM && error != EOPNOTSUPP)
        fail(error);
    qCWarning(lcFileWriting).noquote() << "the mode of" << m_path << "cannot be set:" << fileFailureCause(error);
}

void HiddenFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Flushes if asked, closes, then gives the file its final name. A refused rename throws with
// m_gone still false, so the destructor removes the file unless another try succeeds. The flush to
// the disk needs the open file: after an earlier close, sync is skipped.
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
    // Set as soon as the hidden name is gone; the entry is finished last, and after a crash before
    // that clearEntry answers Gone.
    m_gone = true;
    if (flush == Flush::ToDisk)
        syncFolder(QFileInfo(target).absolutePath());
    recordFinished(from);
}

void HiddenFile::replace(const QString& target, const QString& targetShown)
{
    // replaceFile flushes it to the disk.
    close();
    replaceFile(m_path, target, targetShown);
    // replaceFile has recorded the finish. Had it thrown, m_gone would still be false and the
    // destructor would remove the hidden file.
    m_gone = true;
}

// Leaves the closed file under its hidden name. Its entry stays unfinished, so replaceFile or
// removeKeptFile has to end it; failing that, a later removeUnfinished takes it for a leftover and
// deletes it.
void HiddenFile::keep()
{
    close();
    m_gone = true;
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

// Hands the file to sink in pieces of at most 256 KiB; the buffer is used again, so sink has to be
// done with data when it returns. An empty file gives no call. If sink throws, the descriptor is
// still closed.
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

// A failed read is reported under sourceShown, a failed write under the name into was given.
void copyInto(const QString& source, const QString& sourceShown, HiddenFile& into)
{
    readFile(source, sourceShown, [&into](const char* data, qint64 size) { into.write(data, size); });
}

void removeKeptFile(const QString& file)
{
    // Unlinked before the entry is finished, as in ~HiddenFile; a file already gone is no error.
    const QByteArray name = encoded(file);
    ::unlink(name.constData());
    recordFinished(name);
}

// Puts a finished file in the place of target, taking over the old one's mode and, as far as the
// system allows, its owner and group. A failure up to the rename throws and leaves target as it
// was.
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
        // Giving a file to another user usually takes privileges, so the group alone is tried
        // next; -1 leaves the owner. This comes before fchmod because a change of owner can clear
        // the set-user-ID and set-group-ID bits.
        if (::fchown(fd, like.st_uid, like.st_gid) != 0 && ::fchown(fd, uid_t(-1), like.st_gid) != 0) {
            // The file stays the user's own.
        }
        if (::fchmod(fd, like.st_mode & 07777) != 0)
            throw FileError(failure(what, errno), errno);
    }
    fileStep(FileStep::Sync, file, own.st_size, what);
    // Before the rename, so that after a power cut target does not name a file whose content never
    // reached the disk.
    if (::fsync(fd) != 0)
        throw FileError(failure(what, errno), errno);
    fileStep(FileStep::Rename, target, own.st_size, what);
    if (::rename(encoded(file).constData(), encoded(target).constData()) != 0)
        throw FileError(failure(what, errno), errno);
    syncFolder(QFileInfo(target).absolutePath());
    recordFinished(encoded(file));
}

} // namespace platform
