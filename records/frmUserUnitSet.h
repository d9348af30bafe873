#pragma once
// The bureau unit window: the one record of the installation's own
// bureau-level unit. Without it the bureau edition cannot be used.
#include "core/fields/cFieldItem.h"
#include "winkit/Form.h"

#include <QList>

class QLineEdit;
class QPushButton;

namespace quenby {

class frmUserUnitSet : public Form {
    Q_OBJECT
public:
    explicit frmUserUnitSet(QWidget* parent = nullptr);
    void setUp() override;
    void activated() override;

    // A new record key.
    QString GetGuid();

    void cmdOK_Click();
    void cmdExit_Click();
    // Double click on a coded box: the code picker for its field item.
    void pickFor(QLineEdit* box);
    bool isEditing() const { return m_IsEditing; }

    QLineEdit* txtDeptName = nullptr; // the unit, picked from RZQ94
    QLineEdit* txtDeptAddr = nullptr;
    QLineEdit* txtPostNo = nullptr;
    QLineEdit* txtDeptType = nullptr; // picked from ZB04
    QLineEdit* txtDeptKind = nullptr; // picked from RZQ88
    QLineEdit* txtsName1 = nullptr;
    QLineEdit* txtsZhiWu1 = nullptr;
    QLineEdit* txtsTelPhone1 = nullptr;
    QLineEdit* txtsName2 = nullptr;
    QLineEdit* txtsZhiWu2 = nullptr;
    QLineEdit* txtsTelPhone2 = nullptr;
    QLineEdit* txtZZDept = nullptr;
    QLineEdit* txtZZLinkMan = nullptr;
    QLineEdit* txtZZLinkPhone = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdExit = nullptr;

    corv::cFieldItem m_DeptNameItem;
    corv::cFieldItem m_DeptTypeItem;
    corv::cFieldItem m_DeptKindItem;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadDeptInfo();
    bool SaveDeptInfo();
    bool ValidateDeptInfo();
    void SetEditMode(bool on);
    void ClearDeptFields();
    void chooseMode();
    void newFieldItems();
    // The box of each column of the row (DeptID aside), in table order.
    QList<QPair<QString, QLineEdit*>> columnBoxes() const;

    bool m_IsEditing = false;
};

} // namespace quenby
