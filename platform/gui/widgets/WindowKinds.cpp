#include "WindowKinds.h"

#include "DrawnFrame.h"
#include "WindowManagerHints.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

const char* const kKindProperty = "corvWindowKind";
const char* const kPlaceProperty = "corvWindowPlace";

bool isFixed(const QWidget* window)
{
    return window->minimumSize() == window->maximumSize();
}

// What a window manager, or an MDI area, shows for the flags.
WindowFrame frameOfFlags(Qt::WindowFlags flags, bool sizeable)
{
    WindowFrame frame;
    frame.sizeable = sizeable;
    const Qt::WindowType type = Qt::WindowType(int(flags & Qt::WindowType_Mask));
    if (flags.testFlag(Qt::FramelessWindowHint) || type == Qt::SplashScreen)
        return frame;
    if (!flags.testFlag(Qt::CustomizeWindowHint)) {
        frame.caption = true;
        frame.closeBox = true;
        frame.minimise = frame.maximise = type == Qt::Window || type == Qt::SubWindow;
        return frame;
    }
    frame.caption = flags.testFlag(Qt::WindowTitleHint);
    if (frame.caption) {
        frame.minimise = flags.testFlag(Qt::WindowMinimizeButtonHint);
        frame.maximise = flags.testFlag(Qt::WindowMaximizeButtonHint);
        frame.closeBox = flags.testFlag(Qt::WindowCloseButtonHint);
    }
    return frame;
}

// A kind the window manager's own frame shows: every button of a sizeable window.
bool framedByWindowManager(WindowKind kind)
{
    return kind == WindowKind::Sizeable;
}

// The top-level widget of a native window, if it is one of this program's.
QWidget* widgetOf(const QWindow* window)
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

// The window a window belongs to: its parent's, else the one the window
// system keeps it over.
QWidget* ownerWindow(const QWidget* window)
{
    if (const QWidget* parent = window->parentWidget())
        return parent->window();
    const QWindow* handle = window->windowHandle();
    return handle && handle->transientParent() ? widgetOf(handle->transientParent()) : nullptr;
}

bool blocksOthers(const QWidget* window)
{
    return window->isModal() || window->windowModality() != Qt::NonModal;
}

// Keeps a window to its kind while it lives.
class KindKeeper : public QObject {
public:
    KindKeeper(QWidget* window, WindowKind kind, WindowPlace place, std::function<QAbstractButton*()> cancel)
        : QObject(window), m_window(window), m_kind(kind), m_place(place), m_cancel(std::move(cancel))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window) {
            // The native window shows: the widget and its own showing have
            // settled their size (a message box sizes itself to its text).
            if (event->type() == QEvent::Show && watched == m_window->windowHandle() && m_opening) {
                m_opening = false;
                place();
            }
            return false;
        }
        const WindowFrame frame = frameOfKind(m_kind);
        switch (event->type()) {
        case QEvent::Show:
            // Once it shows as a window of its own (a window shown inside an
            // MDI area has its sub-window's frame and place), at every
            // opening; not when the window manager shows it again.
            if (!m_window->isWindow())
                break;
            if (m_hiddenByWindowManager) {
                m_hiddenByWindowManager = false;
                break;
            }
            opening();
            break;
        case QEvent::Hide:
            m_hiddenByWindowManager = event->spontaneous();
            break;
        case QEvent::Close:
            if (!frame.closeBox && event->spontaneous() && m_window->isWindow()) {
                event->ignore();
                pressCancel();
                return true;
            }
            break;
        case QEvent::WindowStateChange:
            if (!m_window->isWindow())
                break;
            if (!frame.maximise && m_window->isMaximized())
                restoreLater(m_window);
            if (!frame.minimise && m_window->isMinimized())
                comeBackLater();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void opening()
    {
        if (!framedByWindowManager(m_kind)) {
            const WindowFrame frame = frameOfKind(m_kind);
            DrawnFrame::add(m_window, frame.caption, frame.minimise, frame.closeBox);
            setWindowManagerFunctions(m_window, functionsOfKind(m_kind));
        }
        // A window that places itself sizes itself as well (the main window).
        if (m_place == WindowPlace::Own)
            return;
        if (QWindow* handle = m_window->windowHandle()) {
            m_opening = true;
            handle->installEventFilter(this);
        } else {
            place();
        }
    }

    void place()
    {
        fitToScreen(m_window);
        placeWindow(m_window, m_place);
    }

    // The cancel button is pressed once the close event is over: its action
    // may close the window, which the window's own close handling refuses
    // while that event runs.
    void pressCancel()
    {
        QPointer<QAbstractButton> button = m_cancel ? m_cancel() : nullptr;
        if (!button)
            return;
        QMetaObject::invokeMethod(
            button.data(),
            [button] {
                if (button && button->isEnabled() && button->isVisible())
                    button->click();
            },
            Qt::QueuedConnection);
    }

    // A window without a minimise button that was minimised all the same
    // comes back once the window system has told the program all it changed:
    // a window that blocks the others always, with the windows it blocks
    // (a window manager may have hidden them with it, and nothing could
    // bring them back); another one unless its owner went as well, when it
    // comes back with its owner.
    void comeBackLater()
    {
        QMetaObject::invokeMethod(
            m_window,
            [guard = QPointer<QWidget>(m_window)] {
                if (!guard || !guard->isMinimized())
                    return;
                QList<QWidget*> back{guard};
                const bool blocking = blocksOthers(guard);
                for (QWidget* owner = ownerWindow(guard); owner; owner = ownerWindow(owner)) {
                    if (!owner->isMinimized())
                        break;
                    if (!blocking)
                        return;
                    back.append(owner);
                }
                // Each as it was before (a maximised main window maximised).
                for (auto it = back.crbegin(); it != back.crend(); ++it) {
                    (*it)->setWindowState((*it)->windowState() & ~Qt::WindowMinimized);
                    (*it)->show();
                }
                guard->raise();
                guard->activateWindow();
            },
            Qt::QueuedConnection);
    }

public:
    static void restoreLater(QWidget* window)
    {
        QMetaObject::invokeMethod(
            window,
            [guard = QPointer<QWidget>(window)] {
                if (guard && guard->isMaximized())
                    guard->showNormal();
            },
            Qt::QueuedConnection);
    }

private:
    QWidget* m_window;
    WindowKind m_kind;
    WindowPlace m_place;
    std::function<QAbstractButton*()> m_cancel;
    bool m_hiddenByWindowManager = false;
    bool m_opening = false;
};

// Keeps a sub-window out of the maximised state its kind rules out.
class SubWindowKeeper : public QObject {
public:
    explicit SubWindowKeeper(QMdiSubWindow* frame) : QObject(frame), m_frame(frame) { frame->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_frame && event->type() == QEvent::WindowStateChange && m_frame->isMaximized())
            KindKeeper::restoreLater(m_frame);
        return false;
    }

private:
    QMdiSubWindow* m_frame;
};

} // namespace

WindowFrame frameOfKind(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Sizeable:
        return {true, true, true, true, true};
    case WindowKind::FixedMinimise:
        return {false, true, true, false, true};
    case WindowKind::FixedClose:
        return {false, true, false, false, true};
    case WindowKind::FixedNoButtons:
        return {false, true, false, false, false};
    case WindowKind::NoCaption:
        return {false, false, false, false, false};
    }
    return {};
}

WindowFrame shownFrame(const QWidget* window)
{
    if (!window->isWindow()) {
        if (const auto* frame = qobject_cast<const QMdiSubWindow*>(window->parentWidget()))
            return frameOfFlags(frame->windowFlags(), !isFixed(window));
        return {};
    }
    // Without the window manager's frame, what the window draws.
    const DrawnFrame* drawn = DrawnFrame::of(window);
    if (drawn && window->windowFlags().testFlag(Qt::FramelessWindowHint)) {
        const auto shows = [window](const QWidget* part) { return part && part->isVisibleTo(window); };
        return {!isFixed(window), shows(drawn->caption()), shows(drawn->minimiseButton()), false,
                shows(drawn->closeButton())};
    }
    return frameOfFlags(window->windowFlags(), !isFixed(window));
}

WindowFunctions functionsOfKind(WindowKind kind)
{
    const WindowFrame frame = frameOfKind(kind);
    return {frame.caption, frame.sizeable, frame.minimise, frame.maximise, frame.closeBox};
}

Qt::WindowFlags windowFlags(WindowKind kind, WindowRole role)
{
    Qt::WindowFlags flags;
    switch (role) {
    case WindowRole::Window:
        flags = Qt::Window;
        break;
    case WindowRole::Dialog:
        flags = Qt::Dialog;
        break;
    case WindowRole::Tool:
        flags = Qt::Tool;
        break;
    case WindowRole::Splash:
        flags = Qt::SplashScreen | Qt::WindowStaysOnTopHint;
        break;
    }
    if (framedByWindowManager(kind))
        return flags;
    // The frame is drawn by the window itself (DrawnFrame), the window
    // manager draws none. No button hints: Qt would give such a window the
    // window manager's frame again.
    flags |= Qt::FramelessWindowHint | Qt::CustomizeWindowHint;
    if (frameOfKind(kind).caption)
        flags |= Qt::WindowTitleHint;
    return flags;
}

Qt::WindowFlags subWindowFlags(WindowKind kind)
{
    const WindowFrame frame = frameOfKind(kind);
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint;
    if (!frame.caption)
        return flags | Qt::FramelessWindowHint;
    flags |= Qt::WindowTitleHint;
    if (frame.minimise || frame.maximise || frame.closeBox)
        flags |= Qt::WindowSystemMenuHint;
    if (frame.minimise)
        flags |= Qt::WindowMinimizeButtonHint;
    if (frame.maximise)
        flags |= Qt::WindowMaximizeButtonHint;
    if (frame.closeBox)
        flags |= Qt::WindowCloseButtonHint;
    return flags;
}

void giveWindowKind(QWidget* window, WindowKind kind, WindowRole role, WindowPlace place,
                    std::function<QAbstractButton*()> cancel)
{
    window->setWindowFlags(windowFlags(kind, role));
    window->setProperty(kKindProperty, int(kind));
    window->setProperty(kPlaceProperty, int(place));
    new KindKeeper(window, kind, place, std::move(cancel));
}

const WindowKindRow* findWindowKind(const WindowKindTable& table, const QString& windowClass)
{
    for (const WindowKindRow& row : table) {
        if (row.windowClass == windowClass)
            return &row;
    }
    return nullptr;
}

void giveWindowKind(QWidget* window, const WindowKindTable& table, const QString& windowClass,
                    std::function<QAbstractButton*()> cancel)
{
    const WindowKindRow* row = findWindowKind(table, windowClass);
    giveWindowKind(window, row ? row->kind : WindowKind::Sizeable, row ? row->role : WindowRole::Window,
                   row ? row->place : WindowPlace::Own, std::move(cancel));
}

WindowKind windowKindOf(const QWidget* window)
{
    QVariant kind = window->property(kKindProperty);
    if (!kind.isValid() && window->parentWidget())
        kind = window->parentWidget()->property(kKindProperty);
    return kind.isValid() ? WindowKind(kind.toInt()) : WindowKind::Sizeable;
}

WindowPlace windowPlaceOf(const QWidget* window)
{
    const QVariant place = window->property(kPlaceProperty);
    return place.isValid() ? WindowPlace(place.toInt()) : WindowPlace::Own;
}

QMdiSubWindow* addSubWindow(QMdiArea* area, QWidget* window, WindowKind kind)
{
    QMdiSubWindow* frame = area->addSubWindow(window, subWindowFlags(kind));
    frame->setProperty(kKindProperty, int(kind));
    if (!frameOfKind(kind).maximise)
        new SubWindowKeeper(frame);
    return frame;
}

} // namespace platform
