// A test driver loaded into the real program (LD_PRELOAD) that plays a
// script of user actions on its windows: waits for a window or control by
// name, clicks buttons and menu items, chooses entries, ticks and clicks
// list rows, and writes what it reads to a log. Modal windows are no
// obstacle: each action runs from its own timer event, and the driver's
// polling goes on inside the modal window's loop.
//
// QUENBY_TEST_DRIVER=<script>   one step a line: <verb> <name> [argument]
// QUENBY_TEST_DRIVER_LOG=<file> one line per step
//
// A name is a path of object names ("frmPersonWh/MnuDataEdit"): the last
// part is searched below the parts before it; of several matches the one
// nearest to its window is taken (the main window's menu item before the
// record list's own of the same name).
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

namespace {

struct Step {
    QString verb;
    QString name;
    QString argument;
    QString line;
};

class Driver : public QObject {
public:
    Driver(QList<Step> steps, QString logPath) : m_steps(std::move(steps)), m_logPath(std::move(logPath))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(25);
    }

private:
    void log(const QString& line)
    {
        QFile file(m_logPath);
        if (file.open(QIODevice::Append))
            file.write((line + QLatin1Char('\n')).toUtf8());
    }

    static int depth(const QObject* object)
    {
        int d = 0;
        for (; object; object = object->parent())
            ++d;
        return d;
    }

    // The object a path names, nearest to its window; nullptr when none.
    static QObject* find(const QString& path)
    {
        const QStringList parts = path.split(QLatin1Char('/'));
        QList<QObject*> scopes;
        for (QWidget* top : QApplication::topLevelWidgets())
            scopes.append(top);
        for (int i = 0; i < parts.size(); ++i) {
            QList<QObject*> found;
            for (QObject* scope : scopes) {
                if (scope->objectName() == parts[i])
                    found.append(scope);
                found.append(scope->findChildren<QObject*>(parts[i]));
            }
            if (found.isEmpty())
                return nullptr;
            if (i + 1 == parts.size()) {
                QObject* best = nullptr;
                for (QObject* candidate : found) {
                    auto* widget = qobject_cast<QWidget*>(candidate);
                    if (widget && !widget->isVisible())
                        continue;
                    if (!best || depth(candidate) < depth(best))
                        best = candidate;
                }
                return best ? best : found.first();
            }
            scopes = found;
        }
        return nullptr;
    }

    // A widget shown and enabled; an action enabled, in a window that is
    // shown (a menu's item counts with the widget that holds the menu).
    static bool usable(QObject* object)
    {
        if (auto* widget = qobject_cast<QWidget*>(object))
            return widget->isVisible() && widget->isEnabled();
        if (auto* action = qobject_cast<QAction*>(object)) {
            QObject* holder = action->parent();
            while (holder && (!holder->isWidgetType() || qobject_cast<QMenu*>(holder)))
                holder = holder->parent();
            return action->isEnabled() && holder && static_cast<QWidget*>(holder)->isVisible();
        }
        return object != nullptr;
    }

    void poll()
    {
        if (m_next >= m_steps.size()) {
            m_timer.stop();
            return;
        }
        const Step& step = m_steps.at(m_next);
        if (m_waited == 0)
            m_started = 0;
        m_started += m_timer.interval();
        if (m_started > 20000) {
            log(QStringLiteral("timeout\t") + step.line);
            ::_exit(99);
        }
        m_waited = 1;
        QObject* target = step.name.isEmpty() ? nullptr : find(step.name);
        const QString& verb = step.verb;
        if (verb == QLatin1String("sleep")) {
            if (m_started < step.name.toInt())
                return;
        } else if (verb == QLatin1String("wait")) {
            if (!target || !usable(target))
                return;
        } else if (verb == QLatin1String("gone")) {
            auto* widget = qobject_cast<QWidget*>(target);
            if (widget && widget->isVisible())
                return;
        } else {
            if (!target)
                return;
            if (!run(step, target))
                return;
        }
        if (verb != QLatin1String("log") && verb != QLatin1String("enabled") && verb != QLatin1String("visible")
            && verb != QLatin1String("text") && verb != QLatin1String("count") && verb != QLatin1String("children"))
            log(QStringLiteral("ok\t") + step.line);
        ++m_next;
        m_waited = 0;
    }

    // Carries out one step on its target; false while it cannot yet.
    bool run(const Step& step, QObject* target)
    {
        const QString& verb = step.verb;
        auto* widget = qobject_cast<QWidget*>(target);
        if (verb == QLatin1String("click")) {
            if (!usable(target))
                return false;
            QPointer<QObject> guard(target);
            // The click may open a modal window: it runs from an event of its own.
            QTimer::singleShot(0, [guard] {
                if (auto* button = qobject_cast<QAbstractButton*>(guard.data()))
                    button->click();
                else if (auto* action = qobject_cast<QAction*>(guard.data()))
                    action->trigger();
            });
            return true;
        }
        if (verb == QLatin1String("enabled")) {
            const bool enabled = widget ? widget->isEnabled() : qobject_cast<QAction*>(target)->isEnabled();
            log(QStringLiteral("enabled\t%1\t%2").arg(step.name).arg(enabled ? 1 : 0));
            return true;
        }
        if (verb == QLatin1String("visible")) {
            const bool visible = widget ? !widget->isHidden() : qobject_cast<QAction*>(target)->isVisible();
            log(QStringLiteral("visible\t%1\t%2").arg(step.name).arg(visible ? 1 : 0));
            return true;
        }
        if (verb == QLatin1String("text")) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(target))
                text = label->text();
            else if (auto* box = qobject_cast<QComboBox*>(target))
                text = box->currentText();
            else if (auto* edit = qobject_cast<QLineEdit*>(target))
                text = edit->text();
            else if (auto* action = qobject_cast<QAction*>(target))
                text = action->text();
            else if (widget)
                text = widget->windowTitle();
            log(QStringLiteral("text\t%1\t%2").arg(step.name, text));
            return true;
        }
        if (verb == QLatin1String("children")) {
            // The shown widgets below the target whose names begin with the argument.
            QStringList names;
            for (QWidget* child : target->findChildren<QWidget*>()) {
                if (child->isVisible() && child->objectName().startsWith(step.argument))
                    names.append(child->objectName());
            }
            names.sort();
            log(QStringLiteral("children\t%1\t%2").arg(step.name, names.join(QLatin1Char(','))));
            return true;
        }
        if (verb == QLatin1String("count")) {
            auto* view = qobject_cast<QAbstractItemView*>(target);
            if (auto* box = qobject_cast<QComboBox*>(target))
                log(QStringLiteral("count\t%1\t%2").arg(step.name).arg(box->count()));
            else
                log(QStringLiteral("count\t%1\t%2").arg(step.name).arg(view ? view->model()->rowCount() : -1));
            return true;
        }
        if (!usable(target))
            return false;
        if (verb == QLatin1String("select")) {
            auto* box = qobject_cast<QComboBox*>(target);
            const int index = box ? box->findText(step.argument) : -1;
            if (index < 0)
                return false;
            box->setCurrentIndex(index);
            return true;
        }
        if (verb == QLatin1String("edit")) {
            if (auto* box = qobject_cast<QComboBox*>(target))
                box->setEditText(step.argument);
            else if (auto* edit = qobject_cast<QLineEdit*>(target))
                edit->setText(step.argument);
            return true;
        }
        if (verb == QLatin1String("enter")) {
            auto* box = qobject_cast<QComboBox*>(target);
            QLineEdit* edit = box ? box->lineEdit() : qobject_cast<QLineEdit*>(target);
            if (edit)
                QMetaObject::invokeMethod(edit, "returnPressed");
            return true;
        }
        if (verb == QLatin1String("check")) {
            if (auto* button = qobject_cast<QAbstractButton*>(target))
                button->setChecked(true);
            return true;
        }
        if (verb == QLatin1String("tick") || verb == QLatin1String("row") || verb == QLatin1String("dblclick")) {
            auto* view = qobject_cast<QAbstractItemView*>(target);
            if (!view || view->model()->rowCount() <= step.argument.toInt())
                return false;
            const QModelIndex index = view->model()->index(step.argument.toInt(), 0);
            if (verb == QLatin1String("tick")) {
                view->model()->setData(index, Qt::Checked, Qt::CheckStateRole);
            } else {
                QPointer<QAbstractItemView> guard(view);
                const bool twice = verb == QLatin1String("dblclick");
                QTimer::singleShot(0, [guard, index, twice] {
                    if (!guard)
                        return;
                    QMetaObject::invokeMethod(guard, "clicked", Q_ARG(QModelIndex, index));
                    if (twice && guard)
                        QMetaObject::invokeMethod(guard, "doubleClicked", Q_ARG(QModelIndex, index));
                });
            }
            return true;
        }
        if (verb == QLatin1String("close")) {
            if (widget)
                QTimer::singleShot(0, widget, [widget] { widget->close(); });
            return true;
        }
        log(QStringLiteral("unknown\t") + step.line);
        return true;
    }

    QList<Step> m_steps;
    QString m_logPath;
    QTimer m_timer;
    int m_next = 0;
    int m_waited = 0;
    int m_started = 0;
};

void startDriver()
{
    const QString script = qEnvironmentVariable("QUENBY_TEST_DRIVER");
    if (script.isEmpty())
        return;
    QFile file(script);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QList<Step> steps;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        steps.append({parts.value(0), parts.value(1), parts.value(2), line});
    }
    // Started from the first event loop, once the application is complete;
    // the driver lives as long as the application.
    QTimer::singleShot(0, [steps] { new Driver(steps, qEnvironmentVariable("QUENBY_TEST_DRIVER_LOG")); });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
