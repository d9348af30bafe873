// The one-person copy window headless: the person list and its search, the
// save dialog and the overwrite question, and a copy that holds exactly the
// chosen person's rows and nothing recoverable of anybody else.
#include "MaintenanceFixture.h"

#include "base/FileWriting.h"
#include "core/exchange/DatabaseMaintenance.h"
#include "exchange/frmDataSend.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace quenby;
using maintenancetest::fileBytes;
using maintenancetest::scalarIn;
using settingstest::shownMessages;
using shelltest::ProgramFolder;

// Each test runs on a fresh program folder, database and scripted services made by init(). A test
// opens the window, picks a line with choose(), queues the dialog's path and the answers on
// services(), then clicks cmdOk. Queueing has to come before the click, because the copy has run
// by the time click() returns. The checks then read the log of calls, the file saved and the
// listing of the program folder.
class TestOnePersonCopy : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> m_folder;
    // Held by pointer so that each test starts with an empty queue of answers and an empty log of
    // calls.
    std::unique_ptr<ui::ScopedScriptedUi> m_ui;
    // Lives as long as the test object, so files saved here stay for the later tests. Each test
    // needs target names of its own, or an overwrite question would turn up that it has queued no
    // answer for.
    QTemporaryDir m_elsewhere;
    // The A00 keys of the three persons that init() adds.
    QString m_chosen, m_other, m_third;

    // The window has no parent and isn't deleted by the test; cleanup() drops it. Rows a test
    // wants to see in the list must be in the database before this call.
    frmDataSend* open()
    {
        auto* window = new frmDataSend;
        window->setUp();
        window->show();
        return window;
    }
    ui::ScriptedUiServices& services() { return m_ui->services; }
    QString elsewhere(const QString& name) const { return m_elsewhere.filePath(name); }
    // Takes the whole line as the list shows it, "name-number", with a bare "-" at the end for a
    // person without a number. The exact match keeps "欧阳-110101199001011234" apart from the line
    // of "欧阳-明". When no line matches, QVERIFY records the failure and leaves this helper only.
    void choose(frmDataSend* window, const QString& text)
    {
        const QList<QListWidgetItem*> found = window->lstPerson->findItems(text, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        window->lstPerson->setCurrentItem(found.first());
    }
    // Files the copy left in the program folder besides the database and photos.
    QStringList leftovers() const
    {
        // QDir::Hidden is needed because the copy's work files have names starting with a dot,
        // which entryList() would otherwise leave out.
        QStringList files = QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QStringLiteral("ExpertKemb.mdb"));
        return files;
    }

private slots:
    // Qt Test calls this before each test function and each data row. The folder comes first,
    // since the database is opened inside it.
    void init()
    {
        m_folder = std::make_unique<ProgramFolder>();
        m_ui = std::make_unique<ui::ScopedScriptedUi>();
        gConn = shelltest::openDatabase(*m_folder);
        gEditionType = 1;
        db::Connection& c = *gConn;
        // One name holds a "-" and begins with the whole of the second name, so code that cuts a
        // list line at its first "-" would take "欧阳-明" for "欧阳".
        m_chosen = settingstest::addPerson(c, QStringLiteral("欧阳-明"), 1, QStringLiteral("02"));
        m_other = settingstest::addPerson(c, QStringLiteral("欧阳"), 2, QStringLiteral("01"));
        m_third = settingstest::addPerson(c, QStringLiteral("司马光"), 3, QStringLiteral("03"));
        // Both get the same number, so the number alone can't tell the chosen person from the
        // other.
        c.Execute(QStringLiteral("update A01 set A0103 = '110101199001011234' where A00 = ?"), {m_chosen});
        c.Execute(QStringLiteral("update A01 set A0103 = '110101199001011234' where A00 = ?"), {m_other});
        // Each text ends with its owner's key, so a leftover found in the copy's bytes can be
        // traced to one person.
        for (const QString& key : {m_chosen, m_other, m_third})
            c.Execute(QStringLiteral("insert into A02 (A00, A0203) values (?, ?)"), {key, QStringLiteral("学习经历") + key});
        // The unit and the department address belong to no person; copyHoldsOnlyThePerson()
        // expects to find neither in the copy.
        settingstest::addUnit(c, QStringLiteral("某某研究所"), 1, QStringLiteral("01"));
        c.Execute(QStringLiteral("insert into TS_DeptInfo (DeptID, DeptName, DeptAddr) values ('x', '001001', '保密路8号')"));
    }
    // Windows go first, while the connection and the services they use still exist; the connection
    // is closed before the folder that holds its file is removed.
    void cleanup()
    {
        shelltest::dropAllWindows();
        gConn.reset();
        m_ui.reset();
        m_folder.reset();
    }

    void listAndSearch()
    {
        // Has to happen before open(), so that the list is filled with a person who has no number.
        gConn->Execute(QStringLiteral("update A01 set A0103 = null where A00 = ?"), {m_third});
        frmDataSend* window = open();
        QStringList lines;
        for (int i = 0; i < window->lstPerson->count(); ++i)
            lines << window->lstPerson->item(i)->text();
        // Sorted so that the check doesn't depend on the list's order. By character code 司 comes
        // before 欧, and after "欧阳-" the digit 1 comes before 明.
        lines.sort();
        QCOMPARE(lines, (QStringList{"司马光-", "欧阳-110101199001011234", "欧阳-明-110101199001011234"}));
        // Sent key by key, as typing is, so that the box can refuse the single apostrophe.
        QTest::keyClicks(window->txtExpertQuery, QStringLiteral("it's"));
        QCOMPARE(window->txtExpertQuery->text(), QStringLiteral("its")); // the apostrophe is dropped
        // The blanks around the name must not spoil the search. The two lines with 欧阳 in them
        // remain and 司马光 goes, so part of a name is enough.
        window->txtExpertQuery->setText(QStringLiteral(" 欧阳 "));
        QTest::keyClick(window->txtExpertQuery, Qt::Key_Return);
        QCOMPARE(window->lstPerson->count(), 2);
        window->txtExpertQuery->clear();
        // The button is the second way to start a search, after the Return key; with an empty box
        // it brings all three persons back.
        window->cmdExpertQuery->click();
        QCOMPARE(window->lstPerson->count(), 3);
    }

    void copyHoldsOnlyThePerson()
    {
        frmDataSend* window = open();
        choose(window, QStringLiteral("欧阳-明-110101199001011234"));
        // Given without an extension: the copy is expected at "issued.mdb".
        services().enqueuePath(elsewhere(QStringLiteral("issued")));
        window->cmdOk->click();
        QCOMPARE(shownMessages(services()), QStringList{"下发文件|下发文件完成！|Information"});
        // The first call logged is the save dialog, so the path is asked for before any message is
        // shown.
        QCOMPARE(services().calls().first().kind, QStringLiteral("save"));
        QVERIFY(window->cmdOk->isEnabled());
        QCOMPARE(leftovers(), QStringList{});

        const QString copy = elsewhere(QStringLiteral("issued.mdb"));
        db::Connection c;
        c.Open(copy);
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // Every table keyed by A00 holds the chosen person's rows only.
        db::Recordset tables;
        // The tables are read from the copy itself instead of a fixed list, so a table added to
        // the schema later is checked too. Names starting with "sqlite" are SQLite's own.
        tables.Open(QStringLiteral("select name from sqlite_master where type = 'table' and name not like 'sqlite%'"), c);
        for (; !tables.Eof(); tables.MoveNext()) {
            const QString table = tables.value(0).toString();
            if (!c.columnExists(table, QStringLiteral("A00")))
                continue;
            // The null test is needed because in SQL "null <> ?" is null, not true, so a row
            // without an owner would go uncounted. The table name is quoted into the text since
            // only values can be bound.
            QCOMPARE(c.scalar(QStringLiteral("select count(*) from ") + db::Connection::quoteIdentifier(table)
                              + QStringLiteral(" where A00 <> ? or A00 is null"),
                              {m_chosen})
                         .toInt(),
                     0);
        }
        QCOMPARE(c.scalar(QStringLiteral("select A0101 from A01")).toString(), QStringLiteral("欧阳-明"));
        // The loop above would also pass on empty tables; these counts show that the chosen
        // person's own rows did arrive.
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from P01")).toInt(), 1);
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from A02")).toInt(), 1);
        // Rows without a person are not all treated alike: B01 and TS_DeptInfo must come out
        // empty, while RZQ94 must keep its rows.
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from B01")).toInt(), 0);
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from TS_DeptInfo")).toInt(), 0);
        QVERIFY(c.scalar(QStringLiteral("select count(*) from RZQ94")).toInt() > 0);
        c.Close();
        // Nothing of anybody else can be read back from the file's bytes.
        const QByteArray bytes = fileBytes(copy);
        // Shows that the search below can find anything at all: were the text stored in another
        // encoding, each "not contained" check would pass without proving a thing.
        QVERIFY(bytes.contains(QStringLiteral("欧阳-明").toUtf8()));
        // SQLite can leave deleted rows readable in free pages, which no query shows, hence the
        // search of the raw bytes. Plain "欧阳" can't be on this list, because the chosen name
        // "欧阳-明" contains it.
        for (const QString& secret : {QStringLiteral("司马光"), QStringLiteral("某某研究所"), QStringLiteral("保密路8号"),
                                      QStringLiteral("学习经历") + m_other, m_other, m_third,
                                      QStringLiteral("欧阳的项目")})
            QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(secret));
        // The working database is untouched.
        QCOMPARE(gConn->scalar(QStringLiteral("select count(*) from A01")).toInt(), 3);
    }

    void cancelledDialogDoesNothing()
    {
        frmDataSend* window = open();
        choose(window, QStringLiteral("司马光-"));
        // An empty path is what a cancelled dialog returns.
        services().enqueuePath(QString());
        window->cmdOk->click();
        QVERIFY(shownMessages(services()).isEmpty());
        QVERIFY(window->cmdOk->isEnabled());
        QCOMPARE(leftovers(), QStringList{});
        // Nothing selected: nothing at all.
        window->lstPerson->clearSelection();
        // clearSelection() removes the highlight but keeps the current item, so that has to be
        // unset as well.
        window->lstPerson->setCurrentItem(nullptr);
        // Drops the cancelled dialog from the log, so the empty log below speaks for the second
        // click alone.
        services().clearLog();
        window->cmdOk->click();
        QVERIFY(services().calls().isEmpty());
    }

    void namesAndOverwrite()
    {
        QFile existing(elsewhere(QStringLiteral("COPY.MDB.mdb")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("kept");
        existing.close();
        frmDataSend* window = open();
        choose(window, QStringLiteral("欧阳-110101199001011234"));
        // The upper-case ending isn't taken for the extension: ".mdb" is added, and the overwrite
        // question concerns "COPY.MDB.mdb", the file really written.
        services().enqueuePath(elsewhere(QStringLiteral("COPY.MDB")));
        services().enqueue(ui::Answer::No);
        window->cmdOk->click();
        QCOMPARE(shownMessages(services()), QStringList{"数据下发|该文件已存在，覆盖原文件吗？|Question"});
        QCOMPARE(fileBytes(elsewhere(QStringLiteral("COPY.MDB.mdb"))), QByteArray("kept"));
        QCOMPARE(leftovers(), QStringList{});
        // The proposed name is the person's name followed by "下发文件.mdb".
        QCOMPARE(services().calls().first().text, QStringLiteral("欧阳下发文件.mdb"));

        // The second try uses the same window, which must still work after the refusal.
        services().clearLog();
        services().enqueuePath(elsewhere(QStringLiteral("COPY.MDB")));
        services().enqueue(ui::Answer::Yes);
        window->cmdOk->click();
        QCOMPARE(shownMessages(services()).last(), QStringLiteral("下发文件|下发文件完成！|Information"));
        // "kept" is no database, so a query that answers proves the file was replaced.
        QCOMPARE(scalarIn(elsewhere(QStringLiteral("COPY.MDB.mdb")), QStringLiteral("select A0101 from A01")).toString(),
                 QStringLiteral("欧阳"));
    }

    // The proposed name is the person's whole name as the list holds it, a
    // "-" in it included (the line shows name and number joined by "-").
    void proposedNameIsTheWholeName()
    {
        frmDataSend* window = open();
        choose(window, QStringLiteral("欧阳-明-110101199001011234"));
        // Cancelling is enough here, since the proposed name is logged with the dialog's call. A
        // name cut at the first "-" would read "欧阳下发文件.mdb".
        services().enqueuePath(QString());
        window->cmdOk->click();
        QCOMPARE(services().calls().size(), 1);
        QCOMPARE(services().calls().first().kind, QStringLiteral("save"));
        QCOMPARE(services().calls().first().text, QStringLiteral("欧阳-明下发文件.mdb"));
    }

    // The proposed file, "<name>下发文件.mdb" in the program folder, can be
    // taken; a file of that name the user keeps there is replaced only when
    // chosen and confirmed, and never touched by a copy saved elsewhere. The
    // copy's work file has a hidden name of its own beside the database.
    void proposedFileAndTheUsersOwn_data()
    {
        QTest::addColumn<bool>("usersOwn");
        QTest::addColumn<bool>("savedInProgramFolder");
        QTest::addColumn<int>("answer"); // to the overwrite question; -1: none asked
        // Nothing exists under the proposed name yet, so no question is due even though the target
        // lies in the program folder.
        QTest::newRow("proposed file taken") << false << true << -1;
        QTest::newRow("user's own file, copy saved elsewhere") << true << false << -1;
        QTest::newRow("user's own file chosen, not replaced") << true << true << int(ui::Answer::No);
        QTest::newRow("user's own file chosen and replaced") << true << true << int(ui::Answer::Yes);
    }
    void proposedFileAndTheUsersOwn()
    {
        QFETCH(bool, usersOwn);
        QFETCH(bool, savedInProgramFolder);
        QFETCH(int, answer);
        const QString proposed = m_folder->file(QStringLiteral("欧阳下发文件.mdb"));
        if (usersOwn) {
            // The file is closed at the end of this block, so its text is on disk before the copy
            // runs.
            QFile own(proposed);
            QVERIFY(own.open(QIODevice::WriteOnly));
            own.write("the user's own file");
        }
        QStringList made;
        // Notes the path of each file the writers create, since a work file is gone by the time
        // the folder is listed. Returning 0 lets the step go ahead.
        platform::setFileStepHook([&made](platform::FileStep step, const QString& path, qint64) {
            if (step == platform::FileStep::Create)
                made << path;
            return 0;
        });
        frmDataSend* window = open();
        choose(window, QStringLiteral("欧阳-110101199001011234"));
        const QString target = savedInProgramFolder ? proposed : elsewhere(QStringLiteral("欧阳下发文件.mdb"));
        services().enqueuePath(target);
        if (answer >= 0)
            services().enqueue(ui::Answer(answer));
        window->cmdOk->click();
        // The hook holds a reference to `made`, and a failed check returns from this function at
        // once. It is removed before the first check so that it can't outlive the list.
        platform::setFileStepHook({});
        QCOMPARE(services().calls().first().text, QFileInfo(proposed).fileName());

        // Both -1 (no question) and Yes lead to a written copy; No is the one answer that stops
        // it.
        const bool written = answer != int(ui::Answer::No);
        QCOMPARE(shownMessages(services()).last(),
                 written ? QStringLiteral("下发文件|下发文件完成！|Information")
                         : QStringLiteral("数据下发|该文件已存在，覆盖原文件吗？|Question"));
        if (written)
            QCOMPARE(scalarIn(target, QStringLiteral("select A0101 from A01")).toString(), QStringLiteral("欧阳"));
        // Covers the copy saved elsewhere and the refused overwrite; in the last row the user has
        // agreed to lose the file.
        if (usersOwn && !(savedInProgramFolder && written))
            QCOMPARE(fileBytes(proposed), QByteArray("the user's own file"));
        // Work files: hidden names of their own, beside the database or the target.
        for (const QString& path : std::as_const(made)) {
            const QString name = QFileInfo(path).fileName();
            QVERIFY2(name.startsWith(QStringLiteral(".ExpertKemb.mdb.issue."))
                         || name.startsWith(QLatin1Char('.') + QFileInfo(target).fileName() + QLatin1Char('.')),
                     qPrintable(path));
        }
        // An exact listing, hidden files included, so a work file left behind fails the test as
        // surely as a missing file.
        QStringList expectedFiles{QStringLiteral("ExpertKemb.mdb")};
        if (usersOwn || (savedInProgramFolder && written))
            expectedFiles << QFileInfo(proposed).fileName();
        QStringList files = QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        expectedFiles.sort();
        QCOMPARE(files, expectedFiles);
    }

    void lookAtTheWindow()
    {
        frmDataSend* window = open();
        // The picture is saved only when this variable names a folder; the size and position
        // checks run either way.
        const QString shot = qEnvironmentVariable("CORV_SCREENSHOT_DIR");
        if (!shot.isEmpty())
            window->grab().save(shot + QStringLiteral("/frmDataSend.png"));
        QCOMPARE(window->contentsRect().size(), QSize(330, 351)); // inside its frame
        // Children can be nested, so each one's corner is mapped to the window's coordinates
        // first. A child that sticks out on any side fails.
        for (QWidget* child : window->findChildren<QWidget*>())
            QVERIFY2(window->rect().contains(QRect(child->mapTo(window, QPoint()), child->size())),
                     qPrintable(child->objectName()));
    }
};

QTEST_MAIN(TestOnePersonCopy)
#include "tst_one_person_copy.moc"
