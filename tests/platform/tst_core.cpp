// User settings, twips, folders, the single-instance lock and skins.
#include "PlatformTestMain.h"

#include "base/Environment.h"
#include "base/Settings.h"
#include "base/SingleInstance.h"
#include "base/Twips.h"
#include "widgets/Skin.h"

#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// A helper process that takes the lock of a file.
class LockHolder {
public:
    // Starts the helper and returns at once; answer() does the waiting. With no runtime folder
    // given, the helper inherits this test's redirected environment.
    LockHolder(const QString& file, const char* how, const QString& runtimeFolder = QString())
    {
        // Changes a copy of the environment in one variable only, so HOME and the other folders
        // stay the test's own. It has to be set before start() to take effect.
        if (!runtimeFolder.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
            process.setProcessEnvironment(env);
        }
        process.start(QStringLiteral(PLATFORM_HELPER), {QStringLiteral("lock"), file, QLatin1String(how)});
    }
    // Closing the input ends the read loop of a helper started with "hold", which then leaves
    // normally and releases its lock. The wait matters: a test may take the lock itself as soon as
    // this object is gone. A helper that hangs for ten seconds is killed.
    ~LockHolder()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(10000))
            process.kill();
    }
    // Gives the helper's first line, "locked" or "refused", or an empty text after ten seconds of
    // silence. Buffered output is looked at first, because waitForReadyRead() waits for new data.
    // Once this returns a word, the helper's attempt is over, so callers read it before they test
    // the lock themselves.
    QByteArray answer()
    {
        if (!process.canReadLine())
            process.waitForReadyRead(10000);
        return process.readLine().trimmed();
    }
    // Open to the tests because one of them has to wait for the helper's own death.
    QProcess process;
};

} // namespace

// The tests share one process and one set of temporary user folders, so what one leaves in the
// settings or the home folder is still there for the next. The lock tests use temporary program
// folders of their own and LockHolder for a second process.
class TestCore : public QObject {
    Q_OBJECT

private slots:
    void settingsRoundTrip()
    {
        const QString app = applicationTitle();
        QCOMPARE(app, QStringLiteral("Corvessa申报系统V2.0 "));
        // Nothing has been stored yet, so the default comes back. This has to run before the first
        // SaveSetting().
        QCOMPARE(GetSetting(app, QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("1000")),
                 QStringLiteral("1000"));
        SaveSetting(app, QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("2235"));
        SaveSetting(app, QStringLiteral("Settings"), QStringLiteral("MainTop"), QString());
        QCOMPARE(GetSetting(app, QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("1000")),
                 QStringLiteral("2235"));
        // A stored empty text is a value, not an absent one.
        QCOMPARE(GetSetting(app, QStringLiteral("Settings"), QStringLiteral("MainTop"), QStringLiteral("1000")),
                 QString());
        // Sections and application names are kept apart; the trailing blank counts.
        QCOMPARE(GetSetting(app, QStringLiteral("Other"), QStringLiteral("MainLeft"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QCOMPARE(GetSetting(app.trimmed(), QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("d")),
                 QStringLiteral("d"));

        // An INI file in the (test's) configuration folder.
        const QString ini = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(app + QLatin1Char('/') + app + ".ini");
        // The title serves as both folder and file name, with its trailing blank kept in each.
        // Reading the file directly shows that the values are on disk while the program is still
        // running.
        QFile file(ini);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(ini));
        const QString content = QString::fromUtf8(file.readAll());
        QVERIFY(content.contains(QStringLiteral("[Settings]")));
        QVERIFY(content.contains(QStringLiteral("MainLeft=2235")));
    }

    // One pixel is 15 twips and results go to the nearest pixel: 6500 / 15 = 433.3 gives 433, and
    // 1000 / 15 = 66.7 gives 67, where cutting off would give 66. Negative values mirror the
    // positive ones, so -1000 gives -67.
    void twips_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("one pixel") << 15 << 1;
        QTest::newRow("just under half") << 7 << 0;
        QTest::newRow("half rounds up") << 8 << 1;
        QTest::newRow("default width") << 6500 << 433;
        QTest::newRow("default edge") << 1000 << 67;
        QTest::newRow("negative edge") << -1000 << -67;
        QTest::newRow("negative small") << -7 << 0;
    }

    // Going from pixels to twips and back loses nothing. The other direction can't promise that: 8
    // twips become 1 pixel, which is 15 twips.
    void twips()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(twipsToPixels(twips), pixels);
        QCOMPARE(twipsToPixels(pixelsToTwips(pixels)), pixels);
        QCOMPARE(pixelsToTwips(pixels), pixels * 15);
    }

    // Exactly one separator stands between the parts, whether or not the folder ends with one. An
    // empty folder must give the bare name, since "/x.jpg" would point into the root folder.
    void joinPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("joined");
        QTest::newRow("plain") << "/opt/Ostrel" << "ExpertKemb.mdb" << "/opt/Ostrel/ExpertKemb.mdb";
        QTest::newRow("trailing separator") << "/opt/Ostrel/" << "皮肤" << "/opt/Ostrel/皮肤";
        QTest::newRow("root") << "/" << "x" << "/x";
        QTest::newRow("no folder") << "" << "x.jpg" << "x.jpg";
    }

    void joinPath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, joined);
        QCOMPARE(platform::joinPath(folder, name), joined);
    }

    // The folder is made by the first call that asks for it. The test needs it absent beforehand,
    // so no earlier test in this program may call documentsFolder().
    void documentsFolderIsCreated()
    {
        const QString expected = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral("Documents"));
        QVERIFY(!QFileInfo::exists(expected));
        const QString folder = documentsFolder();
        QCOMPARE(folder, expected);
        QVERIFY(QFileInfo(folder).isDir());
    }

    // The lock belongs to the object and not to the process: the holder may ask again and gets
    // true, while a second object for the same file is refused even in the same program.
    void singleInstanceInOneProcess()
    {
        QTemporaryDir programs;
        QDir(programs.path()).mkpath(QStringLiteral("Ostrel"));
        QDir(programs.path()).mkpath(QStringLiteral("Pimsey"));
        const QString ostrel = programs.filePath(QStringLiteral("Ostrel/ExpertKemb.mdb"));

        SingleInstance first(ostrel);
        QVERIFY(first.tryAcquire());
        QVERIFY(first.tryAcquire()); // held already
        SingleInstance second(ostrel);
        QVERIFY(!second.tryAcquire());
        // Both spellings lead to the same file, so they must share one lock. The Pimsey folder was
        // created above so that the path through it exists.
        SingleInstance sameFileOtherSpelling(programs.filePath(QStringLiteral("Pimsey/../Ostrel/ExpertKemb.mdb")));
        QVERIFY(!sameFileOtherSpelling.tryAcquire());
        // The same file name in another folder is a different database with a lock of its own.
        SingleInstance other(programs.filePath(QStringLiteral("Pimsey/ExpertKemb.mdb")));
        QVERIFY(other.tryAcquire());

        // A hidden file beside the one it guards, gone once let go.
        QCOMPARE(first.lockFilePath(),
                 QDir(QFileInfo(programs.filePath(QStringLiteral("Ostrel"))).canonicalFilePath())
                     .filePath(QStringLiteral(".ExpertKemb.mdb.lock")));
        // The expected path above is canonical because the temporary folder may itself be reached
        // through a link.
        QVERIFY(QFileInfo::exists(first.lockFilePath()));
        first.release();
        QVERIFY(!QFileInfo::exists(first.lockFilePath()));
        // An object that was refused can try again and succeeds once the holder has let go.
        QVERIFY(second.tryAcquire());
        second.release();
        other.release();
        QVERIFY(!QFileInfo::exists(first.lockFilePath()));
    }

    // Checks both directions: first the helper holds the lock and this process is refused, then
    // the other way round.
    void singleInstanceAcrossProcesses()
    {
        QTemporaryDir program;
        const QString database = program.filePath(QStringLiteral("ExpertKemb.mdb"));
        {
            // The end of the block destroys the holder, which waits for the helper to leave.
            // Without the block the lock would still be held at the next attempt.
            LockHolder running(database, "hold");
            QCOMPARE(running.answer(), QByteArray("locked"));
            SingleInstance here(database);
            QVERIFY(!here.tryAcquire());
        }
        SingleInstance here(database);
        QVERIFY(here.tryAcquire());
        LockHolder second(database, "hold");
        QCOMPARE(second.answer(), QByteArray("refused"));
    }

    // Another desktop login has a runtime folder of its own; the program
    // folder's database is still worked on by one program at a time.
    void singleInstanceAcrossLogins()
    {
        QTemporaryDir program;
        QTemporaryDir otherRuntime;
        const QString database = program.filePath(QStringLiteral("ExpertKemb.mdb"));
        SingleInstance here(database);
        QVERIFY(here.tryAcquire());
        // The helper sees a different runtime folder but the same database, so a refusal shows
        // that the lock doesn't depend on the login's own folder.
        LockHolder otherLogin(database, "hold", otherRuntime.path());
        QCOMPARE(otherLogin.answer(), QByteArray("refused"));
    }

    // A copy of the folder made while the program runs (a backup of the
    // whole folder) carries the lock file but no lock: its program starts.
    void copiedFolderIsNotLocked()
    {
        QTemporaryDir programs;
        QDir(programs.path()).mkpath(QStringLiteral("running"));
        QDir(programs.path()).mkpath(QStringLiteral("copy"));
        SingleInstance running(programs.filePath(QStringLiteral("running/ExpertKemb.mdb")));
        QVERIFY(running.tryAcquire());
        SingleInstance copy(programs.filePath(QStringLiteral("copy/ExpertKemb.mdb")));
        // The copy has the content of a lock whose holder is still running. That content alone
        // must not keep the copied program out, and taking the copy must leave the original lock
        // held.
        QVERIFY(QFile::copy(running.lockFilePath(), copy.lockFilePath()));
        QVERIFY(copy.tryAcquire());
        QVERIFY(running.held());
    }

    // The helper ends through _Exit(), which runs no destructors, so its lock file stays behind as
    // it would after a crash.
    void staleLockOfDeadProcessIsTakenOver()
    {
        QTemporaryDir program;
        const QString database = program.filePath(QStringLiteral("ExpertKemb.mdb"));
        {
            LockHolder crashed(database, "die");
            QCOMPARE(crashed.answer(), QByteArray("locked"));
            // Waits for the real end of the process. The answer comes before it dies, and until
            // then the lock may still be in force.
            QVERIFY(crashed.process.waitForFinished(10000));
        }
        SingleInstance here(database);
        // Makes sure that a file was left over; otherwise the next line would only test an
        // ordinary start.
        QVERIFY(QFileInfo::exists(here.lockFilePath()));
        QVERIFY(here.tryAcquire());
    }

    // A power cut between creating the lock file and writing it leaves a
    // lock that names no holder: the next start takes it over.
    void lockNamingNoHolderIsTakenOver_data()
    {
        // In each row the first line yields no usable process number: it is missing, unreadable,
        // or a 0, which parses as a number but names no holder.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\xff garbage \n\n");
        QTest::newRow("pid 0") << QByteArray("0\nQuenby\nhost\n");
        QTest::newRow("no number") << QByteArray("abc\nQuenby\n\n");
    }

    void lockNamingNoHolderIsTakenOver()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir program;
        const QString database = program.filePath(QStringLiteral("ExpertKemb.mdb"));
        SingleInstance here(database);
        {
            // The block closes the file, so its content is on disk before the lock is tried.
            QFile lock(here.lockFilePath());
            QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
            lock.write(content);
        }
        QVERIFY(here.tryAcquire());
        // Taken over for good: the next start is refused again.
        SingleInstance next(database);
        // Taking over must leave a real lock behind and not just ignore the old file.
        QVERIFY(!next.tryAcquire());
        here.release();
        QVERIFY(next.tryAcquire());
        next.release();
    }

    // Nothing lying at the lock's path switches the lock off: a link, a
    // folder or a pipe there blocks every start (the program says so)
    // instead of each login locking in its own runtime folder.
    void lockPathTakenBySomethingElse_data()
    {
        // "kind" selects what the test puts at the lock's path, and "words" is the text that
        // obstacle() must add after that path.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("words");
        QTest::newRow("link to a file") << "link" << "是一个符号链接";
        QTest::newRow("dangling link") << "dangling" << "是一个符号链接";
        QTest::newRow("hard link to someone's private file") << "hard link" << "是一个硬链接";
        QTest::newRow("folder") << "folder" << "是一个文件夹";
        QTest::newRow("pipe") << "fifo" << "不是普通文件";
    }

    // Puts the obstacle in place, expects this process and a second login to be refused, checks
    // that the thing linked to is untouched, then removes the obstacle and expects a normal start.
    void lockPathTakenBySomethingElse()
    {
        QFETCH(QString, kind);
        QFETCH(QString, words);
        QTemporaryDir program;
        QTemporaryDir elsewhere;
        QTemporaryDir otherRuntime;
        const QString database = program.filePath(QStringLiteral("ExpertKemb.mdb"));
        SingleInstance here(database);
        const QString lock = here.lockFilePath();
        const QString pointee = elsewhere.filePath(QStringLiteral("a file"));
        if (kind == QLatin1String("hard link")) {
            QFile file(pointee);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("someone's private file");
            file.close();
            // Owner-only rights are set so that the check further down notices if the lock code
            // changes them. A hard link shares content and permissions with the file it was made
            // from.
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QCOMPARE(::link(QFile::encodeName(pointee).constData(), QFile::encodeName(lock).constData()), 0);
        } else if (kind == QLatin1String("link") || kind == QLatin1String("dangling")) {
            if (kind == QLatin1String("link")) {
                QFile file(pointee);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("someone's file");
            }
            // Creates a symbolic link. For "dangling" no target was written, so the link leads
            // nowhere.
            QVERIFY(QFile::link(pointee, lock));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(lock));
        } else {
            // Opening a pipe can block until someone opens its other end, so tryAcquire() has to
            // recognise it and return false without hanging.
            QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0644), 0);
        }
        QVERIFY(!here.tryAcquire());
        QVERIFY(!here.held());
        // The message is the lock's path in native form, a blank, and the words for the kind of
        // obstacle.
        QCOMPARE(here.obstacle(), QDir::toNativeSeparators(lock) + QLatin1Char(' ') + words);
        // Another login is kept out the same way.
        LockHolder otherLogin(database, "hold", otherRuntime.path());
        QCOMPARE(otherLogin.answer(), QByteArray("refused"));
        // Nothing was written through a link.
        if (kind == QLatin1String("link")) {
            QFile file(pointee);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("someone's file"));
        } else if (kind == QLatin1String("dangling")) {
            // Opening the lock for writing through the dangling link would have created this file.
            QVERIFY(!QFileInfo::exists(pointee));
        } else if (kind == QLatin1String("hard link")) {
            // Neither opened up to others nor written.
            struct stat info {};
            // Examined under its other name, which leads to the same file as the lock path did, so
            // a write or a change of rights made through the lock would be visible here.
            QCOMPARE(::stat(QFile::encodeName(pointee).constData(), &info), 0);
            QCOMPARE(info.st_mode & 0777, 0600u);
            QFile file(pointee);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("someone's private file"));
        }
        // Once it is gone, the program starts.
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir(lock).removeRecursively());
        else
            QVERIFY(QFile::remove(lock));
        // The same object that was refused can succeed later, and its earlier obstacle text must
        // be cleared then. heldBeside() must be true as well, not just held().
        QVERIFY(here.tryAcquire());
        QVERIFY(here.heldBeside());
        QVERIFY(here.obstacle().isEmpty());
    }

    // After a failed load, apply() must leave the existing style sheet alone and not replace it
    // with an empty one.
    void skinMissingFileKeepsTheLook()
    {
        QWidget window;
        window.setStyleSheet(QStringLiteral("QWidget { color: red; }"));
        Skin skin;
        QVERIFY(!skin.load(QStringLiteral("/nonexistent/皮肤/WindowsVista1.skn")));
        skin.apply(&window);
        QCOMPARE(window.styleSheet(), QStringLiteral("QWidget { color: red; }"));
    }

    // The sheet has to arrive unchanged, with its comment and line end. The Chinese characters in
    // it show that the file is read as UTF-8.
    void skinIsApplied()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("WindowsVista1.skn"));
        const QByteArray sheet = "QDialog { background-color: #eef3fa; } /* 皮肤 */\n";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(sheet);
        // Closed before loading, so that no part of the sheet is still in the write buffer.
        file.close();
        QWidget window;
        Skin skin;
        QVERIFY(skin.load(path));
        skin.apply(&window);
        QCOMPARE(window.styleSheet(), QString::fromUtf8(sheet));
    }
};

// Uses the variant with a QApplication, because the skin tests create widgets.
CORV_PLATFORM_TEST_MAIN(TestCore)
#include "tst_core.moc"
