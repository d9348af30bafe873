#pragma once
// The first window: names the edition and offers entering the system, the
// edition's help file and the procedure document.
#include "winkit/Form.h"
#include "widgets/Skin.h"

class QLabel;
class QPushButton;

namespace quenby {

class frmWelCome : public Form {
    Q_OBJECT
public:
    explicit frmWelCome(QWidget* parent = nullptr);
    void setUp() override;

    // The three buttons' commands.
    void cmdEnter_Click();
    void cmdSeeHelp_Click();
    void cmdSeeLiuCheng_Click();

protected:
    void closingActions() override;

private:
    QLabel* SkinLabel1 = nullptr;
    QLabel* SkinLabel2 = nullptr;
    QLabel* VersionInfo = nullptr;
    QPushButton* cmdEnter = nullptr;
    QPushButton* cmdSeeLiuCheng = nullptr;
    QPushButton* cmdSeeHelp = nullptr;
    platform::Skin Skin1;
    bool m_entering = false;
};

} // namespace quenby
