/*
 * Couples a grid's current row with a recordset's row in both directions. A change from the grid
 * enters setCurrentIndex, which asks m_move first; a change from the recordset enters through
 * followRecordset, which raises m_following so that the overrides let it pass without asking
 * again.
 */
#include "RecordsetModel.h"

namespace velmora {

RecordsetModel::RecordsetModel(db::Recordset& rs, QObject* parent) : corv::RecordsetModel(parent)
{
    load(rs);
}

RecordsetSelectionModel::RecordsetSelectionModel(QAbstractItemModel* model, MoveRequest move, CurrentRow current,
                                                 QObject* parent)
    : QItemSelectionModel(model, parent), m_move(std::move(move)), m_current(std::move(current))
{
}

void RecordsetSelectionModel::followRecordset()
{
    const int row = m_current();
    // The base class calls the virtual select from inside setCurrentIndex, so the flag has to
    // cover the whole update.
    m_following = true;
    if (row >= 0 && row < model()->rowCount())
        QItemSelectionModel::setCurrentIndex(model()->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        QItemSelectionModel::clear();
    m_following = false;
}

void RecordsetSelectionModel::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    if (!m_following && index.isValid() && index.row() != m_current()) {
        if (!m_move(index.row()))
            return;
        // The move has shown its row already (followRecordset).
        if (command != QItemSelectionModel::NoUpdate)
            return;
    }
    // Reached while following, for an invalid index, for another column of the present row, or
    // after a move with NoUpdate, where just the current index is still to be set.
    QItemSelectionModel::setCurrentIndex(index, command);
}

void RecordsetSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    if (!m_following) {
        const int row = m_current();
        // An empty selection has no range and passes, so clearing works; with the recordset on row
        // 3, a range over rows 3 to 4 is dropped whole.
        for (const QItemSelectionRange& range : selection) {
            if (range.top() != row || range.bottom() != row)
                return;
        }
    }
    QItemSelectionModel::select(selection, command);
}

} // namespace velmora
