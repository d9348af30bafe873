#pragma once
// The progress survey selection window: funded persons, or in the bureau
// edition units, with progress data of the chosen year.
#include "output/SelectionWindow.h"

namespace quenby {

class frmDevApplyOut : public SelectionWindow {
    Q_OBJECT
public:
    explicit frmDevApplyOut(QWidget* parent = nullptr);
    void setUp() override;

    QComboBox* cboYear = nullptr;

protected:
    std::unique_ptr<FormOutputRun> makeRun() override;
    QString printingCaption() const override;

private:
    void listRecords();
    QString chosenYear() const;
    bool m_loading = false;
};

} // namespace quenby
