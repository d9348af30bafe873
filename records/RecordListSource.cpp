#include "records/RecordListSource.h"

namespace quenby {

ListColumns RecordListSource::personColumns()
{
    return {{QStringLiteral("序号"), QStringLiteral("A00"), 0, 1.5},
            {QStringLiteral("姓名"), QStringLiteral("A0101"), 0, 1.5}};
}

ListColumns RecordListSource::unitColumns()
{
    return {{QStringLiteral("序号"), QStringLiteral("A00"), 0, 1.5},
            {QStringLiteral("单位名称"), QStringLiteral("B0101"), 0, 3}};
}

db::RecordsetPtr RecordListSource::open(bool units) const
{
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(units ? QStringLiteral("select A00, B0101 from B01 order by B0199")
                   : QStringLiteral("select A00, A0101 from A01 order by A0199"),
             m_conn, db::LockType::ReadOnly);
    return rs;
}

} // namespace quenby
