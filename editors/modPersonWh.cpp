/*
 * Deletes a record's photo file and puts a photo into an image control; the first shows its
 * failures itself, the second throws them to its caller.
 */
#include "modPersonWh.h"

#include "error/Error.h"
#include "modCtrlMain.h"
#include "ui/UiServices.h"

#include <QLabel>
#include <QPixmap>
#include <stdexcept>

namespace velmora {

void DeletePhotoFile(const QString& key, const QString& folder)
{
    try {
        corv::RemovePhotoFile(folder, key);
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("人员照片删除"));
    }
}

void LoadPhotoToImage(QWidget* control, const QString& path)
{
    if (!control || control->objectName() != QLatin1String("imgPerson") || !FileExists(path))
        return;
    // The picture is loaded in full before the label is touched, so a file that fails to load
    // leaves the earlier image showing.
    QPixmap picture;
    if (!picture.load(path))
        throw platform::Error(QStringLiteral("无效的图片：%1").arg(path));
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setPixmap(picture);
    else
        throw platform::Error(QStringLiteral("%1 不能显示图片").arg(control->objectName()));
}

} // namespace velmora
