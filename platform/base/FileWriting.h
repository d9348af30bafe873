#pragma once
// Writing a file whole or not at all. A file is written under a hidden name of
// its own (".<name>.XXXXXX", created exclusively, never through a link) in
// the folder it is meant for, flushed to the disk, and only then renamed into
// place, so the target is either the old file or the whole new one, and an
// existing file of the user's is never written into. While the program runs,
// every hidden file's path is recorded first in a small register of the
// user's own (PendingFiles), so that what a write cut short (a crash, a power
// cut, kill -9) left can be removed by the next start, those exact files and
// nothing else; what is left in the program's own folders is known there by
// its exact name (removeOwnFiles, removeOwnWorkFolder). Failures name the
// file the way the user knows it and say the cause in words.
//
// Every write of the program's files can be made to fail on purpose. A full
// disk, a write-protected disk or missing rights cannot be had on demand
// (tests run as root, whom file modes do not stop), so a test names the
// error number the writes fail with (InjectedWriteFailure), or fails any step
// of the writers here (FileStepHook), and every message built on a failed
// write can be checked for its words.
#include "error/Error.h"

#include <QByteArray>
#include <QRegularExpression>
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

// A file in one spelling: its folder's canonical path (links to the folder,
// "..") with its own name as given, which may itself be a link.
QString canonicalFolderPath(const QString& file);

// The register of the hidden files this user's program runs are writing for
// one working file, so that a start after a crash (kill -9, a power cut)
// removes what a write cut short left, those exact files and nothing else.
// It is a file of the user's own private folder ("<data folder>/corvessa",
// made owner-only and never through a link), one per working file, never
// one of the shared program folder: no other user reads or writes it, and a
// backup to a healthy disk needs neither room nor rights in the program
// folder. Lines: "P <path in hex> <time>" before a hidden file is made,
// "M <path in hex> <device> <inode>" once it is, "F <path in hex>" once it is
// renamed or removed.
class PendingFiles {
public:
    // The register of `guardedFile` (its one spelling: links to its folder
    // and ".." give one register) for this user; empty when the user has no
    // data folder.
    static QString registerFor(const QString& guardedFile);

    // Removes what the register names as unfinished, and only what this
    // program made there for this user: a regular file with one link, owned
    // by the user, at exactly a recorded path (absolute, no NUL, no "..",
    // carrying a hidden name of the writers' shape), that is the very file
    // recorded (same device and inode), or, recorded as planned only, still
    // empty and made when it was planned; with it goes the journal a
    // database engine kept beside it ("<path>-journal", the user's own with
    // one link). The register itself is read only
    // when it is such a file of the user's, not larger than any register of
    // ours grows, opened without blocking and never through a link. An entry
    // whose folder is out of reach now (a removed disk) is kept for a later
    // start for a month at most; anything else is dropped. Returns the
    // number of files removed.
    static int removeUnfinished(const QString& registerPath);
};

// While one lives, every hidden file the process makes (HiddenFile) is
// recorded in the register at `registerPath` before it is made, and marked
// finished once it is renamed or removed; lines of files finished are taken
// out again once nothing is left unfinished. Where the register cannot be
// written (no data folder, a full disk there), the files are written all the
// same, unrecorded, and the log says so: a backup is never refused for it.
// One at a time per process.
class RecordedWrites {
public:
    explicit RecordedWrites(const QString& registerPath);
    ~RecordedWrites();
    RecordedWrites(const RecordedWrites&) = delete;
    RecordedWrites& operator=(const RecordedWrites&) = delete;
    // Whether the register was opened and is written.
    bool recording() const { return m_recording; }

private:
    bool m_recording = false;
};

// Whose files the clean-ups take for the user's own: this process's user, or
// while one of these lives the user it names (tests stand so for another
// user's files where they cannot give a file away).
class AssumedFileOwner {
public:
    explicit AssumedFileOwner(unsigned userId);
    ~AssumedFileOwner();
    AssumedFileOwner(const AssumedFileOwner&) = delete;
    AssumedFileOwner& operator=(const AssumedFileOwner&) = delete;

private:
    long m_previous;
};

// Removes from `folder` the user's own files whose whole name matches
// `names`: regular files with one link, owned by the user, looked at and
// removed without following a link (the folder too is never a link). The
// number removed.
int removeOwnFiles(const QString& folder, const QRegularExpression& names);
// The same for the names `which` takes.
int removeOwnFiles(const QString& folder, const std::function<bool(const QString& name)>& which);

// Removes a work folder of the program's (never a link) with what the user's
// own writes left in it: the user's own regular files with one link and
// folders. Anything else stays, and the folders that hold it. True when
// nothing of that name is left.
bool removeOwnWorkFolder(const QString& folder);

// A new file with a hidden name of its own in `folder`, ".<stem>.XXXXXX",
// created exclusively with `mode` (the umask applies), never through a link
// nor into a file already there, and recorded in the process's register of
// writes (RecordedWrites) when there is one. It is removed when dropped,
// unless it was renamed into place or kept. `shownAs` is how failures name
// what is written ("文件 /path/x.mdb"): "无法写入" + shownAs + "：" + cause.
class HiddenFile {
public:
    HiddenFile(const QString& folder, const QString& stem, unsigned mode, QString shownAs);
    ~HiddenFile();
    HiddenFile(const HiddenFile&) = delete;
    HiddenFile& operator=(const HiddenFile&) = delete;

    QString path() const { return m_path; }
    qint64 written() const { return m_written; }
    void write(const char* data, qint64 size);
    // Writes over bytes already written, from `offset` on (a header whose
    // sizes are known only after the data).
    void writeAt(qint64 offset, const char* data, qint64 size);
    // Everything written reaches the disk (fsync), and so does the register
    // line that names the file.
    void sync();
    // Gives the open file `mode` (the umask applies), through the file
    // itself: a file that held private data until now and may be shown.
    void setMode(unsigned mode);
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
    // The file stays at path() for good; the caller puts it in place
    // (replaceFile) or removes it. Until replaceFile has, it stays recorded
    // as unfinished: a start after a crash removes it.
    void keep();

private:
    [[noreturn]] void fail(int error) const;
    QString m_path;
    QString m_shownAs;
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
// say "无法替换" + targetShown + "：" + cause. A recorded hidden file is
// finished once it is in place.
void replaceFile(const QString& file, const QString& target, const QString& targetShown);

// Removes a hidden file kept for later (HiddenFile::keep) that will not be
// put in place after all; a recorded one is finished.
void removeKeptFile(const QString& file);

} // namespace platform
