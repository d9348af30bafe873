#pragma once
// The tracking statistics window: who reported progress and completion and
// the sums of their funds, printed into sheet 2 of the statistics workbook.
#include "review/StatisticsWindow.h"

namespace quenby {

class frmGenZongTongji : public StatisticsWindow {
    Q_OBJECT
public:
    explicit frmGenZongTongji(QWidget* parent = nullptr);
};

} // namespace quenby
