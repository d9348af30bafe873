#pragma once
// Base of the main program's windows: the set-up that runs before a window
// is first shown, the failure flag its openers read, the closing actions
// that run once however the window is closed, and the list of open windows
// that the main window's closing step walks.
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
    explicit Form(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~Form() override;

    // Set by a window whose set-up failed, after it showed its own message.
    bool Occurerror = false;

    // Loading of the window's controls and data.
    virtual void setUp() {}
    // Runs each time the window becomes the active window.
    virtual void activated() {}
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

    // Which keys press a window's exit button besides its caption's own
    // accelerator (返回(&X) answers Alt+X as any button does).
    enum class ExitKeys {
        Escape,       // the exit button is the window's cancel button
        EscapeAndAltX // and Alt+X, for a caption that shows no key of its own
    };
    // Makes a button the one that leaves the window. A window with pages may
    // name one per page: the keys press the one the user sees, if enabled.
    void addExitButton(QAbstractButton* button, ExitKeys keys = ExitKeys::Escape);
    // The exit button the keys press now; nullptr when none is shown and enabled.
    QAbstractButton* currentExitButton(bool altX = false) const;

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
    // The exit keys that reach the window unused (sent to it while it is not
    // the active window) press the exit button as well.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The closing entry of the window's class in the command table.
    void runClosingEntry();

    struct ExitButton {
        QPointer<QAbstractButton> button;
        bool altX = false;
    };
    void pressExitButton(bool altX);

    bool m_closing = false;
    bool m_closed = false;
    QList<ExitButton> m_exitButtons;
    QShortcut* m_escapeKey = nullptr;
    QShortcut* m_altXKey = nullptr;
};

// Runs a step from the event loop once the event being handled has returned;
// dropped when `context` is gone by then. Commands chosen from a menu, a
// button or a key go this way, and so does the return to the record list of
// a closing: their close pass may destroy the window whose event chose them,
// which must not happen while that event is still being handled (Qt's menu
// and button code goes on using the window after the choice).
void afterEvent(QObject* context, std::function<void()> step);

} // namespace quenby
