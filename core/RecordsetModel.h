#pragma once
// A grid over the rows of a query: the model behind the editors' grids. (The
// record list, thousands of rows at start-up, has a lean model of its own
// over rows already made text: core/records/RecordListModel; the other
// windows that tick rows use the program's TickAllList.)
//
//   corv::RecordsetModel model;
//   model.setColumns({{"姓名", "A0101"}, {"申报类别", "A0136Cpt"}});
//   model.setKeyField("A00");           // each row's key, KeyRole
//   model.setCategoryField("A0136");    // each row's category, CategoryRole
//   model.load(conn, sql, params);      // copies the rows once
//   view->setModel(&model);
//
// Rows are copied when loaded (a recordset is a snapshot; reading it row by
// row would move its cursor). Every field of the query is kept, shown or not
// (value()). Nothing is edited through the model. Keys
// travel as data: no caller reads a key or a category back from a caption.
#include "core/ValueText.h"
#include "db/Recordset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace corv {

// One list column: header caption, field shown, value kind for FieldToText,
// width factor (the column is 720 × factor twips wide).
struct ListColumn {
    QString caption;
    QString field;
    TextKind kind = TextKind::Trimmed;
    double width = 1.0;
};
using ListColumns = QList<ListColumn>;

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        KeyRole = Qt::UserRole + 1, // the row's key (text), on every column
        CategoryRole,               // the row's category (the stored value), on every column
        ValueRole                   // the stored value behind the cell
    };

    explicit RecordsetModel(QObject* parent = nullptr);

    // The columns shown. Without columns every field of the query is shown,
    // captioned by its name, its value written as the library writes field
    // values (ValueText).
    void setColumns(const ListColumns& columns);
    const ListColumns& columns() const { return m_columns; }
    // The field holding each row's key; "A00" unless set.
    void setKeyField(const QString& field);
    // The field holding each row's category; without one every row has the
    // fixed category (null unless set).
    void setCategoryField(const QString& field);
    void setFixedCategory(const QVariant& category);

    // Replaces the rows by the recordset's rows; the recordset is left on its
    // first row, without any move notification.
    void load(db::Recordset& rs);
    // Opens the query read-only on the connection and loads its rows.
    void load(db::Connection& conn, const QString& sql, const QVariantList& params = {});
    void clear();

    QString keyAt(int row) const;
    QVariant categoryAt(int row) const;
    // A field's stored value in a row; null when the row or field is absent.
    QVariant value(int row, const QString& field) const;
    bool hasField(const QString& field) const;
    // The row whose key equals `key` as the key columns compare (core/Keys.h); -1 when none.
    int rowOfKey(const QString& key) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int fieldIndex(const QString& field) const;
    QString cellText(int row, int column) const;
    QVariant cellValue(int row, int column) const;
    void rebuildKeyIndex();

    ListColumns m_columns;
    QString m_keyField = QStringLiteral("A00");
    QString m_categoryField;
    QVariant m_fixedCategory;

    QStringList m_fields;                 // every field of the query, in its order
    QHash<QString, int> m_fieldIndex;     // folded name -> position
    QVector<QVector<QVariant>> m_rows;
    QHash<QString, int> m_rowOfKey;       // KeyFold of the key -> first row with it
};

} // namespace corv
