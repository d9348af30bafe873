/*
 * Builds the SQL that selects persons and units for a combination of kinds and a year, checks
 * ticked records against the database and proposes the package path. The kind text is the link
 * between the parts: kindText spells it, and the two condition functions compare it as a whole
 * string, so a change of quoting, order or commas on one side must be made on the other. The query
 * builders return only text with the year left open as ?1, while the checks run their own queries
 * and return names or a refusal, empty meaning no objection. Nothing is kept between calls.
 */
#include "core/exchange/ExportSelection.h"

#include "base/MessageText.h"
#include "db/Recordset.h"

#include <QDir>

namespace corv::exchange {

namespace {

// The eligibility conditions; ?1 is the year.
const QString kApplied = QStringLiteral("(P01.P0123 = '01' AND A01.A0137 = ?1)");
const QString kUnitApplied = QStringLiteral("(P01.P0123 = '01' AND B01.B0124 = ?1)");
const QString kPlan = QStringLiteral("(P01.P0123 = '02' AND P01.P0125 = ?1)");
// The subquery refers to A01.A00, so this condition works only in a query that has A01 in its FROM
// clause; the unit query has none and uses kFundedUpTo in its place.
const QString kProgress = QStringLiteral(
    "(P01.P0123 = '02' AND P01.P0125 <= ?1 AND EXISTS (SELECT 1 FROM E06 WHERE E06.A00 = A01.A00 AND E06.SHBYear = ?1))");
const QString kCompleted = QStringLiteral("(P01.P0123 = '03' AND P01.P0108 = ?1)");
const QString kFundedUpTo = QStringLiteral("(P01.P0123 = '02' AND P01.P0125 <= ?1)");

QString orJoined(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(QStringLiteral(" OR "));
}

// The alternatives come back joined by OR without outer brackets, which holds as long as nothing
// is ANDed to them in the WHERE clause. The last line takes every text not listed, "00" among
// them.
QString personCondition(const QString& kinds)
{
    if (kinds == QLatin1String("('01')")) return kApplied;
    if (kinds == QLatin1String("('02')")) return kPlan;
    if (kinds == QLatin1String("('03')")) return kProgress;
    if (kinds == QLatin1String("('04')")) return kCompleted;
    if (kinds == QLatin1String("('01','02')")) return orJoined({kApplied, kPlan});
    if (kinds == QLatin1String("('01','03')")) return orJoined({kApplied, kProgress});
    if (kinds == QLatin1String("('02','03')")) return orJoined({kPlan, kProgress});
    if (kinds == QLatin1String("('01','04')")) return orJoined({kApplied, kCompleted});
    if (kinds == QLatin1String("('02','04')")) return orJoined({kPlan, kCompleted});
    if (kinds == QLatin1String("('03','04')")) return orJoined({kProgress, kCompleted});
    if (kinds == QLatin1String("('01','02','03')")) return orJoined({kApplied, kFundedUpTo});
    if (kinds == QLatin1String("('02','03','04')")) return orJoined({kFundedUpTo, kCompleted});
    return orJoined({kApplied, kFundedUpTo, kCompleted});
}

// A year equal to ?1 also satisfies <= ?1, so kFundedUpTo already contains kPlan. With 2020 as the
// year, a P0125 of 2020 or 2018 passes, and "('02','03')" therefore needs no second alternative.
QString unitCondition(const QString& kinds)
{
    if (kinds == QLatin1String("('01')")) return kUnitApplied;
    if (kinds == QLatin1String("('02')")) return kPlan;
    if (kinds == QLatin1String("('03')")) return kFundedUpTo;
    if (kinds == QLatin1String("('04')")) return kCompleted;
    if (kinds == QLatin1String("('01','02')")) return orJoined({kUnitApplied, kPlan});
    if (kinds == QLatin1String("('01','03')")) return orJoined({kUnitApplied, kFundedUpTo});
    if (kinds == QLatin1String("('02','03')")) return kFundedUpTo;
    if (kinds == QLatin1String("('01','04')")) return orJoined({kUnitApplied, kCompleted});
    if (kinds == QLatin1String("('02','04')")) return orJoined({kPlan, kCompleted});
    if (kinds == QLatin1String("('03','04')")) return orJoined({kFundedUpTo, kCompleted});
    if (kinds == QLatin1String("('01','02','03')")) return orJoined({kUnitApplied, kFundedUpTo});
    if (kinds == QLatin1String("('02','03','04')")) return orJoined({kFundedUpTo, kCompleted});
    return orJoined({kUnitApplied, kFundedUpTo, kCompleted});
}

// A null or blank name still yields one visible place in a list, so the number of entries matches
// the number of rows read.
QString trimmedName(const QVariant& value)
{
    const QString name = value.toString().trimmed();
    return name.isEmpty() ? QStringLiteral(" ") : platform::shortForMessage(name);
}

QStringList namesOf(db::Connection& conn, const QString& sql, const QVariantList& params)
{
    db::Recordset rs;
    rs.Open(sql, conn, params);
    QStringList names;
    for (; !rs.Eof(); rs.MoveNext())
        names << trimmedName(rs.value(0));
    return names;
}

}  // namespace

// The codes are appended in ascending order because the comparisons are exact: plan and completion
// give "('02','04')", and the reverse order would match no branch.
QString kindText(const Kinds& kinds)
{
    if (kinds.all())
        return QStringLiteral("00");
    QStringList codes;
    if (kinds.application) codes << QStringLiteral("'01'");
    if (kinds.plan) codes << QStringLiteral("'02'");
    if (kinds.progress) codes << QStringLiteral("'03'");
    if (kinds.completion) codes << QStringLiteral("'04'");
    return codes.isEmpty() ? QString() : QLatin1Char('(') + codes.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Each condition tests a P01 column in the WHERE clause, so a person without a P01 row drops out
// despite the LEFT JOIN. The join to GB22611 does keep persons whose code has no caption there.
QString eligiblePersonsSql(const QString& kinds)
{
    // A person with several project rows is listed once.
    return QStringLiteral("SELECT DISTINCT A01.A0199, A01.A00, A01.A0101, A01.A0106, GB22611_A0104.DmCpt AS A0104, "
                          "A01.A0123, A01.A0114 FROM A01 "
                          "LEFT JOIN GB22611 AS GB22611_A0104 ON A01.A0104 = GB22611_A0104.DmCod "
                          "LEFT JOIN P01 ON A01.A00 = P01.A00 WHERE ")
        + personCondition(kinds) + QStringLiteral(" ORDER BY A01.A0199");
}

QString eligibleUnitsSql(const QString& kinds)
{
    return QStringLiteral("SELECT DISTINCT B01.B0199, B01.A00, B01.B0101, B01.B0105, B01.B0106, B01.B0113, "
                          "ZB04_B0102.DmCpt AS B0102 FROM B01 "
                          "LEFT JOIN ZB04 AS ZB04_B0102 ON B01.B0102 = ZB04_B0102.DmCod "
                          "LEFT JOIN P01 ON B01.A00 = P01.A00 WHERE ")
        + unitCondition(kinds) + QStringLiteral(" ORDER BY B01.B0199");
}

// The LEFT JOIN fills P0109 with null when no project row exists, so one IS NULL test finds both
// cases. There is no DISTINCT: a person with two such project rows is named twice.
QStringList personsWithoutProject(db::Connection& conn, const QStringList& keys)
{
    return namesOf(conn,
                   QStringLiteral("SELECT A01.A0101 FROM A01 LEFT JOIN P01 ON P01.A00 = A01.A00 "
                                  "WHERE A01.A00 IN %1 AND P01.P0109 IS NULL")
                       .arg(keyListSql()),
                   {keyListParameter(keys)});
}

QStringList unitsWithoutProject(db::Connection& conn, const QStringList& keys)
{
    return namesOf(conn,
                   QStringLiteral("SELECT B01.B0101 FROM B01 LEFT JOIN P01 ON P01.A00 = B01.A00 "
                                  "WHERE B01.A00 IN %1 AND P01.P0109 IS NULL")
                       .arg(keyListSql()),
                   {keyListParameter(keys)});
}

// The keys are not tested here; the caller passes the names it has already sorted out. Any kind
// other than Units gets the wording for persons.
QString unfitKeyNotice(ListKind kind, const QStringList& names)
{
    QStringList shown;
    for (const QString& name : names)
        shown << trimmedName(name);
    return (kind == ListKind::Units ? QStringLiteral("单位 ") : QStringLiteral("人员 ")) + shown.join(QStringLiteral("、"))
        + QStringLiteral(" 的编号不是本系统生成的编号，接收单位无法接收，不能上报。");
}

QString bureauUnitConsistency(db::Connection& conn, const QStringList& keys, const QString& exemptCode)
{
    {
        db::Recordset own;
        own.Open(QStringLiteral("SELECT * FROM TS_DeptInfo"), conn);
        // An empty exemptCode is ruled out first, since it would otherwise equal an empty or null
        // DeptName and exempt the installation.
        if (!own.Eof() && !exemptCode.isEmpty() && own.value(QStringLiteral("DeptName")).toString() == exemptCode)
            return {};
    }
    const QString param = keyListParameter(keys);
    db::Recordset units;
    units.Open(QStringLiteral("SELECT DISTINCT A0130 FROM A01 WHERE A00 IN %1").arg(keyListSql()), conn, {param});
    // DISTINCT treats null as a value of its own, so persons without A0130 beside persons of one
    // unit make two rows and are refused. No keys give no rows and pass.
    if (units.RecordCount() <= 1)
        return {};
    QString text = QStringLiteral("人员局级单位信息填写错误！\r\n");
    for (; !units.Eof(); units.MoveNext()) {
        const QVariant unit = units.value(0);
        db::Recordset people;
        // IS, unlike =, also matches null with null, so the group without a unit gets its names
        // listed too. The key list takes ?1, hence ?2 for the unit.
        people.Open(QStringLiteral("SELECT A01.A0101, RZQ93.DmCpt AS A0130 FROM A01 "
                                   "LEFT JOIN RZQ93 ON A01.A0130 = RZQ93.DmCod "
                                   "WHERE A01.A00 IN %1 AND A01.A0130 IS ?2")
                        .arg(keyListSql()),
                    conn, {param, unit});
        QString caption;
        for (; !people.Eof(); people.MoveNext()) {
            text += trimmedName(people.value(0)) + QLatin1Char(',');
            // All rows of this group share one A0130, so overwriting the caption loses nothing; it
            // stays empty when RZQ93 lacks the code.
            caption = people.value(1).toString();
        }
        text += QStringLiteral(" 填写的局级单位是：") + caption + QStringLiteral("\r\n");
    }
    text += QStringLiteral("一套申报系统中人员的局级单位信息应是一致的 ！");
    return text;
}

QString checkBureauInfo(db::Connection& conn)
{
    db::Recordset own;
    own.Open(QStringLiteral("SELECT * FROM TS_DeptInfo"), conn);
    if (own.RecordCount() != 1)
        return QStringLiteral("请您填写局级单位信息，然后再上报数据 ！！");
    return {};
}

QString suggestFileName(const Kinds& kinds, const QDate& today, const QString& documentsFolder,
                        const QString& fallbackFolder)
{
    // Only a single tick selects a specific base name: application alone counts 1, application
    // with plan counts 2 and keeps the general name.
    const int ticked = int(kinds.application) + int(kinds.plan) + int(kinds.progress) + int(kinds.completion);
    QString base = QStringLiteral("Corvessa上报");
    if (ticked == 1) {
        if (kinds.application) base = QStringLiteral("Corvessa申报数据上报");
        else if (kinds.plan) base = QStringLiteral("Corvessa计划数据上报");
        else if (kinds.progress) base = QStringLiteral("Corvessa进展数据上报");
        else base = QStringLiteral("Corvessa结题数据上报");
    }
    const QString name = base + today.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".arj");
    // The empty test must stay, because QDir takes an empty path as the working directory, which
    // would pass exists(). The fallback folder is used unchecked.
    const QString folder = !documentsFolder.isEmpty() && QDir(documentsFolder).exists() ? documentsFolder : fallbackFolder;
    return QDir(folder).filePath(name);
}

}  // namespace corv::exchange
