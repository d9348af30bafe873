#pragma once
// The three editors of the project set that show child rows beside their
// P01 fields: the work schedule (P02), the budget and fund-use items (P03,
// two sub-grids) and a collective project's fund-use plan (C04). Every fill
// binds their sub-grids again; the rows change only through the sub-grid
// commands, which write at once.
#include "A1ctrlUser.h"
#include "ChildRowGrid.h"

namespace velmora {

class A1ctrlUserP02_DG : public A1ctrlUser {
    Q_OBJECT
public:
    explicit A1ctrlUserP02_DG(const EditorLayout& layout, QWidget* parent = nullptr);
    ChildRowGrid* DGItems_1() const { return m_grid1; }

protected:
    void afterFill() override;

private:
    void BindP02Grid();
    ChildRowGrid* m_grid1 = nullptr;
};

class A1ctrlUserP03 : public A1ctrlUser {
    Q_OBJECT
public:
    explicit A1ctrlUserP03(const EditorLayout& layout, QWidget* parent = nullptr);
    ChildRowGrid* DGItems_1() const { return m_grid1; }
    ChildRowGrid* DGItems_q() const { return m_gridQ; }

protected:
    // Both grids are bound, whichever frame the funding category shows.
    void afterFill() override;

private:
    void BindP03Grid();
    void BindP03QGrid();
    ChildRowGrid* m_grid1 = nullptr;
    ChildRowGrid* m_gridQ = nullptr;
};

class A1ctrlUserC04 : public A1ctrlUser {
    Q_OBJECT
public:
    explicit A1ctrlUserC04(const EditorLayout& layout, QWidget* parent = nullptr);
    ChildRowGrid* DGItems_1() const { return m_grid1; }

protected:
    void afterFill() override;

private:
    void BindC04Grid();
    ChildRowGrid* m_grid1 = nullptr;
};

} // namespace velmora
