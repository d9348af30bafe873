#pragma once
// The bureau edition's yearly list window: the application, progress and
// completion lists of a year, each filled into its own template.
#include "core/output/OutputLists.h"
#include "winkit/Form.h"

class QLineEdit;
class QPushButton;

namespace quenby {

class frmListApplyOut : public Form {
    Q_OBJECT
public:
    explicit frmListApplyOut(QWidget* parent = nullptr);
    void setUp() override;

    QLineEdit* txtSHBYear = nullptr;
    QLineEdit* txtJZYear = nullptr;
    QLineEdit* txtJTYear = nullptr;
    QPushButton* cmdSHBApplyOut = nullptr;
    QPushButton* cmdJZApplyOut = nullptr;
    QPushButton* cmdJTApplyOut = nullptr;
    QPushButton* cmdExit = nullptr;

    // The document written by the last press (tests).
    QString lastDocument() const { return m_lastDocument; }

protected:
    void closingActions() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void printList(corv::output::YearList list, QLineEdit* yearBox, QPushButton* button);
    QString m_lastDocument;
};

} // namespace quenby
