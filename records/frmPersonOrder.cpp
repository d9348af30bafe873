/*
 * Shows the persons in a grid, lets the user move one up or down and stores the numbers that
 * changed. Every row holds its number twice, as loaded and as the number of its place; the save
 * writes the rows where the two differ and then makes them equal again. m_currentRow and the flx
 * helpers count the title as row 0 and the first person as row 1, while QTableWidget counts
 * persons from 0, hence the steps of one between them.
 */
#include "records/frmPersonOrder.h"

#include "core/records/PersonOrderStore.h"
#include "error/Error.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"
#include "widgets/ButtonRow.h"
#include "widgets/FitColumns.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quenby {

namespace {

const QString kCaption = QStringLiteral("人员排序");

} // namespace

frmPersonOrder::frmPersonOrder(QWidget* parent) : Form(parent, QStringLiteral("frmPersonOrder"))
{
    setWindowTitle(kCaption);
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(shade);

    FlexGrdPerson = new QTableWidget(this);
    FlexGrdPerson->setObjectName(QStringLiteral("FlexGrdPerson"));
    cmdUp = makeButton(this, "cmdUp", QString());
    cmdUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    cmdUp->setToolTip(QStringLiteral("上移"));
    cmdDown = makeButton(this, "cmdDown", QString());
    cmdDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    cmdDown->setToolTip(QStringLiteral("下移"));
    for (QPushButton* arrow : {cmdUp, cmdDown})
        arrow->setFixedSize(36, 36);
    cmdSave = makeButton(this, "cmdSave", QStringLiteral("保存"));
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("退出"));

    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(cmdUp);
    arrows->addWidget(cmdDown);
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(FlexGrdPerson, 1);
    gridRow->addLayout(arrows);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(gridRow, 1);
    layout->addLayout(platform::buttonRow({cmdSave, cmdExit}));
    setFixedSize(510, 459);

    connect(cmdUp, &QPushButton::clicked, this, &frmPersonOrder::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &frmPersonOrder::cmdDown_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmPersonOrder::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(); });
    addExitButton(cmdExit);
    connect(FlexGrdPerson, &QTableWidget::cellClicked, this, [this] { FlexGrdPerson_Click(); });
}

void frmPersonOrder::setUp()
{
    Occurerror = false;
    // The titles come first because FillGridtitle() reads them, and the columns have to stand
    // before FillOrderGrid() puts rows into them.
    SetOrderGridTitles();
    m_grid.FillGridtitle(FlexGrdPerson, m_titles);
    FillOrderGrid();
    applySkin(this, gSkinPath);
}

void frmPersonOrder::SetOrderGridTitles()
{
    // The last three columns, given 0, serve the save more than the reader: the person's code, the
    // loaded number and the new one.
    m_titles = {{QStringLiteral("序号"), 1},     {QStringLiteral("姓名"), 2},     {QStringLiteral("性别"), 1},
                {QStringLiteral("出生日期"), 2}, {QStringLiteral("工作单位"), 4}, {QStringLiteral("人员代码"), 0},
                {QStringLiteral("原有序号"), 0}, {QStringLiteral("新的序号"), 0}};
}

void frmPersonOrder::FillOrderGrid()
{
    // The loop below only adds rows, so without this a second fill would list the persons twice.
    FlexGrdPerson->setRowCount(0);
    const auto rs = corv::PersonOrderStore(sharedConnection()).persons();
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString number = FieldToText(rs->value(QStringLiteral("A0199")), TextKind::Number);
        const QVariant key = rs->value(QStringLiteral("A00"));
        // The number goes in twice, as loaded and as the place's, so a freshly filled grid has
        // nothing to save.
        m_grid.FillGrid(FlexGrdPerson, {FieldToText(rs->value(QStringLiteral("A0101")), TextKind::Trimmed),
                                        FieldToText(rs->value(QStringLiteral("A0104")), TextKind::Trimmed),
                                        FieldToText(rs->value(QStringLiteral("A0106")).toString(), TextKind::Trimmed),
                                        FieldToText(rs->value(QStringLiteral("A0114")), TextKind::Trimmed),
                                        FieldToText(key, TextKind::Trimmed), number, number});
        // The person is the row of A01 and its key as stored, carried with
        // the cell; the column's text is only what the grid shows.
        QTableWidgetItem* person = FlexGrdPerson->item(FlexGrdPerson->rowCount() - 1, kKeyColumn);
        // A null key stays an invalid QVariant instead of turning into an empty text, so the save
        // passes on the difference.
        person->setData(kKeyRole, key.isNull() ? QVariant() : QVariant(key.toString()));
        person->setData(kRowRole, rs->value(QStringLiteral("RowId")).toLongLong());
    }
    // The designed widths are the least: a longer name or unit widens its
    // column rather than showing cut.
    platform::widenColumnsToContents(FlexGrdPerson);
    // 0 means that no person is current; activated() then picks the first one.
    m_currentRow = 0;
}

void frmPersonOrder::activated()
{
    if (FlexGrdPerson->rowCount() == 0) {
        m_currentRow = 0;
        UpdateMoveButtons();
        cmdExit->setFocus();
        return;
    }
    // The same person twice: row 1 for the flx helper, row 0 for the table.
    setFlxCurrentRow(FlexGrdPerson, 1);
    FlexGrdPerson->selectRow(0);
    m_currentRow = 1;
    UpdateMoveButtons();
    FlexGrdPerson->setFocus();
}

void frmPersonOrder::FlexGrdPerson_Click()
{
    m_currentRow = flxCurrentRow(FlexGrdPerson);
    UpdateMoveButtons();
}

// Three persons give n = 4: row 1 turns "up" off, row 3 turns "down" off and row 2 leaves both on.
// A single person gives n = 2 and is first and last at once, so that case is tested before the one
// for the last row. Without a current row the save button goes off too.
void frmPersonOrder::UpdateMoveButtons()
{
    const int n = flxRowCount(FlexGrdPerson);
    const int r = m_currentRow;
    bool up = true, down = true, save = true;
    if (r == 0) {
        up = down = save = false;
    } else if (r == 1 && n > 2) {
        up = false;
    } else if (r == 1 && n == 2) {
        up = down = false;
    } else if (r == n - 1) {
        down = false;
    }
    SetControlsEnabled(cmdUp, up, cmdDown, down, cmdSave, save);
}

void frmPersonOrder::cmdUp_Click()
{
    m_grid.FlxCurRowUp(FlexGrdPerson, true, kPlaceColumn);
    // The current row is read back after the move, because the buttons depend on where the person
    // now stands. If that is row 2, selectRow() gets 1.
    m_currentRow = flxCurrentRow(FlexGrdPerson);
    FlexGrdPerson->selectRow(m_currentRow - 1);
    UpdateMoveButtons();
}

void frmPersonOrder::cmdDown_Click()
{
    m_grid.FlxCurRowDown(FlexGrdPerson, true, kPlaceColumn);
    // Read back as in cmdUp_Click(); a person who has reached the last row turns "down" off.
    m_currentRow = flxCurrentRow(FlexGrdPerson);
    FlexGrdPerson->selectRow(m_currentRow - 1);
    UpdateMoveButtons();
}

void frmPersonOrder::cmdSave_Click()
{
    QList<corv::PersonOrderStore::NewNumber> changed;
    const int rows = flxRowCount(FlexGrdPerson);
    for (int r = 1; r < rows; ++r) {
        // Compared as numbers, so "3" and "3.0" count as equal. A row loaded with 7 that now has
        // place 5 is written with 5, while one with 7 in both columns is skipped.
        const double place = flxText(FlexGrdPerson, r, kPlaceColumn).toDouble();
        if (place != flxText(FlexGrdPerson, r, kLoadedColumn).toDouble()) {
            const QTableWidgetItem* person = FlexGrdPerson->item(r - 1, kKeyColumn);
            // Key and row number come from the data FillOrderGrid() attached to the cell, because
            // the text shown there is trimmed and may differ from the stored key.
            changed.append({person->data(kKeyRole), place, person->data(kRowRole).toLongLong(),
                            flxText(FlexGrdPerson, r, 1)});
        }
    }
    try {
        // When this throws, the loaded numbers stay as they are, so the next attempt collects the
        // same rows again.
        corv::PersonOrderStore(sharedConnection()).save(changed);
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
        return;
    }
    // The stored numbers are now the numbers of the places, so the next
    // save writes only what moves after this one.
    for (int r = 1; r < rows; ++r)
        FlexGrdPerson->item(r - 1, kLoadedColumn)->setText(flxText(FlexGrdPerson, r, kPlaceColumn));
    ui::msgBox(QStringLiteral("保存成功！"), ui::Buttons::OK, ui::Icon::Information, kCaption, this);
}

// Nothing is stored or asked here; moves made since the last save exist only in the grid.
void frmPersonOrder::closingActions()
{
}

} // namespace quenby
