#include "core/editors/PhotoStore.h"

#include "core/Keys.h"
#include "base/FileFailure.h"
#include "base/FileWriting.h"
#include "error/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace corv {

namespace {

[[noreturn]] void fail(const QString& description)
{
    throw platform::Error(description);
}

} // namespace

const QRegularExpression& PhotoWorkFileNames()
{
    // ".<key>.jpg.import" is no such name: an import's photo waiting for its
    // place, which the import itself completes.
    static const QRegularExpression names(QRegularExpression::anchoredPattern(
        QStringLiteral("\\.%1\\.jpg\\.(?!import$)[A-Za-z0-9]{6}").arg(corv::GuidKeyPattern())));
    return names;
}

QString PhotoFilePath(const QString& folder, const QString& key)
{
    if (!corv::IsGuidKey(key))
        fail(QStringLiteral("无效的人员编号：%1").arg(key));
    return folder + QLatin1Char('/') + key + QStringLiteral(".jpg");
}

void RemovePhotoFile(const QString& folder, const QString& key)
{
    const QString path = PhotoFilePath(folder, key);
    QFileInfo info(path);
    // A link goes itself, its target untouched (dangling ones too).
    if (info.isSymLink()) {
        if (!QFile::remove(path))
            fail(QStringLiteral("无法删除照片文件：%1").arg(path));
        return;
    }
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
    if (!info.exists() || !info.isFile())
        return QString();
    // A link whose real file lies outside the photo folder is no photo.
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    const QString real = info.canonicalFilePath();
    if (folder.isEmpty() || QFileInfo(real).absolutePath() != folder)
        return QString();
    return path;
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
    // A link in the target's place is replaced, never written through.
    if (!targetInfo.isSymLink() && targetInfo.exists() && !targetInfo.isWritable())
        fail(QStringLiteral("照片文件是只读的：%1").arg(target));
    // Written beside the target and renamed over its name, so a failed copy
    // never leaves half a photo behind.
    try {
        platform::HiddenFile out(targetInfo.absolutePath(), targetInfo.fileName(), platform::kUserFileMode, target);
        out.write(bytes.constData(), bytes.size());
        out.renameTo(target, true, target, platform::Flush::Cached);
    } catch (const platform::FileError& error) {
        fail(QStringLiteral("无法写入照片文件：%1（%2）").arg(target, platform::fileFailureCause(error.number())));
    }
}

} // namespace corv
