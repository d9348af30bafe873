#pragma once
// The event relay of an editor: every constituent control is wrapped in a
// ControlItem, and the one ControlItems collection raises the controls'
// events as its own, with the control as argument, so the editor handles
// them once for all fields.
//
// Validate: raised when a text box or masked edit box is about to lose the
// focus, by keyboard (Tab, Shift+Tab, the Enter of the relay and the key
// filters) or by mouse (a click on another control that takes the focus).
// A handler that sets cancel keeps the focus in the control.
#include "core/fields/ControlKind.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;

namespace velmora {

// The kind a control is bound as. A masked edit box is a QLineEdit too: test it first.
corv::ControlKind KindOfControl(const QWidget* control);

class ControlItems;
class MouseLeaveGuard;

class ControlItem : public QObject {
    Q_OBJECT
public:
    ControlItem() = default;
    // Binds the item to the control according to the control's kind.
    void Init(QWidget* control, ControlItems* owner);

    QWidget* m_Ctl() const { return m_control; }
    corv::ControlKind kind() const { return m_kind; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    bool handleFocusOut(Qt::FocusReason reason);

    QPointer<QWidget> m_control;
    corv::ControlKind m_kind = corv::ControlKind::None;
    ControlItems* m_owner = nullptr; // not owned
};

class ControlItems : public QObject {
    Q_OBJECT
public:
    ControlItems();
    ~ControlItems() override;

    // Wraps the control in a new item, appends it and returns it.
    ControlItem* AddControl(QWidget* control);
    int Count() const { return static_cast<int>(m_items.size()); }
    ControlItem* Item(int index) const { return m_items.at(static_cast<size_t>(index)).get(); }
    // The item of a control, or null.
    ControlItem* itemOf(const QWidget* control) const;

signals:
    void GotFocus(QWidget* control);
    void Validate(QWidget* control, bool& cancel);
    void LostFocus(QWidget* control);
    void Dblclick(QWidget* control);
    void Change(QWidget* control);

private:
    friend class ControlItem;
    friend class MouseLeaveGuard;
    // Raises Validate for a control about to be left; true when a handler
    // cancelled. Not re-entered while a handler runs.
    bool validateFocused(QWidget* control);

    std::vector<std::unique_ptr<ControlItem>> m_items;
    std::unique_ptr<MouseLeaveGuard> m_mouseGuard;
    bool m_validating = false;
    bool m_refocusing = false;       // taking the focus back after a refusal
    QPointer<QWidget> m_passed;      // checked already for the focus move under way
};

} // namespace velmora
