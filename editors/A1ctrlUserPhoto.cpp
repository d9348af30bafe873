/*
 * Ties the photo label and button built by the base constructor to a PhotoArea, updated around
 * each fill.
 */
#include "A1ctrlUserPhoto.h"

#include <QLabel>
#include <QPushButton>

namespace velmora {

A1ctrlUserA01::A1ctrlUserA01(const EditorLayout& layout, QWidget* parent)
    : A1ctrlUser(layout, parent)
{
    // The callback reads personID at call time, following later changes.
    m_photo = new PhotoArea(findChild<QLabel*>(QStringLiteral("imgPerson")),
                            findChild<QPushButton*>(QStringLiteral("cmdAddPhoto")),
                            [this] { return WhInfo.personID; }, this);
}

void A1ctrlUserA01::afterFill()
{
    m_photo->showPhoto();
}

void A1ctrlUserA01::beforeRefill()
{
    m_photo->clearPhoto();
}

} // namespace velmora
