#pragma once
// Report-style lists filled from recordsets, and key lists from ticked rows.
// A list is a QTreeWidget used flat; each item carries its record key.
#include "core/KeyLists.h"
#include "core/RecordsetModel.h"
#include "db/Recordset.h"
#include "winkit/KeyCollection.h"

#include <QList>
#include <QString>
#include <QVariant>

class QTreeWidget;
class QTreeWidgetItem;

namespace quenby {

// The list column table (core/RecordsetModel.h); the first row is the first
// list column. An empty table stands for "no table": the list is then only
// refreshed.
using corv::ListColumn;
using corv::ListColumns;

// Gives a list's rows check boxes (ticks decide the rows of several commands).
void setListCheckBoxes(QTreeWidget* list, bool on);
bool listCheckBoxes(const QTreeWidget* list);
// The record key an item carries, as stored.
QString itemKey(const QTreeWidgetItem* item);
// Whether an item's row has no key (NULL or empty in the database).
bool itemKeyless(const QTreeWidgetItem* item);
// The name an item's row shows (its first value column, trimmed).
QString itemName(const QTreeWidgetItem* item);
// The header key ("K1", "K2" ...) of a column, 0-based.
QString columnKey(const QTreeWidget* list, int column);

class clsFillDataToListView {
public:
    // Removes headers and items and builds the headers.
    void SetLstColumnHeaders(QTreeWidget* cntl, const ListColumns& sColumns);
    // Builds the headers and adds one item per record; the item text is the
    // first column's field value. Each item carries its key as stored (none
    // for a row without one, which is listed all the same) and its name.
    void FillLstvData(db::Recordset& oRs, QTreeWidget* cntl, const ListColumns& sColumns, const QString& strKey);
    // The same, the item text being the running number 1, 2, 3 ...
    void FillLstvData1(db::Recordset& oRs, QTreeWidget* cntl, const ListColumns& sColumns,
                       const QString& strKey);
    // Selects the item whose key equals strKey as the key columns compare
    // (core/Keys.h SameKey) and returns its position (1 for the first), or 0
    // when none has it.
    int SetSelectRowInlv(QTreeWidget* olv, const QString& strKey);

private:
    bool buildHeaders(QTreeWidget* cntl, const ListColumns& sColumns);
    void fill(db::Recordset& oRs, QTreeWidget* cntl, const ListColumns& sColumns, const QString& strKey,
              bool runningNumber);
};

// Adds the key of every ticked item that has one, in list order, each once;
// true when it completes.
bool CollectCheckedKeys(QTreeWidget* list, KeyCollection& keys);
// The ticked items: their keys, each once, and the rows without a key by name.
corv::RecordChoice CheckedRecords(const QTreeWidget* list);
// Keys reach a query as bound parameters: see core/KeyLists.h.
// True when the value equals an element of either collection (exact compare).
bool IsInCollections(const QString& value, const KeyCollection& first, const KeyCollection& second);

} // namespace quenby
