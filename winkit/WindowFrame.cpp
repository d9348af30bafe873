#include "winkit/WindowFrame.h"

#include "winkit/Form.h"
#include "widgets/Skin.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

namespace quenby {

Qt::WindowFlags separateWindowFlags()
{
    return Qt::Window;
}

Qt::WindowFlags noCloseBoxWindowFlags()
{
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

QPushButton* addExitButtonRow(Form* window, const QString& caption)
{
    QPushButton* cmdExit = makeButton(window, "cmdExit", caption);
    QObject::connect(cmdExit, &QPushButton::clicked, window, [window] { window->closeWindow(); });
    window->addExitButton(cmdExit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(window);
    layout->addStretch();
    layout->addLayout(buttons);
    return cmdExit;
}

} // namespace quenby
