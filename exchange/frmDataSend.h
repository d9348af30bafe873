#pragma once
// The one-person copy window: a copy of the database that holds one person.
#include "shell/Form.h"

namespace quenby {

class frmDataSend : public Form {
    Q_OBJECT
public:
    explicit frmDataSend(QWidget* parent = nullptr);
    void setUp() override;
};

} // namespace quenby
