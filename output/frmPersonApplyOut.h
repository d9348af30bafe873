#pragma once
// The application and completion output selection window: strApplyType
// "ShB" prints application forms, "JT" completion surveys.
#include "output/SelectionWindow.h"

namespace quenby {

class frmPersonApplyOut : public SelectionWindow {
    Q_OBJECT
public:
    explicit frmPersonApplyOut(QWidget* parent = nullptr);
    void setUp() override;

protected:
    std::unique_ptr<FormOutputRun> makeRun() override;

private:
    void listRecords(corv::ListKind kind);
    corv::output::OutputKind outputKind() const;
};

} // namespace quenby
