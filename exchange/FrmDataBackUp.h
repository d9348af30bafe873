#pragma once
// Backup and restore of the working database: one window for both tasks;
// the opener disables the half it does not want.
#include "shell/Form.h"

class QPushButton;

namespace quenby {

class FrmDataBackUp : public Form {
    Q_OBJECT
public:
    explicit FrmDataBackUp(QWidget* parent = nullptr);
    void setUp() override;

    QPushButton* cmdBackUp = nullptr;
    QPushButton* cmdShowOpen = nullptr;
    QPushButton* cmdResume = nullptr;
    QPushButton* cmdRShowOpen = nullptr;
    QPushButton* cmdExit = nullptr;
};

} // namespace quenby
