#pragma once
// The window shown while the main window loads.
#include "winkit/Form.h"

class QLabel;

namespace quenby {

class frmSplash : public Form {
    Q_OBJECT
public:
    // The program's one splash window, set up on first use and again after
    // it has been closed.
    static frmSplash* instance();
    void setUp() override;

    QLabel* lblProductName = nullptr;
    QLabel* lblCompany = nullptr;
    QLabel* lblCompanyAddress = nullptr;
    QLabel* lblCompanyTel = nullptr;
    QLabel* lblVersion = nullptr;

private:
    explicit frmSplash(QWidget* parent = nullptr);
};

} // namespace quenby
