#pragma once
// The applicants statistics window.
#include "shell/Form.h"

namespace quenby {

class frmPersonTongji : public Form {
    Q_OBJECT
public:
    explicit frmPersonTongji(QWidget* parent = nullptr);
    void setUp() override;

protected:
    void closingActions() override;
};

} // namespace quenby
