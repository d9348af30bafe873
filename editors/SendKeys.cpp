/*
 * Sends each stroke as a press and a release directly and synchronously, so a focus move caused by
 * one stroke decides who gets the next.
 */
#include "SendKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace velmora {

void SendKeys(const QList<KeyStroke>& keys)
{
    for (const KeyStroke& stroke : keys) {
        // Handling the press may delete the widget; the guarded pointer then turns null and the
        // release is skipped.
        QPointer<QWidget> target = QApplication::focusWidget();
        if (!target)
            return;
        const QString text = stroke.key == Qt::Key_Tab ? QStringLiteral("\t") : QString();
        QKeyEvent press(QEvent::KeyPress, stroke.key, stroke.modifiers, text);
        QCoreApplication::sendEvent(target, &press);
        if (!target)
            continue;
        QKeyEvent release(QEvent::KeyRelease, stroke.key, stroke.modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    }
}

} // namespace velmora
