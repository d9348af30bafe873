#pragma once
// The review criteria window: the eligibility criteria of the funding
// categories and the review run. After a completed run it hides itself and
// shows the review result window.
#include "core/review/EligibilityReview.h"
#include "core/fields/cFieldItem.h"
#include "winkit/Form.h"

class QLineEdit;
class QPushButton;

namespace quenby {

class frmPSfilter : public Form {
    Q_OBJECT
public:
    explicit frmPSfilter(QWidget* parent = nullptr);
    void setUp() override;

protected:
    void closingActions() override;
    bool returnsToRecordList() const override { return !m_reviewDone; }

private:
    bool CheckFilterCondition();
    corv::review::ReviewCriteria criteria() const;
    void cmdOK_Click();

    corv::cFieldItem m_xueWei, m_zcjb, m_zwjb, m_xueWeiD, m_zcjbD, m_zwjbD, m_zyzg1, m_zyzg2;
    QLineEdit* txtOld;
    QLineEdit* txtXueWei;
    QLineEdit* txtZCJB;
    QLineEdit* txtZWJB;
    QLineEdit* txtOld_d;
    QLineEdit* txtXueWei_d;
    QLineEdit* txtZCJB_d;
    QLineEdit* txtZWJB_d;
    QLineEdit* txtOldG_1;
    QLineEdit* txtZYZG_1;
    QLineEdit* txtOldG_2;
    QLineEdit* txtZYZG_2;
    QPushButton* cmdOK;
    QPushButton* cmdExit;
    // After a completed review run the window has hidden itself and shown
    // the review result; its closing then leaves the windows as they are.
    bool m_reviewDone = false;
};

} // namespace quenby
