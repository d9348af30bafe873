#pragma once
// The plan-adjustment output selection window (strApplyType "Plan").
#include "shell/Form.h"

namespace quenby {

class frmPlanApplyOut : public Form {
    Q_OBJECT
    // Set by the opener before the set-up.
    Q_PROPERTY(QString strApplyType MEMBER strApplyType)
public:
    explicit frmPlanApplyOut(QWidget* parent = nullptr);
    void setUp() override;

    QString strApplyType;

protected:
    void closingActions() override;
};

} // namespace quenby
