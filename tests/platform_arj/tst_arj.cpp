// The ARJ module: our archives against the Debian arj tool both ways, crafted
// archives refused with nothing written, and the writer's temp-and-rename.

#include "arj/ArjArchive.h"
#include "base/FileFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using arj::Errc;

// Lets Errc travel through QTest::addColumn and QFETCH, which carry values by Qt's meta-type
// system. It has to stand at global scope and ahead of the tests that use such a column.
Q_DECLARE_METATYPE(arj::Errc)

namespace {

// QVERIFY and QCOMPARE return from the function they stand in. A failure here marks the running
// test as failed and ends this helper, but the caller carries on with its next statement.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that can't be opened gives a marker text rather than empty bytes. One of the samples
    // is an empty file, and its absence would otherwise pass for a match.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

// Hidden and system entries are listed too, so a forgotten temporary file or a dangling link can't
// slip past the tests that compare a whole folder with an expected list.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Every file of a folder, to be stored under its own name.
QList<arj::ArchiveInput> filesOf(const QString& folder)
{
    QList<arj::ArchiveInput> files;
    const QDir::Filters kinds = QDir::Files | QDir::Hidden | QDir::System;
    // Subfolders are left out. The order ignores case and becomes the order of the inputs, so
    // A01.xml goes before zz.bin; failedWriteKeepsTheEarlierArchive relies on that to have a good
    // member ahead of the bad one.
    for (const QFileInfo& file : QDir(folder).entryInfoList(kinds, QDir::Name | QDir::IgnoreCase))
        files.append({file.fileName(), file.filePath()});
    return files;
}

QByteArray randomBytes(int n, quint32 seed)
{
    // A fixed seed gives the same bytes on each call, so a test can write the data once and
    // generate it again later for the comparison.
    QRandomGenerator gen(seed);
    QByteArray bytes(n, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(gen.generate() & 0xFF);
    return bytes;
}

// Text with repeats near and far, as the XML members are: every match
// length and distance class of the compressing methods gets used.
QByteArray xmlLikeText(int rows)
{
    QByteArray text = "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'>\r\n<rs:data>\r\n";
    // The seed is fixed because compareWithSamples builds the text a second time and expects
    // identical bytes.
    QRandomGenerator gen(7);
    for (int i = 0; i < rows; ++i) {
        text += "<z:row A00='{" + QByteArray::number(gen.generate(), 16) + "-4A5B-11D2-8F3C-"
                + QByteArray::number(gen.generate64(), 16) + "}' A0101='";
        // Each row ends in a run of 0 to 39 equal letters, the letter moving on with the row: row
        // 0 repeats 'a', row 25 'z', and row 26 'a' again.
        text += QByteArray::number(i * 7919) + "' A0104='" + QByteArray(int(gen.bounded(40)), char('a' + i % 26));
        text += "'/>\r\n";
    }
    return text + "</rs:data>\r\n</xml>\r\n";
}

// Sample members: text, binary, empty, one byte, one window long, long runs.
QList<QPair<QString, QByteArray>> sampleFiles()
{
    // The names matter as well as the contents: braces and mixed case have to survive the round
    // trip. The random members hardly compress, while zeros.bin is 301000 bytes of two long runs.
    return {
        {QStringLiteral("A01.xml"), xmlLikeText(3000)},
        {QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}.jpg"), randomBytes(70000, 1)},
        {QStringLiteral("DeptLst.xml"), QByteArray()},
        {QStringLiteral("V.xml"), QByteArray("x")},
        {QStringLiteral("window.bin"), randomBytes(26624, 2)},
        {QStringLiteral("zeros.bin"), QByteArray(300000, '\0') + QByteArray(1000, 'z')},
    };
}

void writeSamples(const QString& folder)
{
    QDir().mkpath(folder);
    for (const auto& [name, bytes] : sampleFiles())
        writeFile(folder + "/" + name, bytes);
}

// Checks contents first and then that the folder holds nothing else. A failure returns from this
// helper only, so it does its work best as the last step of a test.
void compareWithSamples(const QString& folder)
{
    const auto samples = sampleFiles();
    QStringList names;
    for (const auto& [name, bytes] : samples) {
        names << name;
        QVERIFY2(readFile(folder + "/" + name) == bytes, qPrintable(name));
    }
    // A plain sort goes by character code, as the listing's QDir::Name order does, which puts
    // capitals first and the name starting with '{' after zeros.bin.
    names.sort();
    QCOMPARE(entries(folder), names);
}

struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Gives the tool's exit code with its normal and error output in one text. The code is -1 when the
// tool doesn't start, crashes, or runs longer than two minutes, so a caller that expects 0 fails
// in each of these cases.
ToolRun runArj(const QStringList& args, const QString& workDir)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("arj"), args);
    // With its input closed, a question from the tool meets end of file instead of waiting for an
    // answer until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

// Crafted archives: a member as it should be stored, with faults to inject.
struct Crafted {
    // The table rows fill these fields by position, so their order is part of how the tests read:
    // Crafted{"dir", "", 0, 0, 3} means no flags, method 0 and file type 3.
    std::string name;
    QByteArray data;
    std::uint8_t flags = 0;
    std::uint8_t method = arj::kMethodStored;
    std::uint8_t fileType = arj::kFileTypeBinary;
    std::int64_t originalSize = -1; // -1: the data's size
};

QByteArray bytesOf(const std::vector<std::uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// Builds the archive in memory with the module's own encoders, so the headers are well formed with
// matching CRCs. A row therefore meets the check it is aimed at instead of stopping early at a
// header error. Names, flags and sizes go in as given.
QByteArray craftArchive(const std::vector<Crafted>& members, std::uint8_t mainFlags = 0, std::uint8_t lastChapter = 0)
{
    arj::MainHeaderFields main;
    main.archiveName = "CRAFTED.ARJ";
    main.dosTime = arj::toDosTime({2009, 6, 1, 12, 0, 0});
    main.flags = mainFlags;
    main.lastChapter = lastChapter;
    QByteArray out = bytesOf(arj::encodeMainHeader(main));
    for (const Crafted& c : members) {
        arj::Member m;
        m.name = c.name;
        m.flags = c.flags;
        m.method = c.method;
        m.fileType = c.fileType;
        m.dosTime = main.dosTime;
        m.compressedSize = std::uint32_t(c.data.size());
        // A size given in the row is written even when it contradicts the data, for example 4 for
        // the three bytes "abc".
        m.originalSize = c.originalSize < 0 ? std::uint32_t(c.data.size()) : std::uint32_t(c.originalSize);
        // The CRC covers the bytes as they lie in the archive. For a stored member these are also
        // the extracted contents; for a row with another method they are the packed bytes.
        m.crc = arj::Crc32::of(std::span(reinterpret_cast<const std::uint8_t*>(c.data.constData()), std::size_t(c.data.size())));
        out += bytesOf(arj::encodeLocalHeader(m));
        out += c.data;
    }
    return out + bytesOf(arj::encodeEndMarker());
}

const Crafted kGood{"good.xml", "<xml>good</xml>"};

// Offsets inside craftArchive({kGood, second}). Each header: id and size (4),
// fixed fields (30), name and comment each ended by a zero, CRC (4), and the
// size of the absent extended header (2).
constexpr int kMainHeaderBytes = 4 + 30 + 11 + 2 + 4 + 2; // "CRAFTED.ARJ"
// The 2 after the name stands for two closing zeros, the name's and the empty comment's.
// "good.xml" gives 4 + 30 + 8 + 2 + 4 + 2 = 50 bytes.
int localHeaderBytes(const std::string& name)
{
    return 4 + 30 + int(name.size()) + 2 + 4 + 2;
}
// The main header takes 53 bytes, the first local header 50 and its data 15, so the second header
// starts at offset 118. This holds only while kGood is the first member and the archive name stays
// as it is.
const int kSecondHeader = kMainHeaderBytes + localHeaderBytes(kGood.name) + int(kGood.data.size());

// XOR with a non-zero value changes the byte whatever it was, so the damage can't be void. The
// array is taken by value, which leaves the caller's archive intact for the next row.
QByteArray flipped(QByteArray bytes, int at)
{
    bytes[at] = char(bytes[at] ^ 0x5A);
    return bytes;
}

bool writeProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    // The text goes out in one write call, since the kernel takes an id map as a single write and
    // refuses a second one. A short write counts as failure.
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// Runs `work` in a child process that has its own mount namespace, with a
// tmpfs of 64 KiB mounted on `mountPoint`: a full disk without touching any
// disk of the machine (the mount is private to the child and goes with it).
// Returns what `work` returned, or nullopt when the system allows no private
// mount here (then `why` says what failed).
std::optional<QString> onATinyDisk(const QString& mountPoint, const std::function<QString()>& work, QString& why)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    // Both ids are read before the child enters a user namespace. Inside one that has no map yet,
    // the same calls would return the overflow id instead of the real one.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Sends one kind byte and then the text: '=' for a result of `work`, '!' for a step that
        // failed. It leaves with _exit so that the child never returns into the test runner and
        // never runs cleanup that belongs to the parent, such as deleting the temporary folder.
        const auto give = [&](char kind, const QByteArray& text) {
            (void)!::write(fds[1], &kind, 1);
            (void)!::write(fds[1], text.constData(), size_t(text.size()));
            ::_exit(0);
        };
        if (::unshare(CLONE_NEWNS) != 0) {
            // Without the right to mount: a user namespace of our own grants it.
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                give('!', "unshare");
            // An unprivileged process may write gid_map only after setgroups has been denied, so
            // this goes first. Its result isn't checked, because a refusal that matters shows up
            // as a failed gid_map write.
            writeProcFile("/proc/self/setgroups", "deny");
            // Each map reads "inside outside count". For user 1000 it is "0 1000 1": the child is
            // root within its namespace, standing for the one real id it may map.
            if (!writeProcFile("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1")
                || !writeProcFile("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1"))
                give('!', "id maps");
        }
        // Nothing mounted here may show outside the child.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            give('!', "private mounts");
        // This must follow the switch to private mounts, or the tmpfs could spread to the rest of
        // the system. The folder has to exist already.
        if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=64k") != 0)
            give('!', "mount tmpfs");
        // `work` runs in the child's copy of the memory. What it changes there is lost to the
        // parent, and just the returned text comes back.
        give('=', work().toUtf8());
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    QByteArray answer;
    char buffer[4096];
    // Reading ends when no write end is open any more: the parent has closed its own, and the
    // child's closes with its exit. The pipe is drained before waitpid because a child with a long
    // answer would block on a full pipe and never finish.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The first byte decides, not the exit status. An empty answer means that the child ended
    // before it could report.
    if (answer.isEmpty() || answer.at(0) != '=') {
        why = answer.isEmpty() ? QStringLiteral("no answer") : QString::fromUtf8(answer.mid(1));
        return std::nullopt;
    }
    return QString::fromUtf8(answer.mid(1));
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the test of
// the same name, which then runs once per row, and init() goes before each of these runs. Tests
// share nothing but m_dir, which init() replaces, so none depends on what another left behind.
class TstArj : public QObject {
    Q_OBJECT

private slots:
    void init();
    void roundTrip();
    void writerRefusesNamesTheReaderWouldRefuse_data();
    void writerRefusesNamesTheReaderWouldRefuse();
    void failedWriteKeepsTheEarlierArchive();
    void arjToolReadsOurArchives();
    void weExtractArjToolArchives_data();
    void weExtractArjToolArchives();
    void damagedCompressedDataIsRefused();
    void arjToolSpecialArchivesAreRefused_data();
    void arjToolSpecialArchivesAreRefused();
    void craftedArchivesAreRefusedWithNothingWritten_data();
    void craftedArchivesAreRefusedWithNothingWritten();
    void existingFilesInTheDestinationAreNeverReplaced();
    void descriptionsNameArchiveAndMember();
    void fullDiskIsToldInWords();
    void writeFailuresSayWhy_data();
    void writeFailuresSayWhy();

private:
    QString path(const QString& name) const { return m_dir->path() + "/" + name; }
    // Owns the folder of the current run. Replacing or destroying the object deletes the folder
    // with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstArj::init()
{
    // A new folder per row, not just per test: many tests compare the complete listing of m_dir,
    // and files of an earlier row would break that.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstArj::roundTrip()
{
    writeSamples(path("work"));
    // DOS times keep even seconds: give the files such times to compare them.
    const QDateTime when(QDate(2009, 6, 1), QTime(10, 20, 30));
    for (const QString& name : entries(path("work"))) {
        QFile f(path("work/" + name));
        // ReadWrite opens the sample without emptying it, and setFileTime needs an open file.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    const QList<arj::ArchiveInput> files = filesOf(path("work"));
    // Makes sure that the folder listing missed no sample, which would otherwise weaken the checks
    // that follow.
    QCOMPARE(files.size(), sampleFiles().size());
    arj::writeArchive(path("pkg.arj"), files);

    for (const arj::Member& m : arj::readArchiveDirectory(path("pkg.arj"))) {
        QCOMPARE(m.hostOs, arj::kHostMsDos);
        QCOMPARE(m.method, arj::kMethodStored);
        QCOMPARE(m.dosTime, arj::toDosTime({2009, 6, 1, 10, 20, 30}));
    }

    QVERIFY(QDir().mkpath(path("in")));
    // The destination ends in a slash here and has none in the other tests, so both spellings are
    // covered.
    const QStringList names = arj::extractArchive(path("pkg.arj"), path("in") + "/");
    QCOMPARE(names.size(), sampleFiles().size());
    compareWithSamples(path("in"));
    // The times must come back exactly. 10:20:30 survives because DOS times count in steps of two
    // seconds; 10:20:31 couldn't be represented.
    for (const QString& name : names)
        QCOMPARE(QFileInfo(path("in/" + name)).lastModified(), when);
}

void TstArj::writerRefusesNamesTheReaderWouldRefuse_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<Errc>("code");
    // The good name comes first, so the refusal has to hold for the list as a whole and not just
    // for its first entry.
    QTest::newRow("Chinese name") << QStringList{"A01.xml", "张三.jpg"} << Errc::BadMemberName;
    // Both files can exist side by side on a case-sensitive disk, yet the archive must treat them
    // as one name.
    QTest::newRow("names differing in case") << QStringList{"a01.xml", "A01.XML"} << Errc::DuplicateMember;
    QTest::newRow("two dots") << QStringList{"a..xml"} << Errc::BadMemberName;
    QTest::newRow("control character") << QStringList{"a\tb.xml"} << Errc::BadMemberName;
}

void TstArj::writerRefusesNamesTheReaderWouldRefuse()
{
    QFETCH(QStringList, names);
    QFETCH(Errc, code);
    QList<arj::ArchiveInput> inputs;
    for (const QString& name : names) {
        writeFile(path(name), "data");
        inputs.append({name, path(name)});
    }
    // Taken after the inputs are written and compared again at the end, so a leftover archive or
    // temporary file shows up as an extra entry.
    const QStringList before = entries(m_dir->path());
    try {
        arj::writeArchive(path("pkg.arj"), inputs);
        QFAIL("the archive was written");
    } catch (const arj::ArjError& e) {
        QCOMPARE(e.code(), code);
    }
    QCOMPARE(entries(m_dir->path()), before);
}

void TstArj::failedWriteKeepsTheEarlierArchive()
{
    writeFile(path("pkg.arj"), "the earlier package");
    writeFile(path("work/A01.xml"), xmlLikeText(50));
    // Over the format's 4 GiB: refused after the first member is written.
    QFile huge(path("work/zz.bin"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // The size is 4294967297 bytes, one more than 4 GiB. Cut down to 32 bits it would read as 1,
    // so the limit must be tested on the full value.
    QVERIFY(huge.resize((qint64(1) << 32) + 1)); // sparse: takes no disk space
    huge.close();

    try {
        arj::writeArchive(path("pkg.arj"), filesOf(path("work")));
        QFAIL("the archive was written");
    } catch (const arj::ArjError& e) {
        QCOMPARE(e.code(), Errc::TooLarge);
    }
    // The old contents are intact, and the next line shows that no temporary file stays beside
    // them. Both are needed to prove that a failed write leaves no trace.
    QCOMPARE(readFile(path("pkg.arj")), QByteArray("the earlier package"));
    QCOMPARE(entries(m_dir->path()), QStringList({"pkg.arj", "work"}));

    // Without the huge file the new archive replaces the earlier one.
    QVERIFY(QFile::remove(path("work/zz.bin")));
    arj::writeArchive(path("pkg.arj"), {{"A01.xml", path("work/A01.xml")}});
    QCOMPARE(arj::readArchiveDirectory(path("pkg.arj")).size(), std::size_t(1));
    QCOMPARE(entries(m_dir->path()), QStringList({"pkg.arj", "work"}));

    // A folder that does not exist: nothing is created.
    try {
        arj::writeArchive(path("missing/pkg.arj"), {{"A01.xml", path("work/A01.xml")}});
        QFAIL("the archive was written");
    } catch (const arj::ArjError& e) {
        QCOMPARE(e.code(), Errc::WriteFailed);
    }
    QVERIFY(!QFileInfo::exists(path("missing")));
}

void TstArj::arjToolReadsOurArchives()
{
    QVERIFY2(!QStandardPaths::findExecutable("arj").isEmpty(), "the arj tool is missing: run tools/deps.sh");
    writeSamples(path("work"));
    arj::writeArchive(path("pkg.arj"), filesOf(path("work")));

    const ToolRun list = runArj({"l", "pkg.arj"}, m_dir->path());
    QVERIFY2(list.exitCode == 0, qPrintable(list.output));
    for (const auto& sample : sampleFiles())
        QVERIFY2(list.output.contains(sample.first), qPrintable(list.output));
    // With the present samples this looks for "6 files" in the tool's summary.
    QVERIFY2(list.output.contains(QStringLiteral("%1 files").arg(sampleFiles().size())), qPrintable(list.output));

    const ToolRun test = runArj({"t", "pkg.arj"}, m_dir->path());
    QVERIFY2(test.exitCode == 0, qPrintable(test.output));

    QVERIFY(QDir().mkpath(path("out")));
    // The -y switch answers the tool's questions with yes, so the run needs no input.
    const ToolRun extract = runArj({"e", "-y", "pkg.arj", "out/"}, m_dir->path());
    QVERIFY2(extract.exitCode == 0, qPrintable(extract.output));
    compareWithSamples(path("out"));
}

void TstArj::weExtractArjToolArchives_data()
{
    QTest::addColumn<QString>("methodSwitch");
    QTest::addColumn<int>("method"); // the method arj uses for the text member
    QTest::newRow("default method") << QString() << 1;
    QTest::newRow("-m0 stored") << "-m0" << 0;
    QTest::newRow("-m1") << "-m1" << 1;
    QTest::newRow("-m2") << "-m2" << 2;
    QTest::newRow("-m3") << "-m3" << 3;
    QTest::newRow("-m4 fastest") << "-m4" << 4;
}

void TstArj::weExtractArjToolArchives()
{
    QFETCH(QString, methodSwitch);
    QFETCH(int, method);
    QVERIFY2(!QStandardPaths::findExecutable("arj").isEmpty(), "the arj tool is missing: run tools/deps.sh");
    writeSamples(path("work"));
    QStringList args{"a"};
    if (!methodSwitch.isEmpty())
        args << methodSwitch;
    // The tool runs inside the work folder so that it stores bare names. The archive goes one
    // level up, away from the samples.
    args << "-y" << "../tool.arj";
    for (const auto& sample : sampleFiles())
        args << sample.first;
    const ToolRun add = runArj(args, path("work"));
    QVERIFY2(add.exitCode == 0, qPrintable(add.output));

    bool textSeen = false;
    for (const arj::Member& m : arj::readArchiveDirectory(path("tool.arj")))
        if (m.name == "A01.xml") {
            // Just the text member has a promised method; the table says nothing about the others.
            // textSeen below catches the case where the member is missing and this check never
            // runs.
            QCOMPARE(int(m.method), method);
            textSeen = true;
        }
    QVERIFY(textSeen);

    QVERIFY(QDir().mkpath(path("in")));
    arj::extractArchive(path("tool.arj"), path("in"));
    compareWithSamples(path("in"));
}

void TstArj::damagedCompressedDataIsRefused()
{
    writeFile(path("A01.xml"), xmlLikeText(3000));
    const ToolRun add = runArj({"a", "-m1", "-y", "tool.arj", "A01.xml"}, m_dir->path());
    QVERIFY2(add.exitCode == 0, qPrintable(add.output));
    const std::vector<arj::Member> members = arj::readArchiveDirectory(path("tool.arj"));
    QCOMPARE(members.size(), std::size_t(1));
    const arj::Member& m = members.front();
    QCOMPARE(int(m.method), 1);

    const QByteArray archive = readFile(path("tool.arj"));
    // Damages the second, the middle and the last byte of the packed data in turn, each time on a
    // fresh copy of the archive.
    for (const qint64 at : {qint64(m.dataOffset) + 1, qint64(m.dataOffset + m.compressedSize / 2),
                            qint64(m.dataOffset + m.compressedSize - 1)}) {
        writeFile(path("bad.arj"), flipped(archive, int(at)));
        QVERIFY(QDir().mkpath(path("in")));
        try {
            arj::extractArchive(path("bad.arj"), path("in"));
            QFAIL("the damaged archive was extracted");
        } catch (const arj::ArjError& e) {
            // Either code is right: a changed bit may break the packed stream itself, or decode to
            // wrong bytes that only the CRC reveals.
            QVERIFY2(e.code() == Errc::DataCrc || e.code() == Errc::CorruptData, qPrintable(e.detail()));
        }
        QCOMPARE(entries(path("in")), QStringList());
    }
}

void TstArj::arjToolSpecialArchivesAreRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Errc>("code");
    QTest::newRow("password") << QStringList{"a", "-gsecret", "-y", "s.arj", "A01.xml"} << Errc::Encrypted;
    // Needs big.bin: its 120000 random bytes hardly compress, so they can't fit in one 50k volume
    // and the tool has to continue in another.
    QTest::newRow("volumes") << QStringList{"a", "-v50k", "-y", "s.arj", "big.bin"} << Errc::MultiVolume;
    QTest::newRow("chapters") << QStringList{"ac", "-y", "s.arj", "A01.xml"} << Errc::Chapters;
}

void TstArj::arjToolSpecialArchivesAreRefused()
{
    QFETCH(QStringList, args);
    QFETCH(Errc, code);
    writeFile(path("A01.xml"), xmlLikeText(100));
    writeFile(path("big.bin"), randomBytes(120000, 3));
    const ToolRun add = runArj(args, m_dir->path());
    QVERIFY2(add.exitCode == 0, qPrintable(add.output));
    QVERIFY(QDir().mkpath(path("in")));
    try {
        arj::extractArchive(path("s.arj"), path("in"));
        QFAIL("the archive was extracted");
    } catch (const arj::ArjError& e) {
        QCOMPARE(e.code(), code);
    }
    QCOMPARE(entries(path("in")), QStringList());
}

void TstArj::craftedArchivesAreRefusedWithNothingWritten_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<Errc>("code");
    QTest::addColumn<qint64>("maxMember");
    QTest::addColumn<qint64>("maxTotal");
    const qint64 gib = qint64(1) << 30;
    // The bad member follows a good one. An extractor that wrote members as it met them would
    // leave good.xml behind, and the test's check for an empty folder would catch it.
    const auto refusedName = [&](const char* row, const std::string& name, Errc code = Errc::BadMemberName) {
        QTest::newRow(row) << craftArchive({kGood, Crafted{name, "x"}}) << code << gib << gib;
    };
    refusedName("path traversal", "../x");
    refusedName("absolute path", "/x");
    refusedName("drive prefix", "C:x");
    refusedName("backslash", "a\\b");
    refusedName("folder part", "sub/x");
    refusedName("two dots inside", "a..b");
    refusedName("dot alone", ".");
    refusedName("empty name", "");
    refusedName("tab", "a\tb");
    refusedName("newline", "a\nb");
    refusedName("delete character", "a\x7f");
    refusedName("non-ASCII byte", "\xd5\xc5.xml");
    refusedName("name too long", std::string(256, 'n'));
    refusedName("duplicate", "good.xml", Errc::DuplicateMember);
    refusedName("duplicate in other case", "GOOD.XML", Errc::DuplicateMember);

    const QByteArray two = craftArchive({kGood, Crafted{"b.xml", "second member"}});
    // Offset 50 is the last byte of the main header's CRC, as the two bytes after it hold the
    // extended header size.
    QTest::newRow("bad main header CRC") << flipped(two, kMainHeaderBytes - 3) << Errc::HeaderCrc << gib << gib;
    QTest::newRow("bad local header CRC") << flipped(two, kSecondHeader + localHeaderBytes("b.xml") - 3)
                                          << Errc::HeaderCrc << gib << gib;
    // Hits a byte of the fixed fields while the stored CRC stays as it was, so the header must be
    // refused before its values are used.
    QTest::newRow("bad header field") << flipped(two, kSecondHeader + 4 + 9) << Errc::HeaderCrc << gib << gib;
    // The end marker takes the last 4 bytes, so this is the last but one byte of "second member".
    // The headers stay valid and just the data check can fail.
    QTest::newRow("bad data CRC") << flipped(two, int(two.size()) - 6) << Errc::DataCrc << gib << gib;
    // Drops the end marker and 4 bytes of data, which leaves 9 of the 13 bytes that the header
    // promises.
    QTest::newRow("truncated in data") << two.left(two.size() - 8) << Errc::Truncated << gib << gib;
    QTest::newRow("truncated before end marker") << two.left(two.size() - 4) << Errc::Truncated << gib << gib;
    QTest::newRow("truncated in header") << two.left(kSecondHeader + 20) << Errc::Truncated << gib << gib;
    QByteArray hugeHeader = two;
    // Bytes 2 and 3 of a header hold its size, so the two writes make it claim 65535 bytes.
    hugeHeader[kSecondHeader + 2] = char(0xFF);
    hugeHeader[kSecondHeader + 3] = char(0xFF);
    QTest::newRow("header size out of range") << hugeHeader << Errc::CorruptData << gib << gib;
    QTest::newRow("stray bytes in place of a header") << two.left(kSecondHeader) + "PK\x03\x04 not a header"
                                                      << Errc::CorruptData << gib << gib;

    QTest::newRow("text file") << QByteArray("<xml>not an archive</xml>\r\n") << Errc::NotAnArchive << gib << gib;
    // The length is given because the text contains zero bytes, at which the array would otherwise
    // end.
    QTest::newRow("zip file") << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8) << Errc::NotAnArchive << gib << gib;
    QTest::newRow("empty file") << QByteArray() << Errc::NotAnArchive << gib << gib;
    // Two correct id bytes make this a cut-off archive, while the empty file above isn't
    // recognised as an archive at all.
    QTest::newRow("header id only") << QByteArray("\x60\xea", 2) << Errc::Truncated << gib << gib;
    QTest::newRow("end marker only") << bytesOf(arj::encodeEndMarker()) << Errc::NotAnArchive << gib << gib;

    QTest::newRow("encrypted archive") << craftArchive({kGood}, arj::kFlagGarbled) << Errc::Encrypted << gib << gib;
    QTest::newRow("encrypted member") << craftArchive({kGood, Crafted{"b.xml", "x", arj::kFlagGarbled}})
                                      << Errc::Encrypted << gib << gib;
    QTest::newRow("multi-volume archive") << craftArchive({kGood}, arj::kFlagVolume) << Errc::MultiVolume << gib << gib;
    QTest::newRow("member continued in next volume")
        << craftArchive({kGood, Crafted{"b.xml", "x", arj::kFlagVolume}}) << Errc::MultiVolume << gib << gib;
    QTest::newRow("member continued from last volume")
        << craftArchive({kGood, Crafted{"b.xml", "x", arj::kFlagExtFile}}) << Errc::MultiVolume << gib << gib;
    QTest::newRow("chapter archive") << craftArchive({kGood}, 0, 1) << Errc::Chapters << gib << gib;
    QTest::newRow("chapter label") << craftArchive({kGood, Crafted{"b", "", 0, 0, arj::kFileTypeChapterLabel}})
                                   << Errc::Chapters << gib << gib;
    QTest::newRow("directory entry") << craftArchive({kGood, Crafted{"dir", "", 0, 0, 3}}) << Errc::UnsupportedEntry
                                     << gib << gib;
    QTest::newRow("unknown method") << craftArchive({kGood, Crafted{"b.xml", "x", 0, 5}}) << Errc::UnsupportedMethod
                                    << gib << gib;
    QTest::newRow("stored sizes differ") << craftArchive({kGood, Crafted{"b.xml", "abc", 0, 0, 0, 4}})
                                         << Errc::CorruptData << gib << gib;
    // Two packed bytes can't yield the 100 that the header declares, so the decoder must stop with
    // an error when its input runs out.
    QTest::newRow("compressed data used up")
        << craftArchive({kGood, Crafted{"b.xml", QByteArray("\x00\x10", 2), 0, 4, 0, 100}}) << Errc::CorruptData
        << gib << gib;

    const QByteArray sized = craftArchive({kGood, Crafted{"b.xml", QByteArray(100, 'b')}});
    // A member of 100 bytes against a cap of 99, with the total cap far out of reach, so the
    // member cap alone refuses it.
    QTest::newRow("member over the cap") << sized << Errc::TooLarge << qint64(99) << gib;
    // The members hold 15 and 100 bytes and the cap is 114. Each fits by itself, and only their
    // sum of 115 goes over.
    QTest::newRow("total over the cap") << sized << Errc::TooLarge << gib << qint64(100 + kGood.data.size() - 1);
    // One byte of data declares 1 GiB and one byte more. The refusal rests on the declared size,
    // with no need to unpack anything.
    QTest::newRow("declared size over the default cap")
        << craftArchive({kGood, Crafted{"b.xml", "x", 0, 1, 0, gib + 1}}) << Errc::TooLarge << gib << gib;
}

void TstArj::craftedArchivesAreRefusedWithNothingWritten()
{
    QFETCH(QByteArray, archive);
    QFETCH(Errc, code);
    QFETCH(qint64, maxMember);
    QFETCH(qint64, maxTotal);
    writeFile(path("crafted.arj"), archive);
    QVERIFY(QDir().mkpath(path("in")));
    try {
        // The total cap comes first in this list and the member cap second, the reverse of the
        // table's columns. Both are plain integers, so the compiler wouldn't notice a swap.
        arj::extractArchive(path("crafted.arj"), path("in"), {std::uint64_t(maxTotal), std::uint64_t(maxMember)});
        QFAIL("the crafted archive was extracted");
    } catch (const arj::ArjError& e) {
        QVERIFY2(e.code() == code, qPrintable(e.detail()));
        QVERIFY(!e.description().isEmpty());
    }
    QCOMPARE(entries(path("in")), QStringList());
    QCOMPARE(entries(m_dir->path()), QStringList({"crafted.arj", "in"}));
}

void TstArj::existingFilesInTheDestinationAreNeverReplaced()
{
    writeFile(path("crafted.arj"), craftArchive({kGood, Crafted{"b.xml", "new"}}));
    QVERIFY(QDir().mkpath(path("in")));
    writeFile(path("elsewhere.txt"), "outside");
    // The entry in the way is a link to a file outside the destination. Writing through it would
    // change elsewhere.txt, and replacing it would lose the link; the checks below rule out both.
    QVERIFY(QFile::link(path("elsewhere.txt"), path("in/b.xml")));
    try {
        arj::extractArchive(path("crafted.arj"), path("in"));
        QFAIL("a member replaced a link");
    } catch (const arj::ArjError& e) {
        QCOMPARE(e.code(), Errc::DestinationExists);
    }
    // good.xml is absent too: one blocked member stops the extraction as a whole.
    QCOMPARE(entries(path("in")), QStringList({"b.xml"}));
    QCOMPARE(readFile(path("elsewhere.txt")), QByteArray("outside"));
}

void TstArj::descriptionsNameArchiveAndMember()
{
    const QByteArray two = craftArchive({kGood, Crafted{"b.xml", "second member"}});
    writeFile(path("bad.arj"), flipped(two, int(two.size()) - 6));
    try {
        arj::extractArchive(path("bad.arj"), path("in"));
        QFAIL("the damaged archive was extracted");
    } catch (const arj::ArjError& e) {
        QCOMPARE(e.description(), QStringLiteral("压缩文件“%1”中的文件“b.xml”校验错误，该文件已被破坏！").arg(path("bad.arj")));
    }
    // This test never creates the folder itself, so a refused archive must not leave even an empty
    // destination.
    QVERIFY(!QFileInfo::exists(path("in")));

    writeFile(path("ctl.arj"), craftArchive({Crafted{"a\x01.xml", "x"}}));
    try {
        arj::extractArchive(path("ctl.arj"), path("in"));
        QFAIL("a control character in a name was accepted");
    } catch (const arj::ArjError& e) {
        // The control character must appear as the four visible characters \x01, not as the raw
        // byte.
        QCOMPARE(e.description(), QStringLiteral("压缩文件“%1”中含有不允许的文件名“a\\x01.xml”，拒绝解压！").arg(path("ctl.arj")));
    }
}

// A device that is full gives the system's "no space" text; the user reads
// that the disk is full.
void TstArj::fullDiskIsToldInWords()
{
    QFile full(QStringLiteral("/dev/full"));
    // Unbuffered, so the error comes from the write call itself; with a buffer the write would
    // seem to succeed and fail later at the flush.
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        QSKIP("no /dev/full here");
    QCOMPARE(full.write("x", 1), qint64(-1));
    QCOMPARE(platform::fileFailureCause(full), QStringLiteral("磁盘已满"));
    // A text that isn't about a full disk passes through unchanged.
    QCOMPARE(platform::fileFailureCause(QStringLiteral("some other failure")), QStringLiteral("some other failure"));
}

// Extracting into, or writing an archive onto, a disk that fills up: the
// description names the folder or archive and says the disk is full.
void TstArj::writeFailuresSayWhy_data()
{
    QTest::addColumn<bool>("extracting");
    QTest::newRow("extracting a package") << true;
    QTest::newRow("writing a package") << false;
}

void TstArj::writeFailuresSayWhy()
{
    QFETCH(bool, extracting);
    // 200 KiB can't fit on the 64 KiB disk, whether as an extracted file or inside an archive that
    // stores it.
    const QByteArray big(200 * 1024, 'x');
    writeFile(path("work/A10.xml"), big);
    arj::writeArchive(path("pkg.arj"), {{QStringLiteral("A10.xml"), path("work/A10.xml")}});
    const QString tiny = path("tiny");
    // Made by the parent on the normal disk, as the child needs an existing folder to mount on.
    // The input file and pkg.arj also stay outside it, so just the output runs out of space.
    QVERIFY(QDir().mkpath(tiny));
    QString why;
    const std::optional<QString> description = onATinyDisk(tiny, [&]() -> QString {
        try {
            if (extracting)
                arj::extractArchive(path("pkg.arj"), tiny + QStringLiteral("/inputTemp"));
            else
                arj::writeArchive(tiny + QStringLiteral("/out.arj"), {{QStringLiteral("A10.xml"), path("work/A10.xml")}});
        } catch (const arj::ArjError& e) {
            return e.description();
        }
        // Reached only when nothing failed. The text matches neither expected description, so an
        // unexpected success fails the test.
        return QStringLiteral("written");
    }, why);
    // A system that forbids private mounts skips the test instead of failing it, and the reason
    // goes into the message.
    if (!description)
        QSKIP(qPrintable(QStringLiteral("no private mount allowed here: ") + why));
    if (extracting)
        QCOMPARE(*description, QStringLiteral("无法在文件夹“%1/inputTemp”中写入文件“A10.xml”：磁盘已满！").arg(tiny));
    else
        QCOMPARE(*description, QStringLiteral("无法写入压缩文件“%1/out.arj”：磁盘已满！").arg(tiny));
    QCOMPARE(entries(tiny), QStringList()); // the mount went with the child
}

// Starts a QCoreApplication without the GUI parts, so the tests run on a machine with no display.
QTEST_GUILESS_MAIN(TstArj)
#include "tst_arj.moc"
