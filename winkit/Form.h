#pragma once
// Base of the main program's windows: the set-up that runs before a window
// is first shown, the failure flag its openers read, the closing actions
// that run once however the window is closed, the list of open windows
// that the main window's closing step walks, its frame (the program's table
// of windows, winkit/WindowFrame.h), its exit keys and its first focus.
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QMdiSubWindow;
class QMenu;
class QShortcut;

namespace quenby {

class Form : public QWidget {
    Q_OBJECT
public:
    // A window of the program: named by its class, framed as the program's
    // table of windows gives it. A close from the window manager of a frame
    // without close box presses the window's exit button (currentExitButton).
    Form(QWidget* parent, const QString& windowClass);
    // A window outside that table, with the window manager's frame.
    explicit Form(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~Form() override;

    // Set by a window whose set-up failed, after it showed its own message.
    bool Occurerror = false;

    // Loading of the window's controls and data.
    virtual void setUp() {}
    // Runs each time the window becomes the active window.
    virtual void activated() {}
    // The window became the active one (on its own or inside the main
    // window): activated(), then, unless that put the keyboard focus into
    // the window, firstFocus() takes it, so the window's keys work at once.
    void becameActive();
    // The control that takes the focus when the window opens with none of
    // its own: the first control in the tab order that can take it.
    virtual QWidget* firstFocus() const;
    // The menus of a child window that carries its own menu bar, shown in
    // the main window's bar while it is the active child; none by default.
    virtual QList<QMenu*> ownMenus() const { return {}; }

    // Closes the window wherever it is shown (inside the main window or on
    // its own); false when the close was refused.
    bool closeWindow();
    bool isClosing() const { return m_closing; }
    bool isClosed() const { return m_closed; }
    // The frame that holds the window inside the main window, if any.
    QMdiSubWindow* subWindow() const;

    // Shows the window modally and returns once it has closed (or the program ends).
    void showModal();

    // The program's windows not yet closed, in the order they were created.
    static QList<Form*> openForms();

    // Makes a button one that leaves the window. Escape and Alt+X press it,
    // whatever its caption (its own access key, as "返回(&X)" or "放弃(&C)",
    // as well). A window with pages may name one per page: the keys press
    // the one the user sees, if enabled.
    void addExitButton(QAbstractButton* button);
    // The exit button the keys press now; nullptr when none is shown and enabled.
    QAbstractButton* currentExitButton() const;

signals:
    void closed();

protected:
    // What the window does when it is closed, by its own button, by another
    // command's closing step or by the main window. Afterwards the window's
    // entry in the command table says what the main window does (the items
    // enabled again, back to the record list).
    virtual void closingActions() {}
    // Whether this closing goes back to the record list where the command
    // table says so; a window may decline for one closing.
    virtual bool returnsToRecordList() const { return true; }
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // Alt+X meant for an exit button whose caption marks X presses it as the
    // exit key (not only focusing it when the keys clash).
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The exit keys that reach the window unused (sent to it while it is not
    // the active window) press the exit button as well.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The closing entry of the window's class in the command table.
    void runClosingEntry();

    void pressExitButton();

    bool m_closing = false;
    bool m_closed = false;
    QList<QPointer<QAbstractButton>> m_exitButtons;
    QShortcut* m_escapeKey = nullptr;
    QShortcut* m_altXKey = nullptr;
};

// Runs a step from the event loop once the event being handled has returned;
// dropped when `context` is gone by then. Commands chosen from a menu (by a
// click or by the item's key) go this way, and so does the return to the
// record list of a closing: their close pass may destroy the window whose
// event chose them, which must not happen while that event is still being
// handled (Qt's menu code goes on using the window after the choice). A
// window's own buttons and exit keys act at once: a close they make deletes
// the window only later, from the event loop (deleteLater), and its return
// to the record list comes this way. While a message box or dialog runs, the
// step waits until it is answered (ui/ModalCalls.h).
void afterEvent(QObject* context, std::function<void()> step);

// Marks a pass that closes windows one after another, handling events
// between two closings (the main window's closing step). A step of
// afterEvent that comes due meanwhile waits for the pass to end: a command
// run inside the pass would have its window closed by it.
class ClosePass {
public:
    ClosePass();
    ~ClosePass();
    ClosePass(const ClosePass&) = delete;
    ClosePass& operator=(const ClosePass&) = delete;
    // Whether a close pass is under way.
    static bool running();
};

} // namespace quenby
