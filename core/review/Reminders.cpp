/*
 * Builds the SQL that finds persons owing a progress or conclusion report, and runs it for the
 * screen list, the printed document and the names left out. The three queries share
 * periodCondition and unitCondition, so they agree on who owes a report. Each condition appends
 * its parameters while its text is built; the period has to come first, because the placeholders
 * are matched by position. The unit tree is read separately and supplies codes that can narrow a
 * list.
 */
#include "core/review/Reminders.h"

#include "core/Domain.h"
#include "core/Keys.h"
#include "core/output/SetWord.h"
#include "core/review/ReviewText.h"
#include "db/Connection.h"
#include "db/Recordset.h"

#include <QSet>

namespace corv::review {

namespace {

// The condition of the period over A01 joined to P01, and its parameters.
QString periodCondition(const ReminderPeriod& period, QVariantList* params)
{
    if (period.kind == ReminderPeriod::Progress) {
        // The year is bound as text because substr() yields text without a column affinity, and
        // SQLite ranks any text above any number: a numeric year would let every end date through.
        // For 2024, a project funded in "2023-11" and ending in "2025-06" is listed; one funded in
        // "2024-01" is not, since that text sorts after "2024".
        const QString year = QString::number(period.year);
        *params << FundingState::Funded << year << year << year;
        // Funded before the year, expected to end after it, no progress
        // report of the year yet.
        return QStringLiteral("P01.P0123 = ? AND NOT EXISTS (SELECT 1 FROM E06 WHERE E06.A00 = A01.A00 AND E06.SHBYear = ?) "
                              "AND P01.P0125 IS NOT NULL AND P01.P0125 <> '' AND P01.P0125 < ? "
                              "AND substr(P01.P0122, 1, 4) > ?");
    }
    // Zero padding makes text order equal date order. Year 2024 and month 3 give "2024-03": an
    // expected end of "2024-02" is before it, "2024-03" is not.
    const QString cutOff = QStringLiteral("%1-%2").arg(period.year, 4, 10, QLatin1Char('0')).arg(period.month, 2, 10, QLatin1Char('0'));
    *params << FundingState::Completed << cutOff << FundingState::Funded << cutOff;
    // Expected to end before the month: completed without the fund-use
    // rows, or still funded.
    return QStringLiteral("((P01.P0123 = ? AND P01.P0122 <> '' AND P01.P0122 < ? "
                          "AND NOT EXISTS (SELECT 1 FROM F02 WHERE F02.A00 = A01.A00)) "
                          "OR (P01.P0123 = ? AND P01.P0122 <> '' AND P01.P0122 < ?))");
}

QString unitCondition(const QString& unitCode, QVariantList* params)
{
    if (unitCode.isEmpty())
        return QString();
    *params << unitCode << unitCode;
    // The code is bound twice, once for its length and once for the comparison. Unit "01" thus
    // takes in "01" and "0102". Unlike LIKE, this gives % and _ in a code no special meaning.
    return QStringLiteral(" AND substr(A01.A0130, 1, length(?)) = ?");
}

}  // namespace

QList<UnitNode> unitTree(db::Connection& connection)
{
    QList<int> lengths;
    {
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT Bit FROM S_CodeLevDefine WHERE dmgrp = 'RZQ93' ORDER BY LevelNum"), connection);
        for (; !rs.Eof(); rs.MoveNext())
            lengths << rs.value(0).toInt();
    }
    QList<UnitNode> nodes;
    // Codes accepted on the level above. A unit that is skipped never enters the set, so
    // everything below it drops out as well.
    QSet<QString> previousLevel;
    for (int level = 0; level < lengths.size(); ++level) {
        if (level > 0 && nodes.isEmpty())
            break;
        db::Recordset rs;
        rs.Open(QStringLiteral("SELECT DmCod, DmCpt, coalesce(DmAttr, 0) FROM RZQ93 WHERE DmCod IS NOT NULL AND DmCod <> '' "
                               "AND DmCpt IS NOT NULL AND DmCpt <> '' AND length(DmCod) = ? ORDER BY DmCod"),
                connection, {lengths.at(level)});
        QSet<QString> thisLevel;
        for (; !rs.Eof(); rs.MoveNext()) {
            UnitNode node;
            node.code = valueText(rs.value(0));
            node.caption = valueText(rs.value(1));
            node.selectable = rs.value(2).toBool();
            if (level > 0) {
                // The lengths count the whole code, not the part a level adds: with lengths 2 and
                // 4, unit "0102" belongs under "01".
                node.parentCode = node.code.left(lengths.at(level - 1));
                if (!previousLevel.contains(node.parentCode))
                    continue;
            }
            thisLevel.insert(node.code);
            nodes.append(node);
        }
        if (level == 0 && nodes.isEmpty())
            break;
        previousLevel = thisLevel;
    }
    return nodes;
}

Query reminderListQuery(const ReminderPeriod& period, const QString& unitCode)
{
    Query q;
    // Called in a statement of its own so that the period's parameters are in the list before
    // unitCondition adds its two; as arguments of one call their order would not be fixed.
    const QString condition = periodCondition(period, &q.params);
    // The period condition tests P01 columns, so a person without a project row drops out despite
    // the LEFT JOIN. A person with two matching projects gets two rows.
    q.sql = QStringLiteral("SELECT A01.A0101 AS 姓名, RZQ85.DmCpt AS 申报类别, A01.A0137 AS 申报年份, GB22611.DmCpt AS 性别, "
                           "A01.A0106 AS 出生日期, A01.A0114 AS 工作单位, A01.A0123 AS 行政职务 FROM A01 "
                           "LEFT JOIN RZQ85 ON RZQ85.DmCod = A01.A0136 LEFT JOIN GB22611 ON GB22611.DmCod = A01.A0104 "
                           "LEFT JOIN P01 ON P01.A00 = A01.A00 WHERE (%1)%2 AND %3 ORDER BY A01.A0199")
                .arg(condition, unitCondition(unitCode, &q.params), SoleKeySql(ListKind::Persons));
    return q;
}

Query reminderPrintQuery(const ReminderPeriod& period, const QString& unitCode)
{
    Query q;
    const QString condition = periodCondition(period, &q.params);
    q.sql = QStringLiteral("SELECT RZQ93.DmCpt AS A0130, A01.A0114, A01.A0101, RZQ85.DmCpt AS A0136, P01.P0109, P01.P0125, "
                           "'' AS Remark FROM A01 LEFT JOIN P01 ON P01.A00 = A01.A00 "
                           "LEFT JOIN RZQ93 ON RZQ93.DmCod = A01.A0130 LEFT JOIN RZQ85 ON RZQ85.DmCod = A01.A0136 "
                           "WHERE (%1)%2 AND %3 ORDER BY A01.A0199")
                .arg(condition, unitCondition(unitCode, &q.params), SoleKeySql(ListKind::Persons));
    return q;
}

QStringList reminderLeftOut(db::Connection& connection, const ReminderPeriod& period, const QString& unitCode)
{
    QVariantList params;
    const QString condition = periodCondition(period, &params);
    db::Recordset rs;
    // The row id under DISTINCT gives one name per person record however many projects match,
    // while two persons of the same name both stay.
    rs.Open(QStringLiteral("SELECT DISTINCT A01.rowid, A01.A0101, A01.A0199 FROM A01 JOIN P01 ON P01.A00 = A01.A00 "
                           "WHERE (%1)%2 AND NOT %3 ORDER BY A01.A0199")
                .arg(condition, unitCondition(unitCode, &params), SoleKeySql(ListKind::Persons)),
            connection, params);
    QStringList names;
    for (; !rs.Eof(); rs.MoveNext())
        names << valueText(rs.value(1));
    return names;
}

QList<QStringList> reminderList(db::Connection& connection, const ReminderPeriod& period, const QString& unitCode)
{
    const Query q = reminderListQuery(period, unitCode);
    db::Recordset rs;
    rs.Open(q.sql, connection, q.params);
    QList<QStringList> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        for (int c = 0; c < rs.fieldCount(); ++c)
            row << valueText(rs.value(c));
        rows.append(row);
    }
    return rows;
}

QStringList reminderListHeadings()
{
    // The first heading is a running number that reminderList does not supply: text 0 of a row
    // belongs under heading 1, and so on for all seven texts.
    return {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("申报类别"), QStringLiteral("申报年份"),
            QStringLiteral("性别"), QStringLiteral("出生日期"), QStringLiteral("工作单位"), QStringLiteral("行政职务")};
}

QString printReminderList(db::Connection& connection, const ReminderPeriod& period, const QString& templatePath,
                          corv::output::OutputTarget target)
{
    corv::output::SetWord word(std::move(target));
    word.setTemplateDoc(templatePath);
    word.OpenWord();
    word.OpenDoc(true);
    // The two kinds use differently named bookmarks, so the template has to fit period.kind. For a
    // conclusion list only the year is filled in here, not the month.
    word.ReplaceBookmark(period.kind == ReminderPeriod::Progress ? QStringLiteral("JZYear") : QStringLiteral("JTYear"),
                         QString::number(period.year));
    const Query query = reminderPrintQuery(period);
    db::Recordset rs;
    rs.Open(query.sql, connection, query.params);
    word.InsertDataToTableWithIndex(QStringLiteral("ListData"), rs, 1);
    return word.ShowDocument();
}

}  // namespace corv::review
