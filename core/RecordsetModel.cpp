#include "core/RecordsetModel.h"

#include "core/ValueText.h"

#include <QSignalBlocker>
#include <algorithm>

namespace corv {

namespace {

// Field names compare without regard to case, as the recordset's do; keys as
// the collections of keys compare them.
QString folded(const QString& text)
{
    return text.toCaseFolded();
}

} // namespace

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetModel::setColumns(const ListColumns& columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void RecordsetModel::setKeyField(const QString& field)
{
    m_keyField = field;
    rebuildKeyIndex();
}

void RecordsetModel::setCategoryField(const QString& field)
{
    m_categoryField = field;
}

void RecordsetModel::setFixedCategory(const QVariant& category)
{
    m_fixedCategory = category;
}

void RecordsetModel::setCheckable(bool on)
{
    if (m_checkable == on)
        return;
    beginResetModel();
    m_checkable = on;
    const bool hadTicks = !m_checked.isEmpty();
    m_checked.clear();
    endResetModel();
    if (hadTicks)
        emit checkedChanged();
}

void RecordsetModel::setRunningNumbers(bool on)
{
    beginResetModel();
    m_runningNumbers = on;
    endResetModel();
}

void RecordsetModel::load(db::Recordset& rs)
{
    beginResetModel();
    m_fields.clear();
    m_fieldIndex.clear();
    m_rows.clear();
    m_checked.clear();
    const int fieldCount = rs.fieldCount();
    for (int c = 0; c < fieldCount; ++c) {
        m_fields.append(rs.Fields(c).Name());
        m_fieldIndex.insert(folded(m_fields.last()), c);
    }
    if (rs.RecordCount() > 0) {
        const QSignalBlocker quiet(&rs);
        m_rows.reserve(rs.RecordCount());
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            QVector<QVariant> row;
            row.reserve(fieldCount);
            for (int c = 0; c < fieldCount; ++c)
                row.append(rs.value(c));
            m_rows.append(std::move(row));
        }
        rs.MoveFirst();
    }
    rebuildKeyIndex();
    endResetModel();
}

void RecordsetModel::load(db::Connection& conn, const QString& sql, const QVariantList& params)
{
    db::Recordset rs;
    rs.Open(sql, conn, db::LockType::ReadOnly, params);
    load(rs);
}

void RecordsetModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_checked.clear();
    m_rowOfKey.clear();
    endResetModel();
}

int RecordsetModel::fieldIndex(const QString& field) const
{
    return m_fieldIndex.value(folded(field), -1);
}

bool RecordsetModel::hasField(const QString& field) const
{
    return fieldIndex(field) >= 0;
}

void RecordsetModel::rebuildKeyIndex()
{
    m_rowOfKey.clear();
    const int keyColumn = fieldIndex(m_keyField);
    if (keyColumn < 0)
        return;
    for (int row = 0; row < m_rows.size(); ++row) {
        const QString key = folded(ValueText(m_rows.at(row).at(keyColumn)));
        if (!m_rowOfKey.contains(key))
            m_rowOfKey.insert(key, row);
    }
}

QVariant RecordsetModel::value(int row, const QString& field) const
{
    const int column = fieldIndex(field);
    if (row < 0 || row >= m_rows.size() || column < 0)
        return QVariant();
    return m_rows.at(row).at(column);
}

QString RecordsetModel::keyAt(int row) const
{
    return ValueText(value(row, m_keyField));
}

QVariant RecordsetModel::categoryAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    return m_categoryField.isEmpty() ? m_fixedCategory : value(row, m_categoryField);
}

int RecordsetModel::rowOfKey(const QString& key) const
{
    return m_rowOfKey.value(folded(key), -1);
}

bool RecordsetModel::isChecked(int row) const
{
    return m_checked.contains(row);
}

void RecordsetModel::setChecked(int row, bool checked)
{
    if (!m_checkable || row < 0 || row >= m_rows.size() || isChecked(row) == checked)
        return;
    if (checked)
        m_checked.insert(row);
    else
        m_checked.remove(row);
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
    emit checkedChanged();
}

void RecordsetModel::setAllChecked(bool checked)
{
    if (!m_checkable || m_rows.isEmpty())
        return;
    m_checked.clear();
    if (checked) {
        for (int row = 0; row < m_rows.size(); ++row)
            m_checked.insert(row);
    }
    emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::CheckStateRole});
    emit checkedChanged();
}

QStringList RecordsetModel::checkedKeys() const
{
    QList<int> rows(m_checked.cbegin(), m_checked.cend());
    std::sort(rows.begin(), rows.end());
    QStringList keys;
    keys.reserve(rows.size());
    for (int row : rows)
        keys.append(keyAt(row));
    return keys;
}

void RecordsetModel::setCheckedKeys(const QStringList& keys)
{
    if (!m_checkable)
        return;
    QSet<QString> wanted;
    for (const QString& key : keys)
        wanted.insert(folded(key));
    m_checked.clear();
    for (int row = 0; row < m_rows.size(); ++row) {
        if (wanted.contains(folded(keyAt(row))))
            m_checked.insert(row);
    }
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::CheckStateRole});
    emit checkedChanged();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_columns.isEmpty() ? int(m_fields.size()) : int(m_columns.size());
}

QVariant RecordsetModel::cellValue(int row, int column) const
{
    if (m_columns.isEmpty())
        return m_rows.at(row).value(column);
    return value(row, m_columns.at(column).field);
}

QString RecordsetModel::cellText(int row, int column) const
{
    if (m_runningNumbers && column == 0)
        return QString::number(row + 1);
    if (m_columns.isEmpty())
        return ValueText(cellValue(row, column));
    return FieldToText(cellValue(row, column), m_columns.at(column).kind);
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= columnCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::CheckStateRole:
        if (m_checkable && index.column() == 0)
            return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case KeyRole:
        return keyAt(index.row());
    case CategoryRole:
        return categoryAt(index.row());
    case ValueRole:
        return cellValue(index.row(), index.column());
    default:
        return QVariant();
    }
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !m_checkable || !index.isValid() || index.column() != 0)
        return false;
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // Rows are numbered from 1 where a view shows row headers.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return QVariant();
    return m_columns.isEmpty() ? m_fields.at(section) : m_columns.at(section).caption;
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_checkable && index.column() == 0)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

} // namespace corv
