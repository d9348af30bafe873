#pragma once
// The one row of TS_DeptInfo: the installation's own bureau-level unit.
#include "db/Connection.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QString>
#include <optional>

namespace corv {

struct DeptInfo {
    QString deptName;        // unit code of RZQ94
    QString deptNameCaption; // its caption in RZQ94 (empty without one)
    QString deptAddr;
    QString postNo;
};

class DeptInfoStore {
public:
    explicit DeptInfoStore(db::Connection& connection) : m_conn(connection) {}

    struct Loaded {
        int rows = 0;  // rows in the table; the unit is read only when there is one
        DeptInfo info;
        // Every column of the row as stored, and the captions of the coded
        // ones under "DeptNameCpt", "DeptTypeCpt" and "DeptKindCpt".
        QHash<QString, QString> values;
    };
    Loaded load() const;
    // The first row as the main window reads it at start; none without a row.
    std::optional<DeptInfo> ownUnit() const;

    enum class SaveResult { Saved, SeveralRows };
    // Inserts the row (with a new key) when the table is empty, updates the
    // one row otherwise; writes nothing when the table holds several.
    SaveResult save(const DeptInfo& info);
    // The same for every column but the key: values by column name (a
    // column not given is stored empty). Runs in one transaction.
    SaveResult save(const QHash<QString, QString>& values);

    // The columns of the row other than its key DeptID, in table order.
    static const QStringList& columns();


private:
    int rowCount() const;
    // Both saves: the columns (fixed names of this store) and their values.
    SaveResult saveRow(const QStringList& names, QVariantList params);
    db::Connection& m_conn;
};

} // namespace corv
