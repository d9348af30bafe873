// Writing a file whole or not at all under a hidden name of its own, the
// user's register of hidden files being written, and the removal of exactly
// what a cut-short write left, whatever else lies where the register or its
// entries point.
#include "CoreTestMain.h"

#include "base/FileWriting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <optional>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool present(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

struct stat statOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// Register lines as the writers append them.
QByteArray planned(const QByteArray& path, qint64 time = qint64(::time(nullptr)))
{
    return "P " + path.toHex() + ' ' + QByteArray::number(time) + '\n';
}

QByteArray made(const QByteArray& path, const QString& identityOf)
{
    const struct stat info = statOf(identityOf);
    return "M " + path.toHex() + ' ' + QByteArray::number(quint64(info.st_dev)) + ' '
           + QByteArray::number(quint64(info.st_ino)) + '\n';
}

QByteArray finished(const QByteArray& path)
{
    return "F " + path.toHex() + '\n';
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Gives a file to another user where the tests may (as root); elsewhere the
// clean-up is told that another user is the user (AssumedFileOwner), so the
// file stands for someone else's either way.
bool giveAway(const QString& path)
{
    return ::geteuid() == 0 && ::lchown(QFile::encodeName(path).constData(), 4242, 4242) == 0;
}

} // namespace

class TestFileWriting : public QObject {
    Q_OBJECT

    QTemporaryDir m_target;
    QString m_working;

    QString registerPath() const { return PendingFiles::registerFor(m_working); }

private slots:
    void initTestCase()
    {
        m_working = m_target.filePath(QStringLiteral("program/ExpertKemb.mdb"));
        QVERIFY(QDir().mkpath(QFileInfo(m_working).absolutePath()));
    }

    void cleanup()
    {
        setFileStepHook({});
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        for (const QString& root : {m_target.path(), data}) {
            for (const QFileInfo& entry : QDir(root).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                   | QDir::NoDotAndDotDot)) {
                if (entry.isDir() && !entry.isSymLink())
                    QDir(entry.filePath()).removeRecursively();
                else
                    QFile::remove(entry.filePath());
            }
        }
        QVERIFY(QDir().mkpath(QFileInfo(m_working).absolutePath()));
    }

    // The register is a file of the user's own private folder, one per
    // working file in any spelling, never in the shared program folder.
    void registerLivesInTheUsersPrivateFolder()
    {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY(registerPath().startsWith(data + QStringLiteral("/corvessa/")));
        QCOMPARE(PendingFiles::registerFor(m_target.filePath(QStringLiteral("program/../program/ExpertKemb.mdb"))),
                 registerPath());
        QVERIFY(QFile::link(QFileInfo(m_working).absolutePath(), m_target.filePath(QStringLiteral("linked"))));
        QCOMPARE(PendingFiles::registerFor(m_target.filePath(QStringLiteral("linked/ExpertKemb.mdb"))), registerPath());
        QVERIFY(PendingFiles::registerFor(m_target.filePath(QStringLiteral("other/ExpertKemb.mdb"))) != registerPath());
        {
            RecordedWrites recorded(registerPath());
            QVERIFY(recorded.recording());
            HiddenFile file(m_target.path(), QStringLiteral("备份.mdb"), kUserFileMode, QStringLiteral("文件"));
            QCOMPARE(statOf(QFileInfo(registerPath()).absolutePath()).st_mode & 0777, 0700u);
            QCOMPARE(statOf(registerPath()).st_mode & 0777, 0600u);
        }
        QCOMPARE(entries(QFileInfo(m_working).absolutePath()), QStringList{});
    }

    // A whole file replaces the target in one step; the register names the
    // hidden file while it is written, and its lines go once nothing is
    // left unfinished.
    void writtenWholeThenRenamed()
    {
        const QString target = m_target.filePath(QStringLiteral("备份.mdb"));
        put(target, "an earlier backup");
        RecordedWrites recorded(registerPath());
        {
            HiddenFile file(m_target.path(), QStringLiteral("备份.mdb"), kUserFileMode, QStringLiteral("文件 ") + target);
            QVERIFY(QFileInfo(file.path()).fileName().startsWith(QStringLiteral(".备份.mdb.")));
            QCOMPARE(QFileInfo(file.path()).fileName().size(), QStringLiteral(".备份.mdb.").size() + 6);
            QVERIFY(bytesOf(registerPath()).contains(encoded(file.path()).toHex()));
            file.write("new ", 4);
            QCOMPARE(bytesOf(target), QByteArray("an earlier backup")); // untouched until the rename
            file.write("contents", 8);
            file.renameTo(target, true, QStringLiteral("文件 ") + target);
        }
        QCOMPARE(bytesOf(target), QByteArray("new contents"));
        QCOMPARE(entries(m_target.path()), (QStringList{QStringLiteral("program"), QStringLiteral("备份.mdb")}));
        QCOMPARE(bytesOf(registerPath()), QByteArray());
    }

    // A target whose name fills what the file system takes still gets a
    // hidden file beside it.
    void longTargetNames()
    {
        const QString name = QString(QStringLiteral("备")).repeated(82) + QStringLiteral(".mdb");
        QVERIFY(QFile::encodeName(name).size() > 255 - 8); // no room for ".<name>.XXXXXX"
        const QString target = m_target.filePath(name);
        HiddenFile file(m_target.path(), name, kUserFileMode, QStringLiteral("文件 ") + target);
        file.write("whole", 5);
        file.renameTo(target, false, QStringLiteral("文件 ") + target);
        QCOMPARE(bytesOf(target), QByteArray("whole"));
    }

    // A failed write removes its file; a file that appeared at the target
    // meanwhile is kept when no overwrite was asked for.
    void failuresLeaveNothing()
    {
        const QString target = m_target.filePath(QStringLiteral("copy.mdb"));
        RecordedWrites recorded(registerPath());
        setFileStepHook([](FileStep step, const QString&, qint64 done) {
            return step == FileStep::Write && done > 0 ? ENOSPC : 0;
        });
        try {
            HiddenFile file(m_target.path(), QStringLiteral("copy.mdb"), kUserFileMode, QStringLiteral("文件 ") + target);
            file.write(QByteArray(600 * 1024, 'x').constData(), 600 * 1024);
            QFAIL("the write went through");
        } catch (const FileError& error) {
            QCOMPARE(error.userText(), QStringLiteral("无法写入文件 %1：磁盘已满").arg(target));
            QCOMPARE(error.number(), ENOSPC);
        }
        setFileStepHook({});
        QCOMPARE(entries(m_target.path()), QStringList{QStringLiteral("program")});
        QCOMPARE(bytesOf(registerPath()), QByteArray());

        HiddenFile file(m_target.path(), QStringLiteral("copy.mdb"), kUserFileMode, QStringLiteral("文件 ") + target);
        file.write("mine", 4);
        put(target, "appeared meanwhile");
        try {
            file.renameTo(target, false, QStringLiteral("文件 ") + target);
            QFAIL("the file that appeared was replaced");
        } catch (const FileError& error) {
            QCOMPARE(error.userText(), QStringLiteral("文件 %1 已存在。").arg(target));
        }
        QCOMPARE(bytesOf(target), QByteArray("appeared meanwhile"));
    }

    // Hidden names are many and owner-only where asked.
    void namesAreTakenExclusively()
    {
        QStringList names;
        for (int i = 0; i < 50; ++i) {
            HiddenFile file(m_target.path(), QStringLiteral("ExpertKemb.mdb.issue"), kPrivateFileMode,
                            QStringLiteral("程序文件夹"));
            file.keep();
            names << QFileInfo(file.path()).fileName();
        }
        names.removeDuplicates();
        QCOMPARE(names.size(), 50);
        QCOMPARE(statOf(m_target.filePath(names.first())).st_mode & 0777, 0600u);
    }

    // Something put at the very name about to be taken, between choosing it
    // and making it, is never written into nor followed: another name is
    // taken.
    void aNameTakenMeanwhileIsNeverWrittenInto_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file") << "file";
        QTest::newRow("a link to someone's file") << "link";
    }
    void aNameTakenMeanwhileIsNeverWrittenInto()
    {
        QFETCH(QString, kind);
        const QString someones = m_target.filePath(QStringLiteral("someone's"));
        put(someones, "someone's own");
        QString planted;
        setFileStepHook([&](FileStep step, const QString& path, qint64) {
            if (step == FileStep::Create && planted.isEmpty()) {
                planted = path;
                if (kind == QLatin1String("file"))
                    put(path, "someone's own");
                else
                    QFile::link(someones, path);
            }
            return 0;
        });
        {
            HiddenFile file(m_target.path(), QStringLiteral("备份.mdb"), kUserFileMode, QStringLiteral("文件"));
            QVERIFY(file.path() != planted);
            file.write("mine", 4);
            file.renameTo(m_target.filePath(QStringLiteral("备份.mdb")), true, QStringLiteral("文件"));
        }
        setFileStepHook({});
        QVERIFY(!planted.isEmpty());
        QCOMPARE(bytesOf(planted), QByteArray("someone's own"));
        QCOMPARE(bytesOf(someones), QByteArray("someone's own"));
        QCOMPARE(QFileInfo(planted).isSymLink(), kind == QLatin1String("link"));
        QCOMPARE(bytesOf(m_target.filePath(QStringLiteral("备份.mdb"))), QByteArray("mine"));
    }

    // A hidden file a write cut short left goes at the next clean-up: made,
    // or planned and made right then; nothing else of the register's
    // entries is touched, whatever they name.
    void removesOnlyWhatThisProgramMade_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("removed");
        QTest::newRow("made, not finished") << "made" << true;
        QTest::newRow("made, with its journal") << "journal" << true;
        QTest::newRow("planned, empty, made then") << "planned" << true;
        QTest::newRow("made and finished") << "finished" << false;
        QTest::newRow("another file now at its path") << "replaced" << false;
        QTest::newRow("planned, holding data") << "planned data" << false;
        QTest::newRow("planned long before the file was made") << "planned earlier" << false;
        QTest::newRow("planned without a time") << "planned untimed" << false;
        QTest::newRow("a link at its path") << "link" << false;
        QTest::newRow("a hard link at its path") << "hard link" << false;
        QTest::newRow("a folder at its path") << "folder" << false;
        QTest::newRow("a pipe at its path") << "fifo" << false;
        QTest::newRow("another user's file") << "foreign" << false;
        QTest::newRow("not a hidden name of the writers") << "user file" << false;
        QTest::newRow("a look-alike of the user's") << "look-alike" << false;
        QTest::newRow("name with a line break after it") << "line break" << false;
        QTest::newRow("NUL after the user's file") << "nul" << false;
        QTest::newRow("NUL after a hidden name") << "nul hidden" << false;
        QTest::newRow("path through ..") << "dot dot" << false;
        QTest::newRow("relative path") << "relative" << false;
        QTest::newRow("line cut short") << "torn" << false;
        QTest::newRow("path not in hex") << "not hex" << false;
    }
    void removesOnlyWhatThisProgramMade()
    {
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        const QString hidden = m_target.filePath(QStringLiteral(".备份.mdb.aB3dE6"));
        const QString users = m_target.filePath(QStringLiteral("备份.mdb"));
        const QString pointee = m_target.filePath(QStringLiteral("precious.mdb"));
        put(pointee, "precious");
        QString path = hidden; // what is at the recorded path
        QByteArray recorded = encoded(hidden);
        QByteArray lines;
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(pointee, path));
        } else if (kind == QLatin1String("hard link")) {
            QCOMPARE(::link(encoded(pointee).constData(), encoded(path).constData()), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(encoded(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("user file") || kind == QLatin1String("nul")) {
            path = users;
            put(path, "the user's own");
        } else if (kind == QLatin1String("look-alike")) {
            path = m_target.filePath(QStringLiteral(".notes.backup"));
            put(path, "");
        } else {
            put(path, kind.startsWith(QLatin1String("planned")) && kind != QLatin1String("planned data")
                          ? QByteArray()
                          : QByteArray("partial copy"));
        }
        if (kind == QLatin1String("user file") || kind == QLatin1String("look-alike"))
            recorded = encoded(path);
        else if (kind == QLatin1String("line break"))
            recorded = encoded(hidden) + '\n';
        else if (kind == QLatin1String("nul"))
            recorded = encoded(users) + '\0' + "/.x.aB3dE6";
        else if (kind == QLatin1String("nul hidden"))
            recorded = encoded(hidden) + '\0' + "x";
        else if (kind == QLatin1String("dot dot"))
            recorded = encoded(m_target.filePath(QStringLiteral("program/../.备份.mdb.aB3dE6")));
        else if (kind == QLatin1String("relative"))
            recorded = ".备份.mdb.aB3dE6";
        const bool givenAway = kind == QLatin1String("foreign") && giveAway(path);

        if (kind == QLatin1String("planned earlier"))
            lines = planned(recorded, qint64(::time(nullptr)) - 3600);
        else if (kind == QLatin1String("planned untimed"))
            lines = "P " + recorded.toHex() + '\n';
        else
            lines = planned(recorded);
        if (kind == QLatin1String("replaced"))
            lines += made(recorded, pointee);
        else if (!kind.startsWith(QLatin1String("planned")) && kind != QLatin1String("look-alike"))
            lines += made(recorded, path);
        else if (kind == QLatin1String("look-alike"))
            lines = planned(recorded, qint64(::time(nullptr)) - 7200);
        if (kind == QLatin1String("finished"))
            lines += finished(recorded);
        if (kind == QLatin1String("torn"))
            lines.chop(1);
        if (kind == QLatin1String("not hex"))
            lines.replace(recorded.toHex(), "zz" + recorded.toHex());
        {
            // The register as a run of the program leaves it when killed.
            RecordedWrites recording(registerPath());
        }
        put(registerPath(), lines);

        // Where no file can be given away, another user is the user: the
        // file stands for someone else's (and so does the register).
        std::optional<AssumedFileOwner> someoneElse;
        if (kind == QLatin1String("foreign") && !givenAway)
            someoneElse.emplace(::geteuid() + 1);
        const QString journal = path + QStringLiteral("-journal");
        if (kind == QLatin1String("journal"))
            put(journal, "journal");
        QCOMPARE(PendingFiles::removeUnfinished(registerPath()), removed ? 1 : 0);
        QCOMPARE(present(path), !removed);
        QVERIFY(!QFileInfo::exists(journal));
        QCOMPARE(bytesOf(pointee), QByteArray("precious"));
        if (kind == QLatin1String("user file") || kind == QLatin1String("nul"))
            QCOMPARE(bytesOf(users), QByteArray("the user's own"));
        // Read once, then gone; another user's register is not read.
        QCOMPARE(QFileInfo::exists(registerPath()), someoneElse.has_value());
    }

    // A disk that is not there now (a removed stick): its entry stays for a
    // later start, which removes the file once the disk is back; for a
    // month at most, and few of them, whatever the register held.
    void unreachableFolderWaitsForALaterStart()
    {
        const QString stick = m_target.filePath(QStringLiteral("stick"));
        const QString path = stick + QStringLiteral("/.备份.mdb.Zz9Yy8");
        QVERIFY(QDir().mkpath(stick));
        put(path, "partial copy");
        const QByteArray lines = planned(encoded(path)) + made(encoded(path), path);
        QVERIFY(QFile::rename(stick, m_target.filePath(QStringLiteral("away"))));
        { RecordedWrites recording(registerPath()); }
        put(registerPath(), lines);
        QCOMPARE(PendingFiles::removeUnfinished(registerPath()), 0);
        QVERIFY(QFileInfo::exists(registerPath()));
        QCOMPARE(PendingFiles::removeUnfinished(registerPath()), 0);
        QVERIFY(QFile::rename(m_target.filePath(QStringLiteral("away")), stick));
        QCOMPARE(PendingFiles::removeUnfinished(registerPath()), 1);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(registerPath()));
    }

    void unreachableEntriesAreBounded()
    {
        const qint64 now = qint64(::time(nullptr));
        QByteArray lines;
        const QString gone = m_target.filePath(QStringLiteral("gone/.备份.mdb.Old001"));
        lines += planned(encoded(gone), now - 40 * 24 * 3600); // older than a month
        for (int i = 0; i < 100000; ++i)
            lines += planned(encoded(m_target.filePath(QStringLiteral("gone%1/.备份.mdb.aB3dE6").arg(i))), now - i);
        { RecordedWrites recording(registerPath()); }
        put(registerPath(), lines);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(PendingFiles::removeUnfinished(registerPath()), 0);
        // Far from the half minute a register of 100,000 lines once took at
        // every start, with room for a loaded machine and a sanitizer build.
        QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
        const QByteArray kept = bytesOf(registerPath());
        QCOMPARE(kept.count('\n'), 256);
        QVERIFY(!kept.contains(encoded(gone).toHex()));
        QVERIFY(kept.contains(encoded(m_target.filePath(QStringLiteral("gone0/.备份.mdb.aB3dE6"))).toHex()));
    }

    // The register itself, whatever lies at its path: read only when it is
    // a file of the user's with one name and of a size a register of ours
    // has, opened without blocking and never through a link; a rewrite cut
    // short leaves nothing for good.
    void hostileRegisters_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("removed");
        QTest::addColumn<bool>("registerStays");
        QTest::newRow("a register of ours") << "ours" << 1 << false;
        QTest::newRow("a pipe") << "fifo" << 0 << true;
        QTest::newRow("a link to a list elsewhere") << "link" << 0 << true;
        QTest::newRow("a hard link to a list elsewhere") << "hard link" << 0 << true;
        QTest::newRow("another user's") << "foreign" << 0 << true;
        QTest::newRow("huge") << "huge" << 0 << false;
        QTest::newRow("garbage") << "garbage" << 0 << false;
        QTest::newRow("cut while rewritten") << "cut rewrite" << 1 << false;
    }
    void hostileRegisters()
    {
        QFETCH(QString, kind);
        QFETCH(int, removed);
        QFETCH(bool, registerStays);
        const QString leftover = m_target.filePath(QStringLiteral(".备份.mdb.aB3dE6"));
        put(leftover, "partial copy");
        const QByteArray lines = planned(encoded(leftover)) + made(encoded(leftover), leftover);
        const QString list = m_target.filePath(QStringLiteral("list"));
        put(list, lines);
        { RecordedWrites recording(registerPath()); }
        const QString rewrite = QFileInfo(registerPath()).absolutePath() + QStringLiteral("/.")
                                + QFileInfo(registerPath()).fileName() + QStringLiteral(".Qw3rTy");
        const QString lookAlike = QFileInfo(registerPath()).absolutePath() + QStringLiteral("/.")
                                  + QFileInfo(registerPath()).fileName() + QStringLiteral(".Qw3rT");
        std::optional<AssumedFileOwner> someoneElse;
        if (kind == QLatin1String("ours")) {
            put(registerPath(), lines);
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(encoded(registerPath()).constData(), 0600), 0);
        } else if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(list, registerPath()));
        } else if (kind == QLatin1String("hard link")) {
            QCOMPARE(::link(encoded(list).constData(), encoded(registerPath()).constData()), 0);
        } else if (kind == QLatin1String("foreign")) {
            put(registerPath(), lines);
            if (!giveAway(registerPath()))
                someoneElse.emplace(::geteuid() + 1);
        } else if (kind == QLatin1String("huge")) {
            QFile huge(registerPath());
            QVERIFY(huge.open(QIODevice::WriteOnly));
            const QByteArray block = QByteArray(lines).repeated(4096);
            while (huge.size() < 20 * 1024 * 1024)
                huge.write(block);
        } else if (kind == QLatin1String("garbage")) {
            QByteArray noise;
            for (int i = 0; i < 100000; ++i)
                noise += char((i * 7919) % 256);
            put(registerPath(), noise + "\nP zz\nM 00 1 2\nF \n" + lines.left(lines.size() / 2) + "\0\n");
        } else if (kind == QLatin1String("cut rewrite")) {
            put(registerPath(), lines);
            put(rewrite, "P 00\n");
            put(lookAlike, "P 00\n");
        }

        QElapsedTimer timer;
        timer.start();
        QCOMPARE(PendingFiles::removeUnfinished(registerPath()), removed);
        // Far from the half minute a register of 100,000 lines once took at
        // every start, with room for a loaded machine and a sanitizer build.
        QVERIFY2(timer.elapsed() < 15000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(QFileInfo::exists(leftover), removed == 0);
        QCOMPARE(bytesOf(list), lines);
        QCOMPARE(present(registerPath()), registerStays);
        QVERIFY(!present(rewrite));
        if (kind == QLatin1String("cut rewrite"))
            QVERIFY(QFileInfo::exists(lookAlike));
        if (kind == QLatin1String("link") || kind == QLatin1String("fifo"))
            QVERIFY(QFileInfo(registerPath()).isSymLink() == (kind == QLatin1String("link")));
    }

    // A run records in nothing but a file of its own: a link, a hard link or
    // a pipe at the register's path is left as it is, and the writes go on
    // unrecorded; so they do where the register cannot be written at all.
    void recordingNeverWritesThroughALink_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a link") << "link";
        QTest::newRow("a hard link") << "hard link";
        QTest::newRow("a pipe") << "fifo";
        QTest::newRow("a full disk") << "full";
    }
    void recordingNeverWritesThroughALink()
    {
        QFETCH(QString, kind);
        const QString someones = m_target.filePath(QStringLiteral("someone's"));
        put(someones, "someone's own");
        { RecordedWrites recording(registerPath()); }
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(someones, registerPath()));
        else if (kind == QLatin1String("hard link"))
            QCOMPARE(::link(encoded(someones).constData(), encoded(registerPath()).constData()), 0);
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(encoded(registerPath()).constData(), 0600), 0);
        else
            setFileStepHook([this](FileStep, const QString& path, qint64) { return path == registerPath() ? ENOSPC : 0; });
        const mode_t modeBefore = statOf(someones).st_mode;
        {
            RecordedWrites recorded(registerPath());
            QCOMPARE(recorded.recording(), kind == QLatin1String("full"));
            const QString target = m_target.filePath(QStringLiteral("备份.mdb"));
            HiddenFile file(m_target.path(), QStringLiteral("备份.mdb"), kUserFileMode, QStringLiteral("文件"));
            file.write("whole", 5);
            file.renameTo(target, false, QStringLiteral("文件"));
            QCOMPARE(bytesOf(target), QByteArray("whole"));
        }
        QCOMPARE(bytesOf(someones), QByteArray("someone's own"));
        QCOMPARE(statOf(someones).st_mode, modeBefore);
    }
};

CORV_CORE_TEST_MAIN(TestFileWriting)
#include "tst_file_writing.moc"
