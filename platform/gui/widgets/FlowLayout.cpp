/*
 * Wraps items into rows from left to right. The height query and the real placing both run through
 * arrange(), so the height given for a width matches the rows laid out at that width. The layout
 * owns its items, and empty ones take neither room nor spacing.
 */
#include "FlowLayout.h"

#include <QWidget>
#include <algorithm>

namespace platform {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_spacing(spacing) {}

// Deletes the items here because the base destructor can no longer reach this class's takeAt().
FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addWidget(QWidget* widget, bool stretch)
{
    addChildWidget(widget);
    m_entries.append({new QWidgetItem(widget), stretch});
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_entries.append({item, false});
}

int FlowLayout::count() const
{
    return int(m_entries.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).item : nullptr;
}

// The caller owns the returned item; nullptr past the end is what stops loops that take until
// nothing is left.
QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    return m_entries.takeAt(index).item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // The zero height does no harm: arrange() uses only the width and position of the area.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest single item: everything else wraps.
    QSize size;
    for (const Entry& entry : m_entries) {
        if (!entry.item->isEmpty())
            size = size.expandedTo(entry.item->sizeHint());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// The width of all items in a single row: hints of 40 and 30 with spacing 2 give 72, plus margins.
QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const Entry& entry : m_entries) {
        if (entry.item->isEmpty())
            continue;
        const QSize hint = entry.item->sizeHint();
        width += (width > 0 ? m_spacing : 0) + hint.width();
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Measures each row first, then places it if asked, and returns the total height with margins. At
// width 100 and spacing 2, items of 40, 40 and 30 reach 40, 82 and 114, so the third starts a new
// row.
int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // A stretching item is a filler: it takes what its row leaves and never
    // starts a row of its own.
    const auto fixedWidth = [](const Entry& entry) { return entry.stretch ? 0 : entry.item->sizeHint().width(); };
    int y = area.y();
    bool firstRow = true;
    int index = 0;
    const int total = int(m_entries.size());
    while (index < total) {
        // One row: as many items as fit, at least one.
        int used = 0;
        int rowHeight = 0;
        int placed = 0;
        int stretching = 0;
        int end = index;
        for (; end < total; ++end) {
            const Entry& entry = m_entries.at(end);
            if (entry.item->isEmpty())
                continue;
            const int needed = used + (placed > 0 ? m_spacing : 0) + fixedWidth(entry);
            // The first item is taken however wide it is, so every row makes progress and the
            // outer loop ends.
            if (placed > 0 && !entry.stretch && needed > area.width())
                break;
            used = needed;
            ++placed;
            if (entry.stretch)
                ++stretching;
            rowHeight = std::max(rowHeight, entry.item->sizeHint().height());
        }
        // Only empty items were left; stopping here adds no spacing for a row that shows nothing.
        if (placed == 0)
            break;
        if (!firstRow)
            y += m_spacing;
        firstRow = false;
        if (apply) {
            // What is left of the row goes to its fillers, if any.
            const int spare = std::max(0, area.width() - used);
            int x = area.x();
            for (int i = index; i < end; ++i) {
                const Entry& entry = m_entries.at(i);
                if (entry.item->isEmpty())
                    continue;
                int width = fixedWidth(entry);
                // With 40 to spare, two fillers get 20 each; a remainder of the division stays
                // free at the right.
                if (entry.stretch)
                    width += spare / stretching;
                // Cuts the item at the right edge of the area, which matters for one wider than
                // the whole row.
                width = std::clamp(width, 0, std::max(0, area.x() + area.width() - x));
                entry.item->setGeometry(QRect(x, y, width, rowHeight));
                x += width + m_spacing;
            }
        }
        y += rowHeight;
        index = end;
    }
    const QMargins margins = contentsMargins();
    return y - area.y() + margins.top() + margins.bottom();
}

} // namespace platform
