#pragma once
// The two editors of a person's basic data, which show the person's photo
// beside the fields and offer "更新照片"; G01 is the layout of category G.
#include "A1ctrlUser.h"
#include "PhotoArea.h"

namespace velmora {

class A1ctrlUserA01 : public A1ctrlUser {
    Q_OBJECT
public:
    explicit A1ctrlUserA01(const EditorLayout& layout, QWidget* parent = nullptr);

protected:
    // After the fields, the photo of WhInfo.personID.
    void afterFill() override;
    // A fill leaves the image as it is when the record has no photo: a
    // refill starts from the empty image of a new editor.
    void beforeRefill() override;

private:
    PhotoArea* m_photo = nullptr; // wires "cmdAddPhoto" to its command
};

class A1ctrlUserG01 : public A1ctrlUserA01 {
    Q_OBJECT
public:
    using A1ctrlUserA01::A1ctrlUserA01;
};

} // namespace velmora
