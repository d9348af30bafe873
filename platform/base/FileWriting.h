#pragma once
// Writing a file whole or not at all. A file is written under a hidden name of
// its own (".<name>.XXXXXX", created exclusively, never through a link) in
// the folder it is meant for, flushed to the disk, and only then renamed into
// place, so the target is either the old file or the whole new one, and an
// existing file of the user's is never written into. Where a hidden file is
// written outside the folder that a next start looks at, its path is
// recorded first in a small register (PendingFiles), so that what a write cut
// short (a crash, a power cut, kill -9) left can be removed, those exact
// files and nothing else. Failures name the file the way the user knows it
// and say the cause in words.
//
// Every write of the program's files can be made to fail on purpose. A full
// disk, a write-protected disk or missing rights cannot be had on demand
// (tests run as root, whom file modes do not stop), so a test names the
// error number the writes fail with (InjectedWriteFailure), or fails any step
// of the writers here (FileStepHook), and every message built on a failed
// write can be checked for its words.
#include "error/Error.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QFileDevice;

namespace platform {

// A file that could not be read or written; number() is the system's error
// number.
class FileError : public Error {
public:
    FileError(const QString& userText, int errorNumber);
};

// The steps of the writers below, for the test hook.
enum class FileStep { Create, Write, Sync, Rename, Read };

// Asked before each step with the path and the bytes done so far; an error
// number other than 0 makes the step fail with that error (a full disk, a
// write-protected one). Tests also end the process from it to cut a write
// short. Empty: no hook (the default).
using FileStepHook = std::function<int(FileStep step, const QString& path, qint64 done)>;
void setFileStepHook(FileStepHook hook);
// Runs the hook for a step of a writer of its own (a database read); throws
// FileError with `failureText` and the cause when the hook fails the step.
void fileStep(FileStep step, const QString& path, qint64 done, const QString& failureText);

// While one lives, every write of the process (writeAll, HiddenFile::write)
// fails with errorNumber, writing nothing. For tests.
class InjectedWriteFailure {
public:
    explicit InjectedWriteFailure(int errorNumber);
    ~InjectedWriteFailure();
    InjectedWriteFailure(const InjectedWriteFailure&) = delete;
    InjectedWriteFailure& operator=(const InjectedWriteFailure&) = delete;

private:
    int m_previous;
};

// Writes all of `bytes` to the open device and flushes it, for a file that
// is made new in its place (NewOnly) rather than renamed into it. False when
// that failed; *errorNumber then holds the cause's error number (errno; 0
// when the system gave none).
bool writeAll(QFileDevice& device, const QByteArray& bytes, int* errorNumber);

// Whether a file reaches the disk (fsync, its folder's entry too) before
// and after its rename. A file kept for its own sake (a backup, an archive)
// does; a document or a copy that is shown or packed at once is still whole
// under its name without waiting for the disk.
enum class Flush { ToDisk, Cached };

// The mode of a file the user saves (the umask applies), and of a work file
// that holds personal data while the program works on it.
constexpr unsigned kUserFileMode = 0666;
constexpr unsigned kPrivateFileMode = 0600;

// The register of hidden files being written: a small file of lines
// appended and flushed before each step, so that it always names every
// hidden file that may be lying about.
class PendingFiles {
public:
    explicit PendingFiles(QString registerPath) : m_path(std::move(registerPath)) {}
    bool isNull() const { return m_path.isEmpty(); }
    QString path() const { return m_path; }
    // Before the file is made; after it is made (its identity); once it is
    // renamed or removed. Throw FileError when the register cannot be written.
    void planned(const QString& path) const;
    void made(const QString& path, quint64 device, quint64 inode) const;
    void finished(const QString& path) const noexcept;

    // Removes what the register names as unfinished, and only that: a
    // regular file (never a link) at exactly a recorded path, carrying a
    // hidden name of the writers' shape, that is the very file recorded
    // (same device and inode), or, recorded as planned only, still empty.
    // Entries whose folder is out of reach (a removed disk) are kept for a
    // later start; the register goes once nothing is left in it. Returns the
    // number of files removed.
    static int removeUnfinished(const QString& registerPath);

private:
    void append(const QByteArray& line) const;
    QString m_path;
};

// A new file with a hidden name of its own in `folder`, ".<stem>.XXXXXX",
// created exclusively with `mode` (the umask applies), never through a link,
// and recorded in `pending` unless that is null. It is removed when dropped,
// unless it was renamed into place or kept. `shownAs` is how failures name
// what is written ("文件 /path/x.mdb"): "无法写入" + shownAs + "：" + cause.
class HiddenFile {
public:
    HiddenFile(const QString& folder, const QString& stem, unsigned mode, PendingFiles pending, QString shownAs);
    ~HiddenFile();
    HiddenFile(const HiddenFile&) = delete;
    HiddenFile& operator=(const HiddenFile&) = delete;

    QString path() const { return m_path; }
    qint64 written() const { return m_written; }
    void write(const char* data, qint64 size);
    // Writes over bytes already written, from `offset` on (a header whose
    // sizes are known only after the data).
    void writeAt(qint64 offset, const char* data, qint64 size);
    // Everything written reaches the disk (fsync).
    void sync();
    // Closes the file; it stays at path() until dropped (work files that
    // another library opens by name).
    void close();
    // Flushes the file and renames it to `target`; without `overwrite` a file
    // that appeared there meanwhile is kept and "文件 … 已存在。" thrown (the
    // hidden file stays, for another target).
    // `targetShown` names the target in failures.
    void renameTo(const QString& target, bool overwrite, const QString& targetShown, Flush flush = Flush::ToDisk);
    // Flushes the file and puts it in place of `target` as replaceFile does
    // (the owner and mode of a file there kept).
    void replace(const QString& target, const QString& targetShown);
    // The file stays at path() for good; the caller removes it.
    void keep();

private:
    [[noreturn]] void fail(int error) const;
    QString m_path;
    QString m_shownAs;
    PendingFiles m_pending;
    int m_fd = -1;
    qint64 m_written = 0;
    bool m_gone = false;
};

// Reads a closed file to its end in pieces, handing each to `sink`; failures
// say "无法读取" + sourceShown + "：" + cause.
void readFile(const QString& source, const QString& sourceShown,
              const std::function<void(const char* data, qint64 size)>& sink);

// Copies `source` into `into` (see readFile and HiddenFile::write).
void copyInto(const QString& source, const QString& sourceShown, HiddenFile& into);

// Puts the whole, closed `file` in place of `target` in one step (rename),
// flushed to the disk first and with the owner (as far as the system lets
// it) and the mode that `target` has. A link at `file` is refused. Failures
// say "无法替换" + targetShown + "：" + cause.
void replaceFile(const QString& file, const QString& target, const QString& targetShown);

} // namespace platform
