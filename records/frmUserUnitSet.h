#pragma once
// The bureau unit window: the one record of the installation's own
// bureau-level unit. Without it the bureau edition cannot be used.
#include "shell/Form.h"

class QComboBox;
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
    bool isEditing() const { return m_IsEditing; }

    QComboBox* txtDeptName = nullptr; // the unit, picked from RZQ94
    QLineEdit* txtDeptAddr = nullptr;
    QLineEdit* txtPostNo = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadDeptInfo();
    bool SaveDeptInfo();
    bool ValidateDeptInfo();
    void SetEditMode(bool on);
    void ClearDeptFields();
    void chooseMode();
    QString chosenCode() const;
    void showCode(const QString& code);

    bool m_IsEditing = false;
};

} // namespace quenby
