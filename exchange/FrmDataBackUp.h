#pragma once
// Backup and restore of the working database: one window for both tasks;
// the opener disables the half it does not want.
#include "winkit/Form.h"

class QLineEdit;
class QPushButton;

namespace quenby {

class FrmDataBackUp : public Form {
    Q_OBJECT
public:
    explicit FrmDataBackUp(QWidget* parent = nullptr);
    void setUp() override;

    void cmdShowOpen_Click();
    void cmdRShowOpen_Click();
    void cmdBackUp_Click();
    void cmdResume_Click();

    QLineEdit* txtBackUpPath = nullptr;
    QLineEdit* txtResumePath = nullptr;
    QPushButton* cmdBackUp = nullptr;
    QPushButton* cmdShowOpen = nullptr;
    QPushButton* cmdResume = nullptr;
    QPushButton* cmdRShowOpen = nullptr;
    QPushButton* cmdExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool restore(const QString& path);
};

} // namespace quenby
