#pragma once
// The record list window: the persons, or the units while the collective
// category is current, with their number in the main window's status bar.
#include "db/Recordset.h"
#include "shell/Form.h"
#include "shell/clsFillDataToListView.h"

class QTreeWidget;

namespace quenby {

class frmPersonWh : public Form {
    Q_OBJECT
public:
    explicit frmPersonWh(QWidget* parent = nullptr);
    void setUp() override;
    void activated() override;

    QTreeWidget* lstvPerson = nullptr;

protected:
    void closingActions() override;

private:
    void fillList();

    clsFillDataToListView m_filler;
    db::RecordsetPtr m_rsPerson;
};

} // namespace quenby
