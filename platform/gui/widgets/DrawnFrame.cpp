/*
 * Draws a window's border and caption as child widgets inside the window itself. Attaching a frame
 * shifts the existing content inwards, enlarges the window by the same amount, then creates the
 * edges and the optional caption. From then on the frame object filters the window's events: a
 * resize lays the parts out again, and a change of title or activation repaints them. The parts
 * keep no copy of the title or active state but read both from the window when painting. The
 * window owns the frame object and the parts as their parent.
 */
#include "DrawnFrame.h"

#include <algorithm>

#include <QEvent>
#include <QLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QIcon>
#include <QPen>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

const char* const kFrameName = "corvDrawnFrame";
// In pixels. The content margins, the edges and the caption's position are all computed from this,
// so they stay in step.
constexpr int kBorder = 2;

const QColor kActiveBorder(0x3b, 0x5f, 0x96);
const QColor kInactiveBorder(0x8c, 0x9d, 0xb6);

int captionHeight(const QWidget* window)
{
    // A font 16 high gives 26; one of 12 or less gives the minimum of 22.
    return std::max(22, window->fontMetrics().height() + 10);
}

// Whether a layout, or one nested in it, holds the widget.
bool holds(const QLayout* layout, const QWidget* widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget)
            return true;
        // Widgets in nested layouts are still direct children of the window, so looking at the top
        // layout alone would miss them.
        if (const QLayout* inner = item->layout(); inner && holds(inner, widget))
            return true;
    }
    return false;
}

enum class Glyph { Minimise, Close };

// A caption button's sign, white on the caption's blue.
QIcon glyph(Glyph kind)
{
    QPixmap picture(12, 12);
    // A new pixmap's content is undefined until it is filled.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap));
    if (kind == Glyph::Minimise) {
        painter.drawLine(QPointF(2, 9.5), QPointF(10, 9.5));
    } else {
        painter.drawLine(QPointF(2.5, 2.5), QPointF(9.5, 9.5));
        painter.drawLine(QPointF(9.5, 2.5), QPointF(2.5, 9.5));
    }
    return QIcon(picture);
}

// One side of the border.
class Edge : public QWidget {
public:
    // Mouse events on the border go to the window beneath it.
    explicit Edge(QWidget* window) : QWidget(window) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), window()->isActiveWindow() ? kActiveBorder : kInactiveBorder);
    }
};

// The caption: the window's title; dragging it moves the window.
class Caption : public QWidget {
public:
    explicit Caption(QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("corvCaption"));
        // The window's skin styles its own buttons, not these.
        setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0px; }"
                                     "QToolButton:hover { background: rgba(255, 255, 255, 90); }"
                                     "QToolButton:pressed { background: rgba(255, 255, 255, 150); }"));
    }

    QToolButton* addButton(const char* name, Glyph sign, const QString& tip)
    {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(glyph(sign));
        button->setToolTip(tip);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        m_buttons.append(button);
        return button;
    }

    // Places the buttons from the right, last added first, so they read left to right in the order
    // added. With width 200 and height 26 the bar is 196 wide and the buttons 22: the last starts
    // at 171, the one before it at 147, and the title must end by 145.
    void place(int width, int height)
    {
        setGeometry(kBorder, kBorder, width - 2 * kBorder, height);
        const int side = height - 4;
        int right = this->width() - 3;
        for (auto it = m_buttons.crbegin(); it != m_buttons.crend(); ++it) {
            right -= side;
            (*it)->setGeometry(right, 2, side, side);
            right -= 2;
        }
        m_titleRight = right;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool active = window()->isActiveWindow();
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, active ? QColor(0x4a, 0x7c, 0xc4) : QColor(0xb4, 0xc2, 0xd6));
        fill.setColorAt(1, active ? QColor(0x2c, 0x5a, 0x9e) : QColor(0x9a, 0xab, 0xc3));
        painter.fillRect(rect(), fill);
        QFont font = window()->font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(active ? Qt::white : QColor(0xf2, 0xf4, 0xf8));
        // The width stops at zero when the buttons leave no room for a title.
        const QRect text(6, 0, std::max(0, m_titleRight - 6), height());
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetrics(font).elidedText(window()->windowTitle(), Qt::ElideRight, text.width()));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The window manager moves the window where it can; else the caption does.
        QWindow* handle = window()->windowHandle();
        if (handle && handle->startSystemMove())
            return;
        m_dragging = true;
        // The grabbed point's distance from the window's corner stays fixed during the drag, so
        // the window does not jump to the pointer.
        m_offset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_dragging)
            window()->move(event->globalPosition().toPoint() - m_offset);
    }

    void mouseReleaseEvent(QMouseEvent*) override { m_dragging = false; }

private:
    QList<QToolButton*> m_buttons;
    int m_titleRight = 0;
    bool m_dragging = false;
    QPoint m_offset;
};

} // namespace

void DrawnFrame::add(QWidget* window, bool caption, bool minimise, bool closeBox)
{
    // The new object is not lost: its window is its parent and deletes it.
    if (!of(window))
        new DrawnFrame(window, caption, minimise, closeBox);
}

const DrawnFrame* DrawnFrame::of(const QWidget* window)
{
    // Looks at direct children only, so the frame of a dialog nested in this window is not taken
    // for its own.
    return window->findChild<DrawnFrame*>(QString::fromLatin1(kFrameName), Qt::FindDirectChildrenOnly);
}

DrawnFrame::DrawnFrame(QWidget* window, bool caption, bool minimise, bool closeBox)
    : QObject(window), m_window(window),
      m_margins(kBorder, kBorder + (caption ? captionHeight(window) : 0), kBorder, kBorder)
{
    setObjectName(QString::fromLatin1(kFrameName));
    const QMargins frame = m_margins;

    // The content moves inside the frame: what the window's layout holds
    // through the window's margins, the rest by itself.
    const QLayout* layout = window->layout();
    // Listed before the edges and caption exist, so those are not shifted with the content.
    const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // Child windows are left out because their positions are on the screen, not inside this
        // window. Widgets in the layout follow the margins set below.
        if (!child->isWindow() && !(layout && holds(layout, child)))
            child->move(child->pos() + QPoint(frame.left(), frame.top()));
    }
    window->setContentsMargins(window->contentsMargins() + frame);

    // The window grows by the frame, about its centre when it was placed.
    const QSize grow(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize least = window->minimumSize();
    const QSize most = window->maximumSize();
    // Read before the limits change: raising the minimum can already resize the window, and the
    // frame would then be added twice.
    const QSize size = window->size();
    if (least == most) {
        // With a caption 26 high the frame adds 4 by 30, so a fixed 300 by 200 window becomes 304
        // by 230.
        window->setFixedSize(least + grow);
    } else {
        if (!least.isEmpty())
            window->setMinimumSize(least + grow);
        // An unlimited maximum is already QWIDGETSIZE_MAX, the largest Qt accepts, so the sum is
        // capped there.
        window->setMaximumSize(std::min(QWIDGETSIZE_MAX, most.width() + grow.width()),
                               std::min(QWIDGETSIZE_MAX, most.height() + grow.height()));
        window->resize(size + grow);
    }
    // A window not yet placed is left alone, since an explicit move would stop the system from
    // choosing its position.
    if (window->testAttribute(Qt::WA_Moved))
        window->move(window->pos() - QPoint(grow.width() / 2, grow.height() / 2));

    for (QWidget*& edge : m_edges)
        edge = new Edge(window);
    if (caption) {
        auto* bar = new Caption(window);
        if (minimise) {
            m_minimise = bar->addButton("corvCaptionMinimise", Glyph::Minimise, QStringLiteral("最小化"));
            connect(m_minimise, &QAbstractButton::clicked, window, [window] { window->showMinimized(); });
        }
        if (closeBox) {
            m_close = bar->addButton("corvCaptionClose", Glyph::Close, QStringLiteral("关闭"));
            connect(m_close, &QAbstractButton::clicked, window, [window] { window->close(); });
        }
        m_caption = bar;
    }
    place();
    // Added while the window shows: shown by hand, as children made after
    // their window are.
    for (QWidget* edge : m_edges)
        edge->show();
    if (m_caption)
        m_caption->show();
    // Installed last, because the resizing above would otherwise call place() before the edges
    // exist.
    window->installEventFilter(this);
}

bool DrawnFrame::isPart(const QWidget* child) const
{
    // Only the caption and edges themselves count; a caption button is the caption's child and
    // gives false.
    return child == m_caption || std::find(std::begin(m_edges), std::end(m_edges), child) != std::end(m_edges);
}

void DrawnFrame::place()
{
    const int width = m_window->width();
    const int height = m_window->height();
    m_edges[0]->setGeometry(0, 0, width, kBorder);
    m_edges[1]->setGeometry(0, height - kBorder, width, kBorder);
    m_edges[2]->setGeometry(0, 0, kBorder, height);
    m_edges[3]->setGeometry(width - kBorder, 0, kBorder, height);
    if (auto* bar = static_cast<Caption*>(m_caption))
        bar->place(width, captionHeight(m_window));
    // Raised on each layout, so content widgets added since the last one do not cover the frame.
    for (QWidget* edge : m_edges)
        edge->raise();
    if (m_caption)
        m_caption->raise();
}

bool DrawnFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Resize:
            place();
            break;
        case QEvent::WindowTitleChange:
        case QEvent::ActivationChange:
            if (m_caption)
                m_caption->update();
            for (QWidget* edge : m_edges)
                edge->update();
            break;
        default:
            break;
        }
    }
    // The events are only observed here; the window still handles them itself.
    return QObject::eventFilter(watched, event);
}

} // namespace platform
