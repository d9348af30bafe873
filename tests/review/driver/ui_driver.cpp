// A test driver preloaded into the real program (LD_PRELOAD): once the
// application object exists it walks a file of steps (QUENBY_DRIVER_STEPS),
// one a line, and reports each to QUENBY_DRIVER_REPORT:
//   click <button>        clicks the visible, enabled button of that name
//   trigger <action>      triggers the enabled menu command of that name
//   expect <widget> <text> waits until the box, label or list shows the text
//   rows <list> <n>       waits until the list holds n rows
//   quit                  ends the program
// A step that cannot be done within 20 seconds is reported as failed and the
// program ends with exit code 3.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>

namespace {

struct Driver {
    QStringList steps;
    int next = 0;
    QElapsedTimer sinceStep;
    QFile report;

    void write(const QString& line)
    {
        report.write((line + QLatin1Char('\n')).toUtf8());
        report.flush();
    }
};

Driver& driver()
{
    static Driver d;
    return d;
}

template <typename T>
T* findVisible(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == name)
            if (auto* self = qobject_cast<T*>(top))
                return self;
        for (T* widget : top->findChildren<T*>(name)) {
            if (widget->isVisible())
                return widget;
        }
    }
    return nullptr;
}

QAction* findAction(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QAction* action : top->findChildren<QAction*>(name)) {
            if (action->isEnabled())
                return action;
        }
    }
    return nullptr;
}

QString shownText(const QString& name)
{
    if (auto* box = findVisible<QLineEdit>(name))
        return box->text();
    if (auto* label = findVisible<QLabel>(name))
        return label->text();
    if (auto* combo = findVisible<QComboBox>(name))
        return combo->currentText();
    return QStringLiteral("<none>");
}

// Does one step; false while it cannot be done yet.
bool perform(const QString& step)
{
    const QString verb = step.section(QLatin1Char(' '), 0, 0);
    const QString name = step.section(QLatin1Char(' '), 1, 1);
    const QString rest = step.section(QLatin1Char(' '), 2);
    if (verb == QLatin1String("click")) {
        auto* button = findVisible<QAbstractButton>(name);
        if (!button || !button->isEnabled())
            return false;
        // Queued: a modal window the click opens must not hold the driver.
        QTimer::singleShot(0, button, &QAbstractButton::click);
        return true;
    }
    if (verb == QLatin1String("trigger")) {
        QAction* action = findAction(name);
        if (!action)
            return false;
        QTimer::singleShot(0, action, &QAction::trigger);
        return true;
    }
    if (verb == QLatin1String("expect"))
        return shownText(name) == rest;
    if (verb == QLatin1String("rows")) {
        auto* list = findVisible<QTreeWidget>(name);
        return list && list->topLevelItemCount() == rest.toInt();
    }
    if (verb == QLatin1String("quit")) {
        driver().write(QStringLiteral("done"));
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        return true;
    }
    return false;
}

void tick()
{
    Driver& d = driver();
    if (d.next >= d.steps.size())
        return;
    const QString step = d.steps.at(d.next);
    if (perform(step)) {
        d.write(QStringLiteral("ok ") + step);
        ++d.next;
        d.sinceStep.restart();
    } else if (d.sinceStep.elapsed() > 20000) {
        QString detail;
        if (step.startsWith(QLatin1String("expect ")))
            detail = QStringLiteral(" (shows: %1)").arg(shownText(step.section(QLatin1Char(' '), 1, 1)));
        d.write(QStringLiteral("fail ") + step + detail);
        QCoreApplication::exit(3);
        return;
    }
    QTimer::singleShot(100, tick);
}

void start()
{
    const QString stepsFile = qEnvironmentVariable("QUENBY_DRIVER_STEPS");
    QFile file(stepsFile);
    if (stepsFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    Driver& d = driver();
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            d.steps << line.trimmed();
    }
    d.report.setFileName(qEnvironmentVariable("QUENBY_DRIVER_REPORT"));
    if (!d.report.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    d.sinceStep.start();
    QTimer::singleShot(200, tick);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
