#pragma once
// The one row of TS_DeptInfo: the installation's own bureau-level unit.
#include "db/Connection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace quenby {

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
    };
    Loaded load() const;
    // The first row as the main window reads it at start; none without a row.
    std::optional<DeptInfo> ownUnit() const;

    enum class SaveResult { Saved, SeveralRows };
    // Inserts the row (with a new key) when the table is empty, updates the
    // one row otherwise; writes nothing when the table holds several.
    SaveResult save(const DeptInfo& info);

    // The bureau-level units to choose from: code and caption, by code.
    QList<QPair<QString, QString>> unitCodes() const;

private:
    int rowCount() const;
    db::Connection& m_conn;
};

} // namespace quenby
