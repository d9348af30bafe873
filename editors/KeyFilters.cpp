#include "KeyFilters.h"

#include "SendKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace velmora {

namespace {

constexpr QChar kBackspace = QChar(8);
constexpr QChar kPoint = QLatin1Char('.');

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Characters a filter refuses in a text, counting every decimal point
// after the first as refused.
int refusedCount(KeyFilter filter, const QString& text)
{
    int refused = 0;
    int points = 0;
    for (QChar c : text) {
        if (!KeyFilterAccepts(filter, c) || c == kBackspace)
            ++refused;
        else if (filter == KeyFilter::Decimal && c == kPoint && ++points > 1)
            ++refused;
    }
    return refused;
}

// The box's text after typing or pasting `typed` over its selection.
QString textAfterInsert(const QLineEdit* box, const QString& typed)
{
    QString text = box->text();
    int at = box->cursorPosition();
    if (box->hasSelectedText()) {
        at = box->selectionStart();
        text.remove(at, box->selectedText().size());
    }
    return text.insert(at, typed);
}

// Edits that do not come as keys (the context menu's paste, a drop): the
// result may not hold more refused characters than the box held before,
// so a stored value that breaks the filter can still be corrected.
class KeyFilterValidator : public QValidator {
public:
    KeyFilterValidator(KeyFilter filter, QLineEdit* box) : QValidator(box), m_filter(filter), m_before(box->text())
    {
        // The box reports its new text after asking here.
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) { m_before = text; });
    }

    State validate(QString& input, int&) const override
    {
        return refusedCount(m_filter, input) > refusedCount(m_filter, m_before) ? Invalid : Acceptable;
    }

private:
    KeyFilter m_filter;
    QString m_before;
};

// Whether a key types its text into a line edit, as the line edit itself
// decides: printable text, and with Ctrl (or Ctrl and Shift) held nothing.
// Keys that type nothing keep their own meaning in the box: the editing keys
// (select all, copy, cut, undo, redo, Ctrl+Backspace ...), the caret keys,
// Backspace, Delete, Tab and Escape.
bool typesCharacter(const QKeyEvent& key)
{
    const QString text = key.text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    if (key.modifiers() == Qt::ControlModifier || key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse || c.isHighSurrogate();
}

class KeyFilterHandler : public QObject {
public:
    KeyFilterHandler(KeyFilter filter, FilterEnter enter, QLineEdit* box)
        : QObject(box), m_filter(filter), m_enter(enter), m_box(box)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The focus moves on; the Enter itself still reaches the box.
            if (m_enter == FilterEnter::SendsTab)
                SendKeys({{Qt::Key_Tab, Qt::NoModifier}});
            return false;
        }
        if (key->matches(QKeySequence::Paste)) {
            const QString pasted = QGuiApplication::clipboard()->text();
            if (refusedCount(m_filter, textAfterInsert(m_box, pasted)) == 0)
                return false;
            return refuse();
        }
        if (!typesCharacter(*key))
            return false;
        const QString typed = key->text();
        for (QChar c : typed) {
            if (!KeyFilterAccepts(m_filter, c))
                return refuse();
        }
        if (typed.contains(kPoint) && !KeyFilterAcceptsText(m_filter, textAfterInsert(m_box, typed)))
            return refuse();
        return false;
    }

private:
    static bool refuse()
    {
        QApplication::beep();
        return true;
    }

    KeyFilter m_filter;
    FilterEnter m_enter;
    QLineEdit* m_box;
};

} // namespace

bool KeyFilterAccepts(KeyFilter filter, QChar c)
{
    if (c == kBackspace)
        return true;
    switch (filter) {
    case KeyFilter::None:
        return true;
    case KeyFilter::Digits:
        return isAsciiDigit(c);
    case KeyFilter::Phone:
        return isAsciiDigit(c) || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == kPoint
            || c == QLatin1Char('\t');
    case KeyFilter::Decimal:
    case KeyFilter::Amount:
        return isAsciiDigit(c) || c == kPoint;
    }
    return false;
}

bool KeyFilterAcceptsText(KeyFilter filter, const QString& text)
{
    return refusedCount(filter, text) == 0;
}

void InstallKeyFilter(QLineEdit* box, KeyFilter filter, FilterEnter enter)
{
    if (!box || filter == KeyFilter::None)
        return;
    box->installEventFilter(new KeyFilterHandler(filter, enter, box));
    box->setValidator(new KeyFilterValidator(filter, box));
}

} // namespace velmora
