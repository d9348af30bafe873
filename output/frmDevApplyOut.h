#pragma once
// The progress output selection window (strApplyType "Dev").
#include "shell/Form.h"

namespace quenby {

class frmDevApplyOut : public Form {
    Q_OBJECT
    // Set by the opener before the set-up.
    Q_PROPERTY(QString strApplyType MEMBER strApplyType)
public:
    explicit frmDevApplyOut(QWidget* parent = nullptr);
    void setUp() override;

    QString strApplyType;

protected:
    void closingActions() override;
};

} // namespace quenby
