/*
 * Holds a copied snapshot of a query's rows and serves it to Qt views. A load fills the field
 * names, the folded name index and the rows, then builds the key index; lookups by field name go
 * through the first index and lookups by key through the second. What a view shows depends on
 * whether columns were set: with columns a cell is found by its field name, without them by its
 * position in the query. The key field may be set before or after loading, since either step
 * rebuilds the key index.
 */
#include "core/RecordsetModel.h"

#include "core/Keys.h"
#include "core/ValueText.h"

#include <QSignalBlocker>
#include <algorithm>

namespace corv {

namespace {

// Field names compare without regard to case, as the recordset's do.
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

void RecordsetModel::load(db::Recordset& rs)
{
    beginResetModel();
    m_fields.clear();
    m_fieldIndex.clear();
    m_rows.clear();
    const int fieldCount = rs.fieldCount();
    for (int c = 0; c < fieldCount; ++c) {
        m_fields.append(rs.Fields(c).Name());
        // When two fields fold to the same name, the later position replaces the earlier, so a
        // lookup by name finds the last.
        m_fieldIndex.insert(folded(m_fields.last()), c);
    }
    // The fields are recorded above even for an empty result, so the headers still show.
    if (rs.RecordCount() > 0) {
        // Silences rs while its cursor walks the rows, so that its listeners do not follow each
        // move; the closing MoveFirst is covered too.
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

// Open runs before the model is touched, so a query that throws leaves the old rows in place.
void RecordsetModel::load(db::Connection& conn, const QString& sql, const QVariantList& params)
{
    db::Recordset rs;
    rs.Open(sql, conn, params);
    load(rs);
}

// The fields and their index stay, so the headers remain while value() gives null for want of
// rows.
void RecordsetModel::clear()
{
    beginResetModel();
    m_rows.clear();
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
        const QString key = KeyFold(ValueText(m_rows.at(row).at(keyColumn)));
        // The first row with a key wins: with the keys "ab" and "AB" in rows 0 and 1, rowOfKey
        // gives 0 for both.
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
    return m_rowOfKey.value(KeyFold(key), -1);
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

// Row and column must be in range, as data() ensures before it calls; at() has no fallback.
QVariant RecordsetModel::cellValue(int row, int column) const
{
    if (m_columns.isEmpty())
        return m_rows.at(row).value(column);
    return value(row, m_columns.at(column).field);
}

QString RecordsetModel::cellText(int row, int column) const
{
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
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace corv
