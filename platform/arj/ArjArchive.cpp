/*
 * Writes, lists and extracts ARJ archives on disk, with the header and data formats left to the
 * core functions. Writing checks the names, builds the archive under a hidden name and puts it in
 * place as the last step. Extracting verifies the whole archive and looks for name clashes before
 * it creates a file, then removes what it created if a later step fails. Core code throws Error,
 * and the functions here turn it into ArjError, which adds a text for the user and an English
 * detail.
 */
#include "ArjArchive.h"

#include "base/FileFailure.h"
#include "base/FileWriting.h"
#include "base/MessageText.h"

#include <QDateTime>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <optional>

namespace arj {
namespace {

constexpr qint64 kChunk = 64 * 1024;
constexpr qint64 kMaxMemberBytes = 0xFFFFFFFFll; // sizes are 32-bit in the headers

// Random access to an archive file.
class FileSource : public ByteSource {
public:
    // Keeps a reference, so the QFile must outlive the source and be open before read is called.
    // The size is taken once, here.
    explicit FileSource(QFile& file) : m_file(file), m_size(std::uint64_t(file.size())) {}
    std::uint64_t size() const override { return m_size; }
    void read(std::uint64_t offset, std::span<std::uint8_t> out) const override
    {
        if (!m_file.seek(qint64(offset)))
            throw Error(Errc::ReadFailed, "cannot seek in the archive");
        qint64 done = 0;
        // QFile::read may deliver fewer bytes than asked for, so the loop goes on until the span
        // is full. Zero counts as a failure too: the file ended before the requested range did,
        // and returning would leave part of the span unfilled.
        while (done < qint64(out.size())) {
            const qint64 n = m_file.read(reinterpret_cast<char*>(out.data()) + done, qint64(out.size()) - done);
            if (n <= 0)
                throw Error(Errc::ReadFailed, "cannot read the archive");
            done += n;
        }
    }

private:
    QFile& m_file;
    std::uint64_t m_size;
};

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The user's text for a failure while reading archive; `cause` says why a
// file could not be written.
QString readingDescription(Errc code, const QString& archive, const QString& memberName,
                           const QString& folder = QString(), const QString& cause = QString())
{
    const QString a = shown(archive);
    const QString member = platform::shortForMessage(memberName);
    // There is no default label, so a code without a case of its own falls out of the switch to
    // the general text at the end.
    switch (code) {
    case Errc::NotAnArchive:
        return QStringLiteral("文件“%1”不是ARJ压缩文件！").arg(a);
    case Errc::Truncated:
        return QStringLiteral("压缩文件“%1”不完整，可能在复制或传送时被截断！").arg(a);
    case Errc::HeaderCrc:
        return QStringLiteral("压缩文件“%1”的文件头校验错误，该文件已被破坏！").arg(a);
    case Errc::DataCrc:
        return QStringLiteral("压缩文件“%1”中的文件“%2”校验错误，该文件已被破坏！").arg(a, member);
    case Errc::CorruptData:
        // Damage can be found where no member is known yet; the text then names the archive alone.
        if (member.isEmpty())
            return QStringLiteral("压缩文件“%1”已被破坏！").arg(a);
        return QStringLiteral("压缩文件“%1”中的文件“%2”已被破坏！").arg(a, member);
    case Errc::Encrypted:
        return QStringLiteral("压缩文件“%1”已加密，无法解压！").arg(a);
    case Errc::MultiVolume:
        return QStringLiteral("压缩文件“%1”是分卷压缩文件，无法解压！").arg(a);
    case Errc::Chapters:
        return QStringLiteral("压缩文件“%1”含有多个章节，无法解压！").arg(a);
    case Errc::UnsupportedMethod:
        return QStringLiteral("压缩文件“%1”中的文件“%2”使用了不支持的压缩方法，无法解压！").arg(a, member);
    case Errc::UnsupportedEntry:
        return QStringLiteral("压缩文件“%1”中的“%2”不是普通文件，无法解压！").arg(a, member);
    case Errc::BadMemberName:
        return QStringLiteral("压缩文件“%1”中含有不允许的文件名“%2”，拒绝解压！").arg(a, member);
    case Errc::DuplicateMember:
        return QStringLiteral("压缩文件“%1”中的文件“%2”重复，拒绝解压！").arg(a, member);
    case Errc::TooLarge:
        return QStringLiteral("压缩文件“%1”解压后的文件过大，拒绝解压！").arg(a);
    case Errc::ReadFailed:
        if (!cause.isEmpty())
            return QStringLiteral("无法读取压缩文件“%1”：%2！").arg(a, cause);
        return QStringLiteral("无法读取压缩文件“%1”！").arg(a);
    case Errc::WriteFailed:
        if (!cause.isEmpty())
            return QStringLiteral("无法在文件夹“%1”中写入文件“%2”：%3！").arg(shown(folder), member, cause);
        return QStringLiteral("无法在文件夹“%1”中写入文件“%2”！").arg(shown(folder), member);
    case Errc::DestinationExists:
        return QStringLiteral("文件夹“%1”中已有文件“%2”，无法解压！").arg(shown(folder), member);
    }
    return QStringLiteral("无法解压文件“%1”！").arg(a);
}

// Member names are ASCII (memberNameFault refuses anything else), so Latin-1
// turns them into text and back without loss.
QString memberText(const std::string& name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Turns a core Error into an ArjError and does not return, which lets callers use it as the last
// statement of a catch block. The folder matters only for the write and name-clash texts, so
// callers that merely read leave it out.
[[noreturn]] void rethrowReading(const Error& e, const QString& archive, const QString& folder = QString())
{
    // Refused names are shown escaped: they may hold control characters.
    QString member = memberText(e.member());
    if (e.code() == Errc::BadMemberName) {
        QString escaped;
        // Bytes outside printable ASCII become a two-digit hexadecimal escape: byte 7 is shown as
        // \x07 and byte 27 as \x1b.
        for (unsigned char c : e.member())
            escaped += (c >= 0x20 && c < 0x7F) ? QString(QChar(c)) : QStringLiteral("\\x%1").arg(c, 2, 16, QChar('0'));
        member = escaped;
    }
    const QString detail = QStringLiteral("%1: %2%3")
                               .arg(QString::fromLatin1(errcName(e.code())), QString::fromUtf8(e.what()),
                                    member.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(member));
    // A file that could not be written carries the system's text of why.
    const QString cause =
        e.code() == Errc::WriteFailed ? platform::fileFailureCause(QString::fromUtf8(e.what())) : QString();
    throw ArjError(e.code(), readingDescription(e.code(), archive, member, folder, cause), detail, cause);
}

void openArchive(QFile& file, const QString& archivePath)
{
    if (!file.open(QIODevice::ReadOnly)) {
        // errno is read straight after the failed open, before other calls can overwrite it.
        const QString cause = platform::fileFailureCause(file, errno);
        throw ArjError(Errc::ReadFailed, readingDescription(Errc::ReadFailed, archivePath, QString(), QString(), cause),
                       QStringLiteral("ReadFailed: %1").arg(file.errorString()));
    }
}

[[noreturn]] void writeFailure(Errc code, const QString& description, const QString& detail)
{
    throw ArjError(code, description, QStringLiteral("%1: %2").arg(QString::fromLatin1(errcName(code)), detail));
}

// The archive's own name in its main header: only printable ASCII is kept,
// anything else becomes "_" (the field is informative; readers ignore it).
std::string headerArchiveName(const QString& archivePath)
{
    std::string name;
    // Works on UTF-16 units, one output character for each: "报告.arj" becomes "__.arj". Since the
    // result is plain ASCII, the cut to kMaxNameLength below cannot split a character.
    for (QChar c : QFileInfo(archivePath).fileName())
        name += (c.unicode() >= 0x20 && c.unicode() < 0x7F) ? char(c.unicode()) : '_';
    return name.substr(0, kMaxNameLength);
}

std::uint32_t dosTimeOf(const QDateTime& when)
{
    // A DOS time has no time zone, so the local clock time is what gets stored; fromDos reads it
    // back as local time too.
    const QDateTime local = when.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    return toDosTime(DosDateTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()});
}

QDateTime fromDos(std::uint32_t value)
{
    const DosDateTime t = fromDosTime(value);
    const QDateTime when(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
    // Fields that form no real date, such as 30 February, give a null value; extractArchive then
    // leaves the file's own time alone.
    return when.isValid() ? when : QDateTime();
}

// Checks the names of the files to store as the reader will check them.
void checkInputNames(const QString& archivePath, const QList<ArchiveInput>& files)
{
    QSet<QString> seen;
    for (const ArchiveInput& input : files) {
        const std::string name = input.name.toStdString();
        // Tested first because memberNameFault gets the UTF-8 bytes, and the detail should name
        // the non-ASCII character as the reason.
        const bool ascii = std::all_of(input.name.begin(), input.name.end(), [](QChar c) { return c.unicode() < 0x80; });
        const char* fault = ascii ? memberNameFault(name) : "non-ASCII character in the name";
        if (fault)
            writeFailure(Errc::BadMemberName,
                         QStringLiteral("文件名“%1”不能放入压缩文件“%2”！")
                             .arg(platform::shortForMessage(input.name), shown(archivePath)),
                         QStringLiteral("%1 (%2)").arg(QString::fromLatin1(fault), input.name));
        // Names are compared without regard to case, so "A.DOC" and "a.doc" count as one name.
        // They would collide when extracted on a file system that ignores case.
        const QString folded = input.name.toLower();
        if (seen.contains(folded))
            writeFailure(Errc::DuplicateMember,
                         QStringLiteral("文件名“%1”在压缩文件“%2”中重复！")
                             .arg(platform::shortForMessage(input.name), shown(archivePath)),
                         QStringLiteral("the name occurs twice (%1)").arg(input.name));
        seen.insert(folded);
    }
}

[[noreturn]] void archiveWriteFailed(const platform::FileError& error, const QString& archivePath)
{
    writeFailure(Errc::WriteFailed,
                 QStringLiteral("无法写入压缩文件“%1”：%2！").arg(shown(archivePath), platform::fileFailureCause(error.number())),
                 error.userText());
}

void writeBytes(platform::HiddenFile& out, const std::vector<std::uint8_t>& bytes)
{
    out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// Stores one file: a header with provisional sizes, the data with its CRC,
// then the header again with the real values (its length does not change).
void storeFile(platform::HiddenFile& out, const ArchiveInput& input, const QString& archivePath)
{
    QFile in(input.path);
    // Both lambdas end in writeFailure, which throws, so the code after a call to them runs only
    // when the check has passed.
    const auto readFailure = [&](const QString& why) {
        writeFailure(Errc::ReadFailed, QStringLiteral("无法读取文件“%1”！").arg(shown(input.path)), why);
    };
    const auto tooLarge = [&] {
        writeFailure(Errc::TooLarge,
                     QStringLiteral("文件“%1”超过4GB，不能放入压缩文件“%2”！").arg(shown(input.path), shown(archivePath)),
                     QStringLiteral("file larger than 4 GiB (%1)").arg(input.path));
    };
    if (!in.open(QIODevice::ReadOnly))
        readFailure(in.errorString());
    // Refuses an oversized file before a byte of it is copied. The count in the loop repeats the
    // test, because the file may grow while it is being read.
    if (in.size() > kMaxMemberBytes)
        tooLarge();

    Member m;
    m.name = input.name.toStdString();
    m.hostOs = kHostMsDos;
    m.method = kMethodStored;
    m.fileType = kFileTypeBinary;
    m.fileMode = kDosArchiveAttribute;
    m.dosTime = dosTimeOf(QFileInfo(in).lastModified());
    // Must be taken before the header is written: it is the place to which the final header goes
    // back.
    const qint64 headerPos = out.written();
    writeBytes(out, encodeLocalHeader(m));

    Crc32 crc;
    qint64 total = 0;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), kChunk);
        if (n < 0)
            readFailure(in.errorString());
        if (n == 0)
            break;
        total += n;
        // Checked before the narrowing to 32 bits below: 4294967295 bytes still fit, while one
        // more would wrap to 0 in the header.
        if (total > kMaxMemberBytes)
            tooLarge();
        crc.update(std::span(reinterpret_cast<const std::uint8_t*>(buffer.constData()), std::size_t(n)));
        out.write(buffer.constData(), n);
    }
    // Stored data is not compressed, so both sizes are the number of bytes read. The count comes
    // from the loop and not from in.size(), so the header agrees with the data that was really
    // written.
    m.compressedSize = m.originalSize = std::uint32_t(total);
    m.crc = crc.value();
    const std::vector<std::uint8_t> header = encodeLocalHeader(m);
    // Overwrites the provisional header at its old position. The name must not change between the
    // two encodings, or the new header would run into the data or leave a gap before it.
    out.writeAt(headerPos, reinterpret_cast<const char*>(header.data()), qint64(header.size()));
}

} // namespace

ArjError::ArjError(Errc code, const QString& description, const QString& detail, const QString& fileCause)
    : platform::Error(description, detail, int(code)), m_code(code), m_fileCause(fileCause)
{
}

void writeArchive(const QString& archivePath, const QList<ArchiveInput>& files)
{
    // Comes before the hidden file is created, so a refused name touches nothing on disk.
    checkInputNames(archivePath, files);
    // Written under a hidden name beside the archive and put in its place
    // whole: an archive cut short is never there under its name.
    const QFileInfo where(archivePath);
    // Optional, so that creation has a try block of its own: a failure there is reported as unable
    // to create the archive, a later one as unable to write it.
    std::optional<platform::HiddenFile> out;
    try {
        out.emplace(where.absolutePath(), where.fileName(), platform::kUserFileMode, shown(archivePath));
    } catch (const platform::FileError& error) {
        writeFailure(Errc::WriteFailed,
                     QStringLiteral("无法创建压缩文件“%1”：%2！").arg(shown(archivePath), platform::fileFailureCause(error.number())),
                     error.userText());
    }
    try {
        MainHeaderFields main;
        main.archiveName = headerArchiveName(archivePath);
        main.dosTime = dosTimeOf(QDateTime::currentDateTime());
        writeBytes(*out, encodeMainHeader(main));
        // The order is the layout of the archive: main header, members in list order, end marker.
        // The rename follows only when all of them are written. An ArjError from storeFile, such
        // as an unreadable input, is no FileError and passes the handler below unchanged.
        for (const ArchiveInput& input : files)
            storeFile(*out, input, archivePath);
        writeBytes(*out, encodeEndMarker());
        // An archive written over keeps the owner and mode it had.
        out->replace(archivePath, shown(archivePath));
    } catch (const platform::FileError& error) {
        archiveWriteFailed(error, archivePath);
    }
}

std::vector<Member> readArchiveDirectory(const QString& archivePath, const Limits& limits)
{
    QFile file(archivePath);
    openArchive(file, archivePath);
    // Declared after file, so it is destroyed first and its reference stays valid for as long as
    // it exists.
    FileSource source(file);
    try {
        return readDirectory(source, limits);
    } catch (const Error& e) {
        rethrowReading(e, archivePath);
    }
}

QStringList extractArchive(const QString& archivePath, const QString& folder, const Limits& limits)
{
    QFile file(archivePath);
    openArchive(file, archivePath);
    FileSource source(file);
    std::vector<Member> members;
    try {
        // Runs over the whole archive before the folder is looked at, so damage in the last member
        // is found while nothing has been written.
        members = verifyArchive(source, limits);
    } catch (const Error& e) {
        rethrowReading(e, archivePath);
    }

    const QDir dir(folder);
    QStringList names;
    for (const Member& m : members) {
        const QString name = memberText(m.name);
        const QFileInfo target(dir.filePath(name));
        // exists() follows a link and is false when its target is gone, so a dangling link has to
        // be asked for separately. The loop covers all members before the first one is written: a
        // clash on the third name leaves the first two unwritten as well.
        if (target.exists() || target.isSymLink())
            rethrowReading(Error(Errc::DestinationExists, "a file of that name is already there", m.name), archivePath,
                           folder);
        names << name;
    }
    // Reached only with a verified archive and free names, so a refused archive does not leave a
    // new folder behind.
    if (!dir.exists() && !QDir().mkpath(folder))
        writeFailure(Errc::WriteFailed, QStringLiteral("无法创建文件夹“%1”！").arg(shown(folder)), folder);

    QStringList created;
    try {
        for (const Member& m : members) {
            const QString path = dir.filePath(memberText(m.name));
            QFile out(path);
            // NewOnly: never follows or replaces what appeared there meanwhile.
            if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                throw Error(Errc::WriteFailed, platform::fileFailureCause(out, errno).toStdString(), m.name);
            // Noted as soon as the file exists and before data goes in, so a half-written file is
            // among those removed. A file that could not be opened is not noted, and the cleanup
            // leaves alone what someone else put there.
            created << path;
            // The data arrives in pieces through this callback. An Error thrown inside it carries
            // the member's name and ends in the same handler as damage found by extractMember
            // itself.
            extractMember(source, m, [&](std::span<const std::uint8_t> bytes) {
                int code = 0;
                // Wraps the bytes without copying them, so chunk may be used only during this
                // call.
                const QByteArray chunk = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                                 qsizetype(bytes.size()));
                if (!platform::writeAll(out, chunk, &code))
                    throw Error(Errc::WriteFailed,
                                (code ? platform::fileFailureCause(code) : platform::fileFailureCause(out)).toStdString(),
                                m.name);
            });
            const QDateTime when = fromDos(m.dosTime);
            // Set after the last write, which would otherwise move the time on, and before close,
            // because setFileTime needs an open file.
            if (when.isValid())
                out.setFileTime(when, QFileDevice::FileModificationTime);
            out.close();
        }
    } catch (const Error& e) {
        // The stack has been unwound by now, so the QFile being written is closed; Windows would
        // refuse to remove it while open. A folder created above stays.
        for (const QString& path : created)
            QFile::remove(path);
        rethrowReading(e, archivePath, folder);
    } catch (...) {
        // Anything else, such as running out of memory, gets the same cleanup and goes on to the
        // caller as it was.
        for (const QString& path : created)
            QFile::remove(path);
        throw;
    }
    return names;
}

} // namespace arj
