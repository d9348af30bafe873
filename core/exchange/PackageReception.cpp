/*
 * Reads an unpacked package's members to answer the questions that precede a merge: version, year,
 * keys and list consistency. Members are opened from the package's work folder through openMember,
 * which turns a read failure into an error worded with the package file. Only existingNames
 * consults the local database, and nothing here writes to either side.
 */
#include "core/exchange/PackageReception.h"

#include "base/MessageText.h"
#include "core/Keys.h"

#include "db/Recordset.h"

#include <QDir>
#include <QFileInfo>

namespace corv::exchange {

QString missingMemberText(const UnpackedPackage& package, const QString& member)
{
    return QStringLiteral("数据包 %1 中文件 %2 不存在！").arg(QDir::toNativeSeparators(package.file), member);
}

void openMember(db::Recordset& rs, const UnpackedPackage& package, const QString& member)
{
    try {
        rs.Open(memberPath(package.folder, member), db::CommandType::File);
    } catch (const db::DbError& error) {
        // The reader's own text names the work folder: kept for the log only.
        throw ExchangeError(QStringLiteral("数据包 %1 中文件 %2 无法读取，请确认是否为合法的数据文件或该文件已被破坏！")
                                .arg(QDir::toNativeSeparators(package.file), member),
                            error.userText());
    }
}

QString memberPath(const QString& folder, const QString& member)
{
    return QDir(folder).filePath(member);
}

bool memberExists(const QString& folder, const QString& member)
{
    const QFileInfo info(memberPath(folder, member));
    // isFile() follows a link to its target, so the separate link test is what keeps a symbolic
    // link from counting as a member.
    return info.isFile() && !info.isSymLink();
}

// Only the first row decides, and the comparison is exact, so "0b" is refused. A member without
// rows or with a null value is refused as well.
bool versionAccepted(const UnpackedPackage& package)
{
    db::Recordset rs;
    openMember(rs, package, Member::Version);
    if (rs.Eof())
        return false;
    const QVariant value = rs.value(QStringLiteral("VerValue"));
    return !value.isNull() && value.toString() == kPackageVersion;
}

bool memberHoldsRows(const UnpackedPackage& package, const QString& member)
{
    db::Recordset rs;
    openMember(rs, package, member);
    return rs.RecordCount() > 0;
}

std::optional<QString> packageYear(const UnpackedPackage& package)
{
    const struct {
        QString member;
        QString column;
    } sources[] = {{Member::ofSet(QStringLiteral("E02")), QStringLiteral("SHBYear")},
                   {Member::ofSet(QStringLiteral("A01")), QStringLiteral("A0137")}};
    // The order sets the priority. A missing or empty E02 falls through to A01, so an A0137 of
    // 2021 there gives "2021"; an E02 row with a null year ends the search with an empty text.
    for (const auto& source : sources) {
        if (!memberExists(package.folder, source.member))
            continue;
        db::Recordset rs;
        openMember(rs, package, source.member);
        if (rs.Eof())
            continue;
        return rs.value(source.column).toString();
    }
    return std::nullopt;
}

void requireDistinctListKeys(const UnpackedPackage& package, const QString& member)
{
    db::Recordset rs;
    openMember(rs, package, member);
    // This return precedes the column check, so a list without rows passes even if it has no A00.
    if (rs.Eof())
        return;
    const int key = rs.fieldIndex(QStringLiteral("A00"));
    if (key < 0)
        throw db::DbError(QStringLiteral("数据包中文件 %1 缺少字段 A00。").arg(member));
    QSet<QString> seen;
    // Rows are counted from 1 because the number goes into the message: a null key in the second
    // record is reported as row 2.
    for (int row = 1; !rs.Eof(); rs.MoveNext(), ++row) {
        const QVariant value = rs.value(key);
        if (value.isNull())
            throw ExchangeError(QStringLiteral("上报文件“%1”的第%2行没有编号,无法导入!").arg(member).arg(row));
        const QString text = value.toString();
        // The folded form serves only the comparison, so "ab1" after "AB1" is a repeat, while the
        // message shows the key as the package spells it.
        const QString folded = KeyFold(text);
        if (seen.contains(folded))
            throw ExchangeError(QStringLiteral("上报文件“%1”中的编号“%2”重复出现,无法导入!")
                                    .arg(member, platform::shortForMessage(text)));
        seen.insert(folded);
    }
}

// Keys are gathered as spelled, without folding, so lookups in the result are sensitive to letter
// case. A null key enters as an empty text, and absent members add nothing.
QSet<QString> keysInMembers(const UnpackedPackage& package, const QStringList& members)
{
    QSet<QString> keys;
    for (const QString& member : members) {
        if (!memberExists(package.folder, member))
            continue;
        db::Recordset rs;
        openMember(rs, package, member);
        if (rs.Eof())
            continue;
        const int key = rs.fieldIndex(QStringLiteral("A00"));
        if (key < 0)
            throw db::DbError(QStringLiteral("数据包中文件 %1 缺少字段 A00。").arg(member));
        for (; !rs.Eof(); rs.MoveNext())
            keys.insert(rs.value(key).toString());
    }
    return keys;
}

QStringList personStageMembers()
{
    return {Member::ofSet(QStringLiteral("Plan1")), Member::ofSet(QStringLiteral("E06")),
            Member::ofSet(QStringLiteral("F02"))};
}

// Differs from the person list only in naming E02 where that one names E06.
QStringList unitStageMembers()
{
    return {Member::ofSet(QStringLiteral("Plan1")), Member::ofSet(QStringLiteral("E02")),
            Member::ofSet(QStringLiteral("F02"))};
}

QString existingNames(db::Connection& conn, const QStringList& keys, const QString& table,
                      const QString& nameColumn)
{
    if (keys.isEmpty())
        return {};
    // Identifiers cannot be bound as parameters, so table and column are checked against the
    // connection and quoted before entering the SQL; the keys are bound.
    const QString checkedTable = conn.checkedTable(table);
    const QString column = conn.checkedColumn(checkedTable, nameColumn);
    db::Recordset rs;
    rs.Open(QStringLiteral("SELECT %1 FROM %2 WHERE A00 IN %3")
                .arg(db::Connection::quoteIdentifier(column), db::Connection::quoteIdentifier(checkedTable), keyListSql()),
            conn, {keyListParameter(keys)});
    QStringList names;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString name = rs.value(0).toString().trimmed();
        names << (name.isEmpty() ? QStringLiteral(" ") : platform::shortForMessage(name));
    }
    return names.join(QLatin1Char(','));
}

}  // namespace corv::exchange
