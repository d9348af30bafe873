/*
 * Opens recordsets on the program's shared connection, lets go of them, and sets the enabled
 * property of Qt objects that declare one.
 */
#include "winkit/ValueHelpers.h"

#include "base/Twips.h"
#include "widgets/WindowPlacement.h"
#include "winkit/FileHelpers.h"
#include "winkit/Globals.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quenby {

db::RecordsetPtr OpenRecordset(const QString& sql, const QVariantList& params)
{
    return corv::OpenRecordset(sharedConnection(), sql, params);
}

void ReleaseRecordset(db::RecordsetPtr& recordset)
{
    recordset.reset();
}

void setObjectEnabled(QObject* object, const QVariant& value)
{
    // setProperty() on an undeclared name would quietly create a dynamic property, so the name is
    // looked up first.
    if (!object || object->metaObject()->indexOfProperty("enabled") < 0)
        throw std::invalid_argument("object has no Enabled property");
    bool on = false;
    if (value.metaType().id() == QMetaType::Bool) {
        on = value.toBool();
    } else {
        // Numeric text passes too: "0" disables, "-1" enables, "yes" throws.
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        if (!isNumber)
            throw std::invalid_argument("Enabled needs a Boolean or a number");
        on = number != 0.0;
    }
    object->setProperty("enabled", on);
}

} // namespace quenby
