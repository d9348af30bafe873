#pragma once
// What an editor's grid shows: the rows of its static, read-only recordset,
// copied once when the grid is bound (the recordset is a snapshot; reading
// it row by row would move its cursor). Nothing is edited in the grid.
#include "core/RecordsetModel.h"
#include "db/Recordset.h"

#include <QItemSelectionModel>
#include <functional>

namespace velmora {

class RecordsetModel : public corv::RecordsetModel {
    Q_OBJECT
public:
    // Copies the rows; the recordset is left on its first row, without any
    // move notification. Every field is a column, headed by its name.
    explicit RecordsetModel(db::Recordset& rs, QObject* parent = nullptr);
};

// The grid's selection follows the recordset: a new current row is first
// asked of the recordset (whose move handlers may refuse it), and a
// selection of any other row than the recordset's is not taken.
class RecordsetSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    using MoveRequest = std::function<bool(int row)>; // true when the recordset moved to the row
    using CurrentRow = std::function<int()>;          // the recordset's row, -1 for none

    RecordsetSelectionModel(QAbstractItemModel* model, MoveRequest move, CurrentRow current, QObject* parent);

    // Shows the recordset's row as current and selected, asking nothing.
    void followRecordset();

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
    using QItemSelectionModel::select;

private:
    MoveRequest m_move;
    CurrentRow m_current;
    bool m_following = false;
};

} // namespace velmora
