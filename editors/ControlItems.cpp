#include "ControlItems.h"

#include "SendKeys.h"
#include "widgets/MaskedEdit.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWindow>

namespace velmora {

corv::ControlKind KindOfControl(const QWidget* control)
{
    if (!control)
        return corv::ControlKind::None;
    if (qobject_cast<const platform::MaskedEdit*>(control))
        return corv::ControlKind::MaskedEdit;
    if (qobject_cast<const QLineEdit*>(control))
        return corv::ControlKind::TextBox;
    if (qobject_cast<const QPlainTextEdit*>(control))
        return corv::ControlKind::MultiLineTextBox;
    if (qobject_cast<const QCheckBox*>(control))
        return corv::ControlKind::CheckBox;
    return corv::ControlKind::None;
}

namespace {

bool isTextKind(corv::ControlKind kind)
{
    return kind == corv::ControlKind::TextBox || kind == corv::ControlKind::MultiLineTextBox || kind == corv::ControlKind::MaskedEdit;
}

// Focus changes that are no move inside the window: another window became
// active (a message box, the code picker), a popup or the menu bar opened.
bool isWindowFocusReason(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
        || reason == Qt::MenuBarFocusReason;
}

// Focus moves the user makes: these are checked before the field is left.
bool isUserFocusReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason
        || reason == Qt::ShortcutFocusReason;
}

QWidget* resolvedFocusProxy(QWidget* widget)
{
    while (widget && widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

// The widget a mouse press at `pos` (in the coordinates of the top-level
// widget) gives the focus to, found the way the application does it: the
// first enabled widget from the one under the mouse upwards that takes
// focus by click; none when the press meets the focused widget first.
QWidget* clickFocusTarget(QWidget* topLevel, const QPoint& pos)
{
    QWidget* widget = topLevel->childAt(pos);
    if (!widget)
        widget = topLevel;
    while (widget) {
        QWidget* resolved = resolvedFocusProxy(widget);
        if (widget->isEnabled() && resolved && (resolved->focusPolicy() & Qt::ClickFocus))
            return resolved;
        if (widget->isWindow() || (resolved && resolved->hasFocus()))
            return nullptr;
        widget = widget->parentWidget();
    }
    return nullptr;
}

QWidget* topLevelOfWindow(QObject* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

} // namespace

// Watches the mouse for the whole application while a collection lives: a
// press that would take the focus away from one of its fields first asks
// Validate, and a refused press goes nowhere, nor does its release.
class MouseLeaveGuard : public QObject {
public:
    explicit MouseLeaveGuard(ControlItems* owner) : m_owner(owner) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
            if (!m_eatRelease)
                return false;
            if (type == QEvent::MouseButtonRelease)
                m_eatRelease = false;
            return true;
        }
        if (type != QEvent::MouseButtonPress)
            return false;
        if (m_eatPress) {
            m_eatPress = false;
            m_eatRelease = true;
            return true;
        }
        // A release waited for may have gone to a message box meanwhile.
        m_eatRelease = false;
        // Presses are seen where they arrive first: at the native window,
        // before the application hands the focus on.
        if (!watched->isWindowType())
            return false;
        QWidget* focused = QApplication::focusWidget();
        ControlItem* item = m_owner->itemOf(focused);
        if (!item || !isTextKind(item->kind()))
            return false;
        QWidget* topLevel = topLevelOfWindow(watched);
        if (!topLevel || topLevel != focused->window())
            return false;
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        QWidget* target = clickFocusTarget(topLevel, pos);
        if (!target || target == focused)
            return false;
        if (m_owner->validateFocused(focused)) {
            m_eatRelease = true;
            return true;
        }
        m_owner->m_passed = focused;
        return false;
    }

    // A press that took the focus before it could be checked, and was
    // refused: it goes no further, nor does its release.
    void swallowPress() { m_eatPress = true; }

private:
    ControlItems* m_owner;
    bool m_eatPress = false;
    bool m_eatRelease = false;
};

void ControlItem::Init(QWidget* control, ControlItems* owner)
{
    m_control = control;
    m_owner = owner;
    m_kind = KindOfControl(control);
    if (m_kind == corv::ControlKind::None)
        return;

    control->installEventFilter(this);
    switch (m_kind) {
    case corv::ControlKind::TextBox:
    case corv::ControlKind::MaskedEdit:
        connect(static_cast<QLineEdit*>(control), &QLineEdit::textChanged, this,
                [this] { emit m_owner->Change(m_control); });
        break;
    case corv::ControlKind::MultiLineTextBox: {
        auto* edit = static_cast<QPlainTextEdit*>(control);
        // Tab leaves a field here as in every other box.
        edit->setTabChangesFocus(true);
        // Double clicks arrive at the text area inside the box.
        edit->viewport()->installEventFilter(this);
        connect(edit, &QPlainTextEdit::textChanged, this, [this] { emit m_owner->Change(m_control); });
        break;
    }
    case corv::ControlKind::CheckBox:
        // A tick is an edit like any other: it must not be lost on a row
        // move, a cancel or an exit.
        connect(static_cast<QCheckBox*>(control), &QCheckBox::toggled, this,
                [this] { emit m_owner->Change(m_control); });
        break;
    case corv::ControlKind::None:
        break;
    }
}

bool ControlItem::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_control)
        return false;
    if (watched != m_control) {
        // The text area of a multi-line box.
        if (event->type() == QEvent::MouseButtonDblClick)
            emit m_owner->Dblclick(m_control);
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        return handleKey(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (!m_owner->m_refocusing)
            m_owner->m_passed = nullptr;
        if (isTextKind(m_kind) && !isWindowFocusReason(reason) && !m_owner->m_refocusing)
            emit m_owner->GotFocus(m_control);
        return false;
    }
    case QEvent::FocusOut:
        return handleFocusOut(static_cast<QFocusEvent*>(event)->reason());
    case QEvent::MouseButtonDblClick:
        if (m_kind == corv::ControlKind::TextBox || m_kind == corv::ControlKind::MultiLineTextBox)
            emit m_owner->Dblclick(m_control);
        return false;
    default:
        return false;
    }
}

bool ControlItem::handleKey(QKeyEvent* event)
{
    const int key = event->key();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if ((key == Qt::Key_Return || key == Qt::Key_Enter)
        && (m_kind == corv::ControlKind::MaskedEdit || m_kind == corv::ControlKind::CheckBox)) {
        // On to the next field, with its whole text selected.
        SendKeys({{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Home, Qt::NoModifier}, {Qt::Key_End, Qt::ShiftModifier}});
        return true;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && plain && isTextKind(m_kind)) {
        // Checked before the focus moves; a refusal keeps the key from moving it.
        if (m_owner->validateFocused(m_control))
            return true;
        m_owner->m_passed = m_control;
    }
    return false;
}

bool ControlItem::handleFocusOut(Qt::FocusReason reason)
{
    if (!isTextKind(m_kind) || isWindowFocusReason(reason) || m_owner->m_refocusing)
        return false;
    const bool checked = m_owner->m_passed == m_control;
    m_owner->m_passed = nullptr;
    if (!checked && isUserFocusReason(reason) && m_owner->validateFocused(m_control)) {
        // Left some way that was not seen coming: take the focus back.
        m_owner->m_refocusing = true;
        m_control->setFocus(Qt::OtherFocusReason);
        m_owner->m_refocusing = false;
        if (reason == Qt::MouseFocusReason)
            m_owner->m_mouseGuard->swallowPress();
        return true;
    }
    emit m_owner->LostFocus(m_control);
    return false;
}

ControlItems::ControlItems()
    : m_mouseGuard(std::make_unique<MouseLeaveGuard>(this))
{
    if (qApp)
        qApp->installEventFilter(m_mouseGuard.get());
}

ControlItems::~ControlItems()
{
    if (qApp)
        qApp->removeEventFilter(m_mouseGuard.get());
}

ControlItem* ControlItems::AddControl(QWidget* control)
{
    auto item = std::make_unique<ControlItem>();
    item->Init(control, this);
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

ControlItem* ControlItems::itemOf(const QWidget* control) const
{
    if (!control)
        return nullptr;
    for (const auto& item : m_items) {
        if (item->m_Ctl() == control)
            return item.get();
    }
    return nullptr;
}

bool ControlItems::validateFocused(QWidget* control)
{
    if (m_validating)
        return false;
    m_validating = true;
    bool cancel = false;
    emit Validate(control, cancel);
    m_validating = false;
    return cancel;
}

} // namespace velmora
