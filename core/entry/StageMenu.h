#pragma once
// The stage menu of the data-entry window: one record's information sets in
// five groups (basic, project, plan, progress and completion information),
// read from the stage lists TS_SetCustomize and the set catalogue S_InfoTable.
#include "db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corv {

struct StageMenuItem {
    QString caption; // the set's TblDesc
    QString key;     // the table the item edits
};

struct StageMenuGroup {
    QString caption;
    QList<StageMenuItem> items; // in the catalogue's menu order (OtherProp)
};

class StageMenu {
public:
    explicit StageMenu(db::Connection& conn) : m_conn(conn) {}

    // The captions of the five groups, in menu order.
    static QStringList GroupCaptions();

    // The five groups for a funding category (1..7). Throws db::DbError when
    // the category has no stage list row, or when its basic or project list,
    // or the plan list the plan group reads, is empty.
    QList<StageMenuGroup> Groups(int fundingType) const;

private:
    QList<StageMenuItem> setsInList(const QVariant& list, const QString& listName) const;
    QList<StageMenuItem> setsByPrefix(const QString& prefix, bool withProject) const;

    db::Connection& m_conn;
};

} // namespace corv
