#pragma once
// The reminders window: funded persons who owe a progress report for a year
// or a conclusion report by a month, narrowed by a tree of the supervising
// units, and either list printed into its document template.
#include "core/review/Reminders.h"
#include "winkit/Form.h"

class QComboBox;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace quenby {

class frmAwoke : public Form {
    Q_OBJECT
public:
    explicit frmAwoke(QWidget* parent = nullptr);
    void setUp() override;

protected:
    void closingActions() override;

private:
    void FillUnitTree();
    void QueryAwokePerson(const QString& unitKey);
    bool period(corv::review::ReminderPeriod::Kind kind, corv::review::ReminderPeriod* result) const;
    void printList(corv::review::ReminderPeriod::Kind kind);

    QTreeWidget* tvDept;
    QTabWidget* SSTabAwoke;
    QComboBox* cboJZYear;
    QComboBox* cboJTtime;
    QComboBox* cboJTMonth;
    QPushButton* cmdJZQuery;
    QPushButton* cmdPrint_tx;
    QPushButton* cmdClose;
    QPushButton* cmdJTQuery;
    QPushButton* cmdPrint_jt;
    QPushButton* cmdExit;
    QTreeWidget* lvwJZPerson;
    QTreeWidget* lvwJTPerson;
};

} // namespace quenby
