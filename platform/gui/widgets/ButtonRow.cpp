/*
 * Lays out buttons behind a stretch that takes up the spare width.
 */
#include "widgets/ButtonRow.h"

#include <QHBoxLayout>

namespace platform {

void addButtonsAtRight(QBoxLayout* row, std::initializer_list<QWidget*> buttons)
{
    row->addStretch();
    for (QWidget* button : buttons)
        row->addWidget(button);
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    // Made without a parent: the caller must place it in a layout or delete it.
    auto* row = new QHBoxLayout;
    addButtonsAtRight(row, buttons);
    return row;
}

} // namespace platform
