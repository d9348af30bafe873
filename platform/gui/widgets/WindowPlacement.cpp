/*
 * Settles the size and the place of a window of its own on the screen it belongs to. Both steps
 * look up the window's owner in the same way and take the screen from it. Fitting shrinks a
 * sizeable window directly and moves the content of a too large fixed-size one into a scrolling
 * area; placing works out a corner from the frame's current size and pushes it into the free part
 * of the screen. Fitting therefore comes first, or the corner is worked out for a size the window
 * then loses. What must be remembered between openings hangs on the window as named child objects
 * and is deleted with it.
 */
#include "WindowPlacement.h"

#include "DrawnFrame.h"
#include "base/Twips.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Neither helper class declares Q_OBJECT, so findChild tells them by name alone and casts what it
// finds: no other direct child of a window may carry these names.
const char* const kOwnerName = "corvPlacementOwner";
const char* const kFitName = "corvScreenFit";

// The window an OnOwner window was told to centre on.
class PlacementOwner : public QObject {
public:
    PlacementOwner(QWidget* window, const QWidget* owner) : QObject(window), m_owner(owner)
    {
        setObjectName(QString::fromLatin1(kOwnerName));
    }
    const QWidget* owner() const { return m_owner; }
    void setOwner(const QWidget* owner) { m_owner = owner; }

private:
    // Turns null when the owner is deleted, and ownerOf then goes on to the parent.
    QPointer<const QWidget> m_owner;
};

// The widget a window belongs to, for its place and its screen.
const QWidget* ownerOf(const QWidget* window)
{
    // A named owner that is hidden is passed over like a missing one, so a window is not centred
    // on something the user cannot see.
    const auto* named = window->findChild<PlacementOwner*>(QString::fromLatin1(kOwnerName), Qt::FindDirectChildrenOnly);
    if (named && named->owner() && named->owner()->isVisible())
        return named->owner();
    if (const QWidget* parent = window->parentWidget(); parent && parent->window()->isVisible())
        return parent->window();
    // A window shown without a parent belongs to the one it opens over.
    const QWidget* active = QApplication::activeWindow();
    return active && active != window && active->isVisible() ? active : nullptr;
}

QRect globalRect(const QWidget* widget)
{
    // Only a window has a frame to count; a child widget's own position is relative to its parent
    // and has to be mapped to the screen.
    return widget->isWindow() ? widget->frameGeometry() : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

QScreen* screenFor(const QWidget* window, const QWidget* owner)
{
    if (owner && owner->screen())
        return owner->screen();
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

bool isFixedSize(const QWidget* window)
{
    return window->minimumSize() == window->maximumSize();
}

// What the window adds around its content: its drawn frame, or, once it was
// shown, the window manager's.
QMargins frameOf(const QWidget* window)
{
    if (const DrawnFrame* drawn = DrawnFrame::of(window))
        return drawn->margins();
    // Until the window manager has framed the window both rectangles are the same and the margins
    // come out as zero.
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

QSize grownBy(const QSize& size, const QMargins& margins)
{
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// A fixed-size window's content in a scrolling area inside its frame, shown
// at the size its screen leaves room for.
class ScreenFit : public QObject {
public:
    ScreenFit(QWidget* window, const QMargins& frame) : QObject(window), m_window(window)
    {
        setObjectName(QString::fromLatin1(kFitName));
        // Read before anything is moved or resized: later fits start from this size, not from the
        // shrunken one.
        m_designed = window->size().shrunkBy(frame);
        const DrawnFrame* drawn = DrawnFrame::of(window);

        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("corvScreenFitContent"));
        // Controls placed by hand keep their places in the content; those
        // the window's layout holds go with it.
        const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QLayout* layout = window->layout();
        for (QWidget* child : children) {
            // Child windows stay with their owner, the drawn frame's parts stay around the
            // content, and widgets in the layout follow when the layout itself is handed over.
            if (child->isWindow() || (drawn && drawn->isPart(child)) || (layout && layout->indexOf(child) >= 0))
                continue;
            // setParent hides a widget, so those that were not hidden before are shown again.
            const bool hidden = child->isHidden();
            const QPoint place = child->pos() - QPoint(frame.left(), frame.top());
            child->setParent(content);
            child->move(place);
            if (!hidden)
                child->show();
        }
        // The window's margins are split: the frame's share stays on the window, the rest goes to
        // the content. They must be read before the next margins call overwrites them.
        content->setContentsMargins(window->contentsMargins() - frame);
        if (layout)
            content->setLayout(layout); // takes the layout and what it holds
        window->setContentsMargins(frame);
        content->setFixedSize(m_designed);

        m_area = new QScrollArea(window);
        m_area->setObjectName(QStringLiteral("corvScreenFitArea"));
        m_area->setFrameShape(QFrame::NoFrame);
        m_area->setWidgetResizable(false);
        m_area->viewport()->setAutoFillBackground(false);
        m_area->setWidget(content);
        // Below its siblings, so that the parts of a drawn frame stay on top.
        m_area->lower();
        m_area->show();
    }

    void fit(const QSize& room, const QMargins& frame)
    {
        // With a designed size of 800x900, a room of 1366x768 and a frame of 4 left, right and
        // below and 30 above, 1358x734 is left: 800x734 is shown, the window becomes 808x768 and
        // the content scrolls. A larger room gives 800x900 again.
        const QSize shown = m_designed.boundedTo(room.shrunkBy(frame)).expandedTo(QSize(1, 1));
        m_window->setFixedSize(grownBy(shown, frame));
        m_area->setGeometry(QRect(QPoint(frame.left(), frame.top()), shown));
    }

    QSize designed() const { return m_designed; }

private:
    QWidget* m_window;
    QScrollArea* m_area = nullptr;
    QSize m_designed;
};

} // namespace

QPoint centredTwips(double areaWidth, double areaHeight, double width, double height, bool aboveMiddle)
{
    // 5.5 becomes 6 and then 3, 4.5 becomes 4 and then 2; a window larger than the area gives a
    // negative result, cut towards zero (-3 gives -1).
    const auto half = [](double free) { return static_cast<long long>(std::nearbyint(free)) / 2; };
    const long long left = half(areaWidth - width);
    const long long top = aboveMiddle ? half(areaHeight - height - 1200.0) : 0;
    return QPoint(int(left), int(top));
}

QPoint placedTopLeft(WindowPlace place, const QSize& size, const QRect& area, const QRect& owner)
{
    switch (place) {
    case WindowPlace::AboveCentre: {
        const QPoint twips = centredTwips(pixelsToTwips(area.width()), pixelsToTwips(area.height()),
                                          pixelsToTwips(size.width()), pixelsToTwips(size.height()), true);
        return area.topLeft() + QPoint(twipsToPixels(twips.x()), twipsToPixels(twips.y()));
    }
    case WindowPlace::OnOwner:
        // A window wider than its owner sticks out evenly on both sides: 400 on an owner 300 wide
        // at x 100 starts at 50. Without a valid owner it takes the middle of the area below.
        if (owner.isValid())
            return owner.topLeft()
                   + QPoint((owner.width() - size.width()) / 2, (owner.height() - size.height()) / 2);
        break;
    case WindowPlace::Centred:
    case WindowPlace::Own:
        break;
    }
    return area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
}

QPoint keptWithin(const QPoint& topLeft, const QSize& size, const QRect& available)
{
    if (!available.isValid())
        return topLeft;
    const auto kept = [](int at, int length, int first, int room) {
        // The outer max lets the near edge win. In a room of 1000 from 0, a length of 300 at 900
        // moves to 700, while a length of 1200 gives -200 and is raised to 0.
        return std::max(first, std::min(at, first + room - length));
    };
    return QPoint(kept(topLeft.x(), size.width(), available.left(), available.width()),
                  kept(topLeft.y(), size.height(), available.top(), available.height()));
}

void setPlacementOwner(QWidget* window, const QWidget* owner)
{
    // One helper per window, used again at later calls; a null owner clears it, and none is made
    // just to hold null.
    auto* named = window->findChild<PlacementOwner*>(QString::fromLatin1(kOwnerName), Qt::FindDirectChildrenOnly);
    if (named)
        named->setOwner(owner);
    else if (owner)
        new PlacementOwner(window, owner);
}

void placeWindow(QWidget* window, WindowPlace place)
{
    if (place == WindowPlace::Own || !window->isWindow())
        return;
    const QWidget* owner = ownerOf(window);
    const QScreen* screen = screenFor(window, owner);
    if (!screen)
        return;
    const QSize size = window->frameGeometry().size();
    // Centred on the whole screen, so a panel does not shift the middle; the free part only limits
    // the result afterwards.
    const QPoint placed = placedTopLeft(place, size, screen->geometry(), owner ? globalRect(owner) : QRect());
    window->move(keptWithin(placed, size, screen->availableGeometry()));
}

void fitToScreen(QWidget* window)
{
    if (!window->isWindow())
        return;
    const QScreen* screen = screenFor(window, ownerOf(window));
    if (!screen)
        return;
    const QSize room = screen->availableGeometry().size();
    const QMargins frame = frameOf(window);
    // A message box lays itself out anew whenever its text changes, through
    // the layout it keeps: its text is made to fit instead (ui/QtUiServices).
    if (window->inherits("QMessageBox"))
        return;
    auto* fit = window->findChild<ScreenFit*>(QString::fromLatin1(kFitName), Qt::FindDirectChildrenOnly);
    // An existing fit is looked for first, since a window fitted once must be measured by its
    // designed size at each later opening. For a sizeable window the minimum size wins over the
    // room.
    if (!fit && !isFixedSize(window)) {
        const QSize least = window->minimumSize();
        window->resize(window->size().boundedTo(room.shrunkBy(frame)).expandedTo(least));
        return;
    }
    if (!fit) {
        // A window that fits keeps its widgets where they are; once wrapped, it stays wrapped and
        // is only resized.
        if (window->size().boundedTo(room) == window->size())
            return;
        fit = new ScreenFit(window, frame);
    }
    fit->fit(room, frame);
}

} // namespace platform
