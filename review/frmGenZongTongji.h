#pragma once
// The tracking statistics window.
#include "shell/Form.h"

namespace quenby {

class frmGenZongTongji : public Form {
    Q_OBJECT
public:
    explicit frmGenZongTongji(QWidget* parent = nullptr);
    void setUp() override;

protected:
    void closingActions() override;
};

} // namespace quenby
