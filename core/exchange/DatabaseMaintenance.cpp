#include "core/exchange/DatabaseMaintenance.h"

#include "core/FileChoice.h"
#include "core/Logging.h"
#include "core/editors/PhotoStore.h"
#include "core/exchange/ExchangePackage.h"
#include "base/FileFailure.h"
#include "base/FileWriting.h"
#include "db/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace corv {

namespace {

const QString kRestorePurpose = QStringLiteral("restore");
// The one-person copy's work file beside the working file, as earlier
// versions made it: a start still clears what they left.
const QString kIssuePurpose = QStringLiteral("issue");

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A file the user chose, as failures name it.
QString shownFile(const QString& path)
{
    return QStringLiteral("文件 ") + native(path);
}

// The program's own work files, as failures name them: by the folder the
// user knows, never by their hidden names. `database` is the file the work
// is for: the working file, or where a link at its name points.
QString shownWorkFolder(const QString& working, const QString& database)
{
    const QString folder = native(QFileInfo(database).absolutePath());
    return (database == working ? QStringLiteral("程序文件夹 ") : QStringLiteral("文件夹 ")) + folder;
}

QString shownWorkFile(const QString& working, const QString& database)
{
    return shownWorkFolder(working, database) + QStringLiteral(" 中的文件");
}

// A work file beside the database file, ".<name>.<purpose>.XXXXXX", that the
// start-up clean-up knows by its name.
std::unique_ptr<platform::HiddenFile> workFileBeside(const QString& database, const QString& purpose,
                                                     const QString& shown)
{
    const QFileInfo file(database);
    return std::make_unique<platform::HiddenFile>(file.absolutePath(), file.fileName() + QLatin1Char('.') + purpose,
                                                  platform::kPrivateFileMode, shown);
}

// The database file a restore writes: the working file, or the file a link
// standing at its name points to, resolved once here. The program works on
// that file; putting a file in the link's place would leave it behind.
QString restoredDatabase(const QString& working)
{
    const QFileInfo file(working);
    if (!file.isSymLink())
        return working;
    const QString target = file.canonicalFilePath();
    if (target.isEmpty() || !QFileInfo(target).isFile())
        throw db::DbError(QStringLiteral("数据库文件 %1 是一个找不到目标的符号链接（目标不存在或链接成环），数据恢复未进行。")
                              .arg(native(working)));
    return target;
}

// Removes the journal the database engine may leave beside a work file.
struct JournalRemover {
    QString file;
    ~JournalRemover() { QFile::remove(file + QStringLiteral("-journal")); }
};

// A failure of the engine on a file of ours whose cause is the disk (full,
// write-protected): told of the file as `shown` names it, in words.
[[noreturn]] void rethrowForDisk(const db::DbError& error, const QString& shown)
{
    if (const int cause = error.fileError())
        throw platform::FileError(QStringLiteral("无法写入") + shown + QStringLiteral("：")
                                      + platform::fileFailureCause(cause),
                                  cause);
    throw error;
}

// A prepared database file that is not put in place after all.
void removeDatabaseFile(const QString& path)
{
    if (path.isEmpty())
        return;
    platform::removeKeptFile(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

bool sameFile(const QString& a, const QString& b)
{
    const QString left = QFileInfo(a).canonicalFilePath();
    return !left.isEmpty() && left == QFileInfo(b).canonicalFilePath();
}

// Attaches the running database read-only for the statements of an upgrade.
class Attached {
public:
    Attached(db::Connection& conn, const QString& path) : m_conn(conn)
    {
        m_conn.Execute(QStringLiteral("ATTACH DATABASE ? AS running"), {path});
    }
    ~Attached()
    {
        try {
            m_conn.Execute(QStringLiteral("DETACH DATABASE running"));
        } catch (const std::exception& error) {
            // The copy is made; only the attachment stays until the connection closes.
            qCWarning(corv::lcExchange).noquote() << "detaching the working file failed:" << platform::errorReport(error);
        }
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    db::Connection& m_conn;
};

const QString kCodeColumns = QStringLiteral("codeId, DmCpt, DmCod, DmAbr, DmHnd, DmAttr, IsParent");

// A fault found in the content of the prepared copy, told of the file the
// user chose: the hidden copy means nothing to a clerk.
db::DbError namingChosen(const db::DbError& error, const QString& prepared, const QString& chosen)
{
    QString text = error.description();
    text.replace(prepared, native(chosen));
    text.replace(QFileInfo(prepared).fileName(), QFileInfo(chosen).fileName());
    return db::DbError(text, error.code());
}

} // namespace

void backupDatabase(const db::Connection& conn, const QString& target, bool overwrite)
{
    const QFileInfo info(target);
    if (IsFolder(target))
        throw db::DbError(FolderNotTargetText(target, QStringLiteral("备份文件")));
    if (!overwrite && info.exists())
        throw db::DbError(QStringLiteral("文件 %1 已存在。").arg(native(target)));
    if (sameFile(target, conn.path()))
        throw db::DbError(QStringLiteral("不能把数据库复制到它自己的文件 %1。").arg(native(target)));
    platform::HiddenFile file(info.absolutePath(), info.fileName(), platform::kUserFileMode, shownFile(target));
    conn.readCommitted([&file](const char* data, qint64 size) { file.write(data, size); });
    file.renameTo(target, overwrite, shownFile(target));
}

QString GetDatabaseVersion(const QString& path)
{
    db::Connection file;
    file.Open(path);
    db::Recordset rs;
    rs.Open(QStringLiteral("select * from Version"), file);
    if (rs.Eof())
        return QString();
    return rs.value(QStringLiteral("Ver")).toString();
}

const QStringList& requiredTables()
{
    static const QStringList tables{
        QStringLiteral("Version"),  QStringLiteral("A01"),       QStringLiteral("B01"),
        QStringLiteral("P01"),      QStringLiteral("TS_DeptInfo"), QStringLiteral("ZZStyle"),
        QStringLiteral("S_GUID"),   QStringLiteral("S_InfoTable"), QStringLiteral("s_infoitem"),
        QStringLiteral("RZQ93"),    QStringLiteral("RZQ94"),     QStringLiteral("RZQ95")};
    return tables;
}

void checkRestoreFile(const QString& path)
{
    db::Connection file;
    try {
        file.Open(path);
    } catch (const db::DbError& error) {
        if (error.fileError())
            throw; // the disk, not the file's content
        throw db::DbError(QStringLiteral("所选文件不是本系统的数据库文件（%1）。").arg(error.description()));
    }
    QString verdict;
    try {
        verdict = file.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    } catch (const db::DbError& error) {
        if (error.fileError())
            throw;
        verdict = error.description();
    }
    if (verdict != QLatin1String("ok"))
        throw db::DbError(QStringLiteral("所选数据库文件已损坏（%1）。").arg(verdict.left(200)));
    QStringList missing;
    for (const QString& table : requiredTables()) {
        if (!file.tableExists(table))
            missing << table;
    }
    if (!missing.isEmpty())
        throw db::DbError(QStringLiteral("所选数据库文件缺少数据表 %1。").arg(missing.join(QStringLiteral("、"))));
}

void upgradeDatabase(db::Connection& file, const QString& runningPath)
{
    Attached running(file, runningPath);
    db::TransactionGuard transaction(file);
    for (const char* table : {"RZQ93", "RZQ94", "RZQ95"}) {
        const QString name = QString::fromLatin1(table);
        file.Execute(QStringLiteral("delete from main.") + name);
        file.Execute(QStringLiteral("insert into main.%1 (%2) select %2 from running.%1").arg(name, kCodeColumns));
    }
    // A file that already has the code map gets the current one.
    file.Execute(QStringLiteral("create table if not exists main.R_rzq93_A_rzq93old (dmcod varchar(255) COLLATE NOCASE, "
                                "dmcod_old varchar(255) COLLATE NOCASE, dmcpt varchar(255) COLLATE NOCASE, "
                                "primary key(dmcod))"));
    file.Execute(QStringLiteral("delete from main.R_rzq93_A_rzq93old"));
    file.Execute(QStringLiteral("insert into main.R_rzq93_A_rzq93old (dmcod, dmcod_old, dmcpt) "
                                "select dmcod, dmcod_old, dmcpt from running.R_rzq93_A_rzq93old"));
    // The own unit: the first row's code, converted, for every row.
    file.Execute(QStringLiteral(
        "update main.TS_DeptInfo set DeptName = (select m.dmcod from main.R_rzq93_A_rzq93old m "
        "  where m.dmcod_old = (select DeptName from main.TS_DeptInfo order by rowid limit 1) limit 1) "
        "where exists (select 1 from main.R_rzq93_A_rzq93old m "
        "  where m.dmcod_old = (select DeptName from main.TS_DeptInfo order by rowid limit 1))"));
    // Supervising units of persons; codes the map does not know stay.
    file.Execute(QStringLiteral(
        "update main.A01 set A0130 = (select m.dmcod from main.R_rzq93_A_rzq93old m where m.dmcod_old = A01.A0130 limit 1) "
        "where exists (select 1 from main.R_rzq93_A_rzq93old m where m.dmcod_old = A01.A0130)"));
    file.Execute(QStringLiteral("update main.s_infoitem set CodeTable = 'RZQ94' where tblname = 'A01' and ItemName = 'A0130'"));
    file.Execute(QStringLiteral("update main.S_InfoTable set TblDesc = ? where TblName = 'P07'"),
                 {QStringLiteral("申请资助项目的成…")});
    // The current layout, and the value receivers require of packages made from it.
    if (file.scalar(QStringLiteral("select count(*) from main.Version")).toInt() == 0)
        file.Execute(QStringLiteral("insert into main.Version (VerCod, Ver, VerValue) "
                                    "select VerCod, ?, ? from running.Version limit 1"),
                     {kCurrentLayout, kPackageVersionValue});
    file.Execute(QStringLiteral("update main.Version set Ver = ?, VerValue = ?"), {kCurrentLayout, kPackageVersionValue});
    transaction.commit();
}

namespace {

QString prepareRestoreOf(const db::Connection& running, const QString& database, const QString& chosen,
                         bool* upgraded)
{
    if (upgraded)
        *upgraded = false;
    if (IsFolder(chosen))
        throw db::DbError(FolderNotFileText(chosen, QStringLiteral("数据库文件")));
    if (!QFileInfo(chosen).isFile())
        throw db::DbError(QStringLiteral("您所选择的数据库文件不存在！"));
    const QString working = running.path();
    const QString shown = shownWorkFile(working, database);
    // The chosen file is only read: checks and upgrade work on the copy.
    const std::unique_ptr<platform::HiddenFile> copy = workFileBeside(database, kRestorePurpose, shown);
    const QString prepared = copy->path();
    JournalRemover journal{prepared};
    platform::copyInto(chosen, shownFile(chosen), *copy);
    copy->sync();
    copy->close();
    try {
        checkRestoreFile(prepared);
        if (GetDatabaseVersion(prepared) != kCurrentLayout) {
            db::Connection file;
            file.Open(prepared);
            upgradeDatabase(file, working);
            file.Close();
            if (upgraded)
                *upgraded = true;
        }
    } catch (const db::DbError& error) {
        // A failure of the copy itself is never the chosen file's.
        if (!QFileInfo(prepared).isFile())
            throw db::DbError(QStringLiteral("%1 中的恢复工作文件已被删除，数据恢复未进行。")
                                  .arg(shownWorkFolder(working, database)));
        if (error.fileError())
            rethrowForDisk(error, shown);
        throw namingChosen(error, prepared, chosen);
    }
    copy->keep();
    return prepared;
}

} // namespace

void replaceDatabaseFile(const QString& prepared, const QString& working)
{
    // The working file keeps its owner and mode: a folder shared by several
    // users stays theirs after a restore.
    platform::replaceFile(prepared, working, QStringLiteral("数据库文件 ") + native(working));
    QFile::remove(prepared + QStringLiteral("-journal"));
}

RestoreReopenError::RestoreReopenError(const QString& failure, const QString& reopenFailure)
    : db::DbError(failure + QLatin1Char('\n') + reopenFailure), m_failure(failure), m_reopenFailure(reopenFailure)
{
}

void restoreDatabase(db::Connection& shared, const QString& chosen, bool* upgraded,
                     const DatabaseFileReplacer& replace)
{
    // Checked and, when older, upgraded on a copy beside the file it is to
    // replace; nothing changes yet.
    const QString working = shared.path();
    const QString database = restoredDatabase(working);
    const QString prepared = prepareRestoreOf(shared, database, chosen, upgraded);
    db::DbError failure(QString{});
    try {
        shared.Close();
        replace(prepared, database);
        return;
    } catch (const db::DbError& error) {
        failure = error;
    } catch (const std::exception& error) {
        failure = db::DbError(platform::errorText(error));
    }
    removeDatabaseFile(prepared);
    // The program goes on only with its connection open again.
    try {
        if (!shared.isOpen())
            shared.Open(working);
    } catch (const db::DbError& reopen) {
        throw RestoreReopenError(failure.description(), reopen.description());
    }
    throw failure;
}

int removeLeftovers(const QString& working)
{
    // What this user's writes left wherever they were written: backups,
    // copies, packages, documents and workbooks, a restore's work file.
    int removed = platform::PendingFiles::removeUnfinished(platform::PendingFiles::registerFor(working));
    const QFileInfo file(platform::canonicalFolderPath(working));
    const QString folder = file.absolutePath();
    // Work files beside the working file (a restore's; a one-person copy's
    // of earlier versions) and their journals. The whole name: a name with a
    // line break after it is another name.
    removed += platform::removeOwnFiles(
        folder, QRegularExpression(QRegularExpression::anchoredPattern(
                    QStringLiteral("\\.%1\\.(?:%2|%3)\\.[A-Za-z0-9]{6}(?:-journal)?")
                        .arg(QRegularExpression::escape(file.fileName()), kRestorePurpose, kIssuePurpose))));
    // A photo change's copy (the library writes it, unrecorded).
    removed += platform::removeOwnFiles(QDir(folder).filePath(kPhotoFolderName), PhotoWorkFileNames());
    // The exchange's work folders with the package's personal data.
    for (const QString& work : {exchange::kExportFolderName, exchange::kImportFolderName})
        platform::removeOwnWorkFolder(QDir(folder).filePath(work));
    return removed;
}

QString PersonLine::text() const
{
    return name + QLatin1Char('-') + idNumber;
}

QList<PersonLine> personLines(db::Connection& conn, const QString& search)
{
    db::Recordset rs;
    if (search.isEmpty())
        rs.Open(QStringLiteral("select A00, A0101, A0103 from A01 order by A00"), conn);
    else
        rs.Open(QStringLiteral("select A00, A0101, A0103 from A01 where A0101 like ?"), conn,
                {QLatin1Char('%') + search + QLatin1Char('%')});
    QList<PersonLine> lines;
    for (; !rs.Eof(); rs.MoveNext())
        lines.append({rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString()});
    return lines;
}

void makeOnePersonCopy(const db::Connection& conn, const QString& key, const QString& target, bool overwrite)
{
    // The key is bound, so any stored key will do (a record of an older file
    // may have another shape); only an empty one names nobody.
    if (key.isEmpty())
        throw db::DbError(QStringLiteral("人员编号格式不正确。"));
    if (IsFolder(target))
        throw db::DbError(FolderNotTargetText(target, QStringLiteral("下发文件")));
    if (!overwrite && QFileInfo::exists(target))
        throw db::DbError(QStringLiteral("文件 %1 已存在。").arg(native(target)));
    if (sameFile(target, conn.path()))
        throw db::DbError(QStringLiteral("不能写入正在使用的数据库文件。"));
    // Made and reduced beside the target, so that a copy to a healthy disk
    // needs nothing of the program folder; owner-only while it still holds
    // every person.
    const QFileInfo info(target);
    platform::HiddenFile copy(info.absolutePath(), info.fileName(), platform::kPrivateFileMode, shownFile(target));
    conn.readCommitted([&copy](const char* data, qint64 size) { copy.write(data, size); });
    try {
        db::Connection reduced;
        reduced.Open(copy.path());
        // No journal beside the target: a failure drops the whole file.
        // Freed pages are overwritten, and the vacuum below leaves none; its
        // scratch copy stays in memory, off any other disk.
        reduced.Execute(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        reduced.Execute(QStringLiteral("PRAGMA secure_delete = ON"));
        reduced.Execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
        {
            db::TransactionGuard transaction(reduced);
            db::Recordset tables;
            tables.Open(QStringLiteral("select name from sqlite_master where type = 'table' "
                                       "and name not like 'sqlite%' order by name"), reduced);
            for (; !tables.Eof(); tables.MoveNext()) {
                const QString table = reduced.checkedTable(tables.value(0).toString());
                const QString quoted = db::Connection::quoteIdentifier(table);
                if (table.compare(QLatin1String("B01"), Qt::CaseInsensitive) == 0
                    || table.compare(QLatin1String("TS_DeptInfo"), Qt::CaseInsensitive) == 0)
                    reduced.Execute(QStringLiteral("delete from ") + quoted);
                else if (reduced.columnExists(table, QStringLiteral("A00")))
                    reduced.Execute(QStringLiteral("delete from ") + quoted
                                        + QStringLiteral(" where A00 is null or A00 <> ?"),
                                    {key});
            }
            transaction.commit();
        }
        reduced.Execute(QStringLiteral("VACUUM"));
        reduced.Close();
    } catch (const db::DbError& error) {
        rethrowForDisk(error, shownFile(target));
    }
    // It holds the one person now: the mode of any file the user saves.
    copy.setMode(platform::kUserFileMode);
    copy.renameTo(target, overwrite, shownFile(target));
}

} // namespace corv
