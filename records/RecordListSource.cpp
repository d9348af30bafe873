/*
 * Supplies the record list with its column layouts and rows, turns a row's caption back into a
 * category and looks up keys. Both column sets name fields that the matching query in open()
 * returns, so the two have to change together.
 */
#include "records/RecordListSource.h"

namespace quenby {

corv::ListColumns RecordListSource::personColumns()
{
    return {{QStringLiteral("序号"), QStringLiteral("A00"), 0, 1.5},
            {QStringLiteral("姓名"), QStringLiteral("A0101"), 0, 1.5},
            {QStringLiteral("申报类别"), QStringLiteral("A0136"), 0, 1.4}};
}

corv::ListColumns RecordListSource::unitColumns()
{
    return {{QStringLiteral("序号"), QStringLiteral("A00"), 0, 1.5},
            {QStringLiteral("单位名称"), QStringLiteral("B0101"), 0, 3},
            {QStringLiteral("申报年份"), QStringLiteral("B0124"), 0, 1.5}};
}

db::RecordsetPtr RecordListSource::open(bool units) const
{
    auto rs = std::make_shared<db::Recordset>();
    // The left join keeps persons whose A0136 has no row in RZQ85; their caption comes back null.
    rs->Open(units ? QStringLiteral("select A00, B0101, B0124 from B01 order by B0199")
                   : QStringLiteral("select A01.A00, A01.A0101, RZQ85.DmCpt as A0136 from A01 "
                                    "left join RZQ85 on RZQ85.DmCod = A01.A0136 order by A01.A0199"),
             m_conn, db::LockType::ReadOnly);
    return rs;
}

qint16 RecordListSource::categoryOfCaption(const QString& caption)
{
    // The comparison is exact, so a caption with blanks around it gives the collective category.
    for (int category = corv::kFirstCategory; category <= corv::kLastCategory; ++category) {
        if (caption == corv::categoryCaption(category))
            return qint16(category);
    }
    return qint16(corv::kCollectiveCategory);
}

bool RecordListSource::RecordExists(const QString& key) const
{
    const QString trimmed = key.trimmed();
    // B01 is asked only when A01 has no such key.
    return m_conn.scalar(QStringLiteral("select count(*) from A01 where A00 = ?"), {trimmed}).toLongLong() > 0
        || m_conn.scalar(QStringLiteral("select count(*) from B01 where A00 = ?"), {trimmed}).toLongLong() > 0;
}

} // namespace quenby
