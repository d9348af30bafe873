#pragma once
// The funding state of chosen records: the lists the funding state window
// shows, the records among the ticked ones that have no project data, and
// the one statement that sets the state and the review mark of all of them.
#include "core/Domain.h"
#include "db/Recordset.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace corv {

class FundingStateStore {
public:
    explicit FundingStateStore(db::Connection& connection) : m_conn(connection) {}

    // Every person (or unit) with its project state and the captions of its
    // coded columns: all for FundingState::Any, else those in the state of
    // that code. Persons come by state, then display order; units by display
    // order.
    std::unique_ptr<db::Recordset> list(ListKind kind, const QString& state) const;

    // Names of the records among `keys` that have no project row or no
    // project name, in display order. Throws DbError for
    // a key that is not GUID-shaped.
    QStringList withoutProject(ListKind kind, const QStringList& keys) const;

    // Sets the state and the review mark that goes with it in the project
    // row of every key, in one statement; returns the rows changed.
    int setState(const QStringList& keys, const QString& state);

    // The review mark written with a state: "1" (awaiting review) for an
    // application, "31" for funded and completed.
    static QString reviewMarkFor(const QString& state);

private:
    db::Connection& m_conn;
};

} // namespace corv
