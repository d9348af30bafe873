/*
 * Keeps the values shared by the whole run and guards the way to the connection: both accessors go
 * through one check that throws unless gConn is set and open. Ending sets its flag first, then
 * drops the read-ahead rows, and only then asks the UI services to end the program.
 */
#include "winkit/Globals.h"

#include "base/Environment.h"
#include "core/records/RecordListPrefetch.h"
#include "ui/UiServices.h"

namespace quenby {

std::shared_ptr<db::Connection> gConn;
short gEditionType = 0;
int gZZType = 0;
QString gSkinPath;
QString gSkinPathNoFrame;
QString gPhotoPath;
QString gUnitCode;
QString gUnitName;
std::unique_ptr<corv::RecordListPrefetch> gListPrefetch;

namespace {
QString g_programFolder;
bool g_ending = false;
} // namespace

bool sharedConnectionOpen()
{
    return gConn && gConn->isOpen();
}

db::Connection& sharedConnection()
{
    // The temporary handle is gone after this statement; the reference stays good only while gConn
    // or another handle owns the connection.
    return *sharedConnectionHandle();
}

std::shared_ptr<db::Connection> sharedConnectionHandle()
{
    if (!sharedConnectionOpen())
        throw db::DbError(QStringLiteral("数据库连接未打开。"));
    return gConn;
}

QString programFolder()
{
    return g_programFolder.isEmpty() ? platform::programFolder() : g_programFolder;
}

void setProgramFolder(const QString& folder)
{
    g_programFolder = folder;
}

QString programFile(const QString& name)
{
    return platform::joinPath(programFolder(), name);
}

void EndProgram(int exitCode)
{
    g_ending = true;
    gListPrefetch.reset();
    ui::services().endProgram(exitCode);
}

bool programEnding()
{
    return g_ending;
}

void resetGlobals()
{
    // The folder given to setProgramFolder is not reset here.
    gConn.reset();
    gEditionType = 0;
    gZZType = 0;
    gSkinPath.clear();
    gSkinPathNoFrame.clear();
    gPhotoPath.clear();
    gUnitCode.clear();
    gUnitName.clear();
    gListPrefetch.reset();
    g_ending = false;
}

} // namespace quenby
