#pragma once
// What each kind of field does in an editor, one small class per kind: build
// its control from the layout, say how wide it is and where it stands, write
// a stored value into it, read it for the save, and check what was typed when
// the user leaves it. The editor picks the class for a field from its layout
// (FieldKindFor) instead of switching on the kind in each of these steps.
#include "EditorLayout.h"
#include "core/entry/PersonWhSave.h"
#include "core/fields/cFieldItem.h"

#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

namespace velmora {

// Where a field stands among the editor's fields: in a cell of a row (two
// fields a row where the width allows), or in a row of its own across the
// whole width.
enum class FieldPlacement { Cell, WholeRow };

class FieldKindControl {
public:
    virtual ~FieldKindControl() = default;

    // The field's control, inside its frame (the holder); not yet named.
    virtual QWidget* build(const FieldLayout& field, QWidget* holder) const = 0;
    // The width the built control keeps, in pixels; 0 when it takes the
    // width of its cell. A field with a unit label is as wide as an amount.
    virtual int width(const FieldLayout& field, const QWidget* control) const;
    virtual FieldPlacement placement() const { return FieldPlacement::Cell; }
    // Shows the item's stored value, with the look of a coded field where
    // the kind has one.
    virtual void write(QWidget* control, const corv::cFieldItem& item) const = 0;
    // What the save reads of the control (its text, mask, tick); the caller
    // adds the name and whether it is shown.
    virtual corv::FieldControlValue read(const QWidget* control) const = 0;
    // Checks what was typed, when the user leaves the changed control: the
    // message to show (the focus then stays), or nothing. A date is first
    // rewritten in its mask's form.
    virtual std::optional<QString> check(QWidget* control, const corv::cFieldItem& item) const = 0;
    // The control's text as the first-focus rule reads it; empty for a tick box.
    virtual QString text(const QWidget* control) const = 0;
};

// The class for a kind of the layout. Kinds without typing (the tick box)
// check nothing.
const FieldKindControl& FieldKindFor(FieldKind kind);

// A one-line box keeps only what it shows: line breaks and tabs become
// blanks, control characters go, and a cut at its limit never splits a
// character.
void KeepOneLine(QLineEdit* box);

// The message of a masked entry that is no complete value: caption + "录入数据不规范！".
QString BadInputMessage(const corv::cFieldItem& item);

} // namespace velmora
