#include "core/exchange/ExchangePackage.h"

#include "arj/ArjArchive.h"
#include "base/FileFailure.h"
#include "base/FileWriting.h"
#include "base/MessageText.h"
#include "core/Domain.h"
#include "core/Keys.h"
#include "core/Logging.h"
#include "db/PreparedStatement.h"
#include "db/Recordset.h"
#include "db/RecordsetXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace corv::exchange {

namespace {

const QString kMergeTitle = QStringLiteral("人员信息导入");

fs::path nativePath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

bool isYearlySet(const QString& code)
{
    return code.startsWith(QLatin1Char('E'), Qt::CaseInsensitive)
        || code.startsWith(QLatin1Char('M'), Qt::CaseInsensitive);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isRegularFile(const QString& path)
{
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(nativePath(path), ec));
}

void requireGuidKeys(const QStringList& keys)
{
    for (const QString& key : keys) {
        if (!IsGuidKey(key))
            throw ExchangeError(QStringLiteral("人员或单位编号“%1”不合法。").arg(platform::shortForMessage(key)));
    }
}

// Replaces the file at target by a copy of source: the copy is made under a
// hidden name beside the target and renamed, so that a link standing at
// the target is replaced, never written through.
void copyReplacing(const QString& source, const QString& target)
{
    const QFileInfo where(target);
    std::optional<platform::HiddenFile> copy;
    try {
        copy.emplace(where.absolutePath(), where.fileName(), platform::kUserFileMode, target);
        platform::copyInto(source, source, *copy);
    } catch (const platform::FileError&) {
        throw ExchangeError(QStringLiteral("无法复制文件“%1”到“%2”。").arg(source, target));
    }
    try {
        copy->renameTo(target, true, target, platform::Flush::Cached);
    } catch (const platform::FileError& error) {
        throw ExchangeError(
            QStringLiteral("无法写入文件“%1”：%2").arg(target, platform::fileFailureCause(error.number())));
    }
}

// Removes the work folder when the scope ends, whatever the path out.
class WorkFolderGuard {
public:
    explicit WorkFolderGuard(QString path) : m_path(std::move(path)) {}
    ~WorkFolderGuard() { removeWorkFolder(m_path); }
    WorkFolderGuard(const WorkFolderGuard&) = delete;
    WorkFolderGuard& operator=(const WorkFolderGuard&) = delete;

private:
    QString m_path;
};

void makeFreshFolder(const QString& path)
{
    if (!removeWorkFolder(path))
        throw ExchangeError(QStringLiteral("无法删除文件夹“%1”。").arg(QDir::toNativeSeparators(path)));
    if (!QDir().mkpath(path))
        throw ExchangeError(QStringLiteral("无法创建文件夹“%1”。").arg(QDir::toNativeSeparators(path)));
}

db::Rowset readMember(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("无法打开文件“%1”。").arg(path));
    QByteArray bytes = file.readAll();
    return db::readRowsetXml(bytes.data(), size_t(bytes.size()));
}

Notice missingMemberNotice(const QString& code)
{
    return {QStringLiteral("系统需要的人员信息文件“") + Member::ofSet(code) + QStringLiteral("”不存在,无法导入!"),
            kMergeTitle, ui::Icon::Critical};
}

Notice unreadableMemberNotice(const QString& code)
{
    return {QStringLiteral("上报文件“") + Member::ofSet(code)
                + QStringLiteral("”无法打开，请确认是否为合法的数据文件或该文件已被破坏"),
            kMergeTitle, ui::Icon::Critical};
}

Notice foreignColumnNotice(const QString& code, const QString& column)
{
    return {QStringLiteral("上报文件“%1”中的字段“%2”在本系统的信息集“%3”中不存在,无法导入!")
                .arg(Member::ofSet(code), platform::shortForMessage(column), code),
            kMergeTitle, ui::Icon::Critical};
}

Notice disagreeingKeyNotice(const QString& code, const QString& key, const QString& listed)
{
    return {QStringLiteral("上报文件“%1”中的编号“%2”与人员或单位列表中的编号“%3”大小写不同,无法导入!")
                .arg(Member::ofSet(code), key, listed),
            kMergeTitle, ui::Icon::Critical};
}

// A member read and matched against the local table.
struct LoadedMember {
    QString code;       // set code from the receiving catalogue
    QString table;      // the table as the schema spells it
    db::Rowset rowset;
    QList<db::ColumnInfo> local; // the local column of each member column
    int keyColumn = -1;  // A00
    int yearColumn = -1; // SHBYear
};

QString joinedNames(const QList<db::ColumnInfo>& columns, const QList<int>& which)
{
    QStringList names;
    for (int i : which)
        names << db::Connection::quoteIdentifier(columns.at(i).name);
    return names.join(QLatin1Char(','));
}

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// Merges one member inside the caller's transaction.
class MemberMerge {
public:
    MemberMerge(db::Connection& conn, const LoadedMember& member, const QSet<QString>& taken,
                const QString& allKeys)
        : m_conn(conn), m_member(member), m_taken(taken), m_allKeys(allKeys)
    {
    }

    // A01, B01, P01: existing records updated in place, new ones inserted.
    void mergeRecordSet(QSet<QString>& existing, qint64& nextPersonOrder, qint64& nextUnitOrder)
    {
        const QString table = db::Connection::quoteIdentifier(m_member.table);
        const bool recordTable = sameName(m_member.code, SetCode::Person) || sameName(m_member.code, SetCode::Unit);
        QList<int> all;
        QList<int> updated;
        int personOrder = -1;
        int unitOrder = -1;
        for (int i = 0; i < m_member.local.size(); ++i) {
            const QString name = m_member.local.at(i).name.toUpper();
            all << i;
            if (name == QLatin1String("A0199"))
                personOrder = i;
            else if (name == QLatin1String("B0199"))
                unitOrder = i;
            if (i != m_member.keyColumn && i != personOrder && i != unitOrder)
                updated << i;
        }
        std::unique_ptr<db::PreparedStatement> update;
        if (!updated.isEmpty()) {
            QStringList sets;
            for (int i : updated)
                sets << db::Connection::quoteIdentifier(m_member.local.at(i).name) + QStringLiteral("=?");
            update = std::make_unique<db::PreparedStatement>(
                m_conn, QStringLiteral("UPDATE %1 SET %2 WHERE A00=?").arg(table, sets.join(QLatin1Char(','))));
        }
        db::PreparedStatement insert(m_conn, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                 .arg(table, joinedNames(m_member.local, all), placeholders(all.size())));
        db::PreparedStatement projectRow(
            m_conn, QStringLiteral("INSERT INTO P01 (A00, P0123) SELECT ?, ? WHERE NOT EXISTS "
                                   "(SELECT 1 FROM P01 WHERE A00 = ?)"));

        for (int row = 0; row < m_member.rowset.rowCount; ++row) {
            const QString key = m_member.rowset.cell(row, m_member.keyColumn).toString();
            if (!m_taken.contains(key))
                continue;
            const QString folded = key.toUpper();
            if (existing.contains(folded)) {
                int changed = 0;
                if (update) {
                    QVariantList params;
                    for (int i : updated)
                        params << value(row, i);
                    params << key;
                    changed = update->execute(params);
                } else {
                    changed = int(m_conn.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE A00=?").arg(table), {key})
                                      .toLongLong());
                }
                if (changed > 0)
                    continue;
                // The record exists but lacks a row in this table: the
                // package's row is taken rather than dropped.
            }
            QVariantList params;
            for (int i : all) {
                if (i == personOrder)
                    params << nextPersonOrder++;
                else if (i == unitOrder)
                    params << nextUnitOrder++;
                else
                    params << value(row, i);
            }
            insert.execute(params);
            if (recordTable && !existing.contains(folded)) {
                projectRow.execute({key, FundingState::Applied, key});
                existing.insert(folded);
            }
        }
    }

    // Yearly sets: the chosen records' rows of every year the member
    // carries are replaced; row numbers continue after the rows left.
    void mergeYearlySet()
    {
        const QString table = db::Connection::quoteIdentifier(m_member.table);
        const db::ColumnInfo& yearColumn = m_member.local.at(m_member.yearColumn);
        QList<QVariant> years;
        QSet<QString> seen;
        for (int row = 0; row < m_member.rowset.rowCount; ++row) {
            const QVariant year = db::toStorage(m_member.rowset.cell(row, m_member.yearColumn), yearColumn);
            const QString mark = year.isNull() ? QStringLiteral("\x01null") : year.toString();
            if (!seen.contains(mark)) {
                seen.insert(mark);
                years << year;
            }
        }
        db::PreparedStatement remove(
            m_conn, QStringLiteral("DELETE FROM %1 WHERE A00 IN %2 AND %3 IS ?")
                        .arg(table, keyListSql(), db::Connection::quoteIdentifier(yearColumn.name)));
        for (const QVariant& year : years)
            remove.execute({m_allKeys, year});

        QHash<QString, qint64> counts;
        {
            db::Recordset rs;
            rs.Open(QStringLiteral("SELECT upper(A00) AS K, count(*) AS N FROM %1 WHERE A00 IN %2 GROUP BY upper(A00)")
                        .arg(table, keyListSql()),
                    m_conn, {m_allKeys});
            for (; !rs.Eof(); rs.MoveNext())
                counts.insert(rs.value(0).toString(), rs.value(1).toLongLong());
        }
        insertTakenRows(table, [&counts](const QString& key) { return ++counts[key.toUpper()]; });
    }

    // Any other set: the chosen records' rows replaced by the member's.
    void replaceSet()
    {
        const QString table = db::Connection::quoteIdentifier(m_member.table);
        m_conn.Execute(QStringLiteral("DELETE FROM %1 WHERE A00 IN %2").arg(table, keyListSql()), {m_allKeys});
        insertTakenRows(table);
    }

private:
    // Inserts the member's rows of the chosen records, every column as the
    // package has it; with `number`, a row-number column ("..99") gets the
    // next number of the row's record instead.
    void insertTakenRows(const QString& table, const std::function<qint64(const QString& key)>& number = {})
    {
        QList<int> all;
        QList<int> numbers;
        for (int i = 0; i < m_member.local.size(); ++i) {
            all << i;
            if (number && m_member.local.at(i).name.endsWith(QStringLiteral("99")))
                numbers << i;
        }
        db::PreparedStatement insert(m_conn, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                 .arg(table, joinedNames(m_member.local, all), placeholders(all.size())));
        for (int row = 0; row < m_member.rowset.rowCount; ++row) {
            const QString key = m_member.rowset.cell(row, m_member.keyColumn).toString();
            if (!m_taken.contains(key))
                continue;
            const qint64 next = numbers.isEmpty() ? 0 : number(key);
            QVariantList params;
            for (int i : all)
                params << (numbers.contains(i) ? QVariant(next) : value(row, i));
            insert.execute(params);
        }
    }

    QVariant value(int row, int column) const
    {
        return db::toStorage(m_member.rowset.cell(row, column), m_member.local.at(column));
    }

    db::Connection& m_conn;
    const LoadedMember& m_member;
    const QSet<QString>& m_taken;
    QString m_allKeys;
};

// Puts P01 after A01 and B01 whatever the catalogue order, so that a new
// record's project row exists before the project member updates it.
QList<InfoSet> mergeOrder(QList<InfoSet> sets)
{
    int project = -1;
    int lastRecord = -1;
    for (int i = 0; i < sets.size(); ++i) {
        if (sameName(sets.at(i).code, SetCode::Project))
            project = i;
        else if (sameName(sets.at(i).code, SetCode::Person) || sameName(sets.at(i).code, SetCode::Unit))
            lastRecord = i;
    }
    if (project >= 0 && lastRecord > project) {
        const InfoSet entry = sets.takeAt(project);
        sets.insert(lastRecord, entry);
    }
    return sets;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

const QString kPhotoTitle = QStringLiteral("人员照片导入");

// The record of the photo moves a committed import still owes: one row per
// person whose photo waits under its hidden name. It exists only from an
// import's commit until its photos are in place.
const QString kPhotoMovesTable = QStringLiteral("ZZPhotoMoves");

// A photo waiting for its place: hidden, beside it, named by the key.
QString waitingPhotoName(const QString& key)
{
    return QLatin1Char('.') + Member::photoOf(key) + QStringLiteral(".import");
}

// The key of a waiting photo's file name; empty for any other name.
QString waitingPhotoKey(const QString& fileName)
{
    static const QRegularExpression name(QStringLiteral("^\\.(.+)\\.jpg\\.import$"));
    const QRegularExpressionMatch match = name.match(fileName);
    return match.hasMatch() && IsGuidKey(match.captured(1)) ? match.captured(1) : QString();
}

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

Notice photoNotice(const QString& text)
{
    return {text, kPhotoTitle, ui::Icon::Exclamation};
}

// Puts a waiting photo in place, replacing the photo there (or a link
// standing there, never written through). An empty text when done, else why not.
QString placePhoto(const QDir& photos, const QString& key)
{
    std::error_code ec;
    fs::rename(nativePath(photos.filePath(waitingPhotoName(key))), nativePath(photos.filePath(Member::photoOf(key))), ec);
    if (!ec)
        return QString();
    return QStringLiteral("无法写入照片文件“%1”：%2。")
        .arg(shownPath(photos.filePath(Member::photoOf(key))), platform::fileFailureCause(ec.value()));
}

// The chosen persons' photos copied complete under their waiting names
// before the merge; removed again unless the merge committed.
class WaitingPhotos {
public:
    WaitingPhotos(const QString& photoFolder, const ImportStepHook& step) : m_photos(photoFolder), m_step(step) {}
    ~WaitingPhotos()
    {
        if (m_committed)
            return;
        std::error_code ec;
        for (const QString& key : m_keys)
            fs::remove(nativePath(m_photos.filePath(waitingPhotoName(key))), ec);
    }
    WaitingPhotos(const WaitingPhotos&) = delete;
    WaitingPhotos& operator=(const WaitingPhotos&) = delete;

    // Copies the package's photo; a notice naming the photo and why when it cannot.
    Notice add(const QString& source, const QString& key)
    {
        const QString target = m_photos.filePath(waitingPhotoName(key));
        const QString shown = shownPath(m_photos.filePath(Member::photoOf(key)));
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return photoNotice(QStringLiteral("无法读取数据包中的照片“%1”：%2。")
                                   .arg(Member::photoOf(key), platform::fileFailureCause(in, errno)));
        const QByteArray bytes = in.readAll();
        // What an earlier cut left under this name is ours: it goes (a link
        // as a link), and the copy is made new, never written through.
        std::error_code ec;
        fs::remove(nativePath(target), ec);
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return photoNotice(QStringLiteral("无法写入照片文件“%1”：%2。")
                                   .arg(shown, platform::fileFailureCause(out, errno)));
        m_keys << key;
        step(ImportStep::PhotoOpened);
        int code = 0;
        if (!platform::writeAll(out, bytes, &code))
            return photoNotice(QStringLiteral("无法写入照片文件“%1”：%2。")
                                   .arg(shown, code ? platform::fileFailureCause(code) : platform::fileFailureCause(out)));
        out.close();
        step(ImportStep::PhotoCopied);
        return {};
    }

    // The copies on the disk before the commit records them.
    void sync() const
    {
        if (m_keys.isEmpty())
            return;
        const int fd = ::open(QFile::encodeName(m_photos.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::syncfs(fd);
            ::close(fd);
        }
    }

    const QStringList& keys() const { return m_keys; }

    // After the commit: every photo in place; the record goes once all are.
    Notice place(db::Connection& conn)
    {
        m_committed = true;
        QStringList placed;
        QStringList failures;
        for (const QString& key : m_keys) {
            const QString failure = placePhoto(m_photos, key);
            if (failure.isEmpty()) {
                placed << key;
                step(ImportStep::PhotoPlaced);
            } else {
                failures << failure;
            }
        }
        try {
            forgetMoves(conn, placed);
        } catch (const std::exception& error) {
            // The records are committed: the next start forgets the moves done.
            qCWarning(corv::lcExchange).noquote() << "forgetting the photo moves failed:" << platform::errorReport(error);
        }
        step(ImportStep::Completed);
        if (failures.isEmpty())
            return {};
        return photoNotice(QStringLiteral("人员信息已导入，但照片没有全部导入！\n") + failures.join(QLatin1Char('\n'))
                           + QStringLiteral("\n程序下次启动时将再次放入这些照片。"));
    }

    // The moves done are no longer owed: the whole record goes once no move
    // is, this import's or an earlier one's.
    static void forgetMoves(db::Connection& conn, const QStringList& done)
    {
        db::TransactionGuard transaction(conn);
        if (!done.isEmpty())
            conn.Execute(QStringLiteral("DELETE FROM %1 WHERE A00 IN %2").arg(kPhotoMovesTable, keyListSql()),
                         {keyListParameter(done)});
        if (conn.scalar(QStringLiteral("SELECT count(*) FROM ") + kPhotoMovesTable).toLongLong() == 0)
            conn.Execute(QStringLiteral("DROP TABLE ") + kPhotoMovesTable);
        transaction.commit();
    }

private:
    void step(ImportStep which) const
    {
        if (m_step)
            m_step(which);
    }

    QDir m_photos;
    const ImportStepHook& m_step;
    QStringList m_keys;
    bool m_committed = false;
};

// The photo moves an earlier import still owes and could not make now.
struct OwedPhotos {
    QStringList failures; // why, one line a photo
    QSet<QString> owed;   // their keys, folded as the key columns compare them
    Notice notice() const
    {
        return photoNotice(QStringLiteral("上次导入的人员照片没有全部放入照片文件夹！\n") + failures.join(QLatin1Char('\n')));
    }
};

// Puts in place the photos whose moves a committed merge recorded, then
// removes the hidden photo copies no record names (see completePhotoMoves).
OwedPhotos placeOwedPhotos(db::Connection& conn, const QString& photoFolder)
{
    OwedPhotos result;
    const QDir photos(photoFolder);
    if (!photoFolder.isEmpty() && conn.tableExists(kPhotoMovesTable)) {
        QStringList keys;
        {
            db::Recordset rs;
            rs.Open(QStringLiteral("SELECT A00 FROM ") + kPhotoMovesTable, conn);
            for (; !rs.Eof(); rs.MoveNext())
                keys << rs.value(0).toString();
        }
        QStringList done;
        int placed = 0;
        for (const QString& key : keys) {
            // A photo already moved, or a key that names no file, is owed no more.
            if (!IsGuidKey(key) || !isRegularFile(photos.filePath(waitingPhotoName(key)))) {
                done << key;
                continue;
            }
            const QString failure = placePhoto(photos, key);
            if (failure.isEmpty()) {
                done << key;
                ++placed;
            } else {
                result.failures << failure;
                result.owed.insert(KeyFold(key));
            }
        }
        WaitingPhotos::forgetMoves(conn, done);
        if (placed > 0)
            qCInfo(corv::lcExchange).noquote() << "photos of an import cut short put in place:" << placed;
    }
    // Waiting copies no record names: an import cut short before its commit.
    if (!photoFolder.isEmpty())
        platform::removeOwnFiles(photoFolder, [&result](const QString& name) {
            const QString key = waitingPhotoKey(name);
            return !key.isEmpty() && !result.owed.contains(KeyFold(key));
        });
    return result;
}

}  // namespace

ExchangeError::ExchangeError(const QString& description, const QString& cause)
    : platform::Error(description, cause)
{
}

Notice emptySetListNotice()
{
    return {QStringLiteral("系统没有设置人员信息集！"), QStringLiteral("人员信息导入导出"), ui::Icon::Exclamation};
}

QList<InfoSet> GetInfoSetList(db::Connection& conn, const Kinds& kinds)
{
    QString sql = QStringLiteral("SELECT TblName, TblDesc, Property, OtherProp FROM S_InfoTable");
    if (!kinds.all()) {
        QString condition = QStringLiteral("TblName LIKE 'A%' OR TblName LIKE 'B%' OR TblName LIKE 'C%' "
                                           "OR (TblName LIKE 'P%' AND length(TblName) < 4)");
        if (kinds.plan)
            condition += QStringLiteral(" OR TblName LIKE 'Plan%'");
        if (kinds.progress)
            condition += QStringLiteral(" OR TblName LIKE 'E%' OR TblName LIKE 'M%'");
        if (kinds.completion)
            condition += QStringLiteral(" OR TblName LIKE 'F%' OR TblName LIKE 'N%'");
        sql += QStringLiteral(" WHERE ") + condition;
    }
    sql += QStringLiteral(" ORDER BY OtherProp, TblName");
    db::Recordset rs;
    rs.Open(sql, conn);
    QList<InfoSet> sets;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.value(0).toString().trimmed();
        if (code.isEmpty())
            continue;
        QString caption = rs.value(1).toString().trimmed();
        if (caption.isEmpty())
            caption = QStringLiteral(" ");
        const QVariant property = rs.value(2);
        const bool multiRow = !property.isNull() && !property.toBool();
        sets.append({code, caption, short(multiRow ? 1 : 0)});
    }
    return sets;
}

Kinds kindsOfPackage(const QString& folder)
{
    const QDir dir(folder);
    auto has = [&dir](const QString& code) { return isRegularFile(dir.filePath(Member::ofSet(code))); };
    Kinds kinds;
    kinds.application = has(QStringLiteral("A01"));
    kinds.plan = has(QStringLiteral("Plan1"));
    kinds.progress = has(QStringLiteral("E02")) || has(QStringLiteral("M02"));
    kinds.completion = has(QStringLiteral("F02")) || has(QStringLiteral("N02"));
    return kinds;
}

bool removeWorkFolder(const QString& path)
{
    return removeWorkFolder(path, nullptr);
}

bool removeWorkFolder(const QString& path, int* errorNumber)
{
    if (errorNumber)
        *errorNumber = 0;
    if (path.isEmpty())
        return true;
    const fs::path root = nativePath(path);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(root, ec);
    if (ec || !fs::exists(status))
        return true;
    if (fs::is_directory(status)) {
        // Folders inside may be read-only; their entries can only go once
        // they are writable. Links are not followed (the iterator's default).
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_directory() && !it->is_symlink())
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        ec.clear();
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        ec.clear();
    }
    fs::remove_all(root, ec);
    if (ec && errorNumber)
        *errorNumber = ec.value();
    return !fs::exists(fs::symlink_status(root, ec));
}

Outcome ExportPersonData(db::Connection& conn, const ExportRequest& request)
{
    const QString work = QDir(request.programFolder).filePath(kExportFolderName);
    WorkFolderGuard cleanUp(work);
    makeFreshFolder(work);

    const QList<InfoSet> sets = GetInfoSetList(conn, request.kinds);
    if (sets.isEmpty())
        return Outcome::failure(emptySetListNotice());
    requireGuidKeys(request.persons);
    requireGuidKeys(request.units);
    const QString persons = keyListParameter(request.persons);
    const QString units = keyListParameter(request.units);
    const QString all = keyListParameter(request.persons + request.units);
    const QDir out(work);

    auto save = [&conn, &out](const QString& sql, const QVariantList& params, const QString& member) {
        db::Recordset rs;
        rs.Open(sql, conn, params);
        rs.Save(out.filePath(member));
    };

    save(QStringLiteral("SELECT A01.A0199, A01.A00, A01.A0101, FORMAT_DATE(A01.A0106, 'yyyy-mm-dd') AS A0106, "
                        "A01.A0114, GB22611.DmCpt AS A0104, A01.A0123 "
                        "FROM A01 LEFT JOIN GB22611 ON A01.A0104 = GB22611.DmCod "
                        "WHERE A01.A00 IN %1 ORDER BY A01.A0199")
             .arg(keyListSql()),
         {persons}, Member::PersonList);
    save(QStringLiteral("SELECT B01.B0199, B01.A00, B01.B0101, B01.B0105, B01.B0106, B01.B0113, "
                        "ZB04.DmCpt AS B0102 "
                        "FROM B01 LEFT JOIN ZB04 ON B01.B0102 = ZB04.DmCod "
                        "WHERE B01.A00 IN %1 ORDER BY B01.B0199")
             .arg(keyListSql()),
         {units}, Member::UnitList);

    for (const InfoSet& set : sets) {
        // A catalogue row that names no table (an editor code) cannot be carried.
        if (!conn.tableExists(set.code))
            continue;
        const QString table = conn.checkedTable(set.code);
        const QString quoted = db::Connection::quoteIdentifier(table);
        const bool yearly = isYearlySet(set.code);
        QString sql;
        QVariantList params;
        if (isBasicSet(table)) {
            sql = QStringLiteral("SELECT * FROM %1 WHERE A00 IN %2").arg(quoted, keyListSql());
            params << all;
        } else {
            // Every member carries a record's key as its basic set holds it:
            // a row that carries it in another letter case would leave the
            // package refused by the receiver.
            QStringList columns;
            for (const db::ColumnInfo& column : conn.columns(table)) {
                columns << (sameName(column.name, QStringLiteral("A00"))
                                ? QStringLiteral("record.A00 AS A00")
                                : QStringLiteral("rows.") + db::Connection::quoteIdentifier(column.name));
            }
            const QString part = QStringLiteral("SELECT %1 FROM %2 AS rows JOIN %3 AS record ON record.A00 = rows.A00 "
                                                "WHERE record.A00 IN %4%5")
                                     .arg(columns.join(QStringLiteral(", ")), quoted, QStringLiteral("%1"), keyListSql(),
                                          yearly ? QStringLiteral(" AND rows.SHBYear = ?") : QString());
            sql = part.arg(SetCode::Person) + QStringLiteral(" UNION ALL ") + part.arg(SetCode::Unit);
            params << persons;
            if (yearly)
                params << request.year;
            params << units;
            if (yearly)
                params << request.year;
        }

        QString order;
        if (sameName(set.code, SetCode::Person))
            order = QStringLiteral("A0199");
        else if (sameName(set.code, SetCode::Unit))
            order = QStringLiteral("B0199");
        else if (set.multiRow && conn.columnExists(table, set.code + QStringLiteral("99")))
            order = QStringLiteral("A00, ") + db::Connection::quoteIdentifier(conn.checkedColumn(table, set.code + QStringLiteral("99")));
        else
            order = QStringLiteral("A00");
        save(sql + QStringLiteral(" ORDER BY ") + order, params, Member::ofSet(set.code));
    }
    save(QStringLiteral("SELECT * FROM Version"), {}, Member::Version);
    save(QStringLiteral("SELECT * FROM TS_DeptInfo"), {}, Member::DeptInfo);

    const QDir photos(request.photoFolder);
    if (!request.photoFolder.isEmpty() && photos.exists()) {
        for (const QString& key : request.persons) {
            const QString photo = photos.filePath(Member::photoOf(key));
            if (isRegularFile(photo))
                copyReplacing(photo, out.filePath(Member::photoOf(key)));
        }
    }

    // Every file of the work folder, stored under its own name.
    QList<arj::ArchiveInput> members;
    const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
    for (const QFileInfo& file : out.entryInfoList(files, QDir::Name | QDir::IgnoreCase))
        members.append({file.fileName(), file.filePath()});
    arj::writeArchive(request.packagePath, members);
    return Outcome::success();
}

bool UnzipToFolder(const QString& packagePath, const QString& folder)
{
    // The work folder is the program's own: a failure names the package and
    // the folder it lies in, which the user knows, and says why.
    const auto cannotUnpack = [&](const QString& cause) {
        return ExchangeError(QStringLiteral("无法在文件夹“%1”中解开数据包“%2”：%3。")
                                 .arg(QDir::toNativeSeparators(QFileInfo(folder).absolutePath()),
                                      QDir::toNativeSeparators(packagePath), cause));
    };
    int code = 0;
    if (!removeWorkFolder(folder, &code))
        throw cannotUnpack(platform::fileFailureCause(code ? code : EACCES));
    std::error_code ec;
    fs::create_directories(nativePath(folder), ec);
    if (ec || !QFileInfo(folder).isDir())
        throw cannotUnpack(platform::fileFailureCause(ec && ec.value() != EEXIST ? ec.value() : ENOTDIR));
    try {
        arj::extractArchive(packagePath, folder);
    } catch (const arj::ArjError& error) {
        removeWorkFolder(folder);
        if (error.code() == arj::Errc::WriteFailed && !error.fileCause().isEmpty())
            throw cannotUnpack(error.fileCause());
        throw;
    } catch (...) {
        removeWorkFolder(folder);
        throw;
    }
    return true;
}

qint64 GetMaxPersonOrder(db::Connection& conn)
{
    return conn.scalar(QStringLiteral("SELECT max(A0199) FROM A01")).toLongLong();
}

qint64 GetMaxUnitOrder(db::Connection& conn)
{
    return conn.scalar(QStringLiteral("SELECT max(B0199) FROM B01")).toLongLong();
}

Outcome ImportPersonData(db::Connection& conn, const QString& folder, const QStringList& persons,
                         const QStringList& units, const QString& photoFolder, const ImportStepHook& step)
{
    const QList<InfoSet> sets = GetInfoSetList(conn, kindsOfPackage(folder));
    if (sets.isEmpty())
        return Outcome::failure(emptySetListNotice());
    for (const QString& key : persons + units) {
        if (!IsGuidKey(key))
            return Outcome::failure({QStringLiteral("上报文件中的编号“%1”不合法,无法导入!").arg(platform::shortForMessage(key)), kMergeTitle,
                                     ui::Icon::Critical});
    }
    if (filesIn(folder).isEmpty())
        return Outcome::failure({});

    const QDir dir(folder);
    const QList<InfoSet> order = mergeOrder(sets);
    for (const InfoSet& set : order) {
        if (conn.tableExists(set.code) && !isRegularFile(dir.filePath(Member::ofSet(set.code))))
            return Outcome::failure(missingMemberNotice(set.code));
    }

    // Every member read and matched against the local schema before any
    // statement, so that a bad member leaves nothing merged.
    std::vector<LoadedMember> members;
    for (const InfoSet& set : order) {
        if (!conn.tableExists(set.code))
            continue;
        LoadedMember member;
        member.code = set.code;
        member.table = conn.checkedTable(set.code);
        try {
            member.rowset = readMember(dir.filePath(Member::ofSet(set.code)));
        } catch (const db::DbError& error) {
            qCWarning(corv::lcExchange).noquote() << "reading the member" << Member::ofSet(set.code)
                                                  << "failed:" << platform::errorReport(error);
            return Outcome::failure(unreadableMemberNotice(set.code));
        }
        QSet<QString> seen;
        for (int i = 0; i < int(member.rowset.columns.size()); ++i) {
            const QString name = member.rowset.columns[size_t(i)].info.name;
            if (!db::Connection::isIdentifier(name) || !conn.columnExists(member.table, name))
                return Outcome::failure(foreignColumnNotice(set.code, name));
            if (seen.contains(name.toUpper()))
                return Outcome::failure(unreadableMemberNotice(set.code));
            seen.insert(name.toUpper());
            const QString local = conn.checkedColumn(member.table, name);
            for (const db::ColumnInfo& info : conn.columns(member.table)) {
                if (info.name == local)
                    member.local << info;
            }
            if (sameName(name, QStringLiteral("A00")))
                member.keyColumn = i;
            else if (sameName(name, QStringLiteral("SHBYear")))
                member.yearColumn = i;
        }
        if (member.rowset.rowCount > 0
            && (member.keyColumn < 0 || (isYearlySet(set.code) && member.yearColumn < 0)))
            return Outcome::failure(unreadableMemberNotice(set.code));
        members.push_back(std::move(member));
    }

    // A key is one key as the key columns compare it: a member that carries
    // a chosen record's key in another letter case than the list it was
    // chosen from would leave its rows with no record (or the record without
    // them). Such a package is refused before anything is written.
    {
        QHash<QString, QString> chosen;
        for (const QString& key : persons + units)
            chosen.insert(KeyFold(key), key);
        for (const LoadedMember& member : members) {
            for (int row = 0; member.keyColumn >= 0 && row < member.rowset.rowCount; ++row) {
                const QVariant cell = member.rowset.cell(row, member.keyColumn);
                if (cell.isNull())
                    continue;
                const QString key = cell.toString();
                const auto listed = chosen.constFind(KeyFold(key));
                if (listed != chosen.constEnd() && *listed != key)
                    return Outcome::failure(disagreeingKeyNotice(member.code, key, *listed));
            }
        }
    }

    // Photos an earlier import still owes go in place first. One that still
    // cannot be placed stays owed, with its message, and holds up only an
    // import bringing a photo of the same person: its waiting copy must not
    // be taken for this import's.
    const bool withPhotos = !photoFolder.isEmpty() && QFileInfo(photoFolder).isDir();
    OwedPhotos earlier;
    if (withPhotos)
        earlier = placeOwedPhotos(conn, photoFolder);
    WaitingPhotos photos(photoFolder, step);
    if (withPhotos) {
        for (const QString& key : persons) {
            const QString photo = dir.filePath(Member::photoOf(key));
            if (!isRegularFile(photo))
                continue;
            if (earlier.owed.contains(KeyFold(key)))
                return Outcome::failure(earlier.notice());
            const Notice failure = photos.add(photo, key);
            if (!failure.isEmpty())
                return Outcome::failure(failure);
        }
        photos.sync();
    }

    QSet<QString> taken;
    for (const QString& key : persons + units)
        taken.insert(key);
    const QString allKeys = keyListParameter(persons + units);

    db::TransactionGuard transaction(conn);
    QSet<QString> existing;
    {
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT upper(A00) FROM A01 WHERE A00 IN %1 UNION SELECT upper(A00) FROM B01 WHERE A00 IN %1")
                    .arg(keyListSql()),
                conn, {allKeys, allKeys});
        for (; !rs.Eof(); rs.MoveNext())
            existing.insert(rs.value(0).toString());
    }
    qint64 nextPersonOrder = persons.isEmpty() ? 1 : GetMaxPersonOrder(conn) + 1;
    qint64 nextUnitOrder = units.isEmpty() ? 1 : GetMaxUnitOrder(conn) + 1;

    for (const LoadedMember& member : members) {
        if (member.rowset.rowCount == 0)
            continue;
        MemberMerge merge(conn, member, taken, allKeys);
        if (sameName(member.code, SetCode::Person) || sameName(member.code, SetCode::Unit)
            || sameName(member.code, SetCode::Project))
            merge.mergeRecordSet(existing, nextPersonOrder, nextUnitOrder);
        else if (isYearlySet(member.code))
            merge.mergeYearlySet();
        else
            merge.replaceSet();
    }
    // The photo moves owed from the commit on, recorded by the commit itself.
    if (!photos.keys().isEmpty()) {
        conn.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (A00 VARCHAR(36) PRIMARY KEY)").arg(kPhotoMovesTable));
        conn.Execute(QStringLiteral("INSERT OR IGNORE INTO %1 (A00) SELECT value FROM json_each(?)").arg(kPhotoMovesTable),
                     {keyListParameter(photos.keys())});
    }
    if (step)
        step(ImportStep::Merged);
    transaction.commit();
    if (step)
        step(ImportStep::Committed);
    const Notice placed = photos.keys().isEmpty() ? Notice{} : photos.place(conn);
    if (earlier.failures.isEmpty())
        return {true, placed};
    // Still owed from before: said with this import's outcome.
    return {true, photoNotice((placed.isEmpty() ? QStringLiteral("人员信息已导入。") : placed.text) + QLatin1Char('\n')
                              + earlier.notice().text)};
}

Outcome completePhotoMoves(db::Connection& conn, const QString& photoFolder)
{
    const OwedPhotos owed = placeOwedPhotos(conn, photoFolder);
    return owed.failures.isEmpty() ? Outcome::success() : Outcome::failure(owed.notice());
}

}  // namespace corv::exchange
