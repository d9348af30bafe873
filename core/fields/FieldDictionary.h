#pragma once
// Field items from the field dictionary s_infoitem, with or without the
// values stored for one row, and the single-row/multi-row test of a set from
// the set catalogue S_InfoTable. Every call reads the database afresh; each
// runs on the connection it is given.
#include "core/fields/cFieldItems.h"
#include "db/Connection.h"

#include <QString>

namespace corv {

// The set's field items without values, keyed "<tblname>_<itemname>", in
// the order the dictionary returns its rows. Null cells read as the empty
// text, except FieldLength ("0"), FldWidth (2000) and IsNUll (true).
cFieldItemsPtr GetFieldItems(const QString& setCode, db::Connection& conn);

// The same items with the values of one stored row of the holder `key`: the
// row whose row-number column (set code + "99") holds `rowNumber`, or, for a
// row number of 0 or less, the first of the holder's rows. A coded field also
// gets the caption of its code. Without such a row Dmcod has no value.
cFieldItemsPtr GetFieldItemsWithValue(const QString& setCode, const QString& key, qint16 rowNumber,
                                      db::Connection& conn);

// The caption of a code in a code table; the empty text when the table has
// no such code or its caption is null. The table name must name a table.
QString GetCodeCaption(const QString& codeTable, const QVariant& code, db::Connection& conn);

// True for a set with several rows per holder; a set the catalogue does not
// hold counts as single-row.
bool IsMultTable(const QString& setCode, db::Connection& conn);

} // namespace corv
