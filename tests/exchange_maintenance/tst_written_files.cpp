// The files the backup, the restore and the one-person copy write, headless
// through their windows: every failure names the file the user knows (the
// target, the chosen file, the program folder, never a hidden work file)
// and its cause in words, and leaves every file as it was; the files
// written get the modes a user expects. Causes the system cannot be made
// to give here (a full disk; rights, since the tests may run as root) are
// injected at the writers' steps; a missing folder or file is real.
#include "MaintenanceFixture.h"

#include "base/FileWriting.h"
#include "exchange/FrmDataBackUp.h"
#include "exchange/frmDataSend.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cerrno>
#include <sys/stat.h>

using namespace quenby;
using maintenancetest::fileHash;
using maintenancetest::seedCopy;
using settingstest::shownMessages;
using shelltest::ProgramFolder;

namespace {

// Every file under a folder with a hash of its bytes.
QMap<QString, QByteArray> filesUnder(const QString& folder)
{
    // Keyed by path relative to the folder. Two of these maps are equal only if the same entries
    // exist with the same bytes; modes and times don't count.
    QMap<QString, QByteArray> files;
    // Hidden entries are included because work files start with a dot. Folders are listed too,
    // with an empty value in place of a hash, so a folder created or removed also shows as a
    // difference.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        files.insert(QDir(folder).relativeFilePath(entry.filePath()), entry.isFile() ? fileHash(entry.filePath()) : "");
    }
    return files;
}

// The twelve permission bits of a file, or 0 if it can't be examined; no row expects 0, so a
// missing file fails the comparison.
unsigned modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

// Sets the umask for a scope. It belongs to the whole process, so the destructor puts the earlier
// one back even when a failed check leaves the test early; otherwise later tests would create
// files with the wrong modes.
struct Umask {
    explicit Umask(mode_t mask) : previous(::umask(mask)) {}
    ~Umask() { ::umask(previous); }
    mode_t previous;
};

} // namespace

// Drives backup, restore and copy through run() and judges them by the last message shown and by
// the state of two folders, the program's and one elsewhere. Failures are injected through the
// file step hook, which is given the step and the path and returns 0 to go on or an errno value to
// fail. The hook is global: it is set before run() and taken away before the files are checked,
// and cleanup() clears it once more.
class TestWrittenFiles : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<ui::ScopedScriptedUi> m_ui;
    // Renewed for each data row, because the tests compare this folder's entire listing and an
    // earlier row's file would spoil it.
    std::unique_ptr<QTemporaryDir> m_elsewhere;
    QString m_person;

    ui::ScriptedUiServices& services() { return m_ui->services; }
    QString working() const { return m_folder->file(QStringLiteral("ExpertKemb.mdb")); }
    QString elsewhere(const QString& name) const { return m_elsewhere->filePath(name); }
    // Messages show paths with the system's own separators, so expected texts are built the same
    // way.
    QString native(const QString& path) const { return QDir::toNativeSeparators(path); }

    // Runs the operation through its window as a user does, answering Yes to
    // its questions; the messages shown.
    QStringList run(const QString& operation, const QString& path)
    {
        // Leaves only this operation's messages in the log, so the caller can judge by the last
        // one.
        services().clearLog();
        if (operation == QLatin1String("copy")) {
            auto* window = new frmDataSend;
            window->setUp();
            window->show();
            // The first line is the person init() added, the only one these tests put in the list.
            window->lstPerson->setCurrentRow(0);
            services().enqueuePath(path);
            // The overwrite question comes only for a file that exists, so the Yes is queued only
            // then. The path, by contrast, is always queued, since the copy asks for it in a
            // dialog.
            if (QFileInfo::exists(path))
                services().enqueue(ui::Answer::Yes);
            window->cmdOk->click();
            return shownMessages(services());
        }
        // Backup and restore share this window. Their paths go straight into its text boxes, so no
        // dialog is involved.
        auto* window = new FrmDataBackUp;
        window->setUp();
        window->show();
        if (operation == QLatin1String("backup")) {
            window->txtBackUpPath->setText(path);
            if (QFileInfo::exists(path))
                services().enqueue(ui::Answer::Yes);
            window->cmdBackUp->click();
        } else {
            window->txtResumePath->setText(path);
            // Queued whether or not the chosen file exists; when it is missing, the last message
            // is the one saying so.
            services().enqueue(ui::Answer::Yes);
            window->cmdResume->click();
        }
        return shownMessages(services());
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_elsewhere = std::make_unique<QTemporaryDir>();
        m_ui = std::make_unique<ui::ScopedScriptedUi>();
        gConn = shelltest::openDatabase(*m_folder);
        gEditionType = 2;
        m_person = settingstest::addPerson(*gConn, QStringLiteral("张三"), 1);
    }
    void cleanup()
    {
        // Comes first, so that an error still injected after a failed check can't strike while
        // windows and database are being closed, or in the next test.
        platform::setFileStepHook({});
        shelltest::dropAllWindows();
        gConn.reset();
        m_ui.reset();
        m_elsewhere.reset();
        m_folder.reset();
    }

    // Causes over the three operations. `side` is where the cause strikes:
    // the target's folder, the program folder, or the file chosen for a
    // restore; `step` the writer's step it strikes at ("" for a real cause).
    void failuresSayTheCauseAndChangeNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("side");
        QTest::addColumn<int>("step"); // -1: none
        QTest::addColumn<int>("error");
        // Puts a file at the target beforehand, which the failed operation must leave byte for
        // byte.
        QTest::addColumn<bool>("earlierTarget");
        QTest::addColumn<QString>("expected"); // "%1" the target or chosen file, "%2" the program folder

        // The steps travel as plain numbers so that -1 can stand for "none" in the same column.
        const int write = int(platform::FileStep::Write);
        const int create = int(platform::FileStep::Create);
        const int read = int(platform::FileStep::Read);
        const int rename = int(platform::FileStep::Rename);
        const QString backup = QStringLiteral("数据备份|数据备份出错！出错原因是");
        const QString copy = QStringLiteral("下发文件|");
        const QString restore = QStringLiteral("数据恢复|数据恢复出错！出错原因是");
        const QString critical = QStringLiteral("|Critical");

        // The write under the target's folder fails with ENOSPC, so the user must read
        // "数据备份|数据备份出错！出错原因是无法写入文件 <target>：磁盘已满|Critical", with the earlier backup still in
        // place.
        QTest::newRow("backup: full disk") << "backup" << "target" << write << ENOSPC << true
                                           << backup + "无法写入文件 %1：磁盘已满" + critical;
        QTest::newRow("backup: read-only disk") << "backup" << "target" << create << EROFS << false
                                                << backup + "无法写入文件 %1：磁盘是只读的" + critical;
        QTest::newRow("backup: no permission") << "backup" << "target" << create << EACCES << false
                                               << backup + "无法写入文件 %1：没有访问权限" + critical;
        // No hook is needed here: the target's folder really doesn't exist.
        QTest::newRow("backup: missing folder") << "backup" << "missing" << -1 << 0 << false
                                                << backup + "无法写入文件 %1：文件或文件夹不存在" + critical;
        // Reading the source fails, so the message names the database and not the target.
        QTest::newRow("backup: database unreadable") << "backup" << "program" << read << EIO << false
                                                     << backup + "无法读取数据库文件 ExpertKemb.mdb：磁盘读写出错" + critical;
        // The failure comes at the step that would put the new file in the target's place, so the
        // earlier backup has to survive until then.
        QTest::newRow("backup: full disk at the rename") << "backup" << "target" << rename << ENOSPC << true
                                                         << backup + "无法写入文件 %1：磁盘已满" + critical;

        QTest::newRow("copy: full disk") << "copy" << "target" << write << ENOSPC << true
                                         << copy + "无法写入文件 %1：磁盘已满" + critical;
        QTest::newRow("copy: read-only disk") << "copy" << "target" << create << EROFS << false
                                              << copy + "无法写入文件 %1：磁盘是只读的" + critical;
        QTest::newRow("copy: no permission") << "copy" << "target" << create << EACCES << false
                                             << copy + "无法写入文件 %1：没有访问权限" + critical;
        QTest::newRow("copy: missing folder") << "copy" << "missing" << -1 << 0 << false
                                              << copy + "无法写入文件 %1：文件或文件夹不存在" + critical;
        QTest::newRow("copy: database unreadable") << "copy" << "program" << read << EIO << false
                                                   << copy + "无法读取数据库文件 ExpertKemb.mdb：磁盘读写出错" + critical;

        // In a restore the program folder is the side written to, so a full disk there is reported
        // for that folder, not for the chosen file.
        QTest::newRow("restore: program folder full") << "restore" << "program" << write << ENOSPC << false
                                                      << restore + "无法写入程序文件夹 %2 中的文件：磁盘已满" + critical;
        QTest::newRow("restore: program folder read-only") << "restore" << "program" << create << EROFS << false
                                                           << restore + "无法写入程序文件夹 %2 中的文件：磁盘是只读的" + critical;
        QTest::newRow("restore: no permission in the program folder")
            << "restore" << "program" << create << EACCES << false
            << restore + "无法写入程序文件夹 %2 中的文件：没有访问权限" + critical;
        // For a restore "target" means the file chosen to restore from, and it is the reading of
        // it that fails.
        QTest::newRow("restore: chosen file unreadable") << "restore" << "target" << read << EACCES << false
                                                         << restore + "无法读取文件 %1：没有访问权限" + critical;
        QTest::newRow("restore: chosen file on a failing disk") << "restore" << "target" << read << EIO << false
                                                                << restore + "无法读取文件 %1：磁盘读写出错" + critical;
        // Reported as an exclamation in its own words, unlike the other rows, which end in a
        // critical message with a cause.
        QTest::newRow("restore: chosen file missing") << "restore" << "missing" << -1 << 0 << false
                                                      << "数据恢复|您所选择的数据库文件不存在！|Exclamation";
        // Fails at the last step, the replacing of the working file, so the message names that
        // file itself.
        QTest::newRow("restore: working file cannot be replaced")
            << "restore" << "program" << rename << EROFS << false
            << restore + "无法替换数据库文件 %2/ExpertKemb.mdb：磁盘是只读的" + critical;
    }
    void failuresSayTheCauseAndChangeNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, side);
        QFETCH(int, step);
        QFETCH(int, error);
        QFETCH(bool, earlierTarget);
        QFETCH(QString, expected);

        // In a "missing" row even the folder in the path doesn't exist, which serves all three
        // operations: there is nowhere to write and nothing to read.
        QString path = side == QLatin1String("missing") ? elsewhere(QStringLiteral("没有的文件夹/备份.mdb"))
                                                        : elsewhere(QStringLiteral("备份.mdb"));
        // A restore needs a real database to read, or it would fail for a reason other than the
        // injected one.
        if (operation == QLatin1String("restore") && side != QLatin1String("missing"))
            seedCopy(path);
        else if (earlierTarget) {
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier backup");
        }
        const QString folder = side == QLatin1String("program") ? m_folder->path() : m_elsewhere->path();
        if (step >= 0)
            platform::setFileStepHook([=](platform::FileStep at, const QString& where, qint64) {
                // The slash keeps a neighbouring folder whose name merely begins the same from
                // matching. Matching on the folder catches the hidden work files as well, whose
                // names the test doesn't know.
                return int(at) == step && where.startsWith(folder + QLatin1Char('/')) ? error : 0;
            });
        // Taken after the files above are laid out and before the operation, so any difference
        // later is the operation's doing.
        const QMap<QString, QByteArray> programBefore = filesUnder(m_folder->path());
        const QMap<QString, QByteArray> elsewhereBefore = filesUnder(m_elsewhere->path());

        const QStringList shown = run(operation, path);
        QVERIFY(!shown.isEmpty());
        // replace() and not arg(): most rows hold just one of the two markers, and arg() fills the
        // lowest one it finds, so the first path would land in "%2". The copy is needed because
        // replace() changes the string in place.
        QCOMPARE(shown.last(), QString(expected)
                                   .replace(QLatin1String("%1"), native(path))
                                   .replace(QLatin1String("%2"), native(m_folder->path())));
        // Never a hidden work file, never the chosen file for the program's own copy.
        QVERIFY2(!shown.last().contains(QLatin1String("/.")), qPrintable(shown.last()));
        // When the program's own folder is at fault, naming the chosen file would send the user to
        // the wrong place.
        if (operation == QLatin1String("restore") && side == QLatin1String("program"))
            QVERIFY2(!shown.last().contains(native(path)), qPrintable(shown.last()));

        platform::setFileStepHook({});
        // A failure must not end the program, and the database must be open for further work,
        // after a failed restore too.
        QVERIFY(!services().ended());
        QVERIFY(gConn->isOpen());
        QCOMPARE(filesUnder(m_folder->path()), programBefore);
        QCOMPARE(filesUnder(m_elsewhere->path()), elsewhereBefore);
    }

    // A backup or a copy to a healthy disk needs neither room nor rights in
    // the program folder, nor a register of writes that can be written: it
    // is made, whole, where the user asked, and the program folder is as it
    // was.
    void backupsAndCopiesNeedNothingOfTheProgramFolder_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("cause");
        // Two operations by five causes make ten rows, named like "backup: full".
        for (const char* operation : {"backup", "copy"}) {
            for (const char* cause : {"full", "read-only", "no permission", "old register's name taken",
                                      "register unwritable"})
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(operation), QLatin1String(cause))))
                    << operation << cause;
        }
    }
    void backupsAndCopiesNeedNothingOfTheProgramFolder()
    {
        QFETCH(QString, operation);
        QFETCH(QString, cause);
        const QString folder = m_folder->path() + QLatin1Char('/');
        const QString registerPath = platform::PendingFiles::registerFor(working());
        // Used by the first three causes only; the two about the register don't read it.
        const int error = cause == QLatin1String("full") ? ENOSPC : cause == QLatin1String("read-only") ? EROFS : EACCES;
        // Takes the name with a folder that has another folder inside, so it can be neither opened
        // as a file nor removed as an empty folder. No hook is set for this cause.
        if (cause == QLatin1String("old register's name taken"))
            QVERIFY(QDir().mkpath(m_folder->file(QStringLiteral(".ExpertKemb.mdb.pending/x"))));
        else
            platform::setFileStepHook([=](platform::FileStep step, const QString& path, qint64) {
                // Fails each step on the register and nothing else, so the copy's other files are
                // not disturbed.
                if (cause == QLatin1String("register unwritable"))
                    return path == registerPath ? ENOSPC : 0;
                // Reading stays possible, since the database to be copied lies in this same
                // folder; every other step there fails.
                return step != platform::FileStep::Read && path.startsWith(folder) ? error : 0;
            });
        // Set up before the snapshot, so the folder is compared with its state at the moment the
        // operation starts.
        platform::RecordedWrites recorded(registerPath);
        const QMap<QString, QByteArray> programBefore = filesUnder(m_folder->path());

        const QString path = elsewhere(QStringLiteral("备份.mdb"));
        const QStringList shown = run(operation, path);
        platform::setFileStepHook({});
        QVERIFY(!shown.isEmpty());
        QVERIFY2(shown.last().endsWith(QLatin1String("|Information")), qPrintable(shown.last()));
        // Asking the new file for the person shows that it opens as a database with its data, not
        // merely that a file exists.
        QCOMPARE(maintenancetest::scalarIn(path, QStringLiteral("select count(*) from A01 where A0101 = '张三'")).toInt(), 1);
        // Exactly one entry: no work file may stay behind beside the target.
        QCOMPARE(filesUnder(m_elsewhere->path()).keys(), QStringList{QStringLiteral("备份.mdb")});
        QCOMPARE(filesUnder(m_folder->path()), programBefore);
    }

    // Backups and copies get the mode of any file the user saves; the
    // working file keeps its own mode (and owner) across a restore.
    void modesOfWrittenFiles_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<uint>("umask");
        // The working file's mode, chosen so that it differs from the expected one in the backup
        // and copy rows; a mode simply carried over would be noticed.
        QTest::addColumn<uint>("workingMode");
        QTest::addColumn<uint>("expected");
        // A newly saved file gets 0666 less the umask's bits: 0666 without 022 is 0644, whatever
        // the database's own mode.
        QTest::newRow("backup, umask 022") << "backup" << 022u << 0600u << 0644u;
        QTest::newRow("backup, umask 002") << "backup" << 002u << 0600u << 0664u;
        QTest::newRow("backup, umask 077") << "backup" << 077u << 0664u << 0600u;
        QTest::newRow("copy, umask 022") << "copy" << 022u << 0600u << 0644u;
        QTest::newRow("copy, umask 002") << "copy" << 002u << 0600u << 0664u;
        // The other way round for a restore: umask 022 would make a new file 0644, but the working
        // file has to stay 0664.
        QTest::newRow("restore, shared working file") << "restore" << 022u << 0664u << 0664u;
        QTest::newRow("restore, group-readable working file") << "restore" << 077u << 0640u << 0640u;
        QTest::newRow("restore, owner-only working file") << "restore" << 002u << 0600u << 0600u;
    }
    void modesOfWrittenFiles()
    {
        QFETCH(QString, operation);
        QFETCH(uint, umask);
        QFETCH(uint, workingMode);
        QFETCH(uint, expected);
        QVERIFY(QFile::setPermissions(working(), QFileDevice::Permissions()));
        // chmod() sets exactly the mode given; the umask plays no part in it.
        QCOMPARE(::chmod(QFile::encodeName(working()).constData(), workingMode), 0);
        // In force from here to the end of the test, so it covers every file the operation
        // creates.
        const Umask mask(umask);
        const QString path = elsewhere(QStringLiteral("备份.mdb"));
        if (operation == QLatin1String("restore"))
            seedCopy(path);
        const QStringList shown = run(operation, path);
        QVERIFY(!shown.isEmpty());
        QVERIFY2(shown.last().endsWith(QLatin1String("|Information")), qPrintable(shown.last()));
        // A restore writes the working file; for the other two the written file is the target.
        const QString written = operation == QLatin1String("restore") ? working() : path;
        // Compared as octal text so that a failure reads "644" and not 420.
        QCOMPARE(QString::number(modeOf(written), 8), QString::number(expected, 8));
    }
};

QTEST_MAIN(TestWrittenFiles)
#include "tst_written_files.moc"
