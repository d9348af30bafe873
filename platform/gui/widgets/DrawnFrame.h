#pragma once
// The frame a window of its own shows when the program draws it instead of
// the window manager: a border and, where the window has one, a caption with
// its title and the buttons its kind gives. The window's content moves inside
// the border and below the caption, and the window grows by the frame, so
// its content keeps its designed size. The caption moves the window when
// dragged; its buttons minimise and close it (a close like the window's own).
#include <QMargins>
#include <QObject>

class QAbstractButton;
class QWidget;

namespace platform {

class DrawnFrame : public QObject {
    Q_OBJECT
public:
    // Draws the frame of `window`, a window of its own without the window
    // manager's frame. A second call on the same window does nothing.
    static void add(QWidget* window, bool caption, bool minimise, bool closeBox);
    // The drawn frame of a window, or nullptr.
    static const DrawnFrame* of(const QWidget* window);

    bool hasCaption() const { return m_caption != nullptr; }
    QAbstractButton* minimiseButton() const { return m_minimise; }
    QAbstractButton* closeButton() const { return m_close; }
    // The caption strip (nullptr without a caption).
    QWidget* caption() const { return m_caption; }
    // What the frame takes at each side of the window.
    QMargins margins() const { return m_margins; }
    // Whether a child of the window belongs to the frame.
    bool isPart(const QWidget* child) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DrawnFrame(QWidget* window, bool caption, bool minimise, bool closeBox);
    void place();

    QWidget* m_window;
    QMargins m_margins;
    QWidget* m_caption = nullptr;
    QAbstractButton* m_minimise = nullptr;
    QAbstractButton* m_close = nullptr;
    QWidget* m_edges[4] = {};
};

} // namespace platform
