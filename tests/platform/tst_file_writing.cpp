// Writing a file whole or not at all under a hidden name of its own, the
// register of hidden files being written, and the removal of exactly what a
// cut-short write left.
#include "base/FileWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>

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

// A register line as the writers append it.
QByteArray line(char kind, const QString& path, const QString& identityOf = QString())
{
    QByteArray text = QByteArray(1, kind) + ' ' + QFile::encodeName(path).toHex();
    if (!identityOf.isEmpty()) {
        struct stat info {};
        ::lstat(QFile::encodeName(identityOf).constData(), &info);
        text += ' ' + QByteArray::number(quint64(info.st_dev)) + ' ' + QByteArray::number(quint64(info.st_ino));
    }
    return text + '\n';
}

} // namespace

class TestFileWriting : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    QTemporaryDir m_target;
    QString registerPath() const { return m_program.filePath(QStringLiteral(".work.pending")); }

private slots:
    void cleanup()
    {
        setFileStepHook({});
        for (const QTemporaryDir* dir : {&m_program, &m_target}) {
            for (const QFileInfo& entry : QDir(dir->path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                          | QDir::NoDotAndDotDot)) {
                if (entry.isDir() && !entry.isSymLink())
                    QDir(entry.filePath()).removeRecursively();
                else
                    QFile::remove(entry.filePath());
            }
        }
    }

    // A whole file replaces the target in one step; the register names the
    // hidden file while it is written and is gone afterwards.
    void writtenWholeThenRenamed()
    {
        const QString target = m_target.filePath(QStringLiteral("备份.mdb"));
        put(target, "an earlier backup");
        {
            HiddenFile file(m_target.path(), QStringLiteral("备份.mdb"), kUserFileMode, PendingFiles(registerPath()),
                            QStringLiteral("文件 ") + target);
            QVERIFY(QFileInfo(file.path()).fileName().startsWith(QStringLiteral(".备份.mdb.")));
            QCOMPARE(QFileInfo(file.path()).fileName().size(), QStringLiteral(".备份.mdb.").size() + 6);
            QVERIFY(bytesOf(registerPath()).contains(QFile::encodeName(file.path()).toHex()));
            file.write("new ", 4);
            QCOMPARE(bytesOf(target), QByteArray("an earlier backup")); // untouched until the rename
            file.write("contents", 8);
            file.renameTo(target, true, QStringLiteral("文件 ") + target);
        }
        QCOMPARE(bytesOf(target), QByteArray("new contents"));
        QCOMPARE(entries(m_target.path()), QStringList{QStringLiteral("备份.mdb")});
        QCOMPARE(entries(m_program.path()), QStringList{}); // no register left
    }

    // A target whose name fills what the file system takes still gets a
    // hidden file beside it.
    void longTargetNames()
    {
        const QString name = QString(QStringLiteral("备")).repeated(82) + QStringLiteral(".mdb");
        QVERIFY(QFile::encodeName(name).size() > 255 - 8); // no room for ".<name>.XXXXXX"
        const QString target = m_target.filePath(name);
        HiddenFile file(m_target.path(), name, kUserFileMode, PendingFiles(registerPath()), QStringLiteral("文件 ") + target);
        file.write("whole", 5);
        file.renameTo(target, false, QStringLiteral("文件 ") + target);
        QCOMPARE(bytesOf(target), QByteArray("whole"));
    }

    // A failed write removes its file; a file that appeared at the target
    // meanwhile is kept when no overwrite was asked for.
    void failuresLeaveNothing()
    {
        const QString target = m_target.filePath(QStringLiteral("copy.mdb"));
        setFileStepHook([](FileStep step, const QString&, qint64 done) {
            return step == FileStep::Write && done > 0 ? ENOSPC : 0;
        });
        try {
            HiddenFile file(m_target.path(), QStringLiteral("copy.mdb"), kUserFileMode, PendingFiles(registerPath()),
                            QStringLiteral("文件 ") + target);
            file.write(QByteArray(600 * 1024, 'x').constData(), 600 * 1024);
            QFAIL("the write went through");
        } catch (const FileError& error) {
            QCOMPARE(error.userText(), QStringLiteral("无法写入文件 %1：磁盘已满").arg(target));
            QCOMPARE(error.number(), ENOSPC);
        }
        setFileStepHook({});
        QCOMPARE(entries(m_target.path()), QStringList{});
        QCOMPARE(entries(m_program.path()), QStringList{});

        HiddenFile file(m_target.path(), QStringLiteral("copy.mdb"), kUserFileMode, PendingFiles(registerPath()),
                        QStringLiteral("文件 ") + target);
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

    // A hidden name is taken exclusively: an existing file of that name is
    // never written into, whatever its name.
    void namesAreTakenExclusively()
    {
        QStringList names;
        for (int i = 0; i < 50; ++i) {
            HiddenFile file(m_program.path(), QStringLiteral("ExpertKemb.mdb.issue"), kPrivateFileMode,
                            PendingFiles(QString()), QStringLiteral("程序文件夹"));
            file.keep();
            names << QFileInfo(file.path()).fileName();
        }
        names.removeDuplicates();
        QCOMPARE(names.size(), 50);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(m_program.filePath(names.first())).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
    }

    // What the clean-up removes of what the register names: only a regular
    // file at exactly a recorded path, of the writers' hidden shape, that is
    // the very file recorded, or, recorded as planned only, still empty.
    void removesOnlyWhatWasLeft_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("removed");
        QTest::newRow("made, not finished") << "made" << true;
        QTest::newRow("made and finished") << "finished" << false;
        QTest::newRow("another file now at its path") << "replaced" << false;
        QTest::newRow("planned, empty") << "planned empty" << true;
        QTest::newRow("planned, holding data") << "planned data" << false;
        QTest::newRow("a link at its path") << "link" << false;
        QTest::newRow("a folder at its path") << "folder" << false;
        QTest::newRow("not a hidden name of the writers") << "user file" << false;
        QTest::newRow("name with a line break after it") << "line break" << false;
        QTest::newRow("line cut short") << "torn" << false;
        QTest::newRow("relative path") << "relative" << false;
    }
    void removesOnlyWhatWasLeft()
    {
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        QString path = m_target.filePath(QStringLiteral(".备份.mdb.aB3dE6"));
        const QString pointee = m_program.filePath(QStringLiteral("precious.mdb"));
        QByteArray lines;
        if (kind == QLatin1String("user file"))
            path = m_target.filePath(QStringLiteral("备份.mdb"));
        else if (kind == QLatin1String("line break"))
            path = m_target.filePath(QStringLiteral(".备份.mdb.aB3dE6\n"));
        if (kind == QLatin1String("link")) {
            put(pointee, "precious");
            QVERIFY(QFile::link(pointee, path));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else {
            put(path, kind == QLatin1String("planned empty") ? QByteArray() : QByteArray("partial copy"));
        }
        lines += line('P', path);
        if (kind == QLatin1String("replaced")) {
            const QString other = m_target.filePath(QStringLiteral("other"));
            put(other, "x");
            lines += line('M', path, other);
        } else if (!kind.startsWith(QLatin1String("planned"))) {
            lines += line('M', path, path);
        }
        if (kind == QLatin1String("finished"))
            lines += line('F', path);
        if (kind == QLatin1String("torn"))
            lines = line('P', path) + line('M', path, path).chopped(1);
        if (kind == QLatin1String("relative"))
            lines = "P " + QByteArray(".备份.mdb.aB3dE6").toHex() + "\nM " + QByteArray(".备份.mdb.aB3dE6").toHex()
                    + " 1 1\n";
        put(registerPath(), lines);

        QCOMPARE(PendingFiles::removeUnfinished(registerPath()), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !removed);
        if (kind == QLatin1String("link"))
            QCOMPARE(bytesOf(pointee), QByteArray("precious"));
        QVERIFY(!QFileInfo::exists(registerPath())); // read once, then gone
    }

    // A disk that is not there now (a removed stick): its entry stays for a
    // later start, which removes the file once the disk is back.
    void unreachableFolderWaitsForALaterStart()
    {
        const QString stick = m_target.filePath(QStringLiteral("stick"));
        const QString path = stick + QStringLiteral("/.备份.mdb.Zz9Yy8");
        QVERIFY(QDir().mkpath(stick));
        put(path, "partial copy");
        const QByteArray lines = line('P', path) + line('M', path, path);
        QVERIFY(QFile::rename(stick, m_target.filePath(QStringLiteral("away"))));
        put(registerPath(), lines);
        QCOMPARE(PendingFiles::removeUnfinished(registerPath()), 0);
        QVERIFY(QFileInfo::exists(registerPath()));
        QVERIFY(QFile::rename(m_target.filePath(QStringLiteral("away")), stick));
        QCOMPARE(PendingFiles::removeUnfinished(registerPath()), 1);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(registerPath()));
    }

    // A register that is no file of ours is left alone: nothing is read
    // through a link.
    void registerBehindALinkIsIgnored()
    {
        const QString path = m_target.filePath(QStringLiteral(".备份.mdb.aB3dE6"));
        put(path, "partial copy");
        const QString elsewhere = m_target.filePath(QStringLiteral("list"));
        put(elsewhere, line('P', path) + line('M', path, path));
        QVERIFY(QFile::link(elsewhere, registerPath()));
        QCOMPARE(PendingFiles::removeUnfinished(registerPath()), 0);
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(QFileInfo(registerPath()).isSymLink());
    }
};

QTEST_GUILESS_MAIN(TestFileWriting)
#include "tst_file_writing.moc"
