#pragma once
// The person order window: the persons in display order in a grid; moving
// one up or down and saving hands the existing display numbers out anew.
#include "winkit/FillFlxFromArray.h"
#include "winkit/Form.h"

class QPushButton;
class QTableWidget;

namespace quenby {

class frmPersonOrder : public Form {
    Q_OBJECT
public:
    explicit frmPersonOrder(QWidget* parent = nullptr);
    void setUp() override;
    void activated() override;

    void cmdUp_Click();
    void cmdDown_Click();
    void cmdSave_Click();
    void FlexGrdPerson_Click();

    // The grid row the window takes as current (0: none).
    int currentRow() const { return m_currentRow; }

    // Grid columns: key, number as loaded (moves with the person) and the
    // number of the place (stays with the row).
    static constexpr int kKeyColumn = 5;
    // Item data of the key column: the key as stored (null for NULL) and
    // the A01 row id.
    static constexpr int kKeyRole = Qt::UserRole;
    static constexpr int kRowRole = Qt::UserRole + 1;
    static constexpr int kLoadedColumn = 6;
    static constexpr int kPlaceColumn = 7;

    QTableWidget* FlexGrdPerson = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdExit = nullptr;

protected:
    void closingActions() override;

private:
    void SetOrderGridTitles();
    void FillOrderGrid();
    void UpdateMoveButtons();

    FillFlxFromArray m_grid;
    GridColumns m_titles;
    int m_currentRow = 0;
};

} // namespace quenby
