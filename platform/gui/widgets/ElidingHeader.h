#pragma once
// A column header that shows a caption wider than its column shortened with
// "…" (the style draws it centred and cut at both edges otherwise). For
// lists whose columns have a widest size that a long caption exceeds.
#include <QHeaderView>

namespace platform {

class ElidingHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit ElidingHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};

} // namespace platform
