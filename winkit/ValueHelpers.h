#pragma once
// Small shared helpers every window of the main program uses: value to
// display text, recordsets on the shared connection, switching controls on
// and off, placing windows. None of them catches a failure: it goes to the
// caller, whose command reports it.
#include "core/Recordsets.h"
#include "core/ValueText.h"
#include "db/Recordset.h"

#include <QPoint>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>

class QObject;
class QWidget;

namespace quenby {

// Values as display text: one way for program and library (core/ValueText.h).
using corv::FieldToText;
using corv::TextKind;
using corv::trimBlanks;

// corv::OpenRecordset on the shared connection: a static client-side
// recordset positioned on its first row. Values from users go in as params.
// Without an open shared connection, db::DbError.
db::RecordsetPtr OpenRecordset(const QString& sql, const QVariantList& params = {});

// Drops a reference; the recordset closes with its last reference.
void ReleaseRecordset(db::RecordsetPtr& recordset);

// Sets the enabled state of one object that has one (widget, action);
// throws std::invalid_argument for an object without it. A number counts as
// true when it is not zero.
void setObjectEnabled(QObject* object, const QVariant& value);

// Switches controls on and off in one call: pairs of (object, value),
// applied in order: SetControlsEnabled(cmdA, true, cmdB, false).
inline void SetControlsEnabled() {}
template <typename V, typename... Rest>
void SetControlsEnabled(QObject* object, V value, Rest&&... rest)
{
    static_assert(sizeof...(Rest) % 2 == 0, "SetControlsEnabled takes whole pairs");
    setObjectEnabled(object, QVariant::fromValue(value));
    SetControlsEnabled(std::forward<Rest>(rest)...);
}

} // namespace quenby
