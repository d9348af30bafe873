// The backup and restore window headless: the path rules and messages, a
// consistent backup while another connection writes, and restores of
// current, older, refused and damaged files.
#include "MaintenanceFixture.h"

#include "exchange/FrmDataBackUp.h"

#include <QLineEdit>
#include <QPushButton>

using namespace quenby;
using maintenancetest::fileBytes;
using maintenancetest::fileHash;
using maintenancetest::scalarIn;
using maintenancetest::seedCopy;
using settingstest::shownMessages;
using shelltest::ProgramFolder;

namespace {

// Expected entries have the form title|text|icon, as shownMessages() returns them, so one
// comparison checks the caption, the wording and the kind of box together.
const QString kRestoreQuestion = QStringLiteral("数据备份与数据恢复|您确定进行数据恢复操作吗？|Question");
const QString kRestored = QStringLiteral("数据恢复|数据恢复成功！程序需要重新启动，请重新启动系统！|Information");

} // namespace

// Drives FrmDataBackUp through its own widgets and judges it by the logged messages and the files
// left on disk. Qt Test runs init() and cleanup() around each data row, so every row has its own
// program folder, scripted answers and gConn. Answers must be queued before the click that needs
// them, because click() runs the handler before it returns.
class TestBackupRestore : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    std::unique_ptr<ui::ScopedScriptedUi> m_ui;
    // Not renewed by init(), so files written by one test are still there for the next.
    // backupPathRules expects no overwrite question, so its targets must not exist yet: b.mdb is
    // also made by restoreAnsweredNoChangesNothing, which has to stay after it.
    QTemporaryDir m_elsewhere;

    // The window has no parent and is not deleted here; cleanup() calls dropAllWindows() before it
    // resets the connection.
    FrmDataBackUp* open()
    {
        auto* window = new FrmDataBackUp;
        window->setUp();
        window->show();
        return window;
    }
    ui::ScriptedUiServices& services() { return m_ui->services; }
    QString working() const { return m_folder->file(QStringLiteral("ExpertKemb.mdb")); }
    QString elsewhere(const QString& name) const { return m_elsewhere.filePath(name); }
    // Runs a restore of `path` answered Yes; the messages shown.
    QStringList restore(const QString& path)
    {
        FrmDataBackUp* window = open();
        window->txtResumePath->setText(path);
        // Queued for the confirmation question, so the list returned begins with that question and
        // ends with the outcome.
        services().enqueue(ui::Answer::Yes);
        window->cmdResume->click();
        return shownMessages(services());
    }
    // A refused restore: one error message naming the cause, nothing changed.
    void expectRefused(const QString& path, const QString& cause)
    {
        // Both files are hashed before the window opens: a refusal must leave the working database
        // and the chosen file alike byte for byte.
        const QByteArray before = fileHash(working());
        const QByteArray chosenBefore = fileHash(path);
        const QStringList shown = restore(path);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.first(), kRestoreQuestion);
        // Only the start is fixed, since the reason follows it in the same text; the next check
        // looks for the cause inside that text.
        QVERIFY2(shown.last().startsWith(QStringLiteral("数据恢复|数据恢复出错！出错原因是")), qPrintable(shown.last()));
        QVERIFY2(shown.last().contains(cause), qPrintable(shown.last()));
        // Named as the user chose it, never by the hidden copy the checks ran on.
        QVERIFY2(!shown.last().contains(QLatin1String(".restore.")), qPrintable(shown.last()));
        QVERIFY(shown.last().endsWith(QLatin1String("|Critical")));
        // A restore that succeeds ends the program, so a refusal is also told apart by the program
        // still running.
        QVERIFY(!services().ended());
        QCOMPARE(fileHash(working()), before);
        QCOMPARE(fileHash(path), chosenBefore);
        // The program goes on running on the working database.
        QVERIFY(gConn->isOpen());
        QVERIFY(gConn->scalar(QStringLiteral("select count(*) from Version")).toInt() > 0);
        // QDir::Hidden is needed because entryList() otherwise leaves out hidden files, and a
        // forgotten working copy would go unnoticed.
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("restore")),
                 QStringList());
        QVERIFY(open()->cmdResume->isEnabled());
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_ui = std::make_unique<ui::ScopedScriptedUi>();
        gConn = shelltest::openDatabase(*m_folder);
        gEditionType = 2;
    }
    void cleanup()
    {
        // The exact reverse of init(): windows go first, while gConn still exists, and the folder
        // goes last because the database that gConn holds open lies in it.
        shelltest::dropAllWindows();
        gConn.reset();
        m_ui.reset();
        m_folder.reset();
    }

    void backupPathRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "a" << "a.mdb";
        QTest::newRow("extension") << "b.mdb" << "b.mdb";
        // The extension is matched by case, so .MDB does not count as one and c.MDB is written as
        // c.MDB.mdb.
        QTest::newRow("capital extension") << "c.MDB" << "c.MDB.mdb";
    }
    void backupPathRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        FrmDataBackUp* window = open();
        services().enqueuePath(elsewhere(typed));
        window->cmdShowOpen->click();
        // The box keeps the name as it was typed; for "a" it shows a, while the backup below is
        // written to a.mdb.
        QCOMPARE(window->txtBackUpPath->text(), elsewhere(typed));
        window->cmdBackUp->click();
        QCOMPARE(shownMessages(services()), QStringList{"数据备份|数据备份成功！|Information"});
        QVERIFY(window->cmdBackUp->isEnabled());
        // Reading Ver from the expected name shows that the file is there under that name and is a
        // usable database, not just that success was reported.
        QCOMPARE(scalarIn(elsewhere(written), QStringLiteral("select Ver from Version")).toString(), QStringLiteral("V2.0"));
    }

    void emptyBackupPath()
    {
        FrmDataBackUp* window = open();
        services().enqueuePath(QString()); // the dialog is cancelled: the box stays empty
        window->cmdShowOpen->click();
        window->cmdBackUp->click();
        QCOMPARE(shownMessages(services()), QStringList{"数据备份|备份路径不能为空！|Exclamation"});
        QVERIFY(window->cmdBackUp->isEnabled());
    }

    void existingBackupTargetAsksFirst()
    {
        QFile existing(elsewhere(QStringLiteral("old.mdb")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        // Plain text rather than a database, so the two outcomes cannot be confused: after No the
        // text must still be there, after Yes the file must open as a database.
        existing.write("an earlier file");
        existing.close();
        FrmDataBackUp* window = open();
        window->txtBackUpPath->setText(elsewhere(QStringLiteral("old.mdb")));
        services().enqueue(ui::Answer::No);
        window->cmdBackUp->click();
        QCOMPARE(shownMessages(services()), QStringList{"数据备份与数据恢复|该文件已存在，覆盖原文件吗？|Question"});
        QCOMPARE(fileBytes(elsewhere(QStringLiteral("old.mdb"))), QByteArray("an earlier file"));
        // Without this the question from the first attempt would stay in the log beside the
        // messages of the second.
        services().clearLog();
        services().enqueue(ui::Answer::Yes);
        window->cmdBackUp->click();
        QCOMPARE(shownMessages(services()).last(), QStringLiteral("数据备份|数据备份成功！|Information"));
        QCOMPARE(scalarIn(elsewhere(QStringLiteral("old.mdb")), QStringLiteral("select count(*) from Version")).toInt(), 1);
    }

    void backupWhileAnotherConnectionWrites()
    {
        // Stored through gConn before the writer begins its transaction, so this name is the
        // committed state that the backup has to contain.
        const QString key = settingstest::addPerson(*gConn, QStringLiteral("已提交"), 1);
        db::Connection writer;
        writer.Open(working());
        // The transaction stays open during the whole backup, with one changed row and one new row
        // pending.
        writer.BeginTrans();
        writer.Execute(QStringLiteral("update A01 set A0101 = '未提交' where A00 = ?"), {key});
        writer.Execute(QStringLiteral("insert into ZZStyle (ZZType) values ('9')"));
        FrmDataBackUp* window = open();
        window->txtBackUpPath->setText(elsewhere(QStringLiteral("busy")));
        window->cmdBackUp->click();
        // Rolled back only after the click has returned; ending it earlier would let the backup
        // run with no writer active.
        writer.RollbackTrans();
        QCOMPARE(shownMessages(services()), QStringList{"数据备份|数据备份成功！|Information"});
        const QString copy = elsewhere(QStringLiteral("busy.mdb"));
        QCOMPARE(scalarIn(copy, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The name from before the transaction must be in the copy, not the pending one, and the
        // row with ZZType 9 must be missing.
        QCOMPARE(scalarIn(copy, QStringLiteral("select A0101 from A01 where A00 = ?"), {key}).toString(),
                 QStringLiteral("已提交"));
        QCOMPARE(scalarIn(copy, QStringLiteral("select count(*) from ZZStyle where ZZType = '9'")).toInt(), 0);
        // The backup has to be complete in a single file; a rollback journal beside it would mean
        // that the copy was left in the middle of a write.
        QVERIFY(!QFileInfo::exists(copy + QStringLiteral("-journal")));
    }

    void backupOntoTheWorkingFileFails()
    {
        const QByteArray before = fileHash(working());
        FrmDataBackUp* window = open();
        window->txtBackUpPath->setText(working());
        // The working file exists, so the overwrite question comes first. Answering Yes gets past
        // it and leaves the refusal to the backup itself, hence two messages.
        services().enqueue(ui::Answer::Yes);
        window->cmdBackUp->click();
        const QStringList shown = shownMessages(services());
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown.last().startsWith(QStringLiteral("数据备份|数据备份出错！出错原因是")));
        QVERIFY(shown.last().endsWith(QLatin1String("|Critical")));
        QCOMPARE(fileHash(working()), before);
        QVERIFY(window->cmdBackUp->isEnabled());
    }

    void restoreInputChecks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "数据恢复|请选择您所要恢复的数据库文件！|Exclamation";
        // No file x.MDB exists in the folder either, so this row also fixes the order of the
        // checks: the suffix is judged before the file is looked for.
        QTest::newRow("capital suffix") << "x.MDB" << "Quenby|恢复文件的后缀名不符合要求，请更改！|None";
        QTest::newRow("missing") << "missing.mdb" << "数据恢复|您所选择的数据库文件不存在！|Exclamation";
    }
    void restoreInputChecks()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        FrmDataBackUp* window = open();
        // elsewhere() would turn an empty name into the path of the folder itself, so an empty
        // path is passed on as it is.
        window->txtResumePath->setText(path.isEmpty() ? QString() : elsewhere(path));
        // No answer is queued: these inputs must be turned away before the confirmation question,
        // which the single expected message proves.
        window->cmdResume->click();
        QCOMPARE(shownMessages(services()), QStringList{message});
        QVERIFY(window->cmdResume->isEnabled());
    }

    void restoreAnsweredNoChangesNothing()
    {
        seedCopy(elsewhere(QStringLiteral("b.mdb")));
        const QByteArray before = fileHash(working());
        FrmDataBackUp* window = open();
        // Here the path comes through the file dialog, while restore() writes it straight into the
        // box.
        services().enqueuePath(elsewhere(QStringLiteral("b.mdb")));
        window->cmdRShowOpen->click();
        services().enqueue(ui::Answer::No);
        window->cmdResume->click();
        QCOMPARE(shownMessages(services()), QStringList{kRestoreQuestion});
        QCOMPARE(fileHash(working()), before);
        QVERIFY(window->cmdResume->isEnabled());
    }

    void restoreOfACurrentFile()
    {
        const QString chosen = elsewhere(QStringLiteral("current.mdb"));
        // The added 2019 row marks the chosen file, so finding it in the working database later
        // proves that the contents were really replaced.
        seedCopy(chosen, {QStringLiteral("insert into ZZStyle (ZZType, TypeName, ZZYear) values ('3', 'C类', '2019')")});
        const QByteArray chosenBefore = fileHash(chosen);
        QCOMPARE(restore(chosen), (QStringList{kRestoreQuestion, kRestored}));
        QVERIFY(services().ended());
        // The shared connection stays closed after a successful restore, so the checks below read
        // the files through connections of their own.
        QVERIFY(!gConn->isOpen());
        QCOMPARE(fileHash(working()), chosenBefore); // copied unchanged
        QCOMPARE(fileHash(chosen), chosenBefore);
        QCOMPARE(scalarIn(working(), QStringLiteral("select count(*) from ZZStyle where ZZYear = '2019'")).toInt(), 1);
    }

    void restoreOfAnOlderFile_data()
    {
        QTest::addColumn<bool>("hasCodeMap");
        QTest::addColumn<bool>("hasUnit");
        QTest::addColumn<bool>("emptyVersion");
        QTest::newRow("older layout") << false << true << false;
        QTest::newRow("older layout that has the code map") << true << true << false;
        QTest::newRow("older layout without own unit") << false << false << false;
        QTest::newRow("empty version table") << false << true << true;
    }
    void restoreOfAnOlderFile()
    {
        QFETCH(bool, hasCodeMap);
        QFETCH(bool, hasUnit);
        QFETCH(bool, emptyVersion);
        // An older file: old unit codes, no current code tables, older dictionary entries.
        const QString chosen = elsewhere(QStringLiteral("old.mdb"));
        // Two people for the two outcomes of the code conversion: 1002 has a current counterpart,
        // 9999 has none.
        const QString person = settingstest::newKey();
        const QString stranger = settingstest::newKey();
        QStringList older{
            emptyVersion ? QStringLiteral("delete from Version") : QStringLiteral("update Version set Ver = 'v2.0', VerValue = '0A'"),
            QStringLiteral("delete from RZQ93"), QStringLiteral("delete from RZQ94"), QStringLiteral("delete from RZQ95"),
            QStringLiteral("update s_infoitem set CodeTable = 'RZQ93' where tblname = 'A01' and ItemName = 'A0130'"),
            QStringLiteral("update S_InfoTable set TblDesc = '旧名称' where TblName = 'P07'"),
            QStringLiteral("insert into A01 (A00, A0101, A0130) values ('%1', '甲', '1002')").arg(person),
            QStringLiteral("insert into A01 (A00, A0101, A0130) values ('%1', '乙', '9999')").arg(stranger)};
        // Either the map is missing altogether or it is there but lacks 1001. The restored file
        // must have as many map rows as the seed in both cases, so a map the old file brought
        // along may not simply be kept.
        if (!hasCodeMap)
            older << QStringLiteral("drop table R_rzq93_A_rzq93old");
        else
            older << QStringLiteral("delete from R_rzq93_A_rzq93old where dmcod_old = '1001'");
        if (hasUnit)
            older << QStringLiteral("insert into TS_DeptInfo (DeptID, DeptName, DeptAddr, PostNo) values ('x', '1001', '某路', '100000')");
        maintenancetest::seedCopy(chosen, older);
        const QByteArray chosenBefore = fileHash(chosen);

        QCOMPARE(restore(chosen), (QStringList{kRestoreQuestion, kRestored}));
        QVERIFY(services().ended());
        QCOMPARE(fileHash(chosen), chosenBefore); // the upgrade ran on a copy
        const QString w = working();
        QCOMPARE(scalarIn(w, QStringLiteral("select Ver || '/' || VerValue from Version")).toString(), QStringLiteral("V2.0/0B"));
        // Exactly one row is required whether the old file had one to update or, in the empty
        // version row, none at all.
        QCOMPARE(scalarIn(w, QStringLiteral("select count(*) from Version")).toInt(), 1);
        // The old file had this table emptied, so matching the seed's count shows that it was
        // filled again. gConn is closed by now, which makes gConnCount() read the seed.
        QCOMPARE(scalarIn(w, QStringLiteral("select count(*) from RZQ94")).toInt(),
                 gConnCount(QStringLiteral("select count(*) from RZQ94")));
        QCOMPARE(scalarIn(w, QStringLiteral("select count(*) from RZQ95")).toInt(),
                 gConnCount(QStringLiteral("select count(*) from RZQ95")));
        QCOMPARE(scalarIn(w, QStringLiteral("select count(*) from R_rzq93_A_rzq93old")).toInt(),
                 gConnCount(QStringLiteral("select count(*) from R_rzq93_A_rzq93old")));
        // The old code 1002 becomes 001002. The code 9999 on the next line is kept as it stands,
        // not blanked, because nothing matches it.
        QCOMPARE(scalarIn(w, QStringLiteral("select A0130 from A01 where A00 = ?"), {person}).toString(), QStringLiteral("001002"));
        QCOMPARE(scalarIn(w, QStringLiteral("select A0130 from A01 where A00 = ?"), {stranger}).toString(), QStringLiteral("9999"));
        // The own unit is converted in the same way, from 1001 to 001001. Without a unit the query
        // finds no row and the result is an empty string, so the upgrade must not invent one.
        QCOMPARE(scalarIn(w, QStringLiteral("select DeptName from TS_DeptInfo")).toString(),
                 hasUnit ? QStringLiteral("001001") : QString());
        // The old file pointed this item at RZQ93; the upgrade has to point it at RZQ94 and,
        // below, to replace the outdated table description.
        QCOMPARE(scalarIn(w, QStringLiteral("select CodeTable from s_infoitem where tblname = 'A01' and ItemName = 'A0130'")).toString(),
                 QStringLiteral("RZQ94"));
        QCOMPARE(scalarIn(w, QStringLiteral("select TblDesc from S_InfoTable where TblName = 'P07'")).toString(),
                 QStringLiteral("申请资助项目的成…"));
    }

    void refusedRestoresChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("not a database") << QByteArray("text") << "不是本系统的数据库文件";
        QTest::newRow("damaged") << QByteArray("damaged") << "";
        QTest::newRow("no Version table") << QByteArray("noversion") << "Version";
        QTest::newRow("no person table") << QByteArray("noa01") << "A01";
    }
    void refusedRestoresChangeNothing()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QString, cause);
        const QString chosen = elsewhere(QStringLiteral("bad.mdb"));
        if (kind == "text") {
            QFile file(chosen);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("Not a database at all.\n").repeated(200));
        } else if (kind == "damaged") {
            seedCopy(chosen);
            // Overwrite pages in the middle of the file with noise.
            QFile file(chosen);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 size = file.size();
            // Guards the loop below: just above 64 KiB it hits five places, at 4096, 16384, 28672,
            // 40960 and 53248, while a very small file might not be damaged at all.
            QVERIFY(size > 64 * 1024);
            // Starting at 4096 leaves the SQLite header intact, so the file still looks like a
            // database and the damage has to be found by reading further than its start.
            for (qint64 at = 4096; at < size - 4096; at += 3 * 4096) {
                file.seek(at + 100);
                file.write(QByteArray(1500, char(0x5A)));
            }
        } else if (kind == "noversion") {
            // A sound database that merely lacks a required table, so the refusal must come from
            // looking at the tables and must name the missing one.
            seedCopy(chosen, {QStringLiteral("drop table Version")});
        } else {
            seedCopy(chosen, {QStringLiteral("drop table A01")});
        }
        expectRefused(chosen, cause);
    }

    // The working file vanished while the program ran (a folder stands in its
    // place): the restore cannot put the file there, nor open the working
    // file again; the program says so and ends instead of going on without
    // its database.
    void restoreThatCannotReopenEndsTheProgram()
    {
        const QString chosen = elsewhere(QStringLiteral("current.mdb"));
        seedCopy(chosen);
        QVERIFY(QFile::remove(working()));
        QVERIFY(QDir().mkpath(working() + QStringLiteral("/occupied")));
        const QStringList shown = restore(chosen);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.first(), kRestoreQuestion);
        QVERIFY2(shown.last().startsWith(QStringLiteral("数据恢复|数据恢复出错！出错原因是")), qPrintable(shown.last()));
        // The message has to report the failed reopening as well, since that is why the program
        // cannot go on, unlike the refusals above.
        QVERIFY2(shown.last().contains(QStringLiteral("数据库文件 ExpertKemb.mdb 无法重新打开")), qPrintable(shown.last()));
        QVERIFY2(shown.last().endsWith(QStringLiteral("程序将退出，请重新启动系统！|Critical")), qPrintable(shown.last()));
        QVERIFY(services().ended());
        // A successful restore also ends the program; the exit code 1 marks this ending as a
        // failure.
        QCOMPARE(services().exitCode(), 1);
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("restore")),
                 QStringList());
    }

    // Opened for one half, the focus starts in that half, not in the path
    // box of the half the opener disabled.
    void focusStartsInTheOfferedHalf_data()
    {
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QString>("focused");
        // The backup half starts on its browse button because its path box is disabled, as
        // lookAtTheWindow() checks; the restore half starts in its path box.
        QTest::newRow("backup") << QStringList{"cmdResume", "cmdRShowOpen"} << "cmdShowOpen";
        QTest::newRow("restore") << QStringList{"cmdBackUp", "cmdShowOpen"} << "txtResumePath";
    }
    void focusStartsInTheOfferedHalf()
    {
        QFETCH(QStringList, disabled);
        QFETCH(QString, focused);
        // As the opener does: set up, the other half disabled, then shown.
        auto* window = new FrmDataBackUp;
        window->setUp();
        for (const QString& name : disabled)
            window->findChild<QWidget*>(name)->setEnabled(false);
        window->show();
        window->activateWindow();
        // focusWidget() is null until the window is active, so the test waits for activation
        // before it asks where the focus is.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }

    void lookAtTheWindow()
    {
        FrmDataBackUp* window = open();
        const QString shot = qEnvironmentVariable("CORV_SCREENSHOT_DIR");
        // The picture is saved only when the variable names a folder; the layout checks below run
        // either way.
        if (!shot.isEmpty())
            window->grab().save(shot + QStringLiteral("/FrmDataBackUp.png"));
        QCOMPARE(window->contentsRect().size(), QSize(480, 200)); // inside its frame
        QVERIFY(!window->txtBackUpPath->isEnabled());
        // findChildren() also returns nested widgets, whose positions are relative to their own
        // parents. mapTo() converts them to window coordinates, so a child sticking out of the
        // window is found at any depth.
        for (QWidget* child : window->findChildren<QWidget*>())
            QVERIFY2(window->rect().contains(QRect(child->mapTo(window, QPoint()), child->size())),
                     qPrintable(child->objectName()));
    }

private:
    // Counts in the running database while gConn is open and in the seed once a restore has closed
    // it.
    int gConnCount(const QString& sql) { return gConn->isOpen() ? gConn->scalar(sql).toInt() : scalarIn(shelltest::seedDatabase(), sql).toInt(); }
};

QTEST_MAIN(TestBackupRestore)
#include "tst_backup_restore.moc"
