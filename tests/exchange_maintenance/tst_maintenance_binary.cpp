// The real program backs up its database, changes a record, restores the
// backup (which ends it) and starts again on the restored data; and any of
// its writers killed at any step of its writing leaves nothing behind once
// the real program has started again, and no file of the user's is touched.
#include "DrivenProgram.h"

#include "db/Connection.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTest>

using uidriver::DrivenProgram;

namespace {

QString tab(const QStringList& fields)
{
    return fields.join(QLatin1Char('\t'));
}

QString orderOf(const QString& database, const QString& name)
{
    db::Connection conn;
    conn.Open(database);
    return conn.scalar(QStringLiteral("select A0199 from A01 where A0101 = ?"), {name}).toString();
}

// Every file under `folder` (hidden ones included, links as links) with a
// hash of its bytes; the driver's own files of the runs left out.
QMap<QString, QByteArray> filesUnder(const QString& folder)
{
    static const QRegularExpression runFile(QStringLiteral("^(steps|answers|ui|driver)\\d+\\.(txt|log)$"));
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString name = QDir(folder).relativeFilePath(entry.filePath());
        if (runFile.match(name).hasMatch() || name.startsWith(QLatin1String("home/")))
            continue;
        QByteArray hash = "folder";
        if (entry.isSymLink()) {
            hash = "link " + entry.symLinkTarget().toUtf8();
        } else if (entry.isFile()) {
            QFile file(entry.filePath());
            hash = file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                                   : QByteArray("unreadable");
        }
        files.insert(name, hash);
    }
    return files;
}

// What a cut write may leave: hidden files and the exchange's work folders.
QStringList hiddenNames(const QMap<QString, QByteArray>& files)
{
    QStringList names;
    for (const QString& name : files.keys()) {
        if (QFileInfo(name).fileName().startsWith(QLatin1Char('.')) || name.startsWith(QLatin1String("outTemp"))
            || name.startsWith(QLatin1String("inputTemp")))
            names << name;
    }
    return names;
}

// Starts the program, enters and leaves it.
bool startAndLeave(DrivenProgram& program)
{
    const int exitCode = program.run({tab({"click", "frmWelCome/cmdEnter"}),
                                      tab({"property", "frmPersonWh", "visible", "true"}),
                                      tab({"click", "MnuSystemExit"})},
                                     {"Yes"});
    return exitCode == 0 && program.driverFailures().isEmpty() && program.ended();
}

} // namespace

class TestMaintenanceBinary : public QObject {
    Q_OBJECT

private slots:
    void backupChangeRestoreRestart()
    {
        DrivenProgram program(QStringLiteral(QUENBY_PIMSEY_EXE));
        const QString database = program.file(QStringLiteral("ExpertKemb.mdb"));
        {
            db::Connection conn;
            conn.Open(database);
            conn.Execute(QStringLiteral("insert into A01 (A00, A0101, A0199) values "
                                        "('11111111-1111-4111-8111-111111111111', '甲', 1), "
                                        "('22222222-2222-4222-8222-222222222222', '乙', 2)"));
        }
        const QString backup = program.file(QStringLiteral("backups/first"));
        QDir(program.path()).mkpath(QStringLiteral("backups"));

        int exitCode = program.run({tab({"click", "frmWelCome/cmdEnter"}),
                                    tab({"property", "frmPersonWh", "visible", "true"}),
                                    tab({"click", "MnuDataBackup"}),
                                    tab({"property", "FrmDataBackUp/cmdResume", "enabled", "false"}),
                                    tab({"focus", "FrmDataBackUp/cmdShowOpen"}),
                                    tab({"click", "FrmDataBackUp/cmdShowOpen"}),
                                    tab({"click", "FrmDataBackUp/cmdBackUp"}),
                                    tab({"click", "FrmDataBackUp/cmdExit"}),
                                    tab({"click", "MnuPersonOrder"}),
                                    tab({"click", "frmPersonOrder/cmdDown"}),
                                    tab({"click", "frmPersonOrder/cmdSave"}),
                                    tab({"click", "MnuResume"}),
                                    tab({"property", "FrmDataBackUp/cmdBackUp", "enabled", "false"}),
                                    tab({"focus", "FrmDataBackUp/txtResumePath"}),
                                    tab({"click", "FrmDataBackUp/cmdRShowOpen"}),
                                    tab({"click", "FrmDataBackUp/cmdResume"})},
                                   {"path:" + backup, "OK", "OK", "path:" + backup + ".mdb", "Yes", "OK"});
        QVERIFY(exitCode != -1);
        QVERIFY2(program.driverFailures().isEmpty(), qPrintable(program.report()));
        QCOMPARE(program.messages(),
                 (QStringList{"数据备份|数据备份成功！|OK", "人员排序|保存成功！|OK",
                              "数据备份与数据恢复|您确定进行数据恢复操作吗？|Yes",
                              "数据恢复|数据恢复成功！程序需要重新启动，请重新启动系统！|OK"}));
        QVERIFY(program.ended());
        QCOMPARE(exitCode, 0);
        // The backup holds the order before the change, and so does the working file now.
        QCOMPARE(orderOf(backup + ".mdb", QStringLiteral("甲")), QStringLiteral("1"));
        QCOMPARE(orderOf(database, QStringLiteral("甲")), QStringLiteral("1"));
        QCOMPARE(orderOf(database, QStringLiteral("乙")), QStringLiteral("2"));

        // Started again, the program runs on the restored data.
        exitCode = program.run({tab({"click", "frmWelCome/cmdEnter"}),
                                tab({"property", "frmPersonWh", "visible", "true"}),
                                tab({"click", "MnuSystemExit"})},
                               {"Yes"});
        QVERIFY(exitCode != -1);
        QVERIFY2(program.driverFailures().isEmpty(), qPrintable(program.report()));
        QCOMPARE(program.messages(), (QStringList{"请确认|要退出系统吗？|Yes"}));
        QVERIFY(program.ended());
        QCOMPARE(exitCode, 0);
        QCOMPARE(orderOf(database, QStringLiteral("甲")), QStringLiteral("1"));
    }

    // kill -9 at each kind of step of every writer of the program: a
    // backup, a one-person copy, a restore, a package export, a document
    // (and its template's working copy), a photo change and an import;
    // before a hidden file is made, as it is made, while it is filled,
    // before it is flushed and before it is renamed into place, on the
    // target's side and in the program folder. The next start of the
    // program removes every hidden file and work folder the write left,
    // wherever it was, and leaves every file of the user's as it was: the
    // working database, a file in the program folder named as a copy is
    // proposed, an earlier file at the target, the user's photo and the
    // target folder's other files.
    void cutShortWritesLeaveNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("earlierTarget");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("backup, making its file") << "backup" << "create" << "target" << 1 << false << false;
        QTest::newRow("backup, first piece") << "backup" << "write" << "target" << 1 << false << true;
        QTest::newRow("backup, halfway") << "backup" << "write" << "target" << 4 << true << true;
        QTest::newRow("backup, before the flush") << "backup" << "sync" << "target" << 1 << true << true;
        QTest::newRow("backup, before the rename") << "backup" << "rename" << "target" << 1 << false << true;
        QTest::newRow("backup, reading the database") << "backup" << "read" << "program" << 3 << false << true;
        QTest::newRow("copy, making its file") << "copy" << "create" << "target" << 1 << true << false;
        QTest::newRow("copy, writing its file") << "copy" << "write" << "target" << 1 << false << true;
        QTest::newRow("copy, reading the database") << "copy" << "read" << "program" << 3 << false << true;
        QTest::newRow("copy, before the flush") << "copy" << "sync" << "target" << 1 << true << true;
        QTest::newRow("copy, before the rename") << "copy" << "rename" << "target" << 1 << false << true;
        QTest::newRow("restore, copying the chosen file") << "restore" << "write" << "program" << 2 << false << true;
        QTest::newRow("restore, before the flush") << "restore" << "sync" << "program" << 1 << false << true;
        QTest::newRow("restore, before the replace") << "restore" << "rename" << "program" << 1 << false << true;
        QTest::newRow("export, making a member") << "export" << "create" << "program" << 3 << false << true;
        QTest::newRow("export, writing a member") << "export" << "write" << "program" << 5 << false << true;
        QTest::newRow("export, before a member's rename") << "export" << "rename" << "program" << 2 << false << true;
        QTest::newRow("export, making the package") << "export" << "create" << "target" << 1 << true << true;
        QTest::newRow("export, writing the package") << "export" << "write" << "target" << 2 << false << true;
        QTest::newRow("export, before the package's flush") << "export" << "sync" << "target" << 1 << true << true;
        QTest::newRow("export, before the package's rename") << "export" << "rename" << "target" << 1 << false << true;
        QTest::newRow("document, making the working copy") << "document" << "create" << "target" << 1 << false << false;
        QTest::newRow("document, writing the working copy") << "document" << "write" << "target" << 1 << false << true;
        QTest::newRow("document, before the working copy's rename")
            << "document" << "rename" << "target" << 1 << false << true;
        QTest::newRow("document, writing the document") << "document" << "write" << "target" << 1 << true << true;
        QTest::newRow("document, before its rename") << "document" << "rename" << "target" << 1 << true << true;
        QTest::newRow("photo, making its copy") << "photo" << "create" << "program" << 1 << false << false;
        QTest::newRow("photo, writing its copy") << "photo" << "write" << "program" << 1 << false << true;
        QTest::newRow("photo, before the rename") << "photo" << "rename" << "program" << 1 << false << true;
        QTest::newRow("import, a photo's copy opened") << "import" << "import" << "program" << 1 << false << true;
        QTest::newRow("import, merged") << "import" << "import" << "program" << 3 << false << true;
        QTest::newRow("import, committed") << "import" << "import" << "program" << 4 << false << true;
        QTest::newRow("import, its photo placed") << "import" << "import" << "program" << 5 << false << true;
    }
    void cutShortWritesLeaveNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, step);
        QFETCH(QString, where);
        QFETCH(int, count);
        QFETCH(bool, earlierTarget);
        QFETCH(bool, leaves);
        DrivenProgram program(QStringLiteral(QUENBY_PIMSEY_EXE));
        QTemporaryDir elsewhere;
        const QString first = QStringLiteral("10000000-1111-4111-8111-111111111111");
        {
            // Enough persons for a database file of many pieces.
            db::Connection conn;
            conn.Open(program.database());
            conn.BeginTrans();
            for (int i = 0; i < 400; ++i)
                conn.Execute(QStringLiteral("insert into A01 (A00, A0101, A0199, A0149) values (?, ?, ?, ?)"),
                             {QStringLiteral("%1-1111-4111-8111-111111111111").arg(10000000 + i), QStringLiteral("人员%1").arg(i), i + 1,
                              QString(QStringLiteral("备注")).repeated(400)});
            conn.CommitTrans();
        }
        // The user's own files: one named as the program proposes a copy,
        // the first person's photo, the target folder's other files, an
        // earlier file at the target.
        const auto put = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        put(program.file(QStringLiteral("人员0下发文件.mdb")), "the user's own file");
        put(program.file(QStringLiteral("ExpertPhotos/") + first + QStringLiteral(".jpg")),
            QByteArray("the person's photo").repeated(1000));
        put(QDir(elsewhere.path()).filePath(QStringLiteral("notes.txt")), "notes");
        const auto helper = [&](const QString& target, const QString& cutStep) {
            QProcess process;
            process.setProcessEnvironment(program.userEnvironment());
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(QStringLiteral(MAINTENANCE_HELPER),
                          {operation == QLatin1String("import") && cutStep == QLatin1String("none") ? QStringLiteral("export")
                                                                                                  : operation,
                           program.database(), target, cutStep, where, QString::number(count)});
            process.waitForFinished(60000);
            return process.exitStatus() == QProcess::CrashExit ? QByteArray("killed") : process.readAll();
        };
        QString target = QDir(elsewhere.path()).filePath(QStringLiteral("备份.mdb"));
        if (operation == QLatin1String("export") || operation == QLatin1String("import"))
            target = QDir(elsewhere.path()).filePath(QStringLiteral("数据包.arj"));
        else if (operation == QLatin1String("document"))
            target = QDir(elsewhere.path()).filePath(QStringLiteral("CorvessaA类项目申请表.docx"));
        else if (operation == QLatin1String("photo"))
            target = QDir(elsewhere.path()).filePath(QStringLiteral("照片.jpg"));
        if (operation == QLatin1String("restore"))
            QVERIFY(QFile::copy(QStringLiteral(CORV_SEED_DB), target));
        else if (operation == QLatin1String("import"))
            QCOMPARE(helper(target, QStringLiteral("none")), QByteArray("done\n"));
        else if (operation == QLatin1String("photo"))
            put(target, "the chosen picture");
        else if (operation == QLatin1String("document") && earlierTarget)
            QVERIFY(QFile::copy(QStringLiteral(CORV_PIMSEY_DIR "/WordMod/CorvessaA类项目申请表.docx"), target));
        else if (earlierTarget)
            put(target, "an earlier file");
        QVERIFY2(startAndLeave(program), qPrintable(program.report()));
        QMap<QString, QByteArray> programBefore = filesUnder(program.path());
        const QMap<QString, QByteArray> targetBefore = filesUnder(elsewhere.path());

        QCOMPARE(helper(target, step), QByteArray("killed"));
        const QStringList left = hiddenNames(filesUnder(program.path())) + hiddenNames(filesUnder(elsewhere.path()));
        if (leaves)
            QVERIFY2(!left.isEmpty(), "the cut left nothing to clear");
        qDebug().noquote() << "left by the cut:" << left.join(QStringLiteral(", "));

        QVERIFY2(startAndLeave(program), qPrintable(program.report()));
        QMap<QString, QByteArray> programAfter = filesUnder(program.path());
        // An import that committed before the cut changed the records, as it
        // should; one cut inside its transaction may leave the database's own
        // journal, which the database engine deals with at its next write.
        if (operation == QLatin1String("import")) {
            for (const QString& name : {QStringLiteral("ExpertKemb.mdb"), QStringLiteral("ExpertKemb.mdb-journal")}) {
                programBefore.remove(name);
                programAfter.remove(name);
            }
        }
        QCOMPARE(programAfter, programBefore);
        QCOMPARE(filesUnder(elsewhere.path()), targetBefore);
    }
};

QTEST_GUILESS_MAIN(TestMaintenanceBinary)
#include "tst_maintenance_binary.moc"
