#pragma once
// The one-person copy window: a copy of the database that holds one person.
#include "winkit/Form.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace quenby {

class frmDataSend : public Form {
    Q_OBJECT
public:
    explicit frmDataSend(QWidget* parent = nullptr);
    void setUp() override;

    void cmdExpertQuery_Click();
    void cmdOk_Click();

    // The role of a list line that carries the person's key.
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int NameRole = Qt::UserRole + 1;

    QLineEdit* txtExpertQuery = nullptr;
    QPushButton* cmdExpertQuery = nullptr;
    QListWidget* lstPerson = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList(const QString& search);
    void issueCopy();
};

} // namespace quenby
