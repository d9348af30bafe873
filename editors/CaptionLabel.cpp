#include "CaptionLabel.h"

#include <QFontMetrics>
#include <QHash>

namespace velmora {

namespace {

// Only the GUI thread builds editors.
QHash<QString, std::pair<QSize, QSize>>& hintCache()
{
    static QHash<QString, std::pair<QSize, QSize>> cache;
    return cache;
}

QHash<QString, int>& heightCache()
{
    static QHash<QString, int> cache;
    return cache;
}

} // namespace

CaptionLabel::CaptionLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

bool CaptionLabel::Inputs::operator==(const Inputs& other) const
{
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
    return text + QChar(0) + font.key() + QChar(0) + numbers;
}

CaptionLabel::Inputs CaptionLabel::inputs() const
{
    Inputs in;
    in.text = text();
    in.font = font();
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
    if (m_last && m_last->first == in)
        return m_last->second;
    const QString key = in.key();
    auto it = hintCache().constFind(key);
    if (it == hintCache().constEnd())
        it = hintCache().insert(key, {QLabel::sizeHint(), QLabel::minimumSizeHint()});
    m_last.emplace(std::move(in), *it);
    return *it;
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
    const QString key = inputs().key() + QLatin1Char('@') + QString::number(width);
    auto it = heightCache().constFind(key);
    if (it == heightCache().constEnd())
        it = heightCache().insert(key, QLabel::heightForWidth(width));
    return *it;
}

int CaptionLabel::boldWidth(const QString& text, const QFont& font)
{
    QFont bold = font;
    bold.setBold(true);
    static QHash<QString, int> widths;
    const QString key = text + QChar(0) + bold.key();
    auto it = widths.constFind(key);
    if (it == widths.constEnd())
        it = widths.insert(key, QFontMetrics(bold).horizontalAdvance(text));
    return *it;
}

} // namespace velmora
