#pragma once
// The funding state window: lists persons (or, in the bureau edition, units)
// with their funding state and sets the state of the ticked ones at once.
#include "core/Domain.h"
#include "winkit/Form.h"
#include "winkit/TickAllList.h"
#include "winkit/clsFillDataToListView.h"

#include <QList>
#include <memory>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quenby {

class frmPSTypeSet : public Form {
    Q_OBJECT
public:
    explicit frmPSTypeSet(QWidget* parent = nullptr);
    void setUp() override;

    void optGr_Click();
    void optJt_Click();
    void cboZZStyle_Click();
    void chkAllPerson_Click();
    void cmdOK_Click();

    // "Gr" persons, "Jt" units, empty before the first successful fill.
    QString listKind() const { return m_listKind; }

    QRadioButton* optGr = nullptr;
    QRadioButton* optJt = nullptr;
    QComboBox* cboZZStyle = nullptr;
    QCheckBox* chkAllPerson = nullptr;
    QTreeWidget* lvPerson = nullptr;
    QLabel* lblSta = nullptr;
    QRadioButton* optShB = nullptr;
    QRadioButton* optType02 = nullptr;
    QRadioButton* optType03 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdExit = nullptr;

protected:
    void closingActions() override;

private:
    void SetPersonColumns();
    void SetUnitColumns();
    bool FillPersonList();
    bool FillUnitList();
    bool fillList(corv::ListKind kind);
    QString ListWithoutProject(corv::ListKind kind, const KeyCollection& keys);

    clsFillDataToListView m_filler;
    ListColumns m_columns;
    QString m_listKind;
    QList<std::pair<QRadioButton*, QString>> m_targetStates; // each target option with the state it sets
    bool m_loading = false;
    std::unique_ptr<TickAllList> m_ticks;
};

} // namespace quenby
