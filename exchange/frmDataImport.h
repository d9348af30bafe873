#pragma once
// The import wizard: merges received packages.
#include "shell/Form.h"

namespace quenby {

class frmDataImport : public Form {
    Q_OBJECT
public:
    explicit frmDataImport(QWidget* parent = nullptr);
    void setUp() override;

protected:
    void closingActions() override;
};

} // namespace quenby
