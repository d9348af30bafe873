#pragma once
// The export wizard: packages of chosen persons and units.
#include "shell/Form.h"

namespace quenby {

class frmDataEmport : public Form {
    Q_OBJECT
public:
    explicit frmDataEmport(QWidget* parent = nullptr);
    void setUp() override;

protected:
    void closingActions() override;
};

} // namespace quenby
