/*
 * Reads and writes the single row of TS_DeptInfo, joined to its code tables for the captions. Both
 * save overloads turn their input into column names and a parallel list of values and meet in
 * saveRow, which counts the rows and so decides between insert, update and refusal. ownUnit takes
 * the first row whatever the count, while load fills in the unit only when there is exactly one.
 */
#include "core/records/DeptInfoStore.h"

#include "core/Keys.h"
#include "core/ValueText.h"
#include "db/Recordset.h"

namespace corv {

using corv::FieldToText;
using corv::trimBlanks;

int DeptInfoStore::rowCount() const
{
    return m_conn.scalar(QStringLiteral("select count(*) from TS_DeptInfo")).toInt();
}

namespace {
// The outer joins keep the unit's row when a code has no entry in its code table; the caption is
// then NULL. load counts the rows of this join, so it relies on DmCod being unique in each code
// table.
const QString kUnitWithCaption = QStringLiteral(
    "select TS_DeptInfo.*, RZQ94.dmcpt as DeptNameCpt, ZB04.dmcpt as DeptTypeCpt, RZQ88.dmcpt as DeptKindCpt "
    "from TS_DeptInfo left outer join RZQ94 on TS_DeptInfo.DeptName = RZQ94.DmCod "
    "left outer join ZB04 on TS_DeptInfo.DeptType = ZB04.DmCod "
    "left outer join RZQ88 on TS_DeptInfo.DeptKind = RZQ88.DmCod");
} // namespace

std::optional<DeptInfo> DeptInfoStore::ownUnit() const
{
    db::Recordset rs;
    rs.Open(kUnitWithCaption, m_conn);
    if (rs.Eof())
        return std::nullopt;
    DeptInfo info;
    info.deptName = trimBlanks(rs.value(QStringLiteral("DeptName")).toString());
    info.deptNameCaption = trimBlanks(rs.value(QStringLiteral("DeptNameCpt")).toString());
    // Address and post code as shown: one blank when empty.
    info.deptAddr = FieldToText(rs.value(QStringLiteral("DeptAddr")), TextKind::Trimmed);
    info.postNo = FieldToText(rs.value(QStringLiteral("PostNo")), TextKind::Trimmed);
    return info;
}

DeptInfoStore::Loaded DeptInfoStore::load() const
{
    db::Recordset rs;
    rs.Open(kUnitWithCaption, m_conn);
    Loaded loaded;
    loaded.rows = rs.RecordCount();
    if (loaded.rows == 1) {
        // FieldToText gives one blank for an empty field; the outer trimBlanks turns it back into
        // an empty text, unlike the address and post code of ownUnit.
        loaded.info.deptName = trimBlanks(FieldToText(rs.value(QStringLiteral("DeptName")), TextKind::Trimmed));
        loaded.info.deptNameCaption =
            trimBlanks(FieldToText(rs.value(QStringLiteral("DeptNameCpt")), TextKind::Trimmed));
        loaded.info.deptAddr = trimBlanks(FieldToText(rs.value(QStringLiteral("DeptAddr")), TextKind::Trimmed));
        loaded.info.postNo = trimBlanks(FieldToText(rs.value(QStringLiteral("PostNo")), TextKind::Trimmed));
        // Filled by result column name, so the caption aliases stand beside the raw columns. These
        // texts are not trimmed.
        for (int i = 0; i < rs.fieldCount(); ++i)
            loaded.values.insert(rs.Fields(i).Name(), rs.value(i).toString());
    }
    return loaded;
}

const QStringList& DeptInfoStore::columns()
{
    // The first three names must stay the fields of DeptInfo in this order, because save(const
    // DeptInfo&) takes them with mid(0, 3) and pairs them with its values by position.
    static const QStringList names{
        QStringLiteral("DeptName"),   QStringLiteral("DeptAddr"),  QStringLiteral("PostNo"),
        QStringLiteral("DeptType"),   QStringLiteral("DeptKind"),  QStringLiteral("sName1"),
        QStringLiteral("sZhiWu1"),    QStringLiteral("sTelPhone1"), QStringLiteral("sName2"),
        QStringLiteral("sZhiWu2"),    QStringLiteral("sTelPhone2"), QStringLiteral("ZZDept"),
        QStringLiteral("ZZLinkMan"),  QStringLiteral("ZZLinkPhone")};
    return names;
}

DeptInfoStore::SaveResult DeptInfoStore::save(const QHash<QString, QString>& values)
{
    QVariantList params;
    // Walking columns() rather than the hash keeps names and values in step and ignores other
    // entries, such as the captions and DeptID that load puts into its values.
    for (const QString& column : columns())
        params << values.value(column);
    return saveRow(columns(), params);
}

DeptInfoStore::SaveResult DeptInfoStore::save(const DeptInfo& info)
{
    return saveRow(columns().mid(0, 3), {info.deptName, info.deptAddr, info.postNo});
}

DeptInfoStore::SaveResult DeptInfoStore::saveRow(const QStringList& names, QVariantList params)
{
    // The count and the write that depends on it share one transaction. The return for several
    // rows leaves it uncommitted, with nothing written.
    db::TransactionGuard transaction(m_conn);
    const int rows = rowCount();
    if (rows > 1)
        return SaveResult::SeveralRows;
    if (rows == 0) {
        // The key goes to the front because DeptID leads the insert's column list. With three
        // names the statement gets four placeholders, "?, ?, ?, ?"; an update keeps the three
        // values as they came.
        params.prepend(corv::GetGuid(m_conn));
        m_conn.Execute(QStringLiteral("insert into TS_DeptInfo (DeptID, ") + names.join(QStringLiteral(", "))
                           + QStringLiteral(") values (?") + QStringLiteral(", ?").repeated(int(names.size()))
                           + QLatin1Char(')'),
                       params);
    } else {
        // The table's only row: no condition needed.
        m_conn.Execute(QStringLiteral("update TS_DeptInfo set ") + names.join(QStringLiteral(" = ?, "))
                           + QStringLiteral(" = ?"),
                       params);
    }
    transaction.commit();
    return SaveResult::Saved;
}

} // namespace corv
