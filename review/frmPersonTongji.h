#pragma once
// The applicants statistics window: 49 figures over the persons of a unit
// and application year, printed into sheet 1 of the statistics workbook.
#include "review/StatisticsWindow.h"

namespace quenby {

class frmPersonTongji : public StatisticsWindow {
    Q_OBJECT
public:
    explicit frmPersonTongji(QWidget* parent = nullptr);
};

} // namespace quenby
