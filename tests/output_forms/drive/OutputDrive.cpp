// A test driver preloaded into the real program (LD_PRELOAD): once the
// application object exists it works through the steps in OUTPUT_DRIVE,
// separated by ";", each when its widget is there:
//   menu:<action>      triggers the menu item of that object name
//   click:<button>     clicks the visible, enabled button of that name
//   untick:<n>         unticks row n (from 1) of the visible list "lvPerson"
//   option:<button>    selects the visible option button of that name
// A step that finds nothing within 30 seconds ends the program with code 3.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>

namespace {

QStringList g_steps;
QElapsedTimer g_waiting;

template <typename T>
T* findVisible(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == name)
            if (auto* self = qobject_cast<T*>(top))
                return self;
        for (T* child : top->findChildren<T*>(name))
            if (child->isVisible() && child->isEnabled())
                return child;
    }
    return nullptr;
}

QAction* findAction(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QAction* action : top->findChildren<QAction*>(name))
            if (action->isEnabled())
                return action;
    return nullptr;
}

bool runStep(const QString& step)
{
    const QString kind = step.section(QLatin1Char(':'), 0, 0);
    const QString arg = step.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("menu")) {
        QAction* action = findAction(arg);
        if (!action)
            return false;
        action->trigger();
        return true;
    }
    if (kind == QLatin1String("click")) {
        auto* button = findVisible<QAbstractButton>(arg);
        if (!button)
            return false;
        button->click();
        return true;
    }
    if (kind == QLatin1String("option")) {
        auto* option = findVisible<QRadioButton>(arg);
        if (!option)
            return false;
        option->setChecked(true);
        return true;
    }
    if (kind == QLatin1String("untick")) {
        auto* list = findVisible<QTreeWidget>(QStringLiteral("lvPerson"));
        if (!list || list->topLevelItemCount() < arg.toInt())
            return false;
        list->topLevelItem(arg.toInt() - 1)->setCheckState(0, Qt::Unchecked);
        return true;
    }
    std::fprintf(stderr, "unknown drive step %s\n", qPrintable(step));
    std::exit(3);
}

void next()
{
    if (g_steps.isEmpty())
        return;
    if (runStep(g_steps.first())) {
        g_steps.removeFirst();
        g_waiting.restart();
    } else if (g_waiting.elapsed() > 30000) {
        std::fprintf(stderr, "drive step not possible: %s\n", qPrintable(g_steps.first()));
        std::exit(3);
    }
    QTimer::singleShot(50, next);
}

void start()
{
    g_steps = qEnvironmentVariable("OUTPUT_DRIVE").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    g_waiting.start();
    QTimer::singleShot(200, next);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
