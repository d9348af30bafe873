#pragma once
// The caption of a field. Its measures are kept for the life of the program
// by everything they depend on (text, font, wrapping, margins, size limits):
// measuring Chinese text goes through font fallback character by character
// and is the dearest part of building an editor, and the same captions are
// measured again every time an editor is built.
#include <QFont>
#include <QLabel>
#include <QMargins>

#include <optional>
#include <utility>

namespace velmora {

class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    explicit CaptionLabel(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

    // The width of `text` in the bold form of `font` (a required field's
    // caption is bold), measured once per text and font.
    static int boldWidth(const QString& text, const QFont& font);

private:
    // What the measures depend on.
    struct Inputs {
        QString text;
        QFont font;
        int flags = 0; // alignment, wrapping, text format, buddy
        int margin = 0;
        int indent = 0;
        int frameWidth = 0;
        QMargins contents;
        QSize minimum;
        QSize maximum;
        int horizontalPolicy = 0;
        bool operator==(const Inputs& other) const;
        QString key() const;
    };
    Inputs inputs() const;
    // Size hint and minimum size hint.
    std::pair<QSize, QSize> hints() const;

    // The last measures asked for, so that a layout asking again does not
    // even look them up.
    mutable std::optional<std::pair<Inputs, std::pair<QSize, QSize>>> m_last;
};

} // namespace velmora
