#include "core/records/PersonOrderStore.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace corv {

std::unique_ptr<db::Recordset> PersonOrderStore::persons() const
{
    auto rs = std::make_unique<db::Recordset>();
    rs->Open(QStringLiteral("select A01.A0199, A01.A00, A01.A0101, A01.A0114, A01.A0106, GB22611.dmcpt as A0104 "
                            "from A01 left join GB22611 on GB22611.dmcod = A01.A0104 order by A01.A0199"), m_conn);
    return rs;
}

int PersonOrderStore::save(const QList<NewNumber>& numbers)
{
    if (numbers.isEmpty())
        return 0;
    QJsonArray pairs;
    for (const NewNumber& entry : numbers)
        pairs.append(QJsonArray{entry.key, entry.number});
    // One statement: either every moved person gets its number or none does.
    return m_conn.Execute(
        QStringLiteral("update A01 set A0199 = moved.number from "
                       "(select json_extract(value, '$[0]') as key, json_extract(value, '$[1]') as number "
                       "from json_each(?)) as moved where A01.A00 = moved.key"),
        {QString::fromUtf8(QJsonDocument(pairs).toJson(QJsonDocument::Compact))});
}

} // namespace corv
