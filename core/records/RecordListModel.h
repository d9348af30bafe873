#pragma once
// The record list's rows for a view: the texts of one fill, a tick box on
// every row, and each row's key and category in its item data. Filled once
// per refill from RecordListSource's rows; nothing is edited but the ticks.
#include "core/KeyLists.h"
#include "core/records/RecordList.h"

#include <QAbstractTableModel>
#include <QVector>

namespace corv {

class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Item data of every cell of a row.
    enum Role { KeyRole = Qt::UserRole + 1, CategoryRole };

    explicit RecordListModel(QObject* parent = nullptr);

    // Replaces headers and rows at once; every row unticked.
    void setRows(const QList<RecordListColumn>& columns, RecordListRows rows);
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QList<RecordListColumn>& columns() const { return m_columns; }
    const RecordListRows& rows() const { return m_rows; }
    QString key(int row) const { return m_rows.keys.value(row); }
    // A row without a key (NULL or empty): listed, deleted by its row id,
    // named in the messages of the commands that cannot act on it.
    bool isKeyless(int row) const;
    qint64 rowid(int row) const { return m_rows.rowids.value(row); }
    // The name (second column) as the list shows it.
    QString name(int row) const { return text(row, 1); }
    qint16 category(int row) const { return m_rows.categories.value(row, qint16(kCollectiveCategory)); }
    QString text(int row, int column) const;
    // The first row whose key equals the text as the key columns compare
    // (core/Keys.h SameKey); -1 when none or the text is empty.
    int rowOfKey(const QString& key) const;

    bool isTicked(int row) const { return m_ticks.value(row, 0) != 0; }
    void setTicked(int row, bool ticked);
    // The ticked rows: their keys in list order, each once, and those
    // without a key by name and row id.
    RecordChoice ticked() const;
    // The keys of the ticked rows that have one.
    QStringList tickedKeys() const { return ticked().keys(); }

private:
    QList<RecordListColumn> m_columns;
    RecordListRows m_rows;
    QVector<char> m_ticks;
};

} // namespace corv
