#pragma once
// The person order window: the display order of persons.
#include "shell/Form.h"

namespace quenby {

class frmPersonOrder : public Form {
    Q_OBJECT
public:
    explicit frmPersonOrder(QWidget* parent = nullptr);
    void setUp() override;

protected:
    void closingActions() override;
};

} // namespace quenby
