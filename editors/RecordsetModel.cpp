#include "RecordsetModel.h"

#include "core/fields/cFieldItem.h"

#include <QSignalBlocker>

namespace velmora {

RecordsetModel::RecordsetModel(db::Recordset& rs, QObject* parent)
    : QAbstractTableModel(parent)
{
    const int columns = rs.fieldCount();
    for (int c = 0; c < columns; ++c)
        m_headers.append(rs.Fields(c).Name());
    if (rs.RecordCount() == 0)
        return;
    const QSignalBlocker quiet(&rs);
    m_rows.reserve(rs.RecordCount());
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QVector<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(rs.value(c));
        m_rows.append(row);
    }
    rs.MoveFirst();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    return ValueText(m_rows.at(index.row()).value(index.column()));
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_headers.value(section);
    return section + 1;
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

RecordsetSelectionModel::RecordsetSelectionModel(QAbstractItemModel* model, MoveRequest move, CurrentRow current,
                                                 QObject* parent)
    : QItemSelectionModel(model, parent), m_move(std::move(move)), m_current(std::move(current))
{
}

void RecordsetSelectionModel::followRecordset()
{
    const int row = m_current();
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
    QItemSelectionModel::setCurrentIndex(index, command);
}

void RecordsetSelectionModel::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    if (!m_following) {
        const int row = m_current();
        for (const QItemSelectionRange& range : selection) {
            if (range.top() != row || range.bottom() != row)
                return;
        }
    }
    QItemSelectionModel::select(selection, command);
}

} // namespace velmora
