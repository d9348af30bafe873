#include "widgets/Skin.h"

#include <QFile>
#include <QWidget>

namespace platform {

bool Skin::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_sheet.clear();
        return false;
    }
    m_sheet = QString::fromUtf8(file.readAll());
    return true;
}

void Skin::apply(QWidget* window) const
{
    // Without a loaded skin the window keeps the look it has.
    if (window && !m_sheet.isEmpty())
        window->setStyleSheet(m_sheet);
}

} // namespace platform
