// The built executables of both editions, run as a user would start them in
// a program folder of their own, with the scripted desktop services logging
// every message box the start-up shows.
#include "base/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One program folder in a temporary directory, which goes away with the object. Several processes
// may be started from one Installation; they then share the program file and the database while
// each writes its own log.
class Installation {
public:
    explicit Installation(const QString& executable, bool withDatabase)
    {
        const QString program = m_dir.filePath(QStringLiteral("Quenby"));
        QFile::copy(executable, program);
        QFile::setPermissions(program, QFile::permissions(executable));
        QFile::copy(QStringLiteral(VELMORA_LIBRARY), m_dir.filePath(QStringLiteral("libVelmora.so")));
        if (withDatabase) {
            QFile::copy(QStringLiteral(CORV_SEED_DB), m_dir.filePath(QStringLiteral("ExpertKemb.mdb")));
            // QFile::copy carries the source's permissions over, so a read-only seed would give a
            // database the program could not write to.
            QFile::setPermissions(m_dir.filePath(QStringLiteral("ExpertKemb.mdb")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // Opening for writing creates an empty script file; the temporary QFile closes it again at
        // the end of the statement.
        QFile(m_dir.filePath(QStringLiteral("script.txt"))).open(QIODevice::WriteOnly);
    }
    QString path() const { return m_dir.path(); }

    // Starts the program with its own log file (and its own runtime folder,
    // as another desktop login has, when one is given).
    void start(QProcess& process, const QString& logName, const QString& runtimeFolder = QString())
    {
        // Built on the inherited environment, so the program finds what the tests themselves run
        // with; insert replaces an inherited value of the same name.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!runtimeFolder.isEmpty())
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUENBY_UI_SCRIPT"), m_dir.filePath(QStringLiteral("script.txt")));
        env.insert(QStringLiteral("QUENBY_UI_LOG"), m_dir.filePath(logName));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_dir.path());
        // Returns without waiting for the process, so callers wait for its start or end before
        // reading its state or log.
        process.start(m_dir.filePath(QStringLiteral("Quenby")), {});
    }

    // A log that does not exist or cannot be opened gives an empty list, the same as a log without
    // lines.
    QStringList log(const QString& logName) const
    {
        QFile file(m_dir.filePath(logName));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
};

// Any name other than "Ostrel" gives the Pimsey executable.
QString editionExecutable(const QString& edition)
{
    return edition == QLatin1String("Ostrel") ? QStringLiteral(QUENBY_OSTREL_EXE)
                                              : QStringLiteral(QUENBY_PIMSEY_EXE);
}

} // namespace

class TestQuenbyBinary : public QObject {
    Q_OBJECT

private slots:
    void missingDatabase_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::newRow("Ostrel") << "Ostrel";
        QTest::newRow("Pimsey") << "Pimsey";
    }

    void missingDatabase()
    {
        QFETCH(QString, edition);
        Installation installation(editionExecutable(edition), false);
        QProcess process;
        installation.start(process, QStringLiteral("ui.log"));
        // The exit status and code are valid only once the process has ended.
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // An orderly end after the message: code 0 and the end line.
        QCOMPARE(process.exitCode(), 0);
        const QStringList log = installation.log(QStringLiteral("ui.log"));
        // The whole list is compared, so a further message box would fail the test as much as a
        // changed field would. The fields of a line are separated by tabs.
        QCOMPARE(log, (QStringList{QStringLiteral("msgbox\ttitle=建立数据库连接\t"
                                                  "text=数据库文件 ExpertKemb.mdb 不存在或不在应用程序目录下！\t"
                                                  "buttons=OK\ticon=Information\tanswer=OK\tdefault=1"),
                                   QStringLiteral("end\tcode=0")}));
    }

    void secondInstance_data()
    {
        QTest::addColumn<bool>("otherLogin");
        QTest::newRow("same login") << false;
        QTest::newRow("another desktop login") << true;
    }

    void secondInstance()
    {
        QFETCH(bool, otherLogin);
        Installation installation(editionExecutable(QStringLiteral("Pimsey")), true);
        // Declared before the processes and so destroyed after them: when a check fails early,
        // QProcess's destructor kills a running program before its folders are removed.
        QTemporaryDir otherRuntime;
        QProcess first;
        installation.start(first, QStringLiteral("first.log"));
        QVERIFY(first.waitForStarted(10000));
        // The first instance holds the program folder once its lock file is there.
        const QString lockFile =
            platform::SingleInstance(QDir(installation.path()).filePath(QStringLiteral("ExpertKemb.mdb")))
                .lockFilePath();
        // Without this wait the second process could be the first to take the folder, and the
        // result would depend on timing.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(lockFile), 20000);
        QCOMPARE(first.state(), QProcess::Running);

        QProcess second;
        installation.start(second, QStringLiteral("second.log"), otherLogin ? otherRuntime.path() : QString());
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(installation.log(QStringLiteral("second.log")),
                 (QStringList{QStringLiteral("msgbox\ttitle=重要提示\ttext=程序已经在本机运行！\t"
                                             "buttons=OK\ticon=Information\tanswer=OK\tdefault=1"),
                              QStringLiteral("end\tcode=0")}));
        // The first one is not affected: still running, nothing shown.
        QCOMPARE(first.state(), QProcess::Running);
        // The end line is absent too, so the first program has neither shown a box nor begun an
        // orderly end.
        QVERIFY(installation.log(QStringLiteral("first.log")).isEmpty());
        // The first instance would go on running, so it is killed, and waited for before its
        // folder is removed.
        first.kill();
        QVERIFY(first.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(TestQuenbyBinary)
#include "tst_quenby_binary.moc"
