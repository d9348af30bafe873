#include "core/exchange/DatabaseMaintenance.h"

#include "db/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace corv {

namespace {

// A new, empty file with a name of its own next to `besides`; returns its path.
QString reserveFileBeside(const QString& besides, const QString& purpose)
{
    const QFileInfo info(besides);
    QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.')
                           + purpose + QStringLiteral(".XXXXXX"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw db::DbError(QStringLiteral("无法在文件夹 %1 中写入文件：%2").arg(info.absolutePath(), reserve.errorString()));
    return reserve.fileName();
}

void removeDatabaseFile(const QString& path)
{
    if (path.isEmpty())
        return;
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

void renameReplacing(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw db::DbError(QStringLiteral("无法替换文件 %1：%2").arg(to, QString::fromLocal8Bit(std::strerror(errno))));
}

// Copies a closed file to `target` through a file of its own in the target's
// folder, so that the target is either the old file or the whole new one.
void copyFileReplacing(const QString& source, const QString& target, bool overwrite)
{
    if (!overwrite && QFileInfo::exists(target))
        throw db::DbError(QStringLiteral("文件 %1 已存在。").arg(target));
    const QString temporary = reserveFileBeside(target, QStringLiteral("copy"));
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary)) {
        QFile::remove(temporary);
        throw db::DbError(QStringLiteral("无法复制文件 %1 到 %2。").arg(source, target));
    }
    try {
        renameReplacing(temporary, target);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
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
        } catch (...) {
        }
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    db::Connection& m_conn;
};

const QString kCodeColumns = QStringLiteral("codeId, DmCpt, DmCod, DmAbr, DmHnd, DmAttr, IsParent");

const QString kRestorePurpose = QStringLiteral("restore");

// A failure found in the prepared copy, told of the file the user chose:
// the hidden copy means nothing to a clerk.
db::DbError namingChosen(const db::DbError& error, const QString& prepared, const QString& chosen)
{
    QString text = error.description();
    text.replace(prepared, chosen);
    text.replace(QFileInfo(prepared).fileName(), QFileInfo(chosen).fileName());
    return db::DbError(text, error.code());
}

} // namespace

void backupDatabase(const db::Connection& conn, const QString& target, bool overwrite)
{
    conn.backupTo(target, overwrite);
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
        throw db::DbError(QStringLiteral("所选文件不是本系统的数据库文件（%1）。").arg(error.description()));
    }
    QString verdict;
    try {
        verdict = file.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    } catch (const db::DbError& error) {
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

QString prepareRestore(const db::Connection& running, const QString& chosen, bool* upgraded)
{
    if (upgraded)
        *upgraded = false;
    if (!QFileInfo(chosen).isFile())
        throw db::DbError(QStringLiteral("您所选择的数据库文件不存在！"));
    const QString working = running.path();
    const QString prepared = reserveFileBeside(working, kRestorePurpose);
    try {
        // The chosen file is only read: checks and upgrade work on the copy.
        QFile::remove(prepared);
        if (!QFile::copy(chosen, prepared))
            throw db::DbError(QStringLiteral("无法读取文件 %1。").arg(chosen));
        QFile::setPermissions(prepared, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
        removeDatabaseFile(prepared);
        throw namingChosen(error, prepared, chosen);
    } catch (...) {
        removeDatabaseFile(prepared);
        throw;
    }
    return prepared;
}

void replaceDatabaseFile(const QString& prepared, const QString& working)
{
    renameReplacing(prepared, working);
    QFile::remove(prepared + QStringLiteral("-journal"));
}

RestoreReopenError::RestoreReopenError(const QString& failure, const QString& reopenFailure)
    : db::DbError(failure + QLatin1Char('\n') + reopenFailure), m_failure(failure), m_reopenFailure(reopenFailure)
{
}

void restoreDatabase(db::Connection& shared, const QString& chosen, bool* upgraded,
                     const DatabaseFileReplacer& replace)
{
    // Checked and, when older, upgraded on a copy; nothing changes yet.
    const QString prepared = prepareRestore(shared, chosen, upgraded);
    const QString working = shared.path();
    db::DbError failure(QString{});
    try {
        shared.Close();
        replace(prepared, working);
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

int removeRestoreLeftovers(const QString& working)
{
    const QFileInfo file(working);
    const QRegularExpression leftover(QStringLiteral("^\\.%1\\.%2\\.[A-Za-z0-9]{6}(-journal)?$")
                                          .arg(QRegularExpression::escape(file.fileName()), kRestorePurpose));
    const QDir folder = file.absoluteDir();
    int removed = 0;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (!leftover.match(name).hasMatch())
            continue;
        const QFileInfo found(folder.filePath(name));
        // Looked at without following a link; removing takes the name only.
        if (found.isSymLink() || !found.isFile())
            continue;
        if (QFile::remove(found.filePath()))
            ++removed;
    }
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

QString issueWorkFile(const QString& folder, const QString& personName)
{
    QString name = personName;
    // Nothing that leads out of the folder or that a file name cannot hold.
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f\\x7f]"));
    name.replace(unsafe, QStringLiteral("_"));
    name.replace(QStringLiteral(".."), QStringLiteral("_"));
    if (name.startsWith(QLatin1Char('.')))
        name.replace(0, 1, QLatin1Char('_'));
    return QDir(folder).filePath(name.left(60) + QStringLiteral("下发文件.mdb"));
}

void makeOnePersonCopy(const db::Connection& conn, const QString& key, const QString& workFile,
                       const QString& target, bool overwrite)
{
    // The key is bound, so any stored key will do (a record of an older file
    // may have another shape); only an empty one names nobody.
    if (key.isEmpty())
        throw db::DbError(QStringLiteral("人员编号格式不正确。"));
    if (!overwrite && QFileInfo::exists(target))
        throw db::DbError(QStringLiteral("文件 %1 已存在。").arg(target));
    const QString working = QFileInfo(conn.path()).canonicalFilePath();
    if (QFileInfo(target).canonicalFilePath() == working || QFileInfo(workFile).absoluteFilePath() == working)
        throw db::DbError(QStringLiteral("不能写入正在使用的数据库文件。"));
    try {
        conn.backupTo(workFile, true);
        db::Connection copy;
        copy.Open(workFile);
        // Freed pages are overwritten, and the vacuum below leaves none.
        copy.Execute(QStringLiteral("PRAGMA secure_delete = ON"));
        {
            db::TransactionGuard transaction(copy);
            db::Recordset tables;
            tables.Open(QStringLiteral("select name from sqlite_master where type = 'table' "
                                       "and name not like 'sqlite%' order by name"), copy);
            for (; !tables.Eof(); tables.MoveNext()) {
                const QString table = copy.checkedTable(tables.value(0).toString());
                const QString quoted = db::Connection::quoteIdentifier(table);
                if (table.compare(QLatin1String("B01"), Qt::CaseInsensitive) == 0
                    || table.compare(QLatin1String("TS_DeptInfo"), Qt::CaseInsensitive) == 0)
                    copy.Execute(QStringLiteral("delete from ") + quoted);
                else if (copy.columnExists(table, QStringLiteral("A00")))
                    copy.Execute(QStringLiteral("delete from ") + quoted
                                     + QStringLiteral(" where A00 is null or A00 <> ?"),
                                 {key});
            }
            transaction.commit();
        }
        copy.Execute(QStringLiteral("VACUUM"));
        copy.Close();
        copyFileReplacing(workFile, target, overwrite);
    } catch (...) {
        removeDatabaseFile(workFile);
        throw;
    }
    removeDatabaseFile(workFile);
}

} // namespace corv
