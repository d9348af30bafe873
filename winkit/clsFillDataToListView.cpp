/*
 * Turns a recordset into the rows of a flat tree widget and reads the user's choice back out of
 * them. Filling rebuilds the headers first, then makes one item per record, storing the record's
 * key and name under private data roles beside the visible text. Selecting by key and collecting
 * ticked rows work from those roles alone, so they need no recordset. Whether rows get tick boxes
 * is a property on the widget, read once per fill, and must therefore be set before filling.
 */
#include "winkit/clsFillDataToListView.h"

#include "base/Twips.h"
#include "core/Keys.h"
#include "widgets/FitColumns.h"
#include "winkit/ValueHelpers.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <cmath>
#include <stdexcept>

namespace quenby {

namespace {
constexpr char kCheckBoxesProperty[] = "quenbyCheckBoxes";
// Both roles sit on column 0 of an item; in the header item kKeyRole holds the column's own key
// instead.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

Qt::Alignment columnAlignment(int column)
{
    return (column == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
}
} // namespace

void setListCheckBoxes(QTreeWidget* list, bool on)
{
    list->setProperty(kCheckBoxesProperty, on);
}

bool listCheckBoxes(const QTreeWidget* list)
{
    // A list never given the property yields an invalid QVariant, which reads as false.
    return list->property(kCheckBoxesProperty).toBool();
}

QString itemKey(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

bool itemKeyless(const QTreeWidgetItem* item)
{
    // A null item counts as keyless, matching the empty text itemKey() gives for it.
    return !item || corv::IsKeyless(item->data(0, kKeyRole));
}

QString itemName(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kNameRole).toString() : QString();
}

QString columnKey(const QTreeWidget* list, int column)
{
    return list->headerItem()->data(column, kKeyRole).toString();
}

bool clsFillDataToListView::buildHeaders(QTreeWidget* cntl, const ListColumns& sColumns)
{
    if (sColumns.isEmpty())
        return false;
    // clear() deletes the items, so pointers to rows kept from before a fill are dead afterwards.
    cntl->clear();
    cntl->setRootIsDecorated(false);
    cntl->setColumnCount(int(sColumns.size()));
    auto* header = new QTreeWidgetItem;
    for (int p = 0; p < sColumns.size(); ++p) {
        header->setText(p, sColumns.at(p).caption);
        // Keys count from 1 while columns count from 0: column 0 gets "K1".
        header->setData(p, kKeyRole, QStringLiteral("K%1").arg(p + 1));
        header->setTextAlignment(p, columnAlignment(p));
    }
    cntl->setHeaderItem(header);
    // Widths are worked out in twips and rounded before becoming pixels: a width of 1.5 gives 1080
    // twips.
    for (int p = 0; p < sColumns.size(); ++p)
        cntl->setColumnWidth(p, platform::twipsToPixels(int(std::lround(720.0 * sColumns.at(p).width))));
    return true;
}

void clsFillDataToListView::SetLstColumnHeaders(QTreeWidget* cntl, const ListColumns& sColumns)
{
    buildHeaders(cntl, sColumns);
    cntl->viewport()->update();
}

void clsFillDataToListView::fill(db::Recordset& oRs, QTreeWidget* cntl, const ListColumns& sColumns,
                                 const QString& strKey, bool runningNumber)
{
    // With an empty column table the old rows stay and the recordset is not touched.
    if (!buildHeaders(cntl, sColumns)) {
        cntl->viewport()->update();
        return;
    }
    const bool checkable = listCheckBoxes(cntl);
    // The name is the first column that shows a value: the one after the
    // running number, or the first.
    const int nameColumn = runningNumber && sColumns.size() > 1 ? 1 : 0;
    // Bof and Eof together mean no records; the list then shows its headers alone.
    if (!(oRs.Bof() && oRs.Eof())) {
        oRs.MoveFirst();
        int j = 1;
        while (!oRs.Eof()) {
            // A row without a key (a damaged file) is listed too, so that the
            // user sees it and the commands can name it; a record with several
            // project rows is listed once for each. Neither stops the filling.
            const QVariant keyValue = oRs.value(strKey);
            // A missing key is stored as an invalid QVariant so that itemKeyless() can tell it
            // later; other keys are stored as text, a number 12 as "12".
            const QVariant key = corv::IsKeyless(keyValue) ? QVariant() : QVariant(keyValue.toString());

            auto* item = new QTreeWidgetItem;
            item->setData(0, kKeyRole, key);
            // With running numbers the first column's field is never read. Without them its value
            // is shown by plain toString(), so the column's kind has no effect here.
            item->setText(0, runningNumber ? QString::number(j) : oRs.value(sColumns.at(0).field).toString());
            for (int c = 1; c < sColumns.size(); ++c) {
                const ListColumn& column = sColumns.at(c);
                item->setText(c, FieldToText(oRs.value(column.field), column.kind));
            }
            // Has to follow the loop above, since the name is taken from the text already set in
            // the item.
            item->setData(0, kNameRole, trimBlanks(item->text(nameColumn)));
            for (int c = 0; c < sColumns.size(); ++c)
                item->setTextAlignment(c, columnAlignment(c));
            if (checkable) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                // Qt draws no box for an item that has no check state stored, so the flag alone
                // would not show one.
                item->setCheckState(0, Qt::Unchecked);
            }
            cntl->addTopLevelItem(item);
            oRs.MoveNext();
            ++j;
        }
    }
    // The designed widths are the least: a longer name or unit widens its
    // column rather than showing cut.
    platform::widenColumnsToContents(cntl);
    cntl->viewport()->update();
}

void clsFillDataToListView::FillLstvData(db::Recordset& oRs, QTreeWidget* cntl, const ListColumns& sColumns,
                                         const QString& strKey)
{
    fill(oRs, cntl, sColumns, strKey, false);
}

void clsFillDataToListView::FillLstvData1(db::Recordset& oRs, QTreeWidget* cntl, const ListColumns& sColumns,
                                          const QString& strKey)
{
    fill(oRs, cntl, sColumns, strKey, true);
}

int clsFillDataToListView::SetSelectRowInlv(QTreeWidget* olv, const QString& strKey)
{
    olv->clearSelection();
    if (corv::IsKeyless(strKey))
        return 0;
    for (int i = 0; i < olv->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = olv->topLevelItem(i);
        // The first match in list order wins: if rows 2 and 4 carry the same key, row 2 is
        // selected and 2 returned.
        if (!itemKeyless(item) && corv::SameKey(itemKey(item), strKey)) {
            item->setSelected(true);
            // NoUpdate moves the current item without touching the selection just made.
            olv->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
            return i + 1;
        }
    }
    return 0;
}

bool CollectCheckedKeys(QTreeWidget* list, KeyCollection& keys)
{
    // Goes through CheckedRecords() so both agree on which rows count. Keys already in the
    // collection stay, as it is not emptied first, and ticked rows without a key are left out.
    const corv::RecordChoice ticked = CheckedRecords(list);
    for (const QString& key : ticked.keys())
        keys.add(key);
    return true;
}

corv::RecordChoice CheckedRecords(const QTreeWidget* list)
{
    corv::RecordChoice choice;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        // An item without a tick box reports Unchecked, so a list filled without boxes gives an
        // empty choice.
        if (item->checkState(0) == Qt::Checked)
            choice.add(item->data(0, kKeyRole), itemName(item));
    }
    return choice;
}

bool IsInCollections(const QString& value, const KeyCollection& first, const KeyCollection& second)
{
    return first.elements().contains(value) || second.elements().contains(value);
}

} // namespace quenby
