// A test driver preloaded into the real program (LD_PRELOAD): it reads the
// steps named by QUENBY_TEST_DRIVER and performs them on the program's own
// widgets, each as soon as its target is shown, the way a clerk would click
// through. Message boxes and file dialogs stay with QUENBY_UI_SCRIPT.
//
// Steps, one a line ("#" comments and blank lines skipped):
//   click <name>          presses the visible, enabled button of that name
//   check <name>          ticks the check box of that name
//   text <name> <value>   puts the value into the line edit of that name
//   combo <name> <text>   selects the item of that text in the combo box
//   menu <name>           runs the main window's menu command of that name
//   wait <name>           waits until a visible window of that name is shown
//   gone <name>           waits until no window of that name is shown
//   expect <name> <text>  waits until the line edit, label or combo box of that name shows the text
//   rows <name> <n>       waits until the list of that name holds n rows
//   exit <code>           ends the program with that code
// A step whose target does not show within 30 seconds ends the program
// with code 3, after naming the step on standard error.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <cstdio>

namespace {

struct Driver {
    QStringList steps;
    int next = 0;
    QElapsedTimer waiting;
};

Driver& driver()
{
    static Driver instance;
    return instance;
}

template <typename T>
T* findShown(const QString& name, bool mustBeEnabled)
{
    const QList<QWidget*> widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        auto* typed = qobject_cast<T*>(widget);
        if (typed && widget->objectName() == name && widget->isVisible() && (!mustBeEnabled || widget->isEnabled()))
            return typed;
    }
    return nullptr;
}

QAction* findAction(const QString& name)
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        for (QAction* action : window->findChildren<QAction*>(name)) {
            if (action->isEnabled())
                return action;
        }
    }
    return nullptr;
}

// Performs one step; false while its target is not there yet.
bool perform(const QString& step)
{
    const QString verb = step.section(QLatin1Char(' '), 0, 0);
    const QString name = step.section(QLatin1Char(' '), 1, 1);
    const QString value = step.section(QLatin1Char(' '), 2);
    if (verb == QLatin1String("click")) {
        auto* button = findShown<QAbstractButton>(name, true);
        if (!button)
            return false;
        button->click();
    } else if (verb == QLatin1String("check")) {
        auto* box = findShown<QCheckBox>(name, true);
        if (!box)
            return false;
        box->setChecked(true);
    } else if (verb == QLatin1String("text")) {
        auto* edit = findShown<QLineEdit>(name, true);
        if (!edit)
            return false;
        edit->setText(value);
    } else if (verb == QLatin1String("combo")) {
        auto* combo = findShown<QComboBox>(name, true);
        if (!combo || combo->findText(value) < 0)
            return false;
        combo->setCurrentIndex(combo->findText(value));
    } else if (verb == QLatin1String("menu")) {
        QAction* action = findAction(name);
        if (!action)
            return false;
        action->trigger();
    } else if (verb == QLatin1String("wait")) {
        return findShown<QWidget>(name, false) != nullptr;
    } else if (verb == QLatin1String("gone")) {
        return findShown<QWidget>(name, false) == nullptr;
    } else if (verb == QLatin1String("expect")) {
        if (auto* edit = findShown<QLineEdit>(name, false))
            return edit->text() == value;
        if (auto* label = findShown<QLabel>(name, false))
            return label->text() == value;
        auto* combo = findShown<QComboBox>(name, false);
        return combo && combo->currentText() == value;
    } else if (verb == QLatin1String("rows")) {
        auto* list = findShown<QTreeWidget>(name, false);
        return list && list->topLevelItemCount() == value.toInt();
    } else if (verb == QLatin1String("exit")) {
        std::fflush(nullptr);
        std::_Exit(name.toInt());
    } else {
        std::fprintf(stderr, "driver: unknown step: %s\n", qPrintable(step));
        std::_Exit(3);
    }
    return true;
}

void tick()
{
    Driver& d = driver();
    if (d.next >= d.steps.size())
        return;
    const QString step = d.steps.at(d.next);
    if (perform(step)) {
        ++d.next;
        d.waiting.restart();
    } else if (d.waiting.elapsed() > 30000) {
        std::fprintf(stderr, "driver: step not possible: %s\n", qPrintable(step));
        std::fflush(nullptr);
        std::_Exit(3);
    }
}

void startDriver()
{
    const QString path = qEnvironmentVariable("QUENBY_TEST_DRIVER");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString step = line.trimmed();
        if (!step.isEmpty() && !step.startsWith(QLatin1Char('#')))
            driver().steps << step;
    }
    driver().waiting.start();
    // Steps run from the event loop, also inside the loops of modal windows.
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &tick);
    timer->start(50);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
