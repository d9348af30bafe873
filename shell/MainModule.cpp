#include "shell/MainModule.h"

#include "core/Domain.h"
#include "core/Logging.h"
#include "core/exchange/DatabaseMaintenance.h"
#include "core/editors/PhotoStore.h"
#include "core/exchange/ExchangePackage.h"
#include "core/records/RecordList.h"
#include "core/records/RecordListPrefetch.h"
#include "base/FileWriting.h"
#include "base/SingleInstance.h"
#include "widgets/CutTextTips.h"
#include "widgets/EnterKey.h"
#include "widgets/PopupKeys.h"
#include "widgets/QtTranslations.h"
#include "winkit/FileHelpers.h"
#include "winkit/Globals.h"
#include "winkit/Session.h"
#include "shell/ProgramIcon.h"
#include "winkit/ValueHelpers.h"
#include "shell/frmWelCome.h"
#include "ui/UiServices.h"

#include <QApplication>
#include <memory>

namespace quenby {

namespace {

const QString kDatabaseFile = QStringLiteral("ExpertKemb.mdb");
const QString kConnectionTitle = QStringLiteral("建立数据库连接");

// How long entering the system waits for another program's lock: an
// ordinary commit ends well within it.
constexpr int kEnterBusyWaitMs = 1000;

void showDatabaseBusy()
{
    ui::msgBox(QStringLiteral("数据库文件 ") + kDatabaseFile
                   + QStringLiteral(" 正被其他程序使用，暂时无法打开！请关闭使用它的程序后再试。"),
               ui::Buttons::OK, ui::Icon::Exclamation, kConnectionTitle);
}

// What an import cut short left: its photos go in place when its merge
// committed, the hidden copies of one cut short before go, before anything
// shows them.
void completeImportPhotos()
{
    try {
        const corv::exchange::Outcome done =
            corv::exchange::completePhotoMoves(*gConn, programFile(corv::kPhotoFolderName));
        if (!done.ok)
            ui::msgBox(done.notice.text, ui::Buttons::OK, done.notice.icon, done.notice.title);
    } catch (const std::exception& error) {
        qCWarning(corv::lcStartup).noquote() << "completing an import's photos failed:" << platform::errorReport(error);
    }
}

std::unique_ptr<platform::SingleInstance>& instanceLock()
{
    static std::unique_ptr<platform::SingleInstance> lock;
    return lock;
}

// The register every hidden file of this run is recorded in, for the next
// start's clean-up; it lives while the lock is held.
std::unique_ptr<platform::RecordedWrites>& recordedWrites()
{
    static std::unique_ptr<platform::RecordedWrites> recorded;
    return recorded;
}

} // namespace

void PrefetchRecordList()
{
    try {
        gListPrefetch = std::make_unique<corv::RecordListPrefetch>(programFile(kDatabaseFile));
    } catch (const std::exception& error) {
        gListPrefetch.reset(); // the list reads them itself
        qCInfo(corv::lcStartup).noquote() << "reading the record list ahead failed:" << platform::errorReport(error);
    }
}

void releaseInstanceLock()
{
    recordedWrites().reset();
    instanceLock().reset();
}

bool OpenDbConnection()
{
    const QString path = programFile(kDatabaseFile);
    if (!FileExists(path)) {
        ui::msgBox(QStringLiteral("数据库文件 ") + kDatabaseFile + QStringLiteral(" 不存在或不在应用程序目录下！"),
                   ui::Buttons::OK, ui::Icon::Information, kConnectionTitle);
        return false;
    }
    auto connection = std::make_shared<db::Connection>();
    connection->IsolationLevel = 1048576;
    connection->CursorLocation = 3;
    const auto showDamaged = [&path](const std::exception& error) {
        qCWarning(corv::lcStartup).noquote() << "opening" << path << "failed:" << platform::errorReport(error);
        ui::msgBox(QStringLiteral("数据库文件 ") + kDatabaseFile + QStringLiteral(" 已损坏或无法打开！"),
                   ui::Buttons::OK, ui::Icon::Critical, kConnectionTitle);
    };
    try {
        connection->Open(path, true);
        // A damaged file opens without complaint; reading its schema tells.
        connection->scalar(QStringLiteral("select count(*) from sqlite_master"));
    } catch (const db::DbError& error) {
        // A database another program holds is not damaged: saying so could
        // lead a clerk to restore an old copy over good data.
        if (error.busy())
            showDatabaseBusy();
        else
            showDamaged(error);
        return false;
    } catch (const std::exception& error) {
        showDamaged(error);
        return false;
    }
    try {
        // Older databases lack the display-order indexes the record list is read by.
        corv::RecordListSource::ensureDisplayOrderIndexes(*connection);
    } catch (const std::exception& error) {
        // A database that cannot take them (read-only) is still usable, only slower.
        qCWarning(corv::lcStartup).noquote() << "adding the display-order indexes failed:"
                                             << platform::errorReport(error);
    }
    gConn = std::move(connection);
    return true;
}

bool DatabaseFree()
{
    try {
        if (gConn && gConn->heldByAnother(kEnterBusyWaitMs)) {
            showDatabaseBusy();
            return false;
        }
    } catch (const std::exception& error) {
        // A closed connection is no lock of another program: the windows say what is wrong.
        qCInfo(corv::lcStartup).noquote() << "asking whether the database is held failed:" << platform::errorReport(error);
    }
    return true;
}

bool StartUp(short editionFlag)
{
    // Every window shows the program's icon, Enter presses the focused
    // button in every window, a list cell shown cut tells its whole text,
    // Escape closes an open pop-up before its window, and Qt's own dialogs
    // and menus speak Chinese.
    QApplication::setWindowIcon(ProgramIcon());
    platform::enterPressesFocusedButton();
    platform::showCutTextAsToolTip();
    platform::escapeClosesPopupFirst();
    platform::installQtTranslations();
    releaseInstanceLock();
    // One program at a time works on the folder's database, whoever started
    // it: the lock sits beside the database file.
    auto lock = std::make_unique<platform::SingleInstance>(programFile(kDatabaseFile));
    if (!lock->tryAcquire()) {
        // Something else at the lock's path would let two programs work on
        // the one database: the program does not start on it.
        if (!lock->obstacle().isEmpty())
            ui::msgBox(QStringLiteral("数据库的锁文件 ") + lock->obstacle()
                           + QStringLiteral("，无法保证只有一个程序使用数据库，程序不能启动。请删除它后重新启动系统！"),
                       ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("重要提示"));
        else
            ui::msgBox(QStringLiteral("程序已经在本机运行！"), ui::Buttons::OK, ui::Icon::Information,
                       QStringLiteral("重要提示"));
        return false;
    }
    // What a write cut short by a crash or power cut left behind; only the
    // holder of the folder's lock may clear it: no other program's write
    // can be under way. A lock held elsewhere (a folder where nothing can be
    // written) leaves nothing to clear there, but the user's own register
    // still names what the user's writes left elsewhere (a backup to a
    // memory stick).
    if (lock->heldBeside())
        corv::removeLeftovers(programFile(kDatabaseFile));
    else
        platform::PendingFiles::removeUnfinished(platform::PendingFiles::registerFor(programFile(kDatabaseFile)));
    if (!OpenDbConnection())
        return false;
    instanceLock() = std::move(lock);
    recordedWrites() = std::make_unique<platform::RecordedWrites>(
        platform::PendingFiles::registerFor(programFile(kDatabaseFile)));
    completeImportPhotos();

    gSkinPath = programFile(QStringLiteral("皮肤/WindowsVista1.skn"));
    gSkinPathNoFrame = programFile(QStringLiteral("皮肤/WindowsVistaWithOutFrame.skn"));
    gEditionType = editionFlag;
    LoadZZStyle();
    // The record list's rows are read while the welcome and main windows are
    // built (from the program's first step when it started them); the list's
    // first fill takes them.
    if (!gListPrefetch)
        PrefetchRecordList();

    auto* welcome = new frmWelCome;
    welcome->setUp();
    welcome->show();
    return true;
}

int Main(short editionFlag)
{
    // The program ends when its main window closes (or the welcome window
    // before entering), not when no window happens to be visible.
    QApplication::setQuitOnLastWindowClosed(false);
    // A start that ends on its message is an orderly end: it says so in the
    // log like every other end.
    if (!StartUp(editionFlag)) {
        EndProgram(0);
        return 0;
    }
    const int code = QApplication::exec();
    if (!programEnding())
        EndProgram(code);
    return code;
}

} // namespace quenby
