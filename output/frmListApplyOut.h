#pragma once
// The bureau edition's yearly list window.
#include "shell/Form.h"

namespace quenby {

class frmListApplyOut : public Form {
    Q_OBJECT
public:
    explicit frmListApplyOut(QWidget* parent = nullptr);
    void setUp() override;

protected:
    void closingActions() override;
};

} // namespace quenby
