#pragma once
// A person's photo: one file "<key>.jpg" in the photo folder, holding the
// chosen picture's bytes unchanged. Only a key of the minted shape names a
// file. Shows nothing.
#include <QString>

class QRegularExpression;

namespace corv {

// The program folder's photo folder.
inline const QString kPhotoFolderName = QStringLiteral("ExpertPhotos");

// The whole names of the hidden files a photo change writes before it puts
// the photo in place (".<key>.jpg.XXXXXX"): what one cut short leaves.
const QRegularExpression& PhotoWorkFileNames();

// The photo file of a key in a folder: "<folder>/<key>.jpg". Only a key of
// the minted shape names a file; any other is an error (platform::Error),
// so no text from outside can point the path elsewhere.
QString PhotoFilePath(const QString& folder, const QString& key);

// Deletes the photo of a key, also when it is read-only; without a file
// nothing happens; a link is removed itself, never what it points to. A key not of the minted shape or a file that cannot be
// deleted is an error (platform::Error).
void RemovePhotoFile(const QString& folder, const QString& key);

// The largest photo file taken: 300 KB.
inline constexpr qint64 kPhotoSizeLimit = 307200;

class PhotoStore {
public:
    explicit PhotoStore(QString folder);

    QString folder() const { return m_folder; }

    // The full path the key's photo has; platform::Error for a key that is
    // not of the minted shape.
    QString photoPath(const QString& key) const;
    // The same when that file exists in the folder, else an empty text (a
    // link to a file outside the folder counts as no photo).
    QString existingPhotoPath(const QString& key) const;

    // Whether a chosen file is small enough to be taken.
    static bool withinSizeLimit(const QString& path);

    // Copies the picture's bytes over the target, replacing it (a link in
    // its place is replaced, never written through). A source
    // that no longer exists, a target that is write-protected or a folder
    // that cannot be written are errors (platform::Error); the target
    // is then left as it was.
    static void copyPicture(const QString& source, const QString& target);

private:
    QString m_folder;
};

} // namespace corv
