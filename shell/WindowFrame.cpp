/*
 * Small helpers that give windows their frame flags, their skin and their named buttons.
 */
#include "shell/WindowFrame.h"

#include "core/Skin.h"

#include <QPushButton>
#include <QString>

namespace quenby {

Qt::WindowFlags separateWindowFlags()
{
    return Qt::Window;
}

Qt::WindowFlags noCloseBoxWindowFlags()
{
    // CustomizeWindowHint drops the default decorations, so only the title bar asked for here
    // remains, without a close box.
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

void applySkin(QWidget* window, const QString& skinPath)
{
    platform::Skin skin;
    skin.load(skinPath);
    skin.apply(window);
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace quenby
