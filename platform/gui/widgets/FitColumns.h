#pragma once
// The column rule of the program's lists: each column as wide as its caption
// and the rows it shows need, within bounds, and the last column no wider
// than that either (it does not stretch over the rest of the list).
class QAbstractItemView;

namespace platform {

constexpr int kColumnMinimum = 40;
constexpr int kColumnMaximum = 320;

// Sizes the visible columns of a table or tree view, and again whenever the
// header's look changes (a skin applied later); other views are left.
void fitColumnsToContents(QAbstractItemView* view, int minimum = kColumnMinimum, int maximum = kColumnMaximum);

} // namespace platform
