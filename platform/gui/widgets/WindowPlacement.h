#pragma once
// Where a window opens: the same place at every opening, the first and every
// later one, whatever the window manager or an earlier opening left behind;
// and never with its caption or its buttons off the screen. A window opens
// within the part of its screen that panels leave free; a fixed-size window
// larger than that part is shown at the size that fits, its content
// scrolling inside its frame, and a sizeable one is made smaller.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

enum class WindowPlace {
    Centred,     // in the middle of its screen
    AboveCentre, // across the middle of its screen, and 1200 twips of its height
                 // left free below before halving (600 twips above the middle);
                 // a window inside the main window so in its area
    OnOwner,     // centred on the window it belongs to: the one named for it,
                 // else its parent, else the window it opens over
    Own,         // where the window puts itself (the main window, a maximised child)
};

// The rule of the places above the middle, in twips: the area's width less
// the window's halved, and its height less the window's and 1200 halved
// (else the top, without `aboveMiddle`); each made a whole number, halves to
// the even neighbour, then halved dropping the remainder.
QPoint centredTwips(double areaWidth, double areaHeight, double width, double height, bool aboveMiddle);

// The top-left corner of a window (frame included) of `size` placed `place`
// in `area` (its screen, or the main window's area), or on `owner` (a rect
// in the same coordinates; an invalid rect: none, the area's middle).
QPoint placedTopLeft(WindowPlace place, const QSize& size, const QRect& area, const QRect& owner = QRect());
// The corner moved the least so that the window lies within `available`;
// one larger than `available` keeps its top-left corner in it.
QPoint keptWithin(const QPoint& topLeft, const QSize& size, const QRect& available);

// The window an `OnOwner` window centres on when that is not its parent
// (a child window inside the main window, say); nullptr: its parent again.
void setPlacementOwner(QWidget* window, const QWidget* owner);

// Places a window of its own as `place` says, on the screen of its owner
// (else its own), within that screen's free part. `Own` leaves it.
void placeWindow(QWidget* window, WindowPlace place);

// Fits a window of its own into its screen's free part before it shows: a
// fixed-size window that is larger shows its content in a scrolling area at
// the size that fits (and at its own size again on a larger screen); a
// sizeable one is made smaller.
void fitToScreen(QWidget* window);

} // namespace platform
