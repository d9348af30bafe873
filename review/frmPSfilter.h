#pragma once
// The review criteria window: the eligibility review of applicants.
#include "shell/Form.h"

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
    // After a completed review run the window has hidden itself and shown
    // the review result; its closing then leaves the windows as they are.
    bool m_reviewDone = false;
};

} // namespace quenby
