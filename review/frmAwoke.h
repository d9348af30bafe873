#pragma once
// The reminders window: funded persons who owe a progress or completion report.
#include "shell/Form.h"

namespace quenby {

class frmAwoke : public Form {
    Q_OBJECT
public:
    explicit frmAwoke(QWidget* parent = nullptr);
    void setUp() override;

protected:
    void closingActions() override;
};

} // namespace quenby
