#include "widgets/MaskedEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QValidator>

namespace platform {

namespace {

constexpr QChar kDigitSlot = QLatin1Char('#');

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString emptyText(const QString& mask, QChar prompt)
{
    QString text = mask;
    text.replace(kDigitSlot, prompt);
    return text;
}

// The line edit's own input mask does the typing, clearing and cursor moves:
// every "#" becomes an optional digit, every other character a literal.
QString lineEditMask(const QString& mask, QChar prompt)
{
    static const QString kMaskSyntax = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\");
    QString out;
    for (QChar c : mask) {
        if (c == kDigitSlot) {
            out += QLatin1Char('0');
            continue;
        }
        if (kMaskSyntax.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char(';') + prompt;
}

// The line edit's mask also lets other kinds of digits through (full-width,
// superscripts); only 0 to 9 belong in a date.
class AsciiDigitValidator : public QValidator {
public:
    AsciiDigitValidator(const QString& mask, QChar prompt, QObject* parent)
        : QValidator(parent), m_mask(mask), m_prompt(prompt)
    {
    }

    State validate(QString& input, int&) const override
    {
        if (input.size() != m_mask.size())
            return Invalid;
        for (qsizetype i = 0; i < m_mask.size(); ++i) {
            const QChar c = input.at(i);
            if (m_mask.at(i) == kDigitSlot ? !(isAsciiDigit(c) || c == m_prompt) : c != m_mask.at(i))
                return Invalid;
        }
        return Acceptable;
    }

private:
    QString m_mask;
    QChar m_prompt;
};

// A text laid into the mask: a text in the mask's own shape keeps its digits
// where they stand; any other text gives its digits to the "#" slots in order.
QString fitToMask(const QString& text, const QString& mask, QChar prompt)
{
    QString out = emptyText(mask, prompt);
    bool sameShape = text.size() == mask.size();
    for (qsizetype i = 0; sameShape && i < mask.size(); ++i) {
        if (mask.at(i) == kDigitSlot ? !(isAsciiDigit(text.at(i)) || text.at(i) == prompt) : text.at(i) != mask.at(i))
            sameShape = false;
    }
    if (sameShape)
        return text;
    qsizetype slot = 0;
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            continue;
        while (slot < mask.size() && mask.at(slot) != kDigitSlot)
            ++slot;
        if (slot >= mask.size())
            break;
        out[slot++] = c;
    }
    return out;
}

// The paste item of a line edit's standard menu: the one that shows the
// paste keys beside its caption, in whatever language the caption is.
QAction* pasteItem(const QMenu* menu)
{
    const QString keys = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste") || action->text().endsWith(keys))
            return action;
    }
    return nullptr;
}

} // namespace

MaskedEdit::MaskedEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void MaskedEdit::setMask(const QString& mask)
{
    const QString digits = m_mask.isEmpty() ? QLineEdit::text() : Text();
    m_mask = mask;
    applyMask(digits);
}

void MaskedEdit::setPromptChar(QChar c)
{
    if (c == m_prompt || c.isNull())
        return;
    // The digits typed so far stay; only the unfilled slots change.
    QString current = Text();
    if (!m_mask.isEmpty()) {
        for (qsizetype i = 0; i < m_mask.size() && i < current.size(); ++i) {
            if (m_mask.at(i) == kDigitSlot && current.at(i) == m_prompt)
                current[i] = c;
        }
    }
    m_prompt = c;
    applyMask(current);
}

void MaskedEdit::applyMask(const QString& text)
{
    delete m_validator;
    m_validator = nullptr;
    if (m_mask.isEmpty()) {
        QLineEdit::setValidator(nullptr);
        setInputMask(QString());
        QLineEdit::setText(text);
        return;
    }
    setInputMask(lineEditMask(m_mask, m_prompt));
    m_validator = new AsciiDigitValidator(m_mask, m_prompt, this);
    QLineEdit::setValidator(m_validator);
    QLineEdit::setText(fitToMask(text, m_mask, m_prompt));
}

QString MaskedEdit::Text() const
{
    // With a mask the displayed text is the whole text: literals and prompts.
    return m_mask.isEmpty() ? QLineEdit::text() : displayText();
}

void MaskedEdit::setText(const QString& text)
{
    if (m_mask.isEmpty())
        QLineEdit::setText(text);
    else
        QLineEdit::setText(fitToMask(text, m_mask, m_prompt));
}

QString MaskedEdit::emptyMaskText() const
{
    return emptyText(m_mask, m_prompt);
}

bool MaskedEdit::isEmptyValue() const
{
    return maskedTextIsEmpty(Text(), m_mask, m_prompt);
}

bool MaskedEdit::isComplete() const
{
    const QString text = Text();
    for (qsizetype i = 0; i < m_mask.size(); ++i) {
        if (m_mask.at(i) == kDigitSlot && (i >= text.size() || !isAsciiDigit(text.at(i))))
            return false;
    }
    return true;
}

bool MaskedEdit::takesWhole(const QString& text, int at) const
{
    if (m_mask.isEmpty())
        return true;
    qsizetype place = at;
    bool digit = false;
    for (QChar c : text) {
        if (isAsciiDigit(c)) {
            while (place < m_mask.size() && m_mask.at(place) != kDigitSlot)
                ++place;
            digit = true;
        } else {
            if (c == kDigitSlot)
                return false;
            while (place < m_mask.size() && m_mask.at(place) != c)
                ++place;
        }
        if (place >= m_mask.size())
            return false;
        ++place;
    }
    return digit;
}

void MaskedEdit::pasteWhole(const QString& text)
{
    if (isReadOnly())
        return;
    if (!takesWhole(text, hasSelectedText() ? selectionStart() : cursorPosition())) {
        QApplication::beep();
        return;
    }
    insert(text);
}

void MaskedEdit::keyPressEvent(QKeyEvent* event)
{
    if (!m_mask.isEmpty() && event->matches(QKeySequence::Paste)) {
        pasteWhole(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskedEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's paste goes through the same judgement as the keys'.
    if (QAction* paste = pasteItem(menu); paste && !m_mask.isEmpty()) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, [this] { pasteWhole(QGuiApplication::clipboard()->text()); });
    }
    menu->popup(event->globalPos());
}

void MaskedEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // A middle click pastes the selection clipboard where the desktop has one.
    if (!m_mask.isEmpty() && event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()
        && !isReadOnly()) {
        deselect();
        pasteWhole(QGuiApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void MaskedEdit::dropEvent(QDropEvent* event)
{
    const QString text = event->mimeData() ? event->mimeData()->text() : QString();
    if (!m_mask.isEmpty() && !text.isNull() && !takesWhole(text, cursorPositionAt(event->position().toPoint()))) {
        QApplication::beep();
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

bool maskedTextIsEmpty(const QString& text, const QString& mask, QChar prompt)
{
    return text.isEmpty() || (!mask.isEmpty() && text == emptyText(mask, prompt));
}

} // namespace platform
