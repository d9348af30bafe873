#pragma once
// The photo area of the person editors: the image "imgPerson" that shows the
// person's photo, and the button "更新照片" that opens the photo dialog.
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QLabel;

namespace velmora {

class PhotoArea : public QObject {
    Q_OBJECT
public:
    using PersonIdSource = std::function<QString()>;

    PhotoArea(QLabel* image, QAbstractButton* button, PersonIdSource personId, QObject* parent = nullptr);

    // Loads the person's photo when the file exists; otherwise the image
    // keeps what it showed.
    void showPhoto();
    // The image empty, as in a new editor.
    void clearPhoto();
    // The command "更新照片".
    void cmdAddPhoto_Click();

    QLabel* image() const { return m_image; }

private:
    QPointer<QLabel> m_image;
    PersonIdSource m_personId;
};

} // namespace velmora
