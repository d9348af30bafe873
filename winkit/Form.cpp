#include "winkit/Form.h"

#include "winkit/CommandTable.h"
#include "winkit/MainWindowRequests.h"
#include "winkit/WindowFrame.h"
#include "ui/ModalCalls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QShortcutEvent>

#include <utility>

namespace quenby {

namespace {
QList<QPointer<Form>>& registry()
{
    static QList<QPointer<Form>> forms;
    return forms;
}
} // namespace

namespace {

int g_closePasses = 0;
// Steps that came due during a close pass, with their contexts.
QList<QPair<QPointer<QObject>, std::function<void()>>>& stepsAfterPass()
{
    static QList<QPair<QPointer<QObject>, std::function<void()>>> steps;
    return steps;
}

} // namespace

namespace {

// Runs a step of afterEvent now, unless a close pass or a message box is
// running: then it comes due again once they are over.
void runWhenFree(const QPointer<QObject>& guard, const std::function<void()>& step)
{
    if (!guard)
        return;
    if (g_closePasses > 0) {
        stepsAfterPass().append({guard, step});
        return;
    }
    if (ui::modalCallRunning()) {
        ui::whenNoModalCall(guard, [guard, step] { afterEvent(guard, step); });
        return;
    }
    // A menu command a person chose, run as every command runs.
    const ui::WaitCursor working;
    step();
}

} // namespace

void afterEvent(QObject* context, std::function<void()> step)
{
    // Posted to the application, which outlives every window: the step is
    // not an event of the window it may close. Its close pass waits for a
    // message box or dialog that is running (the windows below it may not
    // close) and for a close pass under way (which would close its window).
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard = QPointer<QObject>(context), step = std::move(step)] { runWhenFree(guard, step); },
        Qt::QueuedConnection);
}

bool ClosePass::running()
{
    return g_closePasses > 0;
}

ClosePass::ClosePass()
{
    ++g_closePasses;
}

ClosePass::~ClosePass()
{
    if (--g_closePasses > 0)
        return;
    const auto steps = std::exchange(stepsAfterPass(), {});
    for (const auto& [context, step] : steps) {
        if (context)
            afterEvent(context, step);
    }
}

Form::Form(QWidget* parent, const QString& windowClass) : QWidget(parent)
{
    setObjectName(windowClass);
    setAttribute(Qt::WA_DeleteOnClose);
    registry().append(QPointer<Form>(this));
    giveProgramWindowKind(this, windowClass, [this] { return currentExitButton(); });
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

void Form::addExitButton(QAbstractButton* button)
{
    m_exitButtons.append(QPointer<QAbstractButton>(button));
    button->installEventFilter(this);
    // Window shortcuts: inside the main window they answer only while this
    // child is the active one. Where another shortcut takes the same key
    // (the exit button's own access key), Qt calls it ambiguous: it still
    // means the exit key.
    const auto keyOfWindow = [this](QKeyCombination key) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &Form::pressExitButton);
        connect(shortcut, &QShortcut::activatedAmbiguously, this, &Form::pressExitButton);
        return shortcut;
    };
    if (!m_escapeKey)
        m_escapeKey = keyOfWindow(QKeyCombination(Qt::Key_Escape));
    if (!m_altXKey)
        m_altXKey = keyOfWindow(QKeyCombination(Qt::AltModifier, Qt::Key_X));
}

QAbstractButton* Form::currentExitButton() const
{
    for (const QPointer<QAbstractButton>& button : m_exitButtons) {
        if (button && button->isEnabled() && button->isVisibleTo(this))
            return button.data();
    }
    return nullptr;
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Shortcut && qobject_cast<QAbstractButton*>(watched)
        && static_cast<QShortcutEvent*>(event)->key() == QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key_X))) {
        pressExitButton();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form::keyPressEvent(QKeyEvent* event)
{
    const bool escape = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
    const bool altX = event->key() == Qt::Key_X && event->modifiers() == Qt::AltModifier;
    if ((escape || altX) && currentExitButton()) {
        pressExitButton();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::pressExitButton()
{
    if (m_closing)
        return;
    if (QAbstractButton* button = currentExitButton())
        button->click();
}

void Form::becameActive()
{
    if (m_closing)
        return;
    activated();
    if (m_closing || !isVisible())
        return;
    // The focus the window remembers, or the one its activation gave.
    const QWidget* focus = focusWidget();
    if (focus && focus != this && focus->isVisible() && focus->isEnabled() && isAncestorOf(focus))
        return;
    if (QWidget* first = firstFocus())
        first->setFocus(Qt::ActiveWindowFocusReason);
}

QWidget* Form::firstFocus() const
{
    for (QWidget* next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
        if (isAncestorOf(next) && next->isVisibleTo(this) && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus))
            return next;
    }
    return nullptr;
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
        becameActive();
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
