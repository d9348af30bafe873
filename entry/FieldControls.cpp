#include "entry/FieldControls.h"

#include "A1ctrlUser.h"
#include "widgets/MaskedEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace velmora {

QList<FieldControlValue> ReadFieldControls(const A1ctrlUser& editor)
{
    QList<FieldControlValue> fields;
    for (QWidget* control : editor.Controls()) {
        if (!control || !control->objectName().endsWith(QLatin1String("_v")))
            continue;
        FieldControlValue field;
        field.name = control->objectName();
        field.kind = KindOfControl(control);
        field.visible = control->isVisibleTo(&editor);
        switch (field.kind) {
        case ControlKind::MaskedEdit: {
            const auto* box = static_cast<const platform::MaskedEdit*>(control);
            field.text = box->Text();
            field.mask = box->Mask();
            field.promptChar = box->PromptChar();
            break;
        }
        case ControlKind::TextBox:
            field.text = static_cast<const QLineEdit*>(control)->text();
            break;
        case ControlKind::MultiLineTextBox:
            field.text = static_cast<const QPlainTextEdit*>(control)->toPlainText();
            break;
        case ControlKind::CheckBox:
            field.checked = static_cast<const QCheckBox*>(control)->isChecked();
            break;
        case ControlKind::None:
            continue;
        }
        fields.append(field);
    }
    return fields;
}

} // namespace velmora
