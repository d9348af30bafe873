// Plays the script named by QUENBY_DRIVE in the program it is preloaded
// into and writes what it did to QUENBY_DRIVE_LOG. One step per line,
// fields separated by a TAB:
//   click  <target>            a button, or a menu item by its name
//   type   <target> <text>     key presses into a box (Latin-1 text only)
//   set    <target> <text>     sets a box's text
//   key    <target> <key>      one key: Return, Tab, Backspace, Ctrl+V
//   dblclick <target>          a double click
//   pick   <target> <code>     the tree node carrying a code becomes current
//   check  <target> <property> <value>   compares a property as text
//   focus  <target>            the focus is in that widget (within its window)
// A target is "Window/child" (by object names) or a plain object name. Each
// step waits until its target is shown; a step that cannot be played, and
// every check that differs, writes a line starting "FAIL".
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <cstdlib>

namespace {

struct Step {
    int line = 0;
    QStringList fields;
};

class Driver : public QObject {
public:
    Driver(QList<Step> steps, QString logPath) : m_steps(std::move(steps)), m_logPath(std::move(logPath))
    {
        m_timer.setInterval(30);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
    }

private:
    void log(const QString& text)
    {
        QFile file(m_logPath);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write(text.toUtf8() + '\n');
    }

    static QWidget* findShown(const QString& name)
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->objectName() == name && widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    static QObject* findTarget(const QString& target)
    {
        const int slash = target.indexOf(QLatin1Char('/'));
        if (slash < 0) {
            if (QWidget* widget = findShown(target))
                return widget;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* action = top->findChild<QAction*>(target); action && top->isVisible())
                    return action;
            }
            return nullptr;
        }
        QWidget* window = findShown(target.left(slash));
        if (!window)
            return nullptr;
        const QString child = target.mid(slash + 1);
        if (auto* widget = window->findChild<QWidget*>(child); widget && widget->isVisible())
            return widget;
        return window->findChild<QAction*>(child);
    }

    void tick()
    {
        if (m_next >= m_steps.size()) {
            m_timer.stop();
            log(QStringLiteral("done"));
            return;
        }
        const Step& step = m_steps.at(m_next);
        const QString verb = step.fields.value(0);
        QObject* target = findTarget(step.fields.value(1));
        auto* widget = qobject_cast<QWidget*>(target);
        const bool ready = target && (!widget || widget->isEnabled() || verb == QLatin1String("check"));
        if (!ready) {
            if (++m_waited * m_timer.interval() > 15000) {
                log(QStringLiteral("FAIL line %1: %2 not shown").arg(step.line).arg(step.fields.join(QLatin1Char(' '))));
                // The run cannot go on as scripted: end it rather than hang.
                std::_Exit(97);
            }
            return;
        }
        // A check waits for the state it expects (the program may still be
        // on its way there); it fails only when the state never comes.
        if ((verb == QLatin1String("check") || verb == QLatin1String("focus")) && !holds(step, target, widget)
            && ++m_waited * m_timer.interval() <= 15000)
            return;
        m_waited = 0;
        ++m_next;
        play(step, target, widget);
    }

    static bool holds(const Step& step, QObject* target, QWidget* widget)
    {
        if (step.fields.value(0) == QLatin1String("focus"))
            return widget->window()->focusWidget() == widget;
        return target->property(step.fields.value(2).toLatin1().constData()).toString() == step.fields.value(3);
    }

    void play(const Step& step, QObject* target, QWidget* widget)
    {
        const QString verb = step.fields.value(0);
        const QString argument = step.fields.value(2);
        const QString where = QStringLiteral("line %1").arg(step.line);
        log(where + QLatin1Char(' ') + step.fields.join(QLatin1Char(' ')));
        QPointer<QObject> guard(target);
        // Actions that may open a modal window run from the event queue, so
        // that the steps go on inside that window's loop.
        const auto later = [guard](std::function<void(QObject*)> action) {
            QTimer::singleShot(0, [guard, action] {
                if (guard)
                    action(guard.data());
            });
        };
        if (verb == QLatin1String("click")) {
            if (qobject_cast<QAction*>(target))
                later([](QObject* o) { static_cast<QAction*>(o)->trigger(); });
            else if (qobject_cast<QAbstractButton*>(target))
                later([](QObject* o) { static_cast<QAbstractButton*>(o)->click(); });
            else
                log(QStringLiteral("FAIL ") + where + QStringLiteral(": not a button"));
        } else if (verb == QLatin1String("dblclick")) {
            later([](QObject* o) {
                auto* w = static_cast<QWidget*>(o);
                w->setFocus();
                QTest::mouseDClick(w, Qt::LeftButton);
            });
        } else if (verb == QLatin1String("type")) {
            widget->setFocus();
            QTest::keyClicks(widget, argument);
        } else if (verb == QLatin1String("set")) {
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
                edit->setText(argument);
            else
                log(QStringLiteral("FAIL ") + where + QStringLiteral(": not a box"));
        } else if (verb == QLatin1String("key")) {
            const QKeySequence sequence(argument);
            if (sequence.isEmpty()) {
                log(QStringLiteral("FAIL ") + where + QStringLiteral(": unknown key"));
                return;
            }
            widget->setFocus();
            const QKeyCombination combination = sequence[0];
            later([combination](QObject* o) {
                QTest::keyClick(static_cast<QWidget*>(o), combination.key(), combination.keyboardModifiers());
            });
        } else if (verb == QLatin1String("pick")) {
            auto* tree = qobject_cast<QTreeWidget*>(widget);
            QTreeWidgetItem* found = nullptr;
            for (QTreeWidgetItemIterator it(tree); tree && *it && !found; ++it) {
                if ((*it)->data(0, Qt::UserRole).toString() == argument)
                    found = *it;
            }
            if (found)
                tree->setCurrentItem(found);
            else
                log(QStringLiteral("FAIL ") + where + QStringLiteral(": no node ") + argument);
        } else if (verb == QLatin1String("check")) {
            const QString expected = step.fields.value(3);
            const QString actual = target->property(argument.toLatin1().constData()).toString();
            if (actual != expected)
                log(QStringLiteral("FAIL ") + where + QStringLiteral(": ") + argument + QStringLiteral(" is \"")
                    + actual + QStringLiteral("\", expected \"") + expected + QLatin1Char('"'));
        } else if (verb == QLatin1String("focus")) {
            // The focus within the window (a headless desktop may leave no window active).
            QWidget* focus = widget->window()->focusWidget();
            if (focus != widget)
                log(QStringLiteral("FAIL ") + where + QStringLiteral(": focus in ")
                    + (focus ? focus->objectName() : QStringLiteral("nothing")) + QStringLiteral(", active window ")
                    + (QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("none"))
                    + QStringLiteral(", its focus ")
                    + (widget->window()->focusWidget() ? widget->window()->focusWidget()->objectName() : QStringLiteral("none")));
        } else {
            log(QStringLiteral("FAIL ") + where + QStringLiteral(": unknown step"));
        }
    }

    QList<Step> m_steps;
    QString m_logPath;
    QTimer m_timer;
    int m_next = 0;
    int m_waited = 0;
};

void startDriver()
{
    const QString scriptPath = qEnvironmentVariable("QUENBY_DRIVE");
    if (scriptPath.isEmpty())
        return;
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QList<Step> steps;
    int number = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        ++number;
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        steps.append({number, line.split(QLatin1Char('\t'))});
    }
    // Started once the application object exists; lives as long as it.
    QTimer::singleShot(0, qApp, [steps] {
        new Driver(steps, qEnvironmentVariable("QUENBY_DRIVE_LOG"));
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
