#include "core/entry/StageMenu.h"

#include "core/Domain.h"
#include "db/Recordset.h"

namespace corv {

namespace {

using corv::kCollectiveCategory;

// The stage list row whose plan list a category's plan group shows.
QString planRowOf(int fundingType)
{
    if (fundingType == kCollectiveCategory)
        return corv::categoryCode(kCollectiveCategory);
    return corv::categoryCode(fundingType == corv::CategoryA ? corv::CategoryA : corv::CategoryB);
}

// The project group shows the budget and fund-use plan as views of the
// project set; for categories 4 and 7 the schedule is one too.
QString projectItemKey(const QString& table, int fundingType)
{
    if (table == QLatin1String("P03") || table == QLatin1String("C04"))
        return corv::SetCode::Project;
    if (table == QLatin1String("P02") && (fundingType == corv::CategoryD || fundingType == corv::CategoryG))
        return corv::SetCode::Project;
    return table;
}

QList<StageMenuItem> readItems(db::Connection& conn, const QString& sql, const QVariantList& params)
{
    db::Recordset rs;
    rs.Open(sql, conn, params);
    QList<StageMenuItem> items;
    for (; !rs.Eof(); rs.MoveNext())
        items.append({rs.value(QStringLiteral("TblDesc")).toString(), rs.value(QStringLiteral("TblName")).toString()});
    return items;
}

} // namespace

QStringList StageMenu::GroupCaptions()
{
    return {QStringLiteral("基本信息"), QStringLiteral("项目信息"), QStringLiteral("计划信息"),
            QStringLiteral("进展信息"), QStringLiteral("结题信息")};
}

QList<StageMenuGroup> StageMenu::Groups(int fundingType) const
{
    const QStringList captions = GroupCaptions();
    QList<StageMenuGroup> groups;
    for (const QString& caption : captions)
        groups.append({caption, {}});

    const QString selectRow = QStringLiteral(
        "SELECT PersonItem, ProjectItem, PlanItem FROM TS_SetCustomize WHERE DmCod = ?");
    {
        // No row for the category: reading it fails with the provider's
        // no-current-row error, and the window is not shown.
        db::Recordset own;
        own.Open(selectRow, m_conn, {QStringLiteral("0") + QString::number(fundingType)});
        groups[0].items = setsInList(own.value(QStringLiteral("PersonItem")), QStringLiteral("PersonItem"));
        groups[1].items = setsInList(own.value(QStringLiteral("ProjectItem")), QStringLiteral("ProjectItem"));
    }
    for (StageMenuItem& item : groups[1].items)
        item.key = projectItemKey(item.key, fundingType);

    {
        // A category whose plan row is missing shows an empty plan group.
        db::Recordset plan;
        plan.Open(selectRow, m_conn, {planRowOf(fundingType)});
        if (!plan.Eof())
            groups[2].items = setsInList(plan.value(QStringLiteral("PlanItem")), QStringLiteral("PlanItem"));
    }

    const bool collective = fundingType == kCollectiveCategory;
    groups[3].items = setsByPrefix(collective ? QStringLiteral("M") : QStringLiteral("E"), false);
    groups[4].items = setsByPrefix(collective ? QStringLiteral("N") : QStringLiteral("F"), true);
    return groups;
}

QList<StageMenuItem> StageMenu::setsInList(const QVariant& list, const QString& listName) const
{
    const QString text = list.toString();
    if (list.isNull() || text.isEmpty())
        throw db::DbError(QStringLiteral("阶段信息集列表 %1 为空。").arg(listName));
    // Codes are taken as written, blanks included: the catalogue decides
    // which of them name a set, and its order decides the item order.
    const QStringList codes = text.split(QLatin1Char(','));
    QVariantList params;
    QStringList marks;
    for (const QString& code : codes) {
        params.append(code);
        marks.append(QStringLiteral("?"));
    }
    return readItems(m_conn,
                     QStringLiteral("SELECT TblName, TblDesc FROM S_InfoTable WHERE TblName IN (%1) "
                                    "ORDER BY OtherProp, TblName")
                         .arg(marks.join(QLatin1Char(','))),
                     params);
}

QList<StageMenuItem> StageMenu::setsByPrefix(const QString& prefix, bool withProject) const
{
    QString sql = QStringLiteral("SELECT TblName, TblDesc FROM S_InfoTable WHERE TblName LIKE ?");
    if (withProject)
        sql += QStringLiteral(" OR TblName = 'P01'");
    sql += QStringLiteral(" ORDER BY OtherProp, TblName");
    return readItems(m_conn, sql, {prefix + QLatin1Char('%')});
}

} // namespace corv
