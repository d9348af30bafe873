// Start-up of both editions: second instance, missing or damaged database,
// the welcome and splash windows, the main window's caption, menus, status
// bar and position, the bureau edition's own unit with its first run, and
// Qt's own texts in Chinese.
#include "ShellFixture.h"
#include "QtStandardTexts.h"

#include "base/Settings.h"
#include "base/SingleInstance.h"
#include "records/frmUserUnitSet.h"
#include "shell/frmSplash.h"
#include "shell/frmWelCome.h"
#include "shell/ProgramIcon.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace quenby;
using shelltest::ProgramFolder;

namespace {

// Starts the program in both editions against a prepared program folder and checks what the user
// meets up to the main window and its closing. A slot sets up the folder, puts scripted services
// in place of message boxes and documents, calls StartUp and then presses the welcome window's
// button; the order matters, since each step reads what the one before left. Results are read from
// the log of calls, the open forms, the globals gConn and gMainForm, and the database. The blank
// at the end of the title belongs to it: the title also names the stored settings.
const QString kTitle = QStringLiteral("Corvessa申报系统V2.0 ");

// Looks the window up by name on each call and keeps no pointer, so after the window has gone it
// gives nullptr, which several slots test for.
frmWelCome* welcomeWindow()
{
    return qobject_cast<frmWelCome*>(shelltest::openForm(QStringLiteral("frmWelCome")));
}

// Starts the edition and presses "进入系统"; the main window, or nullptr.
FrmMain* enterSystem(short edition)
{
    // StartUp brings up no more than the welcome window; the main window comes from the click
    // below. A refused start gives nullptr here without any click.
    if (!StartUp(edition) || !welcomeWindow())
        return nullptr;
    // In edition 1 without an own unit this call blocks in a modal window. A slot that expects
    // that must register its whenModal handler first.
    welcomeWindow()->cmdEnter_Click();
    return gMainForm.data();
}

// The caption without the maximised child's caption that the frame adds.
QString frameCaption(const FrmMain* main)
{
    // For a caption such as "Title - [Child]" this takes the part before the bracket; a caption
    // without one comes back whole.
    return main->windowTitle().section(QStringLiteral(" - ["), 0, 0);
}

// Hidden actions are left out and a separator is written as "-", so one string list shows both the
// order and the grouping of a menu.
QStringList visibleItems(QMenu* menu)
{
    QStringList names;
    for (QAction* action : menu->actions()) {
        if (action->isVisible())
            names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    }
    return names;
}

// Replaces whatever own unit the folder's database has. DeptName takes the unit's code, not its
// caption; the caption shown to the user is looked up in RZQ94. The QVariant parameters let a
// caller store nulls.
void setOwnUnit(const ProgramFolder& folder, const QVariant& code, const QVariant& address, const QVariant& post)
{
    // A connection of its own, let go at the end of the function and thus before a slot calls
    // StartUp.
    auto conn = shelltest::openDatabase(folder);
    conn->Execute(QStringLiteral("delete from TS_DeptInfo"));
    conn->Execute(QStringLiteral("insert into TS_DeptInfo (DeptID, DeptName, DeptAddr, PostNo) values ('x', ?, ?, ?)"),
                  {code, address, post});
}

// The first bureau-level unit of the code table: code and caption.
QPair<QString, QString> firstUnit(const ProgramFolder& folder)
{
    // Taking the smallest code from the table keeps the slots independent of its contents; they
    // need just one unit to be there.
    auto conn = shelltest::openDatabase(folder);
    const QString code = conn->scalar(QStringLiteral("select min(DmCod) from RZQ94")).toString();
    const QString caption = conn->scalar(QStringLiteral("select dmcpt from RZQ94 where DmCod = ?"), {code}).toString();
    return {code, caption};
}

} // namespace

class TestShellStartup : public QObject {
    Q_OBJECT

private slots:
    // Open forms are known to the whole process. Without this a window left by one slot would
    // upset the next one's check that no form is open.
    void cleanup() { shelltest::dropAllWindows(); }

    void secondInstanceIsRefused_data()
    {
        // QFETCH needs the very type the column was declared with, hence short here and the casts
        // in the rows.
        QTest::addColumn<short>("edition");
        QTest::newRow("Ostrel") << short(1);
        QTest::newRow("Pimsey") << short(2);
    }

    void secondInstanceIsRefused()
    {
        QFETCH(short, edition);
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        // Stands for the running program: it takes the lock that belongs to the database path,
        // from within the same process.
        platform::SingleInstance running(folder.file(QStringLiteral("ExpertKemb.mdb")));
        QVERIFY(running.tryAcquire());
        QVERIFY(!StartUp(edition));
        // The log holds every call made to the services, so a size of 1 also rules out a second
        // message or a document being opened.
        QCOMPARE(scripted.services.calls().size(), 1);
        const ui::LoggedCall& box = scripted.services.calls().first();
        QCOMPARE(box.text, QStringLiteral("程序已经在本机运行！"));
        QCOMPARE(box.title, QStringLiteral("重要提示"));
        QCOMPARE(box.icon, ui::Icon::Information);
        QCOMPARE(box.buttons, ui::Buttons::OK);
        // The refusal has to come before the database is opened and before any window is made.
        QVERIFY(!gConn);
        QVERIFY(Form::openForms().isEmpty());
        // The running instance keeps its lock.
        QVERIFY(running.tryAcquire());
    }

    void missingDatabase_data()
    {
        QTest::addColumn<short>("edition");
        QTest::newRow("Ostrel") << short(1);
        QTest::newRow("Pimsey") << short(2);
    }

    void missingDatabase()
    {
        QFETCH(short, edition);
        // The argument false makes a program folder without the database file.
        ProgramFolder folder(false);
        ui::ScopedScriptedUi scripted;
        QVERIFY(!StartUp(edition));
        QCOMPARE(scripted.services.calls().size(), 1);
        const ui::LoggedCall& box = scripted.services.calls().first();
        QCOMPARE(box.text, QStringLiteral("数据库文件 ExpertKemb.mdb 不存在或不在应用程序目录下！"));
        QCOMPARE(box.title, QStringLiteral("建立数据库连接"));
        QCOMPARE(box.icon, ui::Icon::Information);
        QVERIFY(!gConn);
        QVERIFY(Form::openForms().isEmpty());
        // The program folder is free again for the next start.
        platform::SingleInstance next(folder.file(QStringLiteral("ExpertKemb.mdb")));
        // A start that fails after taking the lock must give it back, or the user could not try
        // again once the file is in place.
        QVERIFY(next.tryAcquire());
    }

    void damagedDatabase()
    {
        ProgramFolder folder(false);
        QFile damaged(folder.file(QStringLiteral("ExpertKemb.mdb")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The file exists and is not empty, but its content is no database, so the check for a
        // missing file passes and opening it is what fails.
        damaged.write(QByteArray(4096, 'x'));
        damaged.close();
        ui::ScopedScriptedUi scripted;
        QVERIFY(!StartUp(2));
        QCOMPARE(scripted.services.messageBoxes().size(), 1);
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("数据库文件 ExpertKemb.mdb 已损坏或无法打开！"));
        QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("建立数据库连接"));
        QVERIFY(!gConn);
        QVERIFY(Form::openForms().isEmpty());
    }

    // A database another program holds locked is busy, not damaged. (The
    // start waits for the lock as long as every connection does.)
    void busyDatabase()
    {
        ProgramFolder folder;
        db::Connection holder;
        holder.Open(folder.file(QStringLiteral("ExpertKemb.mdb")), true);
        // The exclusive transaction shuts out other connections until the ROLLBACK below.
        holder.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
        ui::ScopedScriptedUi scripted;
        QVERIFY(!StartUp(2));
        QCOMPARE(scripted.services.messageBoxes().size(), 1);
        QCOMPARE(scripted.services.lastMessageBox()->text,
                 QStringLiteral("数据库文件 ExpertKemb.mdb 正被其他程序使用，暂时无法打开！请关闭使用它的程序后再试。"));
        QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("建立数据库连接"));
        // The two failures are kept apart: a busy file gets its own text and the exclamation icon,
        // so that the user does not take a sound database for a damaged one.
        QCOMPARE(scripted.services.lastMessageBox()->icon, ui::Icon::Exclamation);
        QVERIFY(!gConn);
        holder.Execute(QStringLiteral("ROLLBACK"));
        // Free again: the next start opens it.
        QVERIFY(StartUp(2));
        QVERIFY(gConn);
    }

    // Entering while another program holds the database locked says so at
    // once, as the start does, and leaves the welcome window for another try.
    void enterWhileTheDatabaseIsHeld_data()
    {
        QTest::addColumn<short>("edition");
        QTest::newRow("Ostrel") << short(1);
        QTest::newRow("Pimsey") << short(2);
    }

    void enterWhileTheDatabaseIsHeld()
    {
        QFETCH(short, edition);
        ProgramFolder folder;
        // Edition 1 would otherwise stop at the modal unit window on the second, successful click.
        // Edition 2 does not need the row.
        setOwnUnit(folder, firstUnit(folder).first, QStringLiteral("某路1号"), QStringLiteral("100000"));
        ui::ScopedScriptedUi scripted;
        QVERIFY(StartUp(edition));
        // The lock is taken after StartUp has succeeded, so it is the click and not the start that
        // meets it.
        db::Connection holder;
        holder.Open(folder.file(QStringLiteral("ExpertKemb.mdb")), true);
        holder.Execute(QStringLiteral("BEGIN EXCLUSIVE"));
        QElapsedTimer clock;
        clock.start();
        welcomeWindow()->cmdEnter_Click();
        // The entry must answer quickly and not sit out the wait for the lock that the start
        // allows itself; three seconds is the limit here.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(scripted.services.messageBoxes().size(), 1);
        QCOMPARE(scripted.services.lastMessageBox()->text,
                 QStringLiteral("数据库文件 ExpertKemb.mdb 正被其他程序使用，暂时无法打开！请关闭使用它的程序后再试。"));
        QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("建立数据库连接"));
        QCOMPARE(scripted.services.lastMessageBox()->icon, ui::Icon::Exclamation);
        // The refusal leaves no half-made main window behind and does not end the program.
        QVERIFY(!gMainForm);
        QVERIFY(!scripted.services.ended());
        QVERIFY(welcomeWindow() && welcomeWindow()->isVisible());
        // Free again: the same button enters.
        holder.Execute(QStringLiteral("ROLLBACK"));
        // Empties the log, so that the check at the end sees just what the second click did.
        scripted.services.clearLog();
        welcomeWindow()->cmdEnter_Click();
        QVERIFY(gMainForm);
        QVERIFY(shelltest::openForm(QStringLiteral("frmPersonWh")));
        QVERIFY(scripted.services.messageBoxes().isEmpty());
    }

    // A restore cut short by a crash or power cut leaves its hidden copy of a
    // database (and its journal) beside the working file; the next start
    // removes exactly those, and only once it holds the program folder.
    void startRemovesWhatACutShortRestoreLeft()
    {
        ProgramFolder folder;
        // The pattern is a leading dot, the database name, ".restore." and six characters, with or
        // without "-journal".
        const QStringList leftovers{QStringLiteral(".ExpertKemb.mdb.restore.kQwZxa"),
                                    QStringLiteral(".ExpertKemb.mdb.restore.kQwZxa-journal")};
        // Each of these misses the pattern in one point: "copy" in place of "restore", no leading
        // dot, and five characters at the end instead of six. A looser match would delete a file
        // that is not a leftover.
        const QStringList kept{QStringLiteral(".ExpertKemb.mdb.copy.kQwZxa"), QStringLiteral("ExpertKemb.mdb.restore.kQwZxa"),
                               QStringLiteral(".ExpertKemb.mdb.restore.kQwZx")};
        for (const QString& name : leftovers + kept) {
            QFile file(folder.file(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
        }
        ui::ScopedScriptedUi scripted;
        {
            // Another program holds the folder: its restore may be under way.
            platform::SingleInstance running(folder.file(QStringLiteral("ExpertKemb.mdb")));
            QVERIFY(running.tryAcquire());
            // The refused start must not clean up: what looks like a leftover may be the file the
            // other program is writing at this moment.
            QVERIFY(!StartUp(2));
            for (const QString& name : leftovers + kept)
                QVERIFY2(QFileInfo::exists(folder.file(name)), qPrintable(name));
        }
        // Drops the message of the refused start, because the last line expects the second start
        // to show none.
        scripted.services.clearLog();
        QVERIFY(StartUp(2));
        for (const QString& name : leftovers)
            QVERIFY2(!QFileInfo::exists(folder.file(name)), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY2(QFileInfo::exists(folder.file(name)), qPrintable(name));
        QVERIFY(scripted.services.messageBoxes().isEmpty());
    }

    // An import cut short: the photos a committed merge still owes go in
    // place, hidden copies no record names go, the work folder goes; nothing
    // else of the photo folder is touched.
    void startFinishesWhatACutShortImportLeft()
    {
        ProgramFolder folder;
        // Two photo keys of the same form; the first is entered in ZZPhotoMoves below and the
        // second is not, which is all that sets them apart.
        const QString owed = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001");
        const QString unowed = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000002");
        {
            // The row in ZZPhotoMoves records that the merge was committed and this person's photo
            // is still to be moved. The block ends the connection before the program opens its
            // own.
            auto conn = shelltest::openDatabase(folder);
            conn->Execute(QStringLiteral("CREATE TABLE ZZPhotoMoves (A00 VARCHAR(36) PRIMARY KEY)"));
            conn->Execute(QStringLiteral("INSERT INTO ZZPhotoMoves VALUES (?)"), {owed});
        }
        // Creates missing parent folders as well. A QVERIFY that fails in here leaves just the
        // lambda, not the slot, though the failure is recorded.
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QDir().mkpath(QFileInfo(folder.file(name)).absolutePath());
            QFile file(folder.file(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // The owed photo waits under a hidden name next to the old one, which it has to replace.
        write(QStringLiteral("ExpertPhotos/.") + owed + QStringLiteral(".jpg.import"), "new photo");
        write(QStringLiteral("ExpertPhotos/") + owed + QStringLiteral(".jpg"), "old photo");
        write(QStringLiteral("ExpertPhotos/.") + unowed + QStringLiteral(".jpg.import"), "not committed");
        // It has the shape of a waiting photo, but the part in the middle is no key, so the start
        // has to leave it alone.
        write(QStringLiteral("ExpertPhotos/.notakey.jpg.import"), "someone's");
        write(QStringLiteral("inputTemp/A01.xml"), "<xml/>");
        ui::ScopedScriptedUi scripted;
        QVERIFY(StartUp(2));
        // Without the Hidden filter the names with a leading dot would not be listed, and a copy
        // left behind would go unnoticed.
        QStringList photos = QDir(folder.file(QStringLiteral("ExpertPhotos"))).entryList(QDir::Files | QDir::Hidden);
        // Sorted by character code, the dot comes before the digit 0, which gives the order
        // expected below.
        photos.sort();
        QCOMPARE(photos, (QStringList{QStringLiteral(".notakey.jpg.import"), owed + QStringLiteral(".jpg")}));
        QFile placed(folder.file(QStringLiteral("ExpertPhotos/") + owed + QStringLiteral(".jpg")));
        QVERIFY(placed.open(QIODevice::ReadOnly));
        // The content tells that the new photo took the old one's place; the name alone would be
        // the same if nothing had been moved.
        QCOMPARE(placed.readAll(), QByteArray("new photo"));
        // The table goes once its moves are done, so a later start finds nothing to finish.
        QVERIFY(!gConn->tableExists(QStringLiteral("ZZPhotoMoves")));
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("inputTemp"))));
        QVERIFY(scripted.services.messageBoxes().isEmpty());
    }

    // Something else lying at the lock's path would let two programs work
    // on one database: the program says so and does not start (nor clear
    // anything another program may be using).
    void startRefusedWhileTheLockPathIsTaken_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a folder") << true;
        QTest::newRow("a link") << false;
    }
    // For both kinds of obstacle the start must show one critical message that names the path,
    // open no database and leave the folder's files as they are.
    void startRefusedWhileTheLockPathIsTaken()
    {
        QFETCH(bool, folder);
        ProgramFolder program;
        const QString lock = program.file(QStringLiteral(".ExpertKemb.mdb.lock"));
        // The link points to a file that does not exist. A check that follows links, as
        // QFileInfo::exists() does, would report the path as free.
        if (folder)
            QVERIFY(QDir().mkpath(lock));
        else
            QVERIFY(QFile::link(program.file(QStringLiteral("nowhere")), lock));
        // This name matches what a start normally removes; here it has to survive, because without
        // the lock nobody knows who is using it.
        const QString leftover = program.file(QStringLiteral(".ExpertKemb.mdb.restore.kQwZxa"));
        QFile file(leftover);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ui::ScopedScriptedUi scripted;
        QVERIFY(!StartUp(2));
        QCOMPARE(scripted.services.calls().size(), 1);
        const ui::LoggedCall& box = scripted.services.calls().first();
        // The folder is made canonical first and the lock's name added afterwards: the temporary
        // folder may itself lie behind a link, while resolving the lock path would follow the very
        // link to be reported. Passing both texts to one arg() call keeps a percent sign in the
        // path from being taken for a placeholder.
        QCOMPARE(box.text, QStringLiteral("数据库的锁文件 %1 %2，无法保证只有一个程序使用数据库，程序不能启动。请删除它后重新启动系统！")
                               .arg(QDir::toNativeSeparators(QDir(QFileInfo(program.path()).canonicalFilePath())
                                                                 .filePath(QStringLiteral(".ExpertKemb.mdb.lock"))),
                                    folder ? QStringLiteral("是一个文件夹") : QStringLiteral("是一个符号链接")));
        QCOMPARE(box.title, QStringLiteral("重要提示"));
        QCOMPARE(box.icon, ui::Icon::Critical);
        QVERIFY(!gConn);
        QVERIFY(QFileInfo::exists(leftover));
    }

    void welcomeWindowByEdition_data()
    {
        QTest::addColumn<short>("edition");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("helpFile");
        QTest::newRow("Ostrel") << short(1) << "Ostrel V2.0" << "Ostrel帮助.chm";
        QTest::newRow("Pimsey") << short(2) << "Pimsey V2.0" << "Pimsey帮助.chm";
    }

    void welcomeWindowByEdition()
    {
        QFETCH(short, edition);
        QFETCH(QString, version);
        QFETCH(QString, helpFile);
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        QVERIFY(StartUp(edition));
        QCOMPARE(gEditionType, edition);
        // Both skin paths are built from the program folder, the same in either edition.
        QCOMPARE(gSkinPath, folder.file(QStringLiteral("皮肤/WindowsVista1.skn")));
        QCOMPARE(gSkinPathNoFrame, folder.file(QStringLiteral("皮肤/WindowsVistaWithOutFrame.skn")));
        frmWelCome* welcome = welcomeWindow();
        QVERIFY(welcome && welcome->isVisible());
        QCOMPARE(welcome->windowTitle(), QStringLiteral("欢迎您使用Corvessa申报系统"));
        QCOMPARE(welcome->findChild<QLabel*>(QStringLiteral("VersionInfo"))->text(), version);
        QCOMPARE(welcome->findChild<QLabel*>(QStringLiteral("SkinLabel2"))->text(), QStringLiteral("当前版本： "));

        // No help file: nothing happens.
        welcome->cmdSeeHelp_Click();
        // A missing help file is passed over in silence: neither a help call nor a message is
        // logged. The same check after the other edition's file appears shows that the file is
        // chosen by edition.
        QVERIFY(scripted.services.calls().isEmpty());
        // With the edition's help file it opens (the other edition's file is not taken).
        QFile(folder.file(edition == 1 ? QStringLiteral("Pimsey帮助.chm") : QStringLiteral("Ostrel帮助.chm")))
            .open(QIODevice::WriteOnly);
        welcome->cmdSeeHelp_Click();
        QVERIFY(scripted.services.calls().isEmpty());
        // The temporary QFile creates an empty file and closes it at the end of the statement; for
        // the scripted services its name is enough.
        QFile(folder.file(helpFile)).open(QIODevice::WriteOnly);
        welcome->cmdSeeHelp_Click();
        QCOMPARE(scripted.services.calls().size(), 1);
        QCOMPARE(scripted.services.calls().last().kind, QStringLiteral("help"));
        QCOMPARE(scripted.services.calls().last().text, folder.file(helpFile));
        // A help file that cannot be shown is reported under "联机帮助".
        scripted.services.setOpenDocumentResult(false);
        // From here on the services report that opening failed, which leads to a message even
        // though the file is there.
        welcome->cmdSeeHelp_Click();
        QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("联机帮助"));
        QCOMPARE(scripted.services.lastMessageBox()->icon, ui::Icon::Information);
    }

    void procedureDocument()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        QVERIFY(StartUp(2));
        frmWelCome* welcome = welcomeWindow();
        // The procedure file behaves the other way round from the help file: when it is missing
        // there is a message, and when it does not open there is none.
        welcome->cmdSeeLiuCheng_Click();
        QCOMPARE(scripted.services.calls().size(), 1);
        QCOMPARE(scripted.services.calls().first().text, QStringLiteral("无法找到操作流程文件！请与管理员联系。"));
        QCOMPARE(scripted.services.calls().first().title, QStringLiteral("注意"));
        QCOMPARE(scripted.services.calls().first().icon, ui::Icon::Exclamation);

        scripted.services.clearLog();
        // The file is created after the window is up, so the button has to look for it at each
        // click and not once at the start.
        QFile(folder.file(QStringLiteral("操作流程.docx"))).open(QIODevice::WriteOnly);
        welcome->cmdSeeLiuCheng_Click();
        QCOMPARE(scripted.services.calls().size(), 1);
        QCOMPARE(scripted.services.calls().first().kind, QStringLiteral("document"));
        QCOMPARE(scripted.services.calls().first().text, folder.file(QStringLiteral("操作流程.docx")));
        // A document that does not open stays silent.
        scripted.services.setOpenDocumentResult(false);
        welcome->cmdSeeLiuCheng_Click();
        QVERIFY(scripted.services.messageBoxes().isEmpty());
    }

    void closingTheWelcomeWindowEndsTheProgram()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        QVERIFY(StartUp(2));
        // Closing this window by hand ends the program. Entering removes the same window too, but
        // must not end anything, which enterPimsey checks.
        welcomeWindow()->close();
        QVERIFY(scripted.services.ended());
    }

    void splashWindow()
    {
        frmSplash* splash = frmSplash::instance();
        // Repeated calls hand out the same window as long as it has not been closed.
        QCOMPARE(frmSplash::instance(), splash); // one kept instance
        QCOMPARE(splash->lblProductName->text(), kTitle);
        QVERIFY(splash->lblProductName->font().bold());
        QVERIFY(splash->lblCompany->text().startsWith(QStringLiteral("研制：")));
        QVERIFY(splash->lblCompanyAddress->text().startsWith(QStringLiteral("地址：")));
        QVERIFY(splash->lblCompanyTel->text().startsWith(QStringLiteral("电话：")));
        // isHidden() asks whether the label itself was hidden. isVisible() would be of no use
        // here, as it is false for each child of a window not yet shown.
        QVERIFY(splash->lblVersion->isHidden());
        // Closed, it is made and set up afresh on the next use.
        splash->close();
        frmSplash* again = frmSplash::instance();
        QVERIFY(again != splash);
        QCOMPARE(again->lblProductName->text(), kTitle);
    }

    void enterPimsey()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        // Edition 2 needs no own unit, so entry goes straight to the main window without any
        // preparation of the database.
        FrmMain* main = enterSystem(2);
        QVERIFY(main);
        QVERIFY(main->isVisible());
        QVERIFY(main->isMaximized());
        // The title brings its trailing blank along, so a blank stands before the edition in
        // brackets.
        QCOMPARE(frameCaption(main), kTitle + QStringLiteral("（Pimsey）"));
        QVERIFY(!welcomeWindow());
        QVERIFY(!shelltest::openForm(QStringLiteral("frmSplash")));
        // Edition 2 has no own unit: code and name stay empty, and so does panel 1 of the status
        // bar further down.
        QVERIFY(gUnitCode.isEmpty() && gUnitName.isEmpty());
        QCOMPARE(gPhotoPath, folder.file(QStringLiteral("ExpertPhotos")));
        // The record list opens at start, maximised inside the main window.
        Form* list = shelltest::openForm(QStringLiteral("frmPersonWh"));
        // The list is an MDI child: its state is that of the sub-window around it, which is why
        // the next line asks that one whether it is maximised.
        QVERIFY(list && list->subWindow());
        QVERIFY(list->subWindow()->isMaximized());
        QVERIFY(main->panelVisible(2));
        QCOMPARE(main->panelText(2), QStringLiteral("人数:0"));
        QVERIFY(main->panelText(1).isEmpty());
        // The new database holds nobody, as the count 0 shows, and with no record to edit the menu
        // item is off.
        QVERIFY(!main->menuItem(QStringLiteral("MnuDataEdit"))->isEnabled());
        QVERIFY(scripted.services.calls().isEmpty());
        QVERIFY(!scripted.services.ended());
    }

    // Return on the focused "进入系统" enters, as Space does.
    void returnOnTheWelcomeWindowEnters()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        QVERIFY(StartUp(2));
        frmWelCome* welcome = welcomeWindow();
        QVERIFY(welcome);
        // Focus and key presses reach the button reliably only once its window is on the screen
        // and active.
        QVERIFY(QTest::qWaitForWindowExposed(welcome));
        welcome->activateWindow();
        auto* enter = welcome->findChild<QPushButton*>(QStringLiteral("cmdEnter"));
        QVERIFY(enter);
        enter->setFocus();
        // A QPushButton answers Space by itself, but Return only when it is a default or
        // auto-default button, so this needs a property that Space does not.
        QTest::keyClick(enter, Qt::Key_Return);
        QVERIFY(gMainForm);
        QVERIFY(gMainForm->isVisible());
    }

    // Every window shows the program's own icon, drawn sharp at each size.
    void programIcon()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        QVERIFY(StartUp(2));
        const QIcon icon = ProgramIcon();
        QVERIFY(!icon.isNull());
        for (const int size : {16, 32, 48}) {
            // Asks for the exact size among those the icon holds; a picture scaled from another
            // size would not be listed.
            QVERIFY(icon.availableSizes().contains(QSize(size, size)));
            const QImage picture = icon.pixmap(size, size).toImage();
            QCOMPARE(picture.size(), QSize(size, size));
            // Not blank: the middle shows the card's white.
            QCOMPARE(QColor(picture.pixel(size / 2, size * 3 / 4)).alpha(), 255);
        }
        // Equal cache keys mean that the application and the window share this very icon, not just
        // one that looks like it.
        QCOMPARE(QApplication::windowIcon().cacheKey(), icon.cacheKey());
        QCOMPARE(welcomeWindow()->windowIcon().cacheKey(), icon.cacheKey());
    }

    // Qt's own buttons, file dialogs and menus speak Chinese from the start.
    void qtTextsAreChinese()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        QVERIFY(StartUp(2));
        // The leftovers are gathered first and reported together, so that one run names each
        // widget that still shows English.
        QStringList english;
        for (const auto& [name, thing] : qttexts::things()) {
            for (const QString& text : qttexts::englishTexts(thing))
                english << QString::fromLatin1(name) + QStringLiteral(": ") + text;
        }
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    }

    void menusByEdition_data()
    {
        QTest::addColumn<short>("edition");
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QStringList>("info");
        QTest::addColumn<QStringList>("print");
        // The system menu starts with a separator: its first action, MnuUserUnitSet, is hidden,
        // and the line behind it stays.
        const QStringList system = {"-", "MnuDataSend", "MnuDataBackup", "MnuResume", "-", "MnuSystemExit"};
        // Edition 1 has more than edition 2: the menus mnuZZ and MnuStat, and the items
        // mnuDeptInfo and mnuOutPutList.
        QTest::newRow("Ostrel") << short(1)
                                << QStringList{"MnuSystem", "MnuInfoManage", "mnuZZ", "MnuStat", "MnuPrintOunt",
                                               "MnuHelpAbout"}
                                << system
                                << QStringList{"MnuDataEdit", "MnuPersonOrder", "-", "menuPSType", "mnuDeptInfo",
                                               "-", "MnuDataEmport", "MnuDataImport"}
                                << QStringList{"mnuReportSB", "mnuReportJH", "mnuReportJZ", "mnuReportJT",
                                               "mnuOutPutList"};
        QTest::newRow("Pimsey") << short(2)
                                << QStringList{"MnuSystem", "MnuInfoManage", "MnuPrintOunt", "MnuHelpAbout"}
                                << system
                                << QStringList{"MnuDataEdit", "MnuPersonOrder", "-", "menuPSType", "-",
                                               "MnuDataEmport", "MnuDataImport"}
                                << QStringList{"mnuReportSB", "mnuReportJH", "mnuReportJZ", "mnuReportJT"};
    }

    void menusByEdition()
    {
        QFETCH(short, edition);
        ProgramFolder folder;
        const auto unit = firstUnit(folder);
        // Without an own unit, entering edition 1 would wait in the modal unit window and the test
        // would hang there.
        setOwnUnit(folder, unit.first, QStringLiteral("某路1号"), QStringLiteral("100000"));
        ui::ScopedScriptedUi scripted;
        FrmMain* main = enterSystem(edition);
        QVERIFY(main);
        QStringList menus;
        for (QAction* action : main->menuBar()->actions()) {
            if (action->isVisible())
                menus.append(action->objectName());
        }
        QTEST(menus, "menus");
        QTEST(visibleItems(main->menu(QStringLiteral("MnuSystem"))), "system");
        QTEST(visibleItems(main->menu(QStringLiteral("MnuInfoManage"))), "info");
        QTEST(visibleItems(main->menu(QStringLiteral("MnuPrintOunt"))), "print");
        QCOMPARE(visibleItems(main->menu(QStringLiteral("MnuHelpAbout"))), (QStringList{"MnuHelp", "MnuAbout"}));
        // Looks at the actions with the hidden ones included, to show that the item above the
        // first separator exists and is just not visible.
        QCOMPARE(main->menu(QStringLiteral("MnuSystem"))->actions().first()->objectName(), QStringLiteral("MnuUserUnitSet"));
        // With collapsible separators, which is Qt's default, the menu would drop its leading
        // line.
        QVERIFY(!main->menu(QStringLiteral("MnuSystem"))->separatorsCollapsible());
        // The items other windows switch on and off exist, hidden.
        QVERIFY(main->menuItem(QStringLiteral("MnuBrowseOption")));
        QVERIFY(!main->menuItem(QStringLiteral("MnuUserUnitSet1"))->isVisible());
    }

    // Every menu of both bars in both editions shows its separator lines as
    // the menus mean them: the main bar's system menu begins with one, drawn
    // as a line (not as an item the keys could reach), and no menu shows one
    // first otherwise, two in a row or one last.
    void separatorsAsTheMenusMeanThem_data()
    {
        QTest::addColumn<short>("edition");
        QTest::addColumn<bool>("mainBar");
        QTest::newRow("Ostrel, main window") << short(1) << true;
        QTest::newRow("Ostrel, record list") << short(1) << false;
        QTest::newRow("Pimsey, main window") << short(2) << true;
        QTest::newRow("Pimsey, record list") << short(2) << false;
    }

    void separatorsAsTheMenusMeanThem()
    {
        QFETCH(short, edition);
        QFETCH(bool, mainBar);
        ProgramFolder folder;
        setOwnUnit(folder, firstUnit(folder).first, QStringLiteral("某路1号"), QStringLiteral("100000"));
        ui::ScopedScriptedUi scripted;
        FrmMain* main = enterSystem(edition);
        QVERIFY(main);
        QWidget* owner = main;
        // The record list has a menu bar of its own whose menus bear the same object names, so
        // they are searched below the list and not through the main window.
        if (!mainBar) {
            owner = shelltest::openForm(QStringLiteral("frmPersonWh"));
            QVERIFY(owner);
        }
        QStringList faults;
        // Counts the menus looked at. Hidden ones are skipped, and without the check for at least
        // four at the end a bar with no visible menu would pass; four is what edition 2 shows.
        int menus = 0;
        for (const char* menuName : {"MnuSystem", "MnuInfoManage", "mnuZZ", "MnuStat", "MnuPrintOunt", "MnuHelpAbout"}) {
            QMenu* menu = mainBar ? main->menu(QString::fromLatin1(menuName))
                                  : owner->findChild<QMenu*>(QString::fromLatin1(menuName));
            QVERIFY(menu);
            if (!menu->menuAction()->isVisible())
                continue;
            ++menus;
            const QString name = menu->objectName();
            const bool meansLeading = mainBar && name == QLatin1String("MnuSystem");
            // Neighbours are judged among the visible actions, since a hidden item between two
            // lines would leave them next to each other on the screen.
            QList<QAction*> shown;
            for (QAction* action : menu->actions()) {
                if (action->isVisible())
                    shown << action;
            }
            if (shown.isEmpty())
                continue;
            // The one comparison covers both cases: the system menu of the main bar must begin
            // with a line, and the others must not.
            if (shown.first()->isSeparator() != meansLeading)
                faults << name + (meansLeading ? QStringLiteral(": no separator first") : QStringLiteral(": a separator first"));
            if (shown.last()->isSeparator())
                faults << name + QStringLiteral(": a separator last");
            for (int i = 1; i < shown.size(); ++i) {
                if (shown.at(i)->isSeparator() && shown.at(i - 1)->isSeparator())
                    faults << name + QStringLiteral(": two separators in a row");
            }
            // Each line takes its own row of the menu, the first above the first item.
            for (QAction* action : shown) {
                // An action that the menu has not laid out has an empty rectangle, which is how a
                // collapsed separator would show itself.
                if (menu->actionGeometry(action).isEmpty())
                    faults << name + QStringLiteral(": %1 not drawn").arg(action->objectName());
            }
            if (meansLeading && shown.size() > 1
                && menu->actionGeometry(shown.first()).bottom() > menu->actionGeometry(shown.at(1)).top())
                faults << name + QStringLiteral(": the first line not above the first item");
            // The keys reach items only: the first the keys reach is an item.
            menu->popup(owner->mapToGlobal(QPoint(0, 0)));
            // The key press below goes to an open menu, so wait until it is on the screen.
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            // In a menu just opened, Down goes to the first entry the keys can reach. In the
            // system menu that has to be the item behind the leading line.
            QTest::keyClick(menu, Qt::Key_Down);
            if (!menu->activeAction() || menu->activeAction()->isSeparator())
                faults << name + QStringLiteral(": the keys reach no item first");
            // Closed before the next round, so that no two popups are open and the next key press
            // reaches its own menu.
            menu->close();
        }
        QVERIFY(menus >= 4);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void ownUnitInTheStatusBar_data()
    {
        QTest::addColumn<QVariant>("address");
        QTest::addColumn<QVariant>("post");
        QTest::addColumn<QString>("expected");
        // The %1 is replaced by the caption of the first unit in RZQ94. The address is stored with
        // a blank on each side and has to appear without them.
        QTest::newRow("full") << QVariant(QStringLiteral(" 某路1号 ")) << QVariant(QStringLiteral("100000"))
                              << "单位:%1  地址:某路1号  邮编:100000";
        // An empty address shows as one blank. Together with the two blanks between the parts that
        // makes three before 邮编.
        QTest::newRow("empty address") << QVariant(QString()) << QVariant(QStringLiteral("100000"))
                                       << "单位:%1  地址:   邮编:100000";
        QTest::newRow("null address and post") << QVariant() << QVariant() << "单位:%1  地址:   邮编: ";
    }

    void ownUnitInTheStatusBar()
    {
        QFETCH(QVariant, address);
        QFETCH(QVariant, post);
        QFETCH(QString, expected);
        ProgramFolder folder;
        const auto unit = firstUnit(folder);
        setOwnUnit(folder, unit.first, address, post);
        ui::ScopedScriptedUi scripted;
        FrmMain* main = enterSystem(1);
        QVERIFY(main);
        QCOMPARE(frameCaption(main), kTitle + QStringLiteral("（Ostrel）"));
        QCOMPARE(main->panelText(1), expected.arg(unit.second));
        // The global holds the code stored in DeptName, and the name beside it is the caption
        // found for that code.
        QCOMPARE(gUnitCode, unit.first);
        QCOMPARE(gUnitName, unit.second);
        QVERIFY(shelltest::openForm(QStringLiteral("frmPersonWh")));
        // A unit whose caption is known lets the program pass the unit window by and open the
        // record list directly.
        QVERIFY(!shelltest::openForm(QStringLiteral("frmUserUnitSet")));
        QVERIFY(scripted.services.calls().isEmpty());
    }

    // Bureau edition without an own unit name: the unit window first.
    void firstRunCancel_data()
    {
        QTest::addColumn<bool>("withRow");
        QTest::newRow("no row") << false;
        // The code is in TS_DeptInfo but not in RZQ94, so no name can be found for it; that counts
        // as having no unit, just like the missing row.
        QTest::newRow("code without caption") << true;
    }

    void firstRunCancel()
    {
        QFETCH(bool, withRow);
        ProgramFolder folder;
        if (withRow)
            setOwnUnit(folder, QStringLiteral("no-such-unit"), QStringLiteral("某路1号"), QStringLiteral("100000"));
        else
            shelltest::openDatabase(folder)->Execute(QStringLiteral("delete from TS_DeptInfo"));
        ui::ScopedScriptedUi scripted;
        // Answers are used up in the order they were queued: the first press of the exit button
        // gets No, the second gets Yes.
        scripted.services.enqueue(ui::Answer::No);
        scripted.services.enqueue(ui::Answer::Yes);
        bool checked = false;
        // Registered before the click, because the click does not return while the modal window is
        // open; the handler is what works that window and closes it.
        shelltest::whenModal([&](Form* form) {
            auto* unitWindow = qobject_cast<frmUserUnitSet*>(form);
            QVERIFY(unitWindow);
            // The welcome and splash windows are gone; the main window is not shown yet.
            QVERIFY(!welcomeWindow());
            QVERIFY(!shelltest::openForm(QStringLiteral("frmSplash")));
            QVERIFY(gMainForm && !gMainForm->isVisible());
            // Without a close button the window can be left just through its own buttons, so the
            // question cannot be bypassed.
            QVERIFY(!(unitWindow->windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(unitWindow->isEditing());
            QCOMPARE(unitWindow->cmdExit->text(), QStringLiteral("放弃(&C)"));
            QVERIFY(unitWindow->txtDeptName->text().trimmed().isEmpty());

            unitWindow->cmdExit_Click(); // answered No: entry goes on
            QCOMPARE(scripted.services.messageBoxes().size(), 1);
            const ui::LoggedCall question = scripted.services.messageBoxes().first();
            QCOMPARE(question.text, QStringLiteral("Ostrel必须设置局级单位信息！否则，不能进入该系统。放弃进入吗？"));
            QCOMPARE(question.title, QStringLiteral("注意"));
            QCOMPARE(question.buttons, ui::Buttons::YesNo);
            QCOMPARE(question.icon, ui::Icon::Information);
            QVERIFY(unitWindow->isEditing());
            QVERIFY(!scripted.services.ended());

            unitWindow->cmdExit_Click(); // answered Yes: the program ends
            QVERIFY(scripted.services.ended());
            // Reached only when the checks above have passed: a QVERIFY that fails leaves the
            // handler early. Testing the flag after the click also shows that the window came up
            // at all.
            checked = true;
            // The scripted services do not end the process; closing the window stands for it.
            unitWindow->closeWindow();
        });
        QVERIFY(StartUp(1));
        welcomeWindow()->cmdEnter_Click();
        QVERIFY(checked);
        // Nothing more runs once the program is ending.
        QVERIFY(!shelltest::openForm(QStringLiteral("frmPersonWh")));
        // The main window was made before the question but has not been shown, and the record list
        // was not opened.
        QVERIFY(gMainForm && !gMainForm->isVisible());
    }

    void firstRunSave()
    {
        ProgramFolder folder;
        const auto unit = firstUnit(folder);
        shelltest::openDatabase(folder)->Execute(QStringLiteral("delete from TS_DeptInfo"));
        ui::ScopedScriptedUi scripted;
        shelltest::whenModal([&](Form* form) {
            auto* unitWindow = qobject_cast<frmUserUnitSet*>(form);
            QVERIFY(unitWindow);
            // As the code picker leaves a chosen unit.
            unitWindow->m_DeptNameItem.Dmcod = unit.first;
            // Code and caption are set on the item and the caption in the text box as well; the
            // code is what reaches the database, as the query for DeptName below shows.
            unitWindow->m_DeptNameItem.Dmcpt = unit.second;
            unitWindow->txtDeptName->setText(unit.second);
            unitWindow->txtDeptAddr->setText(QStringLiteral("某路1号"));
            // Five digits are one short: the save is refused with a message and the window stays
            // open, so the second attempt works on the same form.
            unitWindow->txtPostNo->setText(QStringLiteral("10000"));
            unitWindow->cmdOK_Click();
            QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("邮政编码必须为六位数字编码！"));
            unitWindow->txtPostNo->setText(QStringLiteral("100000"));
            unitWindow->cmdOK_Click(); // saves and closes
        });
        // Returns after the handler has saved and the modal window has closed, so the results can
        // be checked straight away.
        FrmMain* main = enterSystem(1);
        QVERIFY(main && main->isVisible());
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("局级单位信息保存成功！"));
        QCOMPARE(scripted.services.lastMessageBox()->title, QStringLiteral("信息保存"));
        QVERIFY(!scripted.services.ended());
        auto conn = shelltest::openDatabase(folder);
        // The table was empty, and the refused first attempt wrote nothing; the one row comes from
        // the second.
        QCOMPARE(conn->scalar(QStringLiteral("select count(*) from TS_DeptInfo")).toInt(), 1);
        QCOMPARE(conn->scalar(QStringLiteral("select DeptName from TS_DeptInfo")).toString(), unit.first);
        QCOMPARE(conn->scalar(QStringLiteral("select length(DeptID) from TS_DeptInfo")).toInt(), 36);
        // The record list follows; the own-unit panel stays empty this run.
        QVERIFY(shelltest::openForm(QStringLiteral("frmPersonWh")));
        QVERIFY(main->panelText(1).isEmpty());
        QCOMPARE(gUnitName, unit.second);
        // The first unit of a new installation is the own unit from now on.
        QCOMPARE(gUnitCode, unit.first);
    }

    void firstRunPosition()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        // Settings under the title without its trailing blank are not read.
        platform::SaveSetting(kTitle.trimmed(), QStringLiteral("Settings"), QStringLiteral("MainLeft"),
                              QStringLiteral("3000"));
        // Had the 3000 been read, the window would start 3000 / 15 = 200 pixels from the left and
        // the check below would fail.
        FrmMain* main = enterSystem(2);
        QVERIFY(main);
        QVERIFY(main->isMaximized());
        // The window is maximised, so its own place is read from normalGeometry(). At 15 twips to
        // the pixel, 1000 / 15 = 66.7 gives 67, and 6500 / 15 = 433.3 gives 433.
        QCOMPARE(main->normalGeometry().topLeft(), QPoint(67, 67)); // 1000 twips
        QCOMPARE(main->normalGeometry().size(), QSize(433, 433));  // 6500 twips
    }

    void positionKeptInTwips()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        const QString title = kTitle;
        platform::SaveSetting(title, QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("1500"));
        platform::SaveSetting(title, QStringLiteral("Settings"), QStringLiteral("MainTop"), QStringLiteral("abc"));
        platform::SaveSetting(title, QStringLiteral("Settings"), QStringLiteral("MainWidth"), QStringLiteral("9000"));
        platform::SaveSetting(title, QStringLiteral("Settings"), QStringLiteral("MainHeight"), QStringLiteral("7500"));
        FrmMain* main = enterSystem(2);
        QVERIFY(main);
        // A stored value that is not a number counts as not stored.
        QCOMPARE(main->normalGeometry(), QRect(100, 67, 600, 500));

        // Leaves the maximised state first, so that the size set next is the one the window has
        // when it closes.
        main->showNormal();
        main->setGeometry(40, 60, 700, 500);
        QCoreApplication::processEvents();
        // Read before closing and taken from pos(), which counts the window frame, while
        // setGeometry() places the inside. The stored place may therefore differ from 40 and 60.
        const QPoint position = main->pos();
        main->close();
        QVERIFY(scripted.services.ended());
        QCOMPARE(platform::GetSetting(title, QStringLiteral("Settings"), QStringLiteral("MainLeft")),
                 QString::number(position.x() * 15));
        QCOMPARE(platform::GetSetting(title, QStringLiteral("Settings"), QStringLiteral("MainTop")),
                 QString::number(position.y() * 15));
        // 700 pixels times 15 are 10500 twips, and the height of 500 gives 7500.
        QCOMPARE(platform::GetSetting(title, QStringLiteral("Settings"), QStringLiteral("MainWidth")),
                 QStringLiteral("10500"));
        QCOMPARE(platform::GetSetting(title, QStringLiteral("Settings"), QStringLiteral("MainHeight")),
                 QStringLiteral("7500"));
    }

    // Damaged or hostile stored values fall back to the defaults, and a
    // window never lands off every screen.
    void positionOutOfRange_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QRect>("geometry");

        const QRect defaults(67, 67, 433, 433);
        // Each row spoils one key and leaves the other three unset, so the defaults are what they
        // should show in any case.
        QTest::newRow("lowest int") << "MainLeft" << "-2147483648" << defaults;
        // 1e308 is a valid floating point number but far beyond an int, so its range has to be
        // checked before it is converted.
        QTest::newRow("huge") << "MainTop" << "1e308" << defaults;
        // Both nan and inf can be read as floating point numbers; a test for whether the text is a
        // number is not enough to keep them out.
        QTest::newRow("nan") << "MainLeft" << "nan" << defaults;
        QTest::newRow("infinity") << "MainWidth" << "inf" << defaults;
        QTest::newRow("negative size") << "MainHeight" << "-3000" << defaults;
        // 150000 / 15 = 10000 pixels is a proper number but lies beyond the screen, so the default
        // place is used instead.
        QTest::newRow("off every screen") << "MainLeft" << "150000" << defaults;
        // -1500 / 15 = -100 pixels. Of the 433 pixels of width 333 are still on the screen, so the
        // stored place is kept.
        QTest::newRow("partly on the screen") << "MainLeft" << "-1500" << QRect(-100, 67, 433, 433);
    }

    void positionOutOfRange()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QRect, geometry);
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        platform::SaveSetting(kTitle, QStringLiteral("Settings"), key, stored);
        FrmMain* main = enterSystem(2);
        QVERIFY(main);
        QCOMPARE(main->normalGeometry(), geometry);
    }

    void positionNotWrittenWhileMinimised()
    {
        ProgramFolder folder;
        ui::ScopedScriptedUi scripted;
        // The value also serves as a marker: 8000 / 15 is rounded to 533 pixels, which would be
        // written back as 7995. Finding 8000 afterwards means that nothing was written.
        platform::SaveSetting(kTitle, QStringLiteral("Settings"), QStringLiteral("MainWidth"), QStringLiteral("8000"));
        FrmMain* main = enterSystem(2);
        QVERIFY(main);
        main->showMinimized();
        QVERIFY(main->isMinimized());
        main->close();
        QVERIFY(scripted.services.ended());
        QCOMPARE(platform::GetSetting(kTitle, QStringLiteral("Settings"), QStringLiteral("MainWidth")),
                 QStringLiteral("8000"));
        // A key that was not stored reads as a null string. MainLeft had no value before, so this
        // shows that the position was left out along with the size.
        QVERIFY(platform::GetSetting(kTitle, QStringLiteral("Settings"), QStringLiteral("MainLeft")).isNull());
    }
};

// Supplies the main function and the QApplication for the windows, and runs the slots in the order
// in which they are declared.
QTEST_MAIN(TestShellStartup)
#include "tst_shell_startup.moc"
