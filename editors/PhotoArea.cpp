#include "PhotoArea.h"

#include "error/Error.h"
#include "LibraryState.h"
#include "core/Logging.h"
#include "core/editors/PhotoStore.h"
#include "frmPicturePreview.h"
#include "modPersonWh.h"
#include "ui/UiServices.h"

#include <QAbstractButton>
#include <QLabel>

namespace velmora {

PhotoArea::PhotoArea(QLabel* image, QAbstractButton* button, PersonIdSource personId, QObject* parent)
    : QObject(parent), m_image(image), m_personId(std::move(personId))
{
    if (button)
        connect(button, &QAbstractButton::clicked, this, &PhotoArea::cmdAddPhoto_Click);
}

void PhotoArea::showPhoto()
{
    const QString key = m_personId();
    // Only a key of the minted shape names a photo file.
    if (!m_image || !IsGuidKey(key))
        return;
    try {
        LoadPhotoToImage(m_image, corv::PhotoStore(CurrentRecord().PhotoPath).existingPhotoPath(key));
    } catch (const std::exception& error) {
        // A photo file that is no picture shows nothing; the fields are
        // filled all the same, and the photo can be replaced.
        qCWarning(corv::lcEditors).noquote() << "showing the photo of" << key << "failed:" << platform::errorReport(error);
    }
}

void PhotoArea::clearPhoto()
{
    if (m_image)
        m_image->clear();
}

void PhotoArea::cmdAddPhoto_Click()
{
    const QString title = QStringLiteral("更新照片");
    const QString key = m_personId();
    if (key.isEmpty()) {
        ui::msgBox(QStringLiteral("请选择需要更新照片的人员！"), ui::Buttons::OK, ui::Icon::Information, title, m_image);
        return;
    }
    try {
        // No parent: the dialog takes no skin from the window around the editor.
        frmPicturePreview dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.m_PersonID = key;
        dialog.exec();
        if (dialog.m_ExitMode != 0)
            return;
        LoadPhotoToImage(m_image, corv::PhotoStore(CurrentRecord().PhotoPath).existingPhotoPath(key));
    } catch (const std::exception& error) {
        ui::msgBox(QStringLiteral("更新照片出错！原因是：") + platform::errorText(error), ui::Buttons::OK, ui::Icon::Information,
                   title, m_image);
    }
}

} // namespace velmora
