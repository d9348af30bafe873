#include "FieldKinds.h"

#include "KeyFilters.h"
#include "core/editors/TypedText.h"
#include "core/fields/CheckFieldValue.h"
#include "db/Connection.h"
#include "error/Error.h"
#include "widgets/MaskedEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

namespace velmora {

namespace {

// Light blue of a coded field's box (its value is picked, not typed):
// &HFCE0C9& (red C9, green E0, blue FC).
const QColor kCodedColour(0xC9, 0xE0, 0xFC);
constexpr int kMultiLineMinHeight = 46;

// The length limit of a free text field: FieldLength for a text type in any
// letter case ("varchar" as well as "Varchar", so a dictionary entry spelt in
// lower case still cannot overflow its column); 0 (none) otherwise. A
// FieldLength that is no number is an error of the dictionary.
int textLimit(const corv::cFieldItem& item)
{
    if (item.isCoded() || item.FieldLength.isEmpty())
        return 0;
    const QString type = item.FieldType.toLower();
    if (type != QLatin1String("varchar") && type != QLatin1String("ntext"))
        return 0;
    bool ok = false;
    const int limit = item.FieldLength.trimmed().toInt(&ok);
    if (!ok)
        throw platform::Error(QStringLiteral("%1 的 FieldLength \"%2\" 不是数字").arg(item.ItemName, item.FieldLength));
    return limit > 0 ? limit : 0;
}

// A coded field's box has its own colour, also under a skin, and is not typed into.
void showCoded(QWidget* box, bool coded)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, coded ? kCodedColour : QApplication::palette().color(QPalette::Base));
    box->setPalette(palette);
    // A skin's style sheet paints text boxes itself and ignores the palette,
    // so the coded colour goes into the box's own sheet too. Setting a sheet
    // polishes the box again: only when it changes.
    const QString sheet = coded ? QStringLiteral("background-color: %1;").arg(kCodedColour.name()) : QString();
    if (box->styleSheet() != sheet)
        box->setStyleSheet(sheet);
}

// What a text box shows for an item: the caption of its code, else its value.
QString shownText(const corv::cFieldItem& item)
{
    return item.Dmcpt.isEmpty() ? corv::ValueText(item.Dmcod) : item.Dmcpt;
}

// The width of a box that shows the sample text, with room for its frame.
int widthFor(const QWidget* control, const QString& sample)
{
    return QFontMetrics(control->font()).horizontalAdvance(sample) + 16;
}

std::optional<QString> checkTyped(const corv::cFieldItem& item, const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QString message = corv::CheckFieldValue(item, text);
    if (message.isEmpty())
        return std::nullopt;
    return message;
}

QString boxText(const QLineEdit* box)
{
    return box->text();
}
QString boxText(const QPlainTextEdit* box)
{
    return box->toPlainText();
}
// What a box keeps of a text: a one-line box holds no line breaks.
QString keptText(const QLineEdit* box, const QString& text)
{
    return corv::OneLineText(text, box->maxLength());
}
QString keptText(const QPlainTextEdit* box, const QString& text)
{
    return corv::TypedText(text, box->property("maxLength").toInt());
}
void showText(QLineEdit* box, int limit, const QString& text)
{
    box->setMaxLength(limit > 0 ? limit : 32767);
    box->setText(text);
    box->setCursorPosition(0);
}
void showText(QPlainTextEdit* box, int limit, const QString& text)
{
    box->setProperty("maxLength", limit);
    box->setPlainText(text);
}

// A box the user types text into (Box: one line or several); a coded field's
// box shows the caption of its code and is not typed into.
template <typename Box, corv::ControlKind Kind>
class TypedTextField : public FieldKindControl {
public:
    void write(QWidget* control, const corv::cFieldItem& item) const override
    {
        auto* box = qobject_cast<Box*>(control);
        if (!box)
            return;
        showCoded(box, item.isCoded());
        const int limit = textLimit(item);
        box->setReadOnly(item.isCoded());
        showText(box, limit, shownText(item));
    }
    corv::FieldControlValue read(const QWidget* control) const override
    {
        corv::FieldControlValue value;
        value.kind = Kind;
        // Stored as typing leaves it: whole characters, no control codes.
        const auto* box = qobject_cast<const Box*>(control);
        value.text = box ? keptText(box, boxText(box)) : QString();
        return value;
    }
    std::optional<QString> check(QWidget* control, const corv::cFieldItem& item) const override
    {
        return checkTyped(item, text(control));
    }
    QString text(const QWidget* control) const override
    {
        const auto* box = qobject_cast<const Box*>(control);
        return box ? boxText(box) : QString();
    }
};

// A one-line text box, with the key filter of its layout.
class TextField : public TypedTextField<QLineEdit, corv::ControlKind::TextBox> {
public:
    QWidget* build(const FieldLayout& field, QWidget* holder) const override
    {
        auto* box = new QLineEdit(holder);
        InstallKeyFilter(box, field.filter);
        KeepOneLine(box);
        return box;
    }
};

// A box of several lines; text beyond the field's length is cut as it is typed.
class MultiLineField : public TypedTextField<QPlainTextEdit, corv::ControlKind::MultiLineTextBox> {
public:
    FieldPlacement placement() const override { return FieldPlacement::WholeRow; }
    QWidget* build(const FieldLayout&, QWidget* holder) const override
    {
        auto* box = new QPlainTextEdit(holder);
        box->setMinimumHeight(kMultiLineMinHeight);
        QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
            // Cut between whole characters; control characters are dropped.
            const QString clean = corv::TypedText(box->toPlainText(), box->property("maxLength").toInt());
            if (clean != box->toPlainText()) {
                QTextCursor cursor = box->textCursor();
                const int position = std::min<int>(cursor.position(), clean.size());
                box->setPlainText(clean);
                cursor = box->textCursor();
                cursor.setPosition(position);
                box->setTextCursor(cursor);
            }
        });
        return box;
    }
};

// A stored value or a typed text that is a date; invalid otherwise.
QDate dateOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QDate();
    // The masks' own forms: 1990年03月, 1990年03月05日.
    text.replace(QStringLiteral("年"), QStringLiteral("-")).replace(QStringLiteral("月"), QStringLiteral("-"));
    text.remove(QStringLiteral("日"));
    while (text.endsWith(QLatin1Char('-')))
        text.chop(1);
    QDateTime parsed;
    if (!db::parseDateText(text, &parsed))
        return QDate();
    return parsed.date();
}

// A masked box for a year and month, a full date or a year: its mask and the
// form a date takes in it.
class MaskedDateField : public FieldKindControl {
public:
    MaskedDateField(QString mask, QString dateFormat) : m_mask(std::move(mask)), m_dateFormat(std::move(dateFormat)) {}

    QWidget* build(const FieldLayout&, QWidget* holder) const override
    {
        auto* box = new platform::MaskedEdit(holder);
        box->setPromptChar(QLatin1Char('_'));
        box->setMask(m_mask);
        return box;
    }
    // As wide as the mask filled with digits, and one digit more.
    int width(const FieldLayout&, const QWidget* control) const override
    {
        return widthFor(control, QString(m_mask).replace(QLatin1Char('#'), QLatin1Char('0')) + QLatin1Char('0'));
    }
    void write(QWidget* control, const corv::cFieldItem& item) const override
    {
        auto* masked = qobject_cast<platform::MaskedEdit*>(control);
        if (!masked)
            return;
        const QString stored = corv::ValueText(item.Dmcod);
        const QString type = item.FieldType.toLower();
        if (stored.isEmpty()) {
            masked->setText(masked->emptyMaskText());
        } else if (type == QLatin1String("datetime")) {
            const QDate date = dateOf(item.Dmcod);
            masked->setText(date.isValid() ? date.toString(m_dateFormat) : masked->emptyMaskText());
        } else if (type == QLatin1String("varchar") || type == QLatin1String("int")) {
            masked->setText(stored);
        }
    }
    corv::FieldControlValue read(const QWidget* control) const override
    {
        corv::FieldControlValue value;
        value.kind = corv::ControlKind::MaskedEdit;
        if (const auto* masked = qobject_cast<const platform::MaskedEdit*>(control)) {
            value.text = masked->Text();
            value.mask = masked->Mask();
            value.promptChar = masked->PromptChar();
        }
        return value;
    }
    std::optional<QString> check(QWidget* control, const corv::cFieldItem& item) const override
    {
        auto* masked = qobject_cast<platform::MaskedEdit*>(control);
        if (!masked)
            return std::nullopt;
        QString typed = masked->Text();
        if (typed.isEmpty() || typed == masked->emptyMaskText())
            return std::nullopt;
        if (item.FieldType.toLower() == QLatin1String("datetime")) {
            QString digits = typed;
            digits.remove(masked->PromptChar());
            const QDate date = dateOf(digits);
            if (!date.isValid())
                return BadInputMessage(item);
            masked->setText(date.toString(m_dateFormat));
            typed = masked->Text();
        } else if (typed.contains(masked->PromptChar())) {
            return BadInputMessage(item);
        }
        return checkTyped(item, typed);
    }
    QString text(const QWidget* control) const override
    {
        const auto* masked = qobject_cast<const platform::MaskedEdit*>(control);
        return masked ? masked->Text() : QString();
    }

private:
    QString m_mask;
    QString m_dateFormat;
};

// A stored check value that leaves the box unticked: empty, 0 or False.
bool isUntickedValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    if (value.typeId() == QMetaType::Bool)
        return !value.toBool();
    const QString text = corv::ValueText(value).trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return true;
    bool number = false;
    const double n = text.toDouble(&number);
    return number && n == 0.0;
}

// A tick box with the caption of its layout; nothing is typed, nothing checked.
class CheckField : public FieldKindControl {
public:
    QWidget* build(const FieldLayout& field, QWidget* holder) const override
    {
        return new QCheckBox(field.checkCaption, holder);
    }
    int width(const FieldLayout&, const QWidget* control) const override { return control->sizeHint().width(); }
    void write(QWidget* control, const corv::cFieldItem& item) const override
    {
        if (auto* box = qobject_cast<QCheckBox*>(control))
            box->setChecked(!isUntickedValue(item.Dmcod));
    }
    corv::FieldControlValue read(const QWidget* control) const override
    {
        corv::FieldControlValue value;
        value.kind = corv::ControlKind::CheckBox;
        const auto* box = qobject_cast<const QCheckBox*>(control);
        value.checked = box && box->isChecked();
        return value;
    }
    std::optional<QString> check(QWidget*, const corv::cFieldItem&) const override { return std::nullopt; }
    QString text(const QWidget*) const override { return QString(); }
};

} // namespace

int FieldKindControl::width(const FieldLayout& field, const QWidget* control) const
{
    return field.unit.isEmpty() ? 0 : widthFor(control, QStringLiteral("0000000000.00"));
}

void KeepOneLine(QLineEdit* box)
{
    QObject::connect(box, &QLineEdit::textChanged, box, [box] {
        // The box's own cut at its limit may split a character, a paste may
        // bring control characters (dropped) and line breaks, which the box
        // shows as blanks and so holds as blanks.
        const QString clean = keptText(box, box->text());
        if (clean != box->text()) {
            const int position = std::min<int>(box->cursorPosition(), clean.size());
            box->setText(clean);
            box->setCursorPosition(position);
        }
    });
}

QString BadInputMessage(const corv::cFieldItem& item)
{
    return item.ItemDesc + QStringLiteral("录入数据不规范！");
}

const FieldKindControl& FieldKindFor(FieldKind kind)
{
    static const TextField text;
    static const MultiLineField multiLine;
    static const MaskedDateField yearMonth(QStringLiteral("####年##月"), QStringLiteral("yyyy年MM月"));
    static const MaskedDateField date(QStringLiteral("####年##月##日"), QStringLiteral("yyyy年MM月dd日"));
    static const MaskedDateField year(QStringLiteral("####"), QStringLiteral("yyyy"));
    static const CheckField check;
    switch (kind) {
    case FieldKind::MultiLine: return multiLine;
    case FieldKind::YearMonth: return yearMonth;
    case FieldKind::Date: return date;
    case FieldKind::Year: return year;
    case FieldKind::Check: return check;
    case FieldKind::Text: break;
    }
    return text;
}

} // namespace velmora
