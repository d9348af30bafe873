#pragma once
// The about window: product title, the developer's lines, and the system
// information program. Closing it returns to the record list.
#include "winkit/Form.h"
#include "widgets/Skin.h"

class QLabel;
class QPushButton;

namespace quenby {

class frmAbout : public Form {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    void setUp() override;

    // Finds and starts the system information program, or says it cannot.
    void StartSysInfo();
    // Reads a value of the system settings under a root and key path; false
    // (and an empty text) when it cannot be read. Text values come back as
    // they are; a 32-bit number as "&h" and the hexadecimal digits of its
    // bytes from the last to the first.
    static bool GetKeyValue(const QString& KeyRoot, const QString& KeyName, const QString& SubKeyRef,
                            QString& KeyVal);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblCompanyAddress = nullptr;
    QLabel* lblCompanyTel = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

protected:
    // Enter and Esc press the OK button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    platform::Skin Skin1;
};

} // namespace quenby
