#include "core/editors/PhotoStore.h"

#include "core/Keys.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace velmora {

namespace {

[[noreturn]] void fail(const QString& description)
{
    throw std::runtime_error(description.toStdString());
}

} // namespace

QString PhotoFilePath(const QString& folder, const QString& key)
{
    if (!corv::IsGuidKey(key))
        throw std::invalid_argument(QStringLiteral("无效的人员编号：%1").arg(key).toStdString());
    return folder + QLatin1Char('/') + key + QStringLiteral(".jpg");
}

void RemovePhotoFile(const QString& folder, const QString& key)
{
    const QString path = PhotoFilePath(folder, key);
    QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return;
    QFile file(path);
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    if (!file.remove())
        fail(file.errorString());
}

PhotoStore::PhotoStore(QString folder)
    : m_folder(std::move(folder))
{
}

QString PhotoStore::photoPath(const QString& key) const
{
    return PhotoFilePath(m_folder, key);
}

QString PhotoStore::existingPhotoPath(const QString& key) const
{
    const QString path = photoPath(key);
    const QFileInfo info(path);
    return info.exists() && info.isFile() ? path : QString();
}

bool PhotoStore::withinSizeLimit(const QString& path)
{
    return QFileInfo(path).size() <= kPhotoSizeLimit;
}

void PhotoStore::copyPicture(const QString& source, const QString& target)
{
    QFile in(source);
    if (!QFileInfo(source).isFile())
        fail(QStringLiteral("所选照片文件已不存在：%1").arg(source));
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("无法读取所选照片文件：%1（%2）").arg(source, in.errorString()));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        fail(QStringLiteral("无法读取所选照片文件：%1（%2）").arg(source, in.errorString()));
    in.close();

    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && !targetInfo.isWritable())
        fail(QStringLiteral("照片文件是只读的：%1").arg(target));
    // Written beside the target and renamed over it, so a failed copy never
    // leaves half a photo behind.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("无法写入照片文件：%1（%2）").arg(target, out.errorString()));
    if (out.write(bytes) != bytes.size() || !out.commit())
        fail(QStringLiteral("无法写入照片文件：%1（%2）").arg(target, out.errorString()));
}

} // namespace velmora
