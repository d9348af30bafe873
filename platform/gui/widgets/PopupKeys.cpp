#include "PopupKeys.h"

#include <QApplication>
#include <QKeyEvent>

namespace platform {

namespace {

const char* const kPopupKeysName = "corvEscapeClosesPopupFirst";

class PopupKeyFilter : public QObject {
public:
    explicit PopupKeyFilter(QObject* parent) : QObject(parent) { setObjectName(QString::fromLatin1(kPopupKeysName)); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !QApplication::activePopupWidget())
            return false;
        if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
            return false;
        // Taken here for the pop-up: no shortcut gets the key, which comes to
        // the pop-up as a key press, and the pop-up closes on it.
        event->accept();
        return true;
    }
};

} // namespace

void escapeClosesPopupFirst()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<QObject*>(QString::fromLatin1(kPopupKeysName), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new PopupKeyFilter(app));
}

} // namespace platform
