#pragma once
// One field of one information set: its rules from the field dictionary and
// the value stored for one record. The main program builds this class into
// itself as well, for the coded boxes of its own windows.
#include "core/ValueText.h"

#include <QString>
#include <QVariant>

namespace corv {

class cFieldItem {
public:
    QString FldExplain;      // help text shown while the field has the focus
    QString FldOrder;        // position of the column in a multi-row set's grid
    qint16 FldWidth = 0;     // width of that column, in twips
    QString Check;           // check rule, e.g. "B 1900-01,2050-12"
    QString Style;           // display format, e.g. "yyyy-MM"
    bool IsNUll = false;     // true: the field may stay empty
    QString Dmcpt;           // caption of the stored code; empty for a free-text field
    QVariant Dmcod;          // stored value (the code of a coded field), of the kind the database gave it
    QString CodeTable;       // code table name; empty for a free-text field
    QString FieldLength;     // maximum length, as text
    QString FieldType;       // "datetime", "varchar", "int", "ntext" or "bit"
    QString ItemDesc;        // caption
    QString ItemName;        // column name
    QString TblName;         // set code

    bool isCoded() const { return !CodeTable.isEmpty(); }
    // Dmcod as text, as it is handed to the code picker.
    QString DmcodText() const;
};

// Values as text and yes/no values, as the whole system reads them.

} // namespace corv
