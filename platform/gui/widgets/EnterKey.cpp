/*
 * Turns a Return or keypad Enter press into a click on the focused push or tool button, through
 * one filter on the application object, which sees events before their receivers do.
 */
#include "EnterKey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace platform {

namespace {

const char* const kFilterName = "corvEnterPressesFocusedButton";

class EnterFilter : public QObject {
public:
    explicit EnterFilter(QObject* parent) : QObject(parent) { setObjectName(QString::fromLatin1(kFilterName)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // Keypad Enter carries the keypad modifier, so that one is allowed; a held key clicks only
        // once.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        // Push and tool buttons only: Enter on a tick box moves on to the
        // next field in the editors.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!qobject_cast<QPushButton*>(watched) && !qobject_cast<QToolButton*>(watched))
            return false;
        if (!button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        // Consumed, so the same press does not also reach the button or a dialog's default button.
        return true;
    }
};

} // namespace

void enterPressesFocusedButton()
{
    QCoreApplication* app = QCoreApplication::instance();
    // The filter is the application's child, so its object name tells a second call that it is
    // there.
    if (!app || app->findChild<QObject*>(QString::fromLatin1(kFilterName), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new EnterFilter(app));
}

} // namespace platform
