/*
 * Answers a label's size questions from tables shared by every CaptionLabel, so QLabel is asked to
 * measure only when a combination of inputs is new. A size hint first compares the label's present
 * state with m_last, then looks its key up in gHints, and on a miss measures both hints together.
 * heightForWidth and boldWidth go straight to tables of their own. Nothing here removes an entry,
 * so the tables grow with the number of distinct keys.
 */
#include "CaptionLabel.h"

#include <QFontMetrics>
#include <QHash>

namespace velmora {

namespace {

// A measure of a key, worked out the first time it is asked for. Only the
// GUI thread builds editors.
template <typename Value, typename Measure>
Value kept(QHash<QString, Value>& known, const QString& key, Measure measure)
{
    auto it = known.constFind(key);
    if (it == known.constEnd())
        it = known.insert(key, measure());
    return *it;
}

QHash<QString, std::pair<QSize, QSize>> gHints;
QHash<QString, int> gHeights;
QHash<QString, int> gBoldWidths;

} // namespace

CaptionLabel::CaptionLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

bool CaptionLabel::Inputs::operator==(const Inputs& other) const
{
    // A property that comes to affect the measures must be added here, in key() and in inputs();
    // otherwise a change of it would still return the old size.
    return flags == other.flags && margin == other.margin && indent == other.indent
        && frameWidth == other.frameWidth && contents == other.contents && minimum == other.minimum
        && maximum == other.maximum && horizontalPolicy == other.horizontalPolicy && text == other.text
        && font == other.font;
}

QString CaptionLabel::Inputs::key() const
{
    QString numbers;
    for (int n : {flags, margin, indent, frameWidth, contents.left(), contents.top(), contents.right(),
                  contents.bottom(), minimum.width(), minimum.height(), maximum.width(), maximum.height(),
                  horizontalPolicy})
        numbers += QString::number(n) + QLatin1Char(',');
    // The zero characters keep text and font from running together, and the commas do so for the
    // numbers: margin 1 with indent 23 adds "1,23,", margin 12 with indent 3 adds "12,3,".
    return text + QChar(0) + font.key() + QChar(0) + numbers;
}

CaptionLabel::Inputs CaptionLabel::inputs() const
{
    Inputs in;
    in.text = text();
    in.font = font();
    // The parts use separate bits: left and vertically centred (0x81) with wrapping (0x1000000)
    // and AutoText (2 << 25 = 0x4000000) gives 0x5000081.
    in.flags = int(alignment()) | (wordWrap() ? 1 << 24 : 0) | (int(textFormat()) << 25) | (buddy() ? 1 << 28 : 0);
    in.margin = margin();
    in.indent = indent();
    in.frameWidth = frameWidth();
    in.contents = contentsMargins();
    in.minimum = minimumSize();
    in.maximum = maximumSize();
    in.horizontalPolicy = int(sizePolicy().horizontalPolicy());
    return in;
}

std::pair<QSize, QSize> CaptionLabel::hints() const
{
    Inputs in = inputs();
    if (!m_last || !(m_last->first == in)) {
        const std::pair<QSize, QSize> measured =
            kept(gHints, in.key(), [this] { return std::pair(QLabel::sizeHint(), QLabel::minimumSizeHint()); });
        m_last.emplace(std::move(in), measured);
    }
    return m_last->second;
}

QSize CaptionLabel::sizeHint() const
{
    return hints().first;
}

QSize CaptionLabel::minimumSizeHint() const
{
    return hints().second;
}

int CaptionLabel::heightForWidth(int width) const
{
    return kept(gHeights, inputs().key() + QLatin1Char('@') + QString::number(width),
                [&] { return QLabel::heightForWidth(width); });
}

int CaptionLabel::boldWidth(const QString& text, const QFont& font)
{
    QFont bold = font;
    bold.setBold(true);
    return kept(gBoldWidths, text + QChar(0) + bold.key(),
                [&] { return QFontMetrics(bold).horizontalAdvance(text); });
}

} // namespace velmora
