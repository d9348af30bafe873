#pragma once
// The whole text of a list cell that shows cut: a column has a widest size
// (FitColumns), so a long name, unit or address ends in "…" there, or runs
// past the list's edge; pointing at it shows the whole text as a tooltip.
// Every list and grid, of the program and of the library alike, and the
// captions of their column headers. A cell or list with a tooltip of its own
// keeps it.
class QAbstractItemView;
class QModelIndex;

namespace platform {

// Installs the behaviour for the whole application; a second call does nothing.
void showCutTextAsToolTip();

// Whether the view shows the text of the cell cut: its column, or the part
// of it in view, is narrower than the cell needs.
bool showsCut(const QAbstractItemView* view, const QModelIndex& index);

} // namespace platform
