#pragma once
// The column rule of the program's lists: each column as wide as its caption
// and the rows it shows need, within bounds, and the last column no wider
// than that either (it does not stretch over the rest of the list).
class QAbstractItemView;

namespace platform {

constexpr int kColumnMinimum = 40;
constexpr int kColumnMaximum = 320;

// Sizes the visible columns of a table or tree view from its caption and the
// rows in view, and keeps them so: measured once per fill and once per change
// of the look of the view or its header (a skin or font applied later), a
// hidden view when it shows, and widened as more rows come into view (the
// view grows or scrolls) until the user sizes a column by hand. A list shows
// the same however and whenever it was filled. Other views are left.
void fitColumnsToContents(QAbstractItemView* view, int minimum = kColumnMinimum, int maximum = kColumnMaximum);
// The same rule for a list whose columns have designed widths: each column
// keeps at least the width it has now and widens only where its caption or
// the rows in view need more; the last column stretches as before.
void widenColumnsToContents(QAbstractItemView* view, int maximum = kColumnMaximum);
// Whether the view's columns follow one of the rules above.
bool fitsColumnsToContents(const QAbstractItemView* view);
// Whether they follow the second: designed widths, widened where needed.
bool keepsDesignedWidths(const QAbstractItemView* view);

} // namespace platform
