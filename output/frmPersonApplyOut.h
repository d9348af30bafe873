#pragma once
// The application and completion output selection window (strApplyType "ShB" or "JT").
#include "shell/Form.h"

namespace quenby {

class frmPersonApplyOut : public Form {
    Q_OBJECT
    // Set by the opener before the set-up.
    Q_PROPERTY(QString strApplyType MEMBER strApplyType)
public:
    explicit frmPersonApplyOut(QWidget* parent = nullptr);
    void setUp() override;

    QString strApplyType;

protected:
    void closingActions() override;
};

} // namespace quenby
