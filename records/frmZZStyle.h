#pragma once
// The funding category window: the category and application year that the
// next new record receives, stored as the one row of ZZStyle.
#include "winkit/Form.h"

class QButtonGroup;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace quenby {

class frmZZStyle : public Form {
    Q_OBJECT
public:
    explicit frmZZStyle(QWidget* parent = nullptr);
    void setUp() override;

    void cmdOK_Click();
    void cmdExit_Click();

    // True once the window closed any other way than by a stored choice
    // ("退出", the window manager's close, the program's end).
    bool IsUnload = false;

    QComboBox* cboYear = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdExit = nullptr;
    // The option of a category number "1" to "7".
    QRadioButton* option(const QString& zzType) const;

protected:
    void closingActions() override;

private:
    QButtonGroup* m_options = nullptr;
    // Set once the choice was stored: only then does the add command go on.
    bool m_stored = false;
};

} // namespace quenby
