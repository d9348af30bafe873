#include "ui/ModalCalls.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace ui {

namespace {

// A key that waits for the boxes, or a step queued until they are answered.
struct Waiting {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event; // none for a step
    std::function<void()> step;
};

// More keys than anyone types ahead of a box; the rest are dropped.
constexpr int kMostWaitingKeys = 64;

// The widget an event's receiver belongs to: the receiver itself, or the
// widget that owns it (a shortcut, a menu command).
QWidget* widgetOf(QObject* object)
{
    for (; object; object = object->parent()) {
        if (object->isWidgetType())
            return static_cast<QWidget*>(object);
    }
    return nullptr;
}

class ModalState : public QObject {
public:
    explicit ModalState(QObject* application) : QObject(application) { application->installEventFilter(this); }

    // `arrow`: a box the person answers, with the arrow even inside a step
    // that shows the wait cursor.
    void push(bool arrow = true)
    {
        QList<QPointer<QWidget>> before;
        for (QWidget* window : QApplication::topLevelWidgets())
            before.append(QPointer<QWidget>(window));
        m_calls.append(before);
        const bool arrowOverWait = arrow && m_waitCursors > 0;
        m_arrows.append(arrowOverWait);
        if (arrowOverWait)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }

    void pop()
    {
        if (m_calls.isEmpty())
            return;
        m_calls.removeLast();
        if (m_arrows.takeLast())
            QApplication::restoreOverrideCursor();
        if (m_calls.isEmpty())
            release();
    }

    bool running() const { return !m_calls.isEmpty(); }

    // Steps under the wait cursor running.
    int m_waitCursors = 0;

    void holdStep(QObject* context, std::function<void()> step)
    {
        Waiting waiting;
        waiting.receiver = context;
        waiting.step = std::move(step);
        m_waiting.push_back(std::move(waiting));
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (m_calls.isEmpty())
            return false;
        switch (event->type()) {
        case QEvent::Close:
        case QEvent::Shortcut:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            break;
        default:
            return false;
        }
        QWidget* widget = widgetOf(receiver);
        if (!widget || !waits(widget->window()))
            return false;
        switch (event->type()) {
        case QEvent::Close:
            event->ignore();
            return true;
        case QEvent::Shortcut:
        case QEvent::KeyPress:
            if (keysWaiting() < kMostWaitingKeys) {
                Waiting waiting;
                waiting.receiver = receiver;
                waiting.event.reset(event->clone());
                m_waiting.push_back(std::move(waiting));
            }
            return true;
        default:
            return true;
        }
    }

private:
    // Whether the window was there when the innermost box came up.
    bool waits(const QWidget* window) const
    {
        for (const QPointer<QWidget>& before : m_calls.constLast()) {
            if (before == window)
                return true;
        }
        return false;
    }

    int keysWaiting() const
    {
        int keys = 0;
        for (const Waiting& waiting : m_waiting)
            keys += waiting.event ? 1 : 0;
        return keys;
    }

    // Posted in the order they came, behind what the command that showed the
    // last box queued itself (its window's closing, the return to the record
    // list): they arrive once the command has finished, or at the next
    // moment it hands out events itself (an output run between documents,
    // where a close stops the run).
    void release()
    {
        QMetaObject::invokeMethod(this, [this] { postWaiting(); }, Qt::QueuedConnection);
    }

    void postWaiting()
    {
        if (running())
            return;
        std::vector<Waiting> waiting;
        waiting.swap(m_waiting);
        for (Waiting& next : waiting) {
            if (!next.receiver)
                continue;
            if (next.event) {
                QCoreApplication::postEvent(next.receiver, next.event.release());
                continue;
            }
            QMetaObject::invokeMethod(
                next.receiver,
                [context = next.receiver, step = std::move(next.step)] {
                    if (context)
                        whenNoModalCall(context, step);
                },
                Qt::QueuedConnection);
        }
    }

    QList<QList<QPointer<QWidget>>> m_calls;
    QList<bool> m_arrows;
    std::vector<Waiting> m_waiting;
};

constexpr char kStateProperty[] = "corvModalCalls";

ModalState* state(bool make)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    const QVariant stored = app->property(kStateProperty);
    if (stored.isValid())
        return static_cast<ModalState*>(stored.value<void*>());
    if (!make)
        return nullptr;
    auto* made = new ModalState(app);
    app->setProperty(kStateProperty, QVariant::fromValue<void*>(made));
    return made;
}

} // namespace

ModalCall::ModalCall()
{
    if (ModalState* modal = state(true))
        modal->push();
}

WaitCursor::WaitCursor()
{
    if (ModalState* modal = state(true))
        ++modal->m_waitCursors;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
    if (ModalState* modal = state(false))
        --modal->m_waitCursors;
}

bool waitCursorShown()
{
    const ModalState* modal = state(false);
    return modal && modal->m_waitCursors > 0;
}

void settleScreen()
{
    ModalState* modal = state(true);
    if (!modal)
        return;
    // What the person does meanwhile waits, as it does for a box.
    modal->push(false);
    // Long enough for the window manager to take the frame away, and for
    // the windows below to repaint what it uncovered.
    constexpr int kSettleMs = 80;
    QEventLoop loop;
    QTimer::singleShot(kSettleMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    modal->pop();
}

ModalCall::~ModalCall()
{
    if (ModalState* modal = state(false))
        modal->pop();
}

bool modalCallRunning()
{
    const ModalState* modal = state(false);
    return modal && modal->running();
}

void whenNoModalCall(QObject* context, std::function<void()> step)
{
    ModalState* modal = state(false);
    if (!modal || !modal->running()) {
        step();
        return;
    }
    modal->holdStep(context, std::move(step));
}

} // namespace ui
