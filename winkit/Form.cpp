#include "winkit/Form.h"

#include "winkit/CommandTable.h"
#include "winkit/MainWindowRequests.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QShortcut>

namespace quenby {

namespace {
QList<QPointer<Form>>& registry()
{
    static QList<QPointer<Form>> forms;
    return forms;
}
} // namespace

void afterEvent(QObject* context, std::function<void()> step)
{
    // Posted to the application, which outlives every window: the step is
    // not an event of the window it may close.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard = QPointer<QObject>(context), step = std::move(step)] {
            if (guard)
                step();
        },
        Qt::QueuedConnection);
}

Form::Form(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setAttribute(Qt::WA_DeleteOnClose);
    registry().append(QPointer<Form>(this));
}

Form::~Form()
{
    registry().removeAll(QPointer<Form>(this));
    registry().removeAll(QPointer<Form>());
}

QList<Form*> Form::openForms()
{
    QList<Form*> forms;
    for (const QPointer<Form>& form : registry()) {
        if (form && !form->m_closed)
            forms.append(form.data());
    }
    return forms;
}

void Form::addExitButton(QAbstractButton* button, ExitKeys keys)
{
    const bool altX = keys == ExitKeys::EscapeAndAltX;
    m_exitButtons.append({QPointer<QAbstractButton>(button), altX});
    // Window shortcuts: inside the main window they answer only while this
    // child is the active one.
    if (!m_escapeKey) {
        m_escapeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        m_escapeKey->setContext(Qt::WindowShortcut);
        connect(m_escapeKey, &QShortcut::activated, this, [this] { pressExitButton(false); });
    }
    if (altX && !m_altXKey) {
        m_altXKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_X), this);
        m_altXKey->setContext(Qt::WindowShortcut);
        connect(m_altXKey, &QShortcut::activated, this, [this] { pressExitButton(true); });
    }
}

QAbstractButton* Form::currentExitButton(bool altX) const
{
    for (const ExitButton& exit : m_exitButtons) {
        if (exit.button && (!altX || exit.altX) && exit.button->isEnabled() && exit.button->isVisibleTo(this))
            return exit.button.data();
    }
    return nullptr;
}

void Form::keyPressEvent(QKeyEvent* event)
{
    const bool escape = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
    const bool altX = event->key() == Qt::Key_X && event->modifiers() == Qt::AltModifier;
    if ((escape || altX) && currentExitButton(altX)) {
        pressExitButton(altX);
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::pressExitButton(bool altX)
{
    if (m_closing)
        return;
    if (QAbstractButton* button = currentExitButton(altX))
        button->click();
}

QMdiSubWindow* Form::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

bool Form::closeWindow()
{
    if (QMdiSubWindow* frame = subWindow())
        return frame->close();
    return close();
}

void Form::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        m_closing = true;
        closingActions();
        runClosingEntry();
        m_closed = true;
        emit closed();
    }
    event->accept();
}

void Form::runClosingEntry()
{
    // The class name without its namespace names the window in the command table.
    const QString windowClass = QString::fromLatin1(metaObject()->className()).section(QStringLiteral("::"), -1);
    const CommandRow* row = commandRowOfWindow(windowClass);
    if (!row)
        return;
    for (const QString& item : row->enableOnClose)
        enableMainMenuItem(item);
    // Within a close pass at once, else once this closing's event has
    // returned (MainWindowRequests::requestReturnToPersonWh).
    if (row->returnsOnClose && returnsToRecordList())
        ReturnToPersonWh();
}

bool Form::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !m_closing && isWindow())
        activated();
    return QWidget::event(event);
}

void Form::showModal()
{
    setWindowModality(Qt::ApplicationModal);
    QPointer<Form> self(this);
    QEventLoop loop;
    connect(this, &Form::closed, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    raise();
    activateWindow();
    if (self && !self->m_closed && isVisible())
        loop.exec(QEventLoop::DialogExec);
}

} // namespace quenby
