#pragma once
// A masked edit box: "#" takes a digit, every other mask character is a
// literal; unfilled positions show the prompt character. Text() includes the
// prompt characters and literals, as the original control's did.
// Text pasted or dropped into a masked box is taken whole, as typing it
// would take it, or not at all: a refused paste beeps and leaves the box as
// it was, its selection included.
#include <QLineEdit>

class QValidator;

namespace platform {

class MaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedEdit(QWidget* parent = nullptr);

    void setMask(const QString& mask); // "####年##月", "####年##月##日", "####", or "" (no mask)
    QString Mask() const { return m_mask; }
    void setPromptChar(QChar c);
    QChar PromptChar() const { return m_prompt; }

    // The whole text with literals and prompt characters.
    QString Text() const;
    // Sets the text; with a mask, digits fill the "#" positions in order.
    void setText(const QString& text);
    // The mask with every "#" replaced by the prompt character.
    QString emptyMaskText() const;
    // Empty text, or the empty mask text.
    bool isEmptyValue() const;
    // Every "#" position holds a digit.
    bool isComplete() const;

    // Whether the mask takes every character of the text typed from the
    // position `at` on: each digit into the next digit place, each of the
    // mask's literals over its own place; at least one digit.
    bool takesWhole(const QString& text, int at) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void applyMask(const QString& text);
    // Pastes the text over the selection, or at the caret, when the mask
    // takes it whole; beeps otherwise.
    void pasteWhole(const QString& text);

    QString m_mask;
    QChar m_prompt = QLatin1Char('_');
    QValidator* m_validator = nullptr;
};

// True when a masked text counts as empty for the given mask.
bool maskedTextIsEmpty(const QString& text, const QString& mask, QChar prompt = QLatin1Char('_'));

} // namespace platform
