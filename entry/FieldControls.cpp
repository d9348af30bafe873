/*
 * Turns an editor's field controls into plain values for the save, each read by the reader of its
 * kind.
 */
#include "entry/FieldControls.h"

#include "A1ctrlUser.h"
#include "ControlItems.h"
#include "FieldKinds.h"

namespace velmora {

QList<corv::FieldControlValue> ReadFieldControls(const A1ctrlUser& editor)
{
    QList<corv::FieldControlValue> fields;
    for (QWidget* control : editor.Controls()) {
        if (!control || !control->objectName().endsWith(QLatin1String("_v")))
            continue;
        if (KindOfControl(control) == corv::ControlKind::None)
            continue;
        corv::FieldControlValue field = editor.fieldKindOf(control).read(control);
        field.name = control->objectName();
        // Judged relative to the editor, so a field hidden inside it counts as hidden, while an
        // editor not yet on screen does not matter.
        field.visible = control->isVisibleTo(&editor);
        fields.append(field);
    }
    return fields;
}

} // namespace velmora
