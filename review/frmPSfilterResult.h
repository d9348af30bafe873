#pragma once
// The review result window.
#include "shell/Form.h"

namespace quenby {

class frmPSfilterResult : public Form {
    Q_OBJECT
public:
    explicit frmPSfilterResult(QWidget* parent = nullptr);
    void setUp() override;

protected:
    void closingActions() override;
};

} // namespace quenby
