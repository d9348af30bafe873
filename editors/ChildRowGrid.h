#pragma once
// A sub-grid of child rows and its commands: the binder that shows a
// record's rows of one kind, and the add, modify and delete buttons that open
// the child-row dialog or delete the current row after a confirmation.
// The editors of the project set hold one of these per sub-grid.
#include "core/editors/ChildRowStore.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAbstractButton;
class QTableView;

namespace velmora {

class RecordsetModel;
class frmC04;

class ChildRowGrid : public QObject {
    Q_OBJECT
public:
    using PersonIdSource = std::function<QString()>;

    // Binds the grid to the rows of the kind; the record's key is asked for
    // at each command, so the grid follows the editor's WhInfo.personID.
    ChildRowGrid(corv::ChildRowKind kind, QTableView* grid, PersonIdSource personId, QObject* parent = nullptr);
    ~ChildRowGrid() override;

    // Wires the three buttons of the grid's frame to its commands.
    void setButtons(QAbstractButton* add, QAbstractButton* modify, QAbstractButton* del);

    // Shows the record's rows, the row number hidden, the first row current.
    // On failure shows the binding message; the grid keeps what it showed.
    bool bind();

    // The commands.
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdDel_Click();

    corv::ChildRowKind kind() const { return m_kind; }
    QTableView* grid() const { return m_grid; }
    // The recordset the grid shows; kept until the grid is bound again.
    db::RecordsetPtr recordset() const { return m_rs; }
    // Whether the grid has a current row, its row number and the text of a
    // cell of it (column 0 is "序号").
    bool hasCurrentRow() const;
    QString currentRowNumber() const;
    QString currentText(int column) const;

private:
    std::unique_ptr<frmC04> newDialog(qint16 state);
    // The row dialog to add (state 1) or change the current row (2); the
    // rows are shown afresh after it.
    void runDialog(qint16 state);
    void fillFromCurrentRow(frmC04& dialog) const;
    void showCommandError(const std::exception& error) const;

    corv::ChildRowKind m_kind;
    QPointer<QTableView> m_grid;
    PersonIdSource m_personId;
    db::RecordsetPtr m_rs;
    std::unique_ptr<RecordsetModel> m_model;
};

} // namespace velmora
