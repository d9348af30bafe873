#pragma once
// The review result window: the application records with their review mark
// and remarks, narrowed by year, outcome and category, and the whole list
// written into the statistics workbook.
#include "winkit/Form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace quenby {

class frmPSfilterResult : public Form {
    Q_OBJECT
public:
    explicit frmPSfilterResult(QWidget* parent = nullptr);
    void setUp() override;

protected:
    void closingActions() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void QueryFilterResult();
    void cmdResultList_Click();

    QLineEdit* txtSHYear;
    QComboBox* cboIsTongGuo;
    QComboBox* cboA0136;
    QPushButton* cmdQuery;
    QPushButton* cmdResultList;
    QPushButton* cmdExit;
    QTreeWidget* lsvPSfilterResult;
};

} // namespace quenby
