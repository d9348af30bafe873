/*
 * Connects the sub-grids laid out by the base editor to their ChildRowGrid binders. Each
 * constructor looks up its view and buttons by object name, which works because the base
 * constructor has already built them. After every fill by setCtrl, afterFill binds the stored
 * binders again.
 */
#include "A1ctrlUserChildRows.h"

#include <QPushButton>
#include <QTableView>

namespace velmora {

namespace {

// The binder of a sub-grid the editor laid out, wired to the buttons of its
// frame ("cmdAdd" + suffix, ...); null when the layout lacks the grid.
ChildRowGrid* wireSubGrid(A1ctrlUser* editor, corv::ChildRowKind kind, const QString& gridName, const QString& suffix)
{
    auto* view = editor->findChild<QTableView*>(gridName);
    if (!view)
        return nullptr;
    // The callback reads personID when it is called, not here, so an ID set after construction is
    // the one used.
    auto* grid = new ChildRowGrid(kind, view, [editor] { return editor->WhInfo.personID; }, editor);
    // The suffix completes the button names: "_q" looks up "cmdAdd_q", an empty one "cmdAdd".
    // findChild returns null for a missing button, and that null is passed on.
    grid->setButtons(editor->findChild<QPushButton*>(QStringLiteral("cmdAdd") + suffix),
                     editor->findChild<QPushButton*>(QStringLiteral("cmdModify") + suffix),
                     editor->findChild<QPushButton*>(QStringLiteral("cmdDel") + suffix));
    return grid;
}

void bind(ChildRowGrid* grid)
{
    // A null binder means the layout had no such sub-grid, and the fill goes on without it.
    if (grid)
        grid->bind();
}

} // namespace

A1ctrlUserP02_DG::A1ctrlUserP02_DG(const EditorLayout& layout, QWidget* parent)
    : A1ctrlUser(layout, parent)
{
    m_grid1 = wireSubGrid(this, corv::ChildRowKind::P02, QStringLiteral("DGItems_1"), QString());
}

void A1ctrlUserP02_DG::afterFill() { BindP02Grid(); }
void A1ctrlUserP02_DG::BindP02Grid() { bind(m_grid1); }

A1ctrlUserP03::A1ctrlUserP03(const EditorLayout& layout, QWidget* parent)
    : A1ctrlUser(layout, parent)
{
    m_grid1 = wireSubGrid(this, corv::ChildRowKind::P03Budget, QStringLiteral("DGItems_1"), QString());
    m_gridQ = wireSubGrid(this, corv::ChildRowKind::P03Fund, QStringLiteral("DGItems_q"), QStringLiteral("_q"));
}

void A1ctrlUserP03::afterFill()
{
    BindP03Grid();
    BindP03QGrid();
}

void A1ctrlUserP03::BindP03Grid() { bind(m_grid1); }
void A1ctrlUserP03::BindP03QGrid() { bind(m_gridQ); }

A1ctrlUserC04::A1ctrlUserC04(const EditorLayout& layout, QWidget* parent)
    : A1ctrlUser(layout, parent)
{
    m_grid1 = wireSubGrid(this, corv::ChildRowKind::C04, QStringLiteral("DGItems_1"), QString());
}

void A1ctrlUserC04::afterFill() { BindC04Grid(); }
void A1ctrlUserC04::BindC04Grid() { bind(m_grid1); }

} // namespace velmora
