#pragma once
// The plan-adjustment form selection window: every funded person.
#include "output/SelectionWindow.h"

namespace quenby {

class frmPlanApplyOut : public SelectionWindow {
    Q_OBJECT
public:
    explicit frmPlanApplyOut(QWidget* parent = nullptr);
    void setUp() override;

protected:
    std::unique_ptr<FormOutputRun> makeRun() override;
    QString printingCaption() const override;
};

} // namespace quenby
