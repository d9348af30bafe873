/*
 * Shows one record's child rows in a table view and runs the add, modify and delete commands on
 * them. bind() opens the rows for the key that m_personId returns at that moment and swaps a fresh
 * model into the view; the commands then work on the view's current row and bind again once they
 * have run. The view is held by a guarded pointer and may be destroyed first, while the model and
 * recordset belong to this object. Exceptions from opening, editing or deleting rows end in a
 * message box, and the rows on show stay as they were.
 */
#include "ChildRowGrid.h"

#include "error/Error.h"
#include "LibraryState.h"
#include "RecordsetModel.h"
#include "frmC04.h"
#include "ui/UiServices.h"
#include "widgets/FitColumns.h"
#include "widgets/MaskedEdit.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

namespace velmora {

ChildRowGrid::ChildRowGrid(corv::ChildRowKind kind, QTableView* grid, PersonIdSource personId, QObject* parent)
    : QObject(parent), m_kind(kind), m_grid(grid), m_personId(std::move(personId))
{
}

ChildRowGrid::~ChildRowGrid()
{
    // The grid may outlive its binder; it must not keep a model that goes.
    if (m_grid && m_model && m_grid->model() == m_model.get()) {
        // A view does not delete its old selection model when its model changes, so the pointer is
        // taken before setModel() replaces it and deleted afterwards.
        QItemSelectionModel* selection = m_grid->selectionModel();
        m_grid->setModel(nullptr);
        delete selection;
    }
}

void ChildRowGrid::setButtons(QAbstractButton* add, QAbstractButton* modify, QAbstractButton* del)
{
    // A null button is passed over. Each call adds connections, so wiring the same buttons twice
    // would run a command twice per click.
    if (add)
        connect(add, &QAbstractButton::clicked, this, &ChildRowGrid::cmdAdd_Click);
    if (modify)
        connect(modify, &QAbstractButton::clicked, this, &ChildRowGrid::cmdModify_Click);
    if (del)
        connect(del, &QAbstractButton::clicked, this, &ChildRowGrid::cmdDel_Click);
}

bool ChildRowGrid::bind()
{
    if (!m_grid)
        return false;
    const corv::ChildRowSet& set = corv::ChildRowSetOf(m_kind);
    try {
        // The recordset and the model are both complete before the view is touched, so an
        // exception from either leaves the old rows in place.
        db::RecordsetPtr rs = corv::ChildRowStore(LibraryConnection()).open(m_kind, m_personId());
        auto model = std::make_unique<RecordsetModel>(*rs);
        QItemSelectionModel* previousSelection = m_grid->selectionModel();
        m_grid->setModel(model.get());
        delete previousSelection;
        // The old model is destroyed here, before the next line lets go of the recordset it was
        // built from. The member order gives the same sequence on destruction.
        m_model = std::move(model);
        m_rs = std::move(rs);
    } catch (const std::exception& error) {
        ui::msgBox(set.bindError + platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("错误"),
                   m_grid);
        return false;
    }
    // The row number is carried for the commands but not seen.
    m_grid->setColumnHidden(0, true);
    platform::fitColumnsToContents(m_grid);
    // Column 1 is made current because column 0 is hidden. With no rows nothing becomes current,
    // and modify and delete then do nothing.
    if (m_model->rowCount() > 0) {
        m_grid->setCurrentIndex(m_model->index(0, 1));
        m_grid->selectRow(0);
    }
    return true;
}

bool ChildRowGrid::hasCurrentRow() const
{
    // The view may be gone or may have been given another model; in both cases its current index
    // says nothing about the rows held here.
    return m_grid && m_model && m_grid->model() == m_model.get() && m_grid->currentIndex().isValid();
}

QString ChildRowGrid::currentText(int column) const
{
    if (!hasCurrentRow())
        return QString();
    const QModelIndex index = m_model->index(m_grid->currentIndex().row(), column);
    return m_model->data(index).toString();
}

QString ChildRowGrid::currentRowNumber() const
{
    return currentText(0);
}

std::unique_ptr<frmC04> ChildRowGrid::newDialog(qint16 state)
{
    // No parent: the dialog takes no skin from the window around the editor.
    auto dialog = std::make_unique<frmC04>();
    dialog->setWindowModality(Qt::ApplicationModal);
    // These values must be in place before exec(); for a modification fillFromCurrentRow() adds
    // the row number and the field texts.
    dialog->iType = m_kind;
    dialog->iCaption = corv::ChildRowSetOf(m_kind).caption;
    dialog->strPersonID = m_personId();
    dialog->iState = state;
    return dialog;
}

void ChildRowGrid::fillFromCurrentRow(frmC04& dialog) const
{
    const corv::ChildRowSet& set = corv::ChildRowSetOf(m_kind);
    const QString number = currentRowNumber();
    // The row number goes into the dialog member that belongs to the kind; both P03 kinds share
    // iP0399.
    switch (m_kind) {
    case corv::ChildRowKind::C04: dialog.iC0499 = number; break;
    case corv::ChildRowKind::P03Budget: case corv::ChildRowKind::P03Fund: dialog.iP0399 = number; break;
    case corv::ChildRowKind::P02: dialog.iP0299 = number; break;
    }
    // The model carries the row number in column 0, so the set's column 0 is read from model
    // column 1, its column 1 from model column 2, and so on.
    for (int i = 0; i < set.columns.size(); ++i) {
        const corv::ChildRowColumn& column = set.columns.at(i);
        QString text = currentText(i + 1);
        QWidget* field = dialog.field(column.field);
        // A value read as 15 March 2021 is shown as "2021年03月"; text that cannot be read as a date
        // empties the field.
        if (column.month) {
            QDateTime month;
            text = db::parseDateText(text, &month) ? month.date().toString(QStringLiteral("yyyy年MM月")) : QString();
        }
        // A null field, or a widget of another type, matches no branch and its column is passed
        // over.
        if (auto* masked = qobject_cast<platform::MaskedEdit*>(field))
            masked->setText(text);
        else if (auto* box = qobject_cast<QLineEdit*>(field))
            box->setText(text);
        else if (auto* lines = qobject_cast<QPlainTextEdit*>(field))
            lines->setPlainText(text);
    }
}

void ChildRowGrid::showCommandError(const std::exception& error) const
{
    ui::msgBox(ErrorWithSourceText(error), ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("提示"), m_grid);
}

void ChildRowGrid::cmdAdd_Click()
{
    runDialog(1);
}

void ChildRowGrid::cmdModify_Click()
{
    if (hasCurrentRow())
        runDialog(2);
}

void ChildRowGrid::runDialog(qint16 state)
{
    try {
        // The dialog is destroyed when the try block ends, before bind() reads the rows again. If
        // filling it throws, it is not shown.
        std::unique_ptr<frmC04> dialog = newDialog(state);
        if (state == 2)
            fillFromCurrentRow(*dialog);
        dialog->exec();
    } catch (const std::exception& error) {
        showCommandError(error);
        return;
    }
    // Saved or cancelled, the grid shows the rows afresh.
    bind();
}

void ChildRowGrid::cmdDel_Click()
{
    if (!hasCurrentRow())
        return;
    // Any answer but Yes, including a closed box, leaves the row alone.
    if (ui::msgBox(QStringLiteral("您确认删除当前数据吗 ？"), ui::Buttons::YesNo, ui::Icon::None, QStringLiteral("注意"),
                   m_grid) != ui::Answer::Yes)
        return;
    try {
        // The row number is converted inside the try block, so a failure there is reported like a
        // failed deletion.
        corv::ChildRowStore(LibraryConnection()).remove(m_kind, m_personId(), corv::RowNumberFromText(currentRowNumber()));
    } catch (const std::exception& error) {
        ui::msgBox(corv::ChildRowSetOf(m_kind).deleteError + platform::errorText(error), ui::Buttons::OK, ui::Icon::Exclamation,
                   QStringLiteral("注意"), m_grid);
        return;
    }
    bind();
}

} // namespace velmora
