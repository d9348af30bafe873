#include "modCtrlMain.h"

#include "core/fields/cWhInfo.h"
#include "error/Error.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <stdexcept>

namespace velmora {

namespace {

bool nameMatches(const QString& name, const QString& prefix)
{
    return name.size() >= prefix.size() && name.left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// The window's controls in the order of its control list: every widget
// inside it, each before the widgets it holds.
QList<QWidget*> controlsOf(QWidget* window)
{
    return window ? window->findChildren<QWidget*>() : QList<QWidget*>();
}

} // namespace

void RemoveCtrlsByPrefix(QWidget* window, const QString& prefix)
{
    const QList<QWidget*> controls = controlsOf(window);
    QList<QPointer<QWidget>> guarded(controls.cbegin(), controls.cend());
    // From the last to the first, so that a control is gone before its holder.
    for (auto it = guarded.crbegin(); it != guarded.crend(); ++it) {
        QWidget* control = *it;
        if (control && nameMatches(control->objectName(), prefix))
            delete control;
    }
}

bool GetCtrlIsChange(QWidget* window, const QString& prefix)
{
    const QList<QWidget*> controls = controlsOf(window);
    for (auto it = controls.crbegin(); it != controls.crend(); ++it) {
        QWidget* control = *it;
        if (!nameMatches(control->objectName(), prefix))
            continue;
        auto* editor = dynamic_cast<corv::WhInfoHolder*>(control);
        if (!editor)
            throw platform::Error(QStringLiteral("%1 没有 WhInfo").arg(control->objectName()));
        return editor->whInfo().IsChange;
    }
    return false;
}

bool FileExists(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

} // namespace velmora
