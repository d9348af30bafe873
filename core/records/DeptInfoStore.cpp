#include "core/records/DeptInfoStore.h"

#include "db/Recordset.h"
#include "core/Keys.h"
#include "core/ValueText.h"

namespace quenby {

using corv::FieldToText;
using corv::trimBlanks;

int DeptInfoStore::rowCount() const
{
    return m_conn.scalar(QStringLiteral("select count(*) from TS_DeptInfo")).toInt();
}

namespace {
const QString kUnitWithCaption = QStringLiteral(
    "select TS_DeptInfo.*, RZQ94.dmcpt as DeptNameCpt from TS_DeptInfo "
    "left outer join RZQ94 on TS_DeptInfo.DeptName = RZQ94.DmCod");
} // namespace

std::optional<DeptInfo> DeptInfoStore::ownUnit() const
{
    db::Recordset rs;
    rs.Open(kUnitWithCaption, m_conn, db::LockType::ReadOnly);
    if (rs.Eof())
        return std::nullopt;
    DeptInfo info;
    info.deptName = trimBlanks(rs.value(QStringLiteral("DeptName")).toString());
    info.deptNameCaption = trimBlanks(rs.value(QStringLiteral("DeptNameCpt")).toString());
    // Address and post code as shown: one blank when empty.
    info.deptAddr = FieldToText(rs.value(QStringLiteral("DeptAddr")), 0);
    info.postNo = FieldToText(rs.value(QStringLiteral("PostNo")), 0);
    return info;
}

DeptInfoStore::Loaded DeptInfoStore::load() const
{
    db::Recordset rs;
    rs.Open(kUnitWithCaption, m_conn, db::LockType::ReadOnly);
    Loaded loaded;
    loaded.rows = rs.RecordCount();
    if (loaded.rows == 1) {
        loaded.info.deptName = trimBlanks(FieldToText(rs.value(QStringLiteral("DeptName")), 0));
        loaded.info.deptNameCaption = trimBlanks(FieldToText(rs.value(QStringLiteral("DeptNameCpt")), 0));
        loaded.info.deptAddr = trimBlanks(FieldToText(rs.value(QStringLiteral("DeptAddr")), 0));
        loaded.info.postNo = trimBlanks(FieldToText(rs.value(QStringLiteral("PostNo")), 0));
    }
    return loaded;
}

DeptInfoStore::SaveResult DeptInfoStore::save(const DeptInfo& info)
{
    db::TransactionGuard transaction(m_conn);
    const int rows = rowCount();
    if (rows > 1)
        return SaveResult::SeveralRows;
    if (rows == 0) {
        m_conn.Execute(QStringLiteral("insert into TS_DeptInfo (DeptID, DeptName, DeptAddr, PostNo) "
                                      "values (?, ?, ?, ?)"),
                       {corv::GetGuid(m_conn), info.deptName, info.deptAddr, info.postNo});
    } else {
        m_conn.Execute(QStringLiteral("update TS_DeptInfo set DeptName = ?, DeptAddr = ?, PostNo = ?"),
                       {info.deptName, info.deptAddr, info.postNo});
    }
    transaction.commit();
    return SaveResult::Saved;
}

QList<QPair<QString, QString>> DeptInfoStore::unitCodes() const
{
    db::Recordset rs;
    rs.Open(QStringLiteral("select DmCod, dmcpt from RZQ94 order by DmCod"), m_conn, db::LockType::ReadOnly);
    QList<QPair<QString, QString>> codes;
    for (; !rs.Eof(); rs.MoveNext())
        codes.append({rs.value(QStringLiteral("DmCod")).toString(), rs.value(QStringLiteral("dmcpt")).toString()});
    return codes;
}

} // namespace quenby
