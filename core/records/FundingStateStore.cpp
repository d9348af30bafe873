/*
 * Builds the lists of persons or units with their project state, finds the chosen records that
 * lack project data, and writes a new state to the project rows. The queries are put together from
 * a select for the kind, the project join from ProjectRowJoin, an optional condition and an order.
 * The calls that take keys return at once for an empty list, without touching the database.
 */
#include "core/records/FundingStateStore.h"

#include "base/MessageText.h"
#include "core/KeyLists.h"
#include "core/Keys.h"

namespace corv {

namespace {

// Each record once, with the first project row of its key.
QString personsSql()
{
    // The result column P0123 holds the caption from RZQ96, not the code. Conditions and orders
    // therefore name P01.P0123 in full to work on the code. The text ends with a blank, since list
    // appends "where" directly.
    return QStringLiteral("select A01.A00, A01.A0101, RZQ85.dmcpt as A0136, A01.A0137, RZQ96.dmcpt as P0123, "
                          "GB22611.dmcpt as A0104, A01.A0106, A01.A0114, GB4762.dmcpt as A0107 from A01")
        + ProjectRowJoin(ListKind::Persons)
        + QStringLiteral("left join GB22611 on GB22611.DmCod = A01.A0104 "
                         "left join RZQ85 on RZQ85.DmCod = A01.A0136 "
                         "left join GB4762 on GB4762.DmCod = A01.A0107 "
                         "left join RZQ96 on RZQ96.DmCod = P01.P0123 ");
}
const QString kPersonOrder = QStringLiteral(" order by P01.P0123, A01.A0199");

QString unitsSql()
{
    return QStringLiteral("select B01.A00, B01.B0101, B01.B0124, RZQ96.dmcpt as P0123, ZB04.dmcpt as B0102, "
                          "RZQ88.dmcpt as B0103, RZQ93.dmcpt as B0104, B01.B0105, B01.B0107 from B01")
        + ProjectRowJoin(ListKind::Units)
        + QStringLiteral("left join ZB04 on ZB04.DmCod = B01.B0102 "
                         "left join RZQ88 on RZQ88.DmCod = B01.B0103 "
                         "left join RZQ93 on RZQ93.DmCod = B01.B0104 "
                         "left join RZQ96 on RZQ96.DmCod = P01.P0123 ");
}
const QString kUnitOrder = QStringLiteral(" order by B01.B0199");

} // namespace

std::unique_ptr<db::Recordset> FundingStateStore::list(ListKind kind, const QString& state) const
{
    const bool persons = kind == ListKind::Persons;
    QString sql = persons ? personsSql() : unitsSql();
    QVariantList params;
    // Comparing with a code also drops records whose P0123 is NULL, so a record without a project
    // row appears only under Any.
    if (state != FundingState::Any) {
        sql += QStringLiteral("where P01.P0123 = ?");
        params << state;
    }
    sql += persons ? kPersonOrder : kUnitOrder;
    auto rs = std::make_unique<db::Recordset>();
    rs->Open(sql, m_conn, params);
    return rs;
}

QStringList FundingStateStore::withoutProject(ListKind kind, const QStringList& keys) const
{
    if (keys.isEmpty())
        return {};
    const bool persons = kind == ListKind::Persons;
    // The missing project row and the NULL project name are caught by the same test, since the
    // join leaves P0109 NULL where it finds no row. The outer parentheses make arg fill %1 in
    // whichever text was chosen.
    const QString sql = (persons
        ? QStringLiteral("select A01.A0101 from A01") + ProjectRowJoin(kind)
            + QStringLiteral("where A01.A00 in %1 and P01.P0109 is null order by A01.A0199")
        : QStringLiteral("select B01.B0101 from B01") + ProjectRowJoin(kind)
            + QStringLiteral("where B01.A00 in %1 and P01.P0109 is null order by B01.B0199")).arg(keyListSql());
    db::Recordset rs;
    rs.Open(sql, m_conn, {keyListParameter(keys)});
    QStringList names;
    for (; !rs.Eof(); rs.MoveNext())
        names << platform::shortForMessage(rs.Fields(0).Value().toString());
    return names;
}

QString FundingStateStore::reviewMarkFor(const QString& state)
{
    // Every state other than Applied gets the mark Decided, so a newly added state would too
    // unless it is handled here.
    return state == FundingState::Applied ? ReviewMark::Awaiting : ReviewMark::Decided;
}

int FundingStateStore::setState(const QStringList& keys, const QString& state)
{
    if (keys.isEmpty())
        return 0;
    // State and mark change together, so neither can be stored without the other. This only
    // updates: a record without a project row gets none, and the returned count can be lower than
    // the number of keys.
    return ExecuteForKeys(m_conn, QStringLiteral("update P01 set P0123 = ?, P0110 = ? where A00 in {keys}"), keys,
                          {state, reviewMarkFor(state)});
}

} // namespace corv
