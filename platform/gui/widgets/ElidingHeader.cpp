/*
 * Shortens a header caption in the style option Qt fills for each section, so the model's own text
 * stays whole.
 */
#include "widgets/ElidingHeader.h"

#include <QStyle>
#include <QStyleOptionHeader>

namespace platform {

ElidingHeader::ElidingHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
    setSectionsClickable(true);
}

void ElidingHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
    int room = sectionSize(logicalIndex) - 2 * margin;
    // A 100 pixel section with margins of 4 has room for 92, less when the sort mark shows.
    if (option->sortIndicator != QStyleOptionHeader::None)
        room -= style()->pixelMetric(QStyle::PM_HeaderMarkSize, option, this) + margin;
    option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, std::max(room, 0));
}

} // namespace platform
