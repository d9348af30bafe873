/*
 * Renders the embedded drawing once, on the first call after the QApplication exists, and returns
 * that same icon afterwards.
 */
#include "shell/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace quenby {

QIcon ProgramIcon()
{
    static const QIcon icon = [] {
        QIcon drawn;
        QSvgRenderer renderer(QStringLiteral(":/quenby/quenby.svg"));
        if (!renderer.isValid())
            return drawn;
        for (const int size : {16, 20, 24, 32, 40, 48, 64, 128, 256}) {
            QPixmap picture(size, size);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter);
            // The painter must let go of the pixmap before addPixmap takes it.
            painter.end();
            drawn.addPixmap(picture);
        }
        return drawn;
    }();
    return icon;
}

} // namespace quenby
