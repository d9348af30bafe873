// The restore's steps without a window: the shared connection closed, the
// file put in place, the connection opened again when a step fails (or the
// failure said when it cannot be), refusals told of the chosen file, and the
// clean-up of what a restore cut short left behind.
#include "core/exchange/DatabaseMaintenance.h"

#include "platform/CoreTestMain.h"

#include "base/FileWriting.h"
#include "db/Connection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

void seedCopy(const QString& path, const QStringList& statements = {})
{
    QFile::remove(path);
    QVERIFY(QFile::copy(QStringLiteral(CORV_SEED_DB), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db::Connection conn;
    conn.Open(path);
    for (const QString& statement : statements)
        conn.Execute(statement);
}

QStringList hiddenRestoreFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".restore."));
}

} // namespace

class TestDatabaseRestore : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    QTemporaryDir m_elsewhere;
    db::Connection m_shared;

    QString working() const { return m_program.filePath(QStringLiteral("ExpertKemb.mdb")); }
    QString chosen() const { return m_elsewhere.filePath(QStringLiteral("备份.mdb")); }

    // The working file moved elsewhere, a link at its name, the shared
    // connection open through it; the file's new path (empty when that
    // could not be done).
    QString linkTheWorkingFile()
    {
        m_shared.Close();
        const QString real = m_elsewhere.filePath(QStringLiteral("real.mdb"));
        QFile::remove(real);
        if (!QFile::rename(working(), real) || !QFile::link(real, working()))
            return QString();
        m_shared.Open(working());
        return real;
    }

private slots:
    void init()
    {
        seedCopy(working(), {QStringLiteral("insert into ZZStyle (ZZType, TypeName, ZZYear) values ('8', '测试', '2001')")});
        seedCopy(chosen(), {QStringLiteral("insert into ZZStyle (ZZType, TypeName, ZZYear) values ('3', 'C类', '2019')")});
        m_shared.Open(working());
    }
    void cleanup()
    {
        m_shared.Close();
        // Every test starts on a program folder of nothing but its database.
        const QDir folder(m_program.path());
        for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }

    void restorePutsTheFileInPlace()
    {
        const QByteArray chosenBefore = fileHash(chosen());
        corv::restoreDatabase(m_shared, chosen());
        QVERIFY(!m_shared.isOpen());
        QCOMPARE(fileHash(working()), chosenBefore);
        QCOMPARE(fileHash(chosen()), chosenBefore);
        QCOMPARE(hiddenRestoreFiles(m_program.path()), QStringList());
    }

    // The file could not be put in place: the working file is reopened and
    // the program goes on; when it is gone, the failure says so and the
    // connection stays closed.
    void failedReplace_data()
    {
        QTest::addColumn<bool>("workingGone");
        QTest::newRow("working file still there") << false;
        QTest::newRow("working file gone") << true;
    }
    void failedReplace()
    {
        QFETCH(bool, workingGone);
        const QByteArray before = fileHash(working());
        const QString path = working();
        const auto failing = [&](const QString& prepared, const QString& target) {
            QCOMPARE(target, path);
            QVERIFY(QFileInfo::exists(prepared));
            QVERIFY(!m_shared.isOpen()); // closed before the file is touched
            if (workingGone)
                QFile::remove(target);
            throw db::DbError(QStringLiteral("无法替换文件 %1：磁盘已满").arg(target));
        };
        try {
            corv::restoreDatabase(m_shared, chosen(), nullptr, failing);
            QFAIL("the restore went through");
        } catch (const corv::RestoreReopenError& error) {
            QVERIFY(workingGone);
            QCOMPARE(error.failure(), QStringLiteral("无法替换文件 %1：磁盘已满").arg(path));
            QVERIFY2(error.reopenFailure().contains(path), qPrintable(error.reopenFailure()));
            QVERIFY(!m_shared.isOpen());
        } catch (const db::DbError& error) {
            QVERIFY(!workingGone);
            QCOMPARE(error.description(), QStringLiteral("无法替换文件 %1：磁盘已满").arg(path));
            QVERIFY(m_shared.isOpen());
            QCOMPARE(m_shared.path(), path);
            QCOMPARE(m_shared.scalar(QStringLiteral("select ZZYear from ZZStyle where ZZType = '8'")).toString(),
                     QStringLiteral("2001"));
            QCOMPARE(fileHash(working()), before);
        }
        QCOMPARE(hiddenRestoreFiles(m_program.path()), QStringList());
    }

    // A refused file is named as the user chose it, never by the hidden copy
    // the checks ran on.
    void refusalsNameTheChosenFile_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("not a database") << QByteArray("text") << "不是本系统的数据库文件";
        QTest::newRow("no Version table") << QByteArray("noversion") << "Version";
        QTest::newRow("no person table") << QByteArray("noa01") << "A01";
    }
    void refusalsNameTheChosenFile()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QString, cause);
        if (kind == "text") {
            QFile file(chosen());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("Not a database at all.\n").repeated(200));
        } else {
            seedCopy(chosen(), {kind == "noversion" ? QStringLiteral("drop table Version") : QStringLiteral("drop table A01")});
        }
        const QByteArray before = fileHash(working());
        try {
            corv::restoreDatabase(m_shared, chosen());
            QFAIL("the file was taken");
        } catch (const db::DbError& error) {
            const QString text = error.description();
            QVERIFY2(text.contains(cause), qPrintable(text));
            QVERIFY2(!text.contains(QLatin1String(".restore.")), qPrintable(text));
            if (kind == "text")
                QVERIFY2(text.contains(chosen()), qPrintable(text));
        }
        QVERIFY(m_shared.isOpen());
        QCOMPARE(fileHash(working()), before);
        QCOMPARE(hiddenRestoreFiles(m_program.path()), QStringList());
    }

    // A database file reached through a link at the working file's name is
    // restored where the link points: the link stays, the linked file holds
    // the chosen data, and nothing is left in either folder.
    void restoreWritesWhereALinkPoints()
    {
        const QString real = linkTheWorkingFile();
        QVERIFY(!real.isEmpty());
        const QByteArray chosenBefore = fileHash(chosen());
        corv::restoreDatabase(m_shared, chosen());
        QVERIFY(!m_shared.isOpen());
        QVERIFY(QFileInfo(working()).isSymLink());
        QCOMPARE(QFileInfo(working()).symLinkTarget(), real);
        QCOMPARE(fileHash(real), chosenBefore);
        QCOMPARE(hiddenRestoreFiles(m_program.path()), QStringList());
        QCOMPARE(hiddenRestoreFiles(m_elsewhere.path()), QStringList());
    }

    // A link that leads nowhere (its file gone, or a loop) refuses the
    // restore in words naming the link; the link and the program stay.
    void restoreRefusesALinkToNothing_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::newRow("its file gone") << false;
        QTest::newRow("a loop") << true;
    }
    void restoreRefusesALinkToNothing()
    {
        QFETCH(bool, loop);
        QVERIFY(!linkTheWorkingFile().isEmpty());
        QVERIFY(QFile::remove(working()));
        if (loop)
            QVERIFY(QFile::link(working(), working()));
        else
            QVERIFY(QFile::link(m_elsewhere.filePath(QStringLiteral("gone.mdb")), working()));
        const QString link = QFileInfo(working()).symLinkTarget();
        try {
            corv::restoreDatabase(m_shared, chosen());
            QFAIL("the restore went through");
        } catch (const db::DbError& error) {
            QCOMPARE(error.description(),
                     QStringLiteral("数据库文件 %1 是一个找不到目标的符号链接（目标不存在或链接成环），数据恢复未进行。")
                         .arg(QDir::toNativeSeparators(working())));
        }
        QVERIFY(m_shared.isOpen());
        QVERIFY(QFileInfo(working()).isSymLink());
        QCOMPARE(QFileInfo(working()).symLinkTarget(), link);
        QCOMPARE(hiddenRestoreFiles(m_program.path()), QStringList());
        QCOMPARE(hiddenRestoreFiles(m_elsewhere.path()), QStringList());
    }

    // What every writer cut short leaves in the program's own folders goes
    // at the next start: a restore's work file, a photo change's copy, the
    // exchange's work folders. Only what this program made for this user:
    // nothing through a link, nothing of another user's, no other name.
    void leftoversInTheProgramsFolders_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("gone");
        QTest::addColumn<QStringList>("kept");
        const QString key = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001");
        QTest::newRow("a restore's work file") << "file" << QStringList{".ExpertKemb.mdb.restore.aBcDeF"} << QStringList{};
        QTest::newRow("a photo change's copy")
            << "file" << QStringList{"ExpertPhotos/." + key + ".jpg.aB3dE6"} << QStringList{"ExpertPhotos/" + key + ".jpg"};
        QTest::newRow("no key's photo copy") << "file" << QStringList{} << QStringList{"ExpertPhotos/.notakey.jpg.aB3dE6"};
        QTest::newRow("an import's photo waiting for its place")
            << "file" << QStringList{} << QStringList{"ExpertPhotos/." + key + ".jpg.import"};
        QTest::newRow("a photo copy of another shape")
            << "file" << QStringList{} << QStringList{"ExpertPhotos/." + key + ".jpg.aB3dE", "ExpertPhotos/" + key + ".jpg.aB3dE6"};
        QTest::newRow("an export's work folder")
            << "file" << QStringList{"outTemp/A01.xml", "outTemp/" + key + ".jpg", "outTemp/.A01.xml.aB3dE6", "outTemp"}
            << QStringList{};
        QTest::newRow("an import's work folder") << "file" << QStringList{"inputTemp/PersonLst.xml", "inputTemp"}
                                                 << QStringList{};
        QTest::newRow("another user's work file") << "foreign" << QStringList{}
                                                  << QStringList{".ExpertKemb.mdb.restore.aBcDeF"};
        QTest::newRow("another user's file in a work folder")
            << "foreign in folder" << QStringList{"outTemp/A01.xml"} << QStringList{"outTemp/B01.xml", "outTemp"};
        QTest::newRow("a hard link at a work file's name") << "hard link" << QStringList{}
                                                           << QStringList{".ExpertKemb.mdb.restore.aBcDeF"};
        QTest::newRow("a link at a work file's name") << "link" << QStringList{}
                                                      << QStringList{".ExpertKemb.mdb.restore.aBcDeF"};
        QTest::newRow("a link as a work folder") << "link" << QStringList{} << QStringList{"outTemp"};
        QTest::newRow("a link in a work folder") << "link in folder" << QStringList{"outTemp/A01.xml"}
                                                 << QStringList{"outTemp/link", "outTemp"};
    }
    void leftoversInTheProgramsFolders()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, gone);
        QFETCH(QStringList, kept);
        const QString someones = m_elsewhere.filePath(QStringLiteral("someone's"));
        const QString someonesFolder = m_elsewhere.filePath(QStringLiteral("someone's folder"));
        QVERIFY(QDir().mkpath(someonesFolder + QStringLiteral("/inner")));
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write(someones, "someone's own");
        write(someonesFolder + QStringLiteral("/A01.xml"), "someone's own");
        for (const QString& name : gone) {
            if (!name.endsWith(QLatin1String("Temp")))
                write(m_program.filePath(name), "left by a write");
        }
        std::optional<platform::AssumedFileOwner> someoneElse;
        for (const QString& name : kept) {
            const QString path = m_program.filePath(name);
            if (kind == QLatin1String("link") || (kind == QLatin1String("link in folder") && name.endsWith("link"))) {
                QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
                QVERIFY(QFile::link(name == QLatin1String("outTemp") ? someonesFolder : someones, path));
            } else if (kind == QLatin1String("hard link")) {
                QCOMPARE(::link(QFile::encodeName(someones).constData(), QFile::encodeName(path).constData()), 0);
            } else if (!name.endsWith(QLatin1String("Temp"))) {
                write(path, "kept");
                if (kind.startsWith(QLatin1String("foreign")) && ::geteuid() == 0)
                    QCOMPARE(::lchown(QFile::encodeName(path).constData(), 4242, 4242), 0);
            }
        }
        if (kind == QLatin1String("foreign") && ::geteuid() != 0)
            someoneElse.emplace(::geteuid() + 1); // every file stands for someone else's
        if (kind == QLatin1String("foreign in folder") && ::geteuid() != 0)
            QSKIP("giving a file to another user needs root");

        corv::removeLeftovers(working());
        for (const QString& name : gone)
            QVERIFY2(!QFileInfo::exists(m_program.filePath(name)), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY2(QFileInfo::exists(m_program.filePath(name)) || QFileInfo(m_program.filePath(name)).isSymLink(),
                     qPrintable(name));
        QVERIFY(QFileInfo::exists(working()));
        QFile own(someones);
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("someone's own"));
        QVERIFY(QFileInfo::exists(someonesFolder + QStringLiteral("/A01.xml")));
        QVERIFY(QFileInfo::exists(someonesFolder + QStringLiteral("/inner")));
    }

    // The register of earlier versions beside the working file, in the
    // shared program folder, is never read: whatever lies there (a pipe,
    // entries naming the user's files) changes nothing and holds up nothing.
    void theProgramFoldersOldRegisterIsNeverRead_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("entries naming the user's files") << false;
        QTest::newRow("a pipe") << true;
    }
    void theProgramFoldersOldRegisterIsNeverRead()
    {
        QFETCH(bool, pipe);
        const QString old = m_program.filePath(QStringLiteral(".ExpertKemb.mdb.pending"));
        const QString users = m_elsewhere.filePath(QStringLiteral(".notes.backup"));
        QFile file(users);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        if (pipe) {
            QCOMPARE(::mkfifo(QFile::encodeName(old).constData(), 0666), 0);
        } else {
            const QByteArray path = QFile::encodeName(users);
            const QByteArray nul = QFile::encodeName(working()) + '\0' + "/.x.aBcDeF";
            QFile list(old);
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write("P " + path.toHex() + "\nP " + nul.toHex() + "\n");
        }
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(corv::removeLeftovers(working()), 0);
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(QFileInfo::exists(users));
        QVERIFY(QFileInfo::exists(working()));
        QVERIFY(QFileInfo::exists(old));
    }

    // What a restore or a one-person copy cut short leaves beside the working
    // file goes at the next start; only exactly those names.
    // The restore's own copy in the program folder vanished (removed by
    // someone else while the restore ran): the failure is the program's, and
    // its message never names the chosen file, which is fine.
    void vanishedOwnCopyIsNotTheChosenFilesFault()
    {
        platform::setFileStepHook([](platform::FileStep step, const QString& path, qint64) {
            if (step == platform::FileStep::Sync && QFileInfo(path).fileName().startsWith(QStringLiteral(".ExpertKemb.mdb.restore.")))
                QFile::remove(path);
            return 0;
        });
        const QByteArray before = fileHash(working());
        try {
            corv::restoreDatabase(m_shared, chosen());
            platform::setFileStepHook({});
            QFAIL("the restore went through");
        } catch (const db::DbError& error) {
            platform::setFileStepHook({});
            QCOMPARE(error.description(), QStringLiteral("程序文件夹 %1 中的恢复工作文件已被删除，数据恢复未进行。")
                                              .arg(QDir::toNativeSeparators(m_program.path())));
        }
        QVERIFY(m_shared.isOpen());
        QCOMPARE(fileHash(working()), before);
        QCOMPARE(hiddenRestoreFiles(m_program.path()), QStringList());
    }

    void leftoversOfACutShortRestore_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        QTest::newRow("prepared copy") << ".ExpertKemb.mdb.restore.aBcDeF" << true;
        QTest::newRow("its journal") << ".ExpertKemb.mdb.restore.aBcDeF-journal" << true;
        QTest::newRow("digits") << ".ExpertKemb.mdb.restore.a1B2c3" << true;
        QTest::newRow("five letters") << ".ExpertKemb.mdb.restore.aBcDe" << false;
        QTest::newRow("seven letters") << ".ExpertKemb.mdb.restore.aBcDeFg" << false;
        QTest::newRow("not hidden") << "ExpertKemb.mdb.restore.aBcDeF" << false;
        QTest::newRow("one-person copy's work file") << ".ExpertKemb.mdb.issue.aBcDeF" << true;
        QTest::newRow("its journal too") << ".ExpertKemb.mdb.issue.aBcDeF-journal" << true;
        QTest::newRow("another purpose") << ".ExpertKemb.mdb.copy.aBcDeF" << false;
        QTest::newRow("line break after the name") << ".ExpertKemb.mdb.restore.aBcDeF\n" << false;
        QTest::newRow("line break after the journal") << ".ExpertKemb.mdb.restore.aBcDeF-journal\n" << false;
        QTest::newRow("line break after a work file") << ".ExpertKemb.mdb.issue.aBcDeF\n" << false;
        QTest::newRow("line break inside") << ".ExpertKemb.mdb.restore.aBc\nDeF" << false;
        QTest::newRow("another file's") << ".Other.mdb.restore.aBcDeF" << false;
        QTest::newRow("other journal") << ".ExpertKemb.mdb.restore.aBcDeF-wal" << false;
        QTest::newRow("lock") << ".ExpertKemb.mdb.lock" << false;
        QTest::newRow("working journal") << "ExpertKemb.mdb-journal" << false;
    }
    void leftoversOfACutShortRestore()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        QFile file(m_program.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        QCOMPARE(corv::removeLeftovers(working()), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(m_program.filePath(name)), !removed);
        QVERIFY(QFileInfo::exists(working()));
    }

    // The names the restore really gives its copies are found.
    void leftoverOfARealPreparedCopy()
    {
        QTemporaryFile copy(m_program.filePath(QStringLiteral(".ExpertKemb.mdb.restore.XXXXXX")));
        copy.setAutoRemove(false);
        QVERIFY(copy.open());
        const QString made = copy.fileName();
        copy.close();
        QCOMPARE(corv::removeLeftovers(working()), 1);
        QVERIFY(!QFileInfo::exists(made));
    }

    // Links and folders of such a name are left alone, and so is what a link
    // points to.
    void leftoverLinksAreNotFollowed()
    {
        const QString target = m_elsewhere.filePath(QStringLiteral("precious.mdb"));
        seedCopy(target);
        const QString link = m_program.filePath(QStringLiteral(".ExpertKemb.mdb.restore.LiNkEd"));
        QVERIFY(QFile::link(target, link));
        QVERIFY(QDir(m_program.path()).mkdir(QStringLiteral(".ExpertKemb.mdb.restore.FoLdEr")));
        QCOMPARE(corv::removeLeftovers(working()), 0);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo::exists(target));
        QVERIFY(QFileInfo(m_program.filePath(QStringLiteral(".ExpertKemb.mdb.restore.FoLdEr"))).isDir());
    }
};

CORV_CORE_TEST_MAIN(TestDatabaseRestore)
#include "tst_database_restore.moc"
