/*
 * Serves one fill of the record list to Qt views as a flat table with a tick box in the first
 * column. setRows takes over the rows and starts a tick array beside them, matched by row
 * position. Views then pull texts, ticks, keys and categories through data, while ticks changed by
 * a view or by code all pass through setTicked, which signals the change. ticked finally gathers
 * the marked rows into a RecordChoice.
 */
#include "core/records/RecordListModel.h"

#include "core/Keys.h"

namespace corv {

RecordListModel::RecordListModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordListModel::setRows(const QList<RecordListColumn>& columns, RecordListRows rows)
{
    beginResetModel();
    m_columns = columns;
    m_rows = std::move(rows);
    // Sized from m_rows, since the parameter has been moved from. Ticks go by position, so none
    // carry over to the new rows.
    m_ticks = QVector<char>(m_rows.count(), 0);
    endResetModel();
}

void RecordListModel::clear()
{
    // The columns stay, so the headers remain over an empty table.
    setRows(m_columns, {});
}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.count();
}

int RecordListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString RecordListModel::text(int row, int column) const
{
    return m_rows.cell(row, column);
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_rows.cell(index.row(), index.column());
    case Qt::CheckStateRole:
        if (index.column() == 0)
            return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        // The first column left-aligned, the others centred.
        return index.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    // Key and category belong to the row, so any column's index gives them.
    case KeyRole:
        return m_rows.keys.at(index.row());
    case CategoryRole:
        return m_rows.categories.at(index.row());
    default:
        return {};
    }
}

bool RecordListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || index.row() >= m_rows.count())
        return false;
    // Only Qt::Checked (2) ticks; a partial state (1) or 0 unticks.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).caption;
    if (role == Qt::TextAlignmentRole)
        return section == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags RecordListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool RecordListModel::isKeyless(int row) const
{
    return row >= 0 && row < m_rows.count() && IsKeyless(m_rows.keys.at(row));
}

// The first match in list order wins; -1 when the key is empty or not listed. Comparing lengths
// first spares folding most candidates.
int RecordListModel::rowOfKey(const QString& key) const
{
    if (IsKeyless(key))
        return -1;
    const QString wanted = KeyFold(key);
    for (int row = 0; row < m_rows.count(); ++row) {
        const QString& candidate = m_rows.keys.at(row);
        if (candidate.size() == wanted.size() && KeyFold(candidate) == wanted)
            return row;
    }
    return -1;
}

void RecordListModel::setTicked(int row, bool ticked)
{
    // An unchanged tick emits nothing, so views are not repainted needlessly.
    if (row < 0 || row >= m_ticks.size() || isTicked(row) == ticked)
        return;
    m_ticks[row] = ticked ? 1 : 0;
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

RecordChoice RecordListModel::ticked() const
{
    RecordChoice choice;
    for (int row = 0; row < m_rows.count(); ++row) {
        // The row id goes along because a record without a key can be told apart only by it.
        if (m_ticks.at(row))
            choice.add(m_rows.keys.at(row), name(row), m_rows.rowids.value(row));
    }
    return choice;
}

} // namespace corv
