/*
 * Puts a wait cursor around the delivery of events that count as commands, which notify picks out
 * before handing them to QApplication.
 */
#include "ui/CommandApplication.h"

#include "ui/ModalCalls.h"

#include <QKeyEvent>

namespace ui {

CommandApplication::CommandApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CommandApplication::isCommand(const QObject* receiver, const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Qt also passes mouse events through the QWindow, which is no widget; only the delivery
        // to a widget counts.
        return receiver->isWidgetType();
    case QEvent::KeyPress: {
        if (!receiver->isWidgetType())
            return false;
        const int key = static_cast<const QKeyEvent*>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    }
    default:
        return false;
    }
}

bool CommandApplication::notify(QObject* receiver, QEvent* event)
{
    if (!isCommand(receiver, event))
        return QApplication::notify(receiver, event);
    // Lives until the return, so the cursor goes back after the handler has finished.
    const WaitCursor working;
    return QApplication::notify(receiver, event);
}

} // namespace ui
