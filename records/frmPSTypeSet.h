#pragma once
// The funding state window: the funding state of the ticked records.
#include "shell/Form.h"

namespace quenby {

class frmPSTypeSet : public Form {
    Q_OBJECT
public:
    explicit frmPSTypeSet(QWidget* parent = nullptr);
    void setUp() override;

protected:
    void closingActions() override;
};

} // namespace quenby
