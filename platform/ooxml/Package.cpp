/*
 * Opens an archive with libzip over bytes held in memory, indexes its entries once, and unpacks an
 * entry only when its content is asked for. A requested name first goes through storedName, and
 * the spelling found there is the key to both m_changed and the archive's index. Content in
 * m_changed hides the archive's entry of that name. Every name in m_order must therefore be in
 * m_changed or in the shared Source, and part and toBytes rely on this when they fall back to the
 * archive.
 */
#include "ooxml/Package.h"

#include "base/FileFailure.h"
#include "ooxml/OoxmlError.h"
#include "ooxml/WorkingMemory.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include <zip.h>

namespace ooxml {

namespace {

// No part of a document or workbook comes near this; a bigger one is damage.
constexpr zip_uint64_t kMaxPartSize = zip_uint64_t(512) * 1024 * 1024;
// Changed parts are packed fast: an output is written once, opened once,
// and a few kilobytes more do not matter (the library's default packs
// hardest and slowest).
constexpr zip_uint32_t kCompressionLevel = 1;

// The name is empty when the bytes came from no file, so the message then leaves it out instead of
// showing empty quotes.
QString damaged(const QString& fileName)
{
    return fileName.isEmpty() ? QStringLiteral("文档已损坏或不是有效的文档格式。")
                              : QStringLiteral("文件“%1”已损坏或不是有效的文档格式。").arg(fileName);
}

} // namespace

// The opened archive and what belongs to its lifetime. It is filled in fromBytes and then shared
// as const by all copies of a package, so bytes must not be changed or replaced while archive is
// open.
struct Package::Source {
    QByteArray bytes;  // the archive; libzip reads it in place
    zip_t* archive = nullptr;
    QHash<QString, zip_uint64_t> indexOf; // by stored name
    QString fileName;

    // The body runs before the members are destroyed, so the archive is closed while the bytes it
    // reads still exist.
    ~Source()
    {
        if (archive)
            zip_discard(archive);
    }
};

// Copying a package copies the pointer to Source and two Qt containers that share their data until
// one side changes, so it costs little even for a large archive.
Package::Package() = default;
Package::~Package() = default;
Package::Package(const Package&) = default;
Package& Package::operator=(const Package&) = default;
Package::Package(Package&&) noexcept = default;
Package& Package::operator=(Package&&) noexcept = default;

Package Package::load(const QString& path)
{
    QFile file(path);
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        throw OoxmlError(QStringLiteral("文件“%1”不存在。").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw OoxmlError(QStringLiteral("无法读取文件“%1”：%2。").arg(path, platform::fileFailureCause(file, errno)));
    // The path goes along as the file name because damage in a part may show up only later, when
    // part unpacks it.
    return fromBytes(file.readAll(), path);
}

Package Package::fromBytes(const QByteArray& bytes, const QString& fileName)
{
    keepWorkingMemory();
    auto source = std::make_shared<Source>();
    source->bytes = bytes;
    source->fileName = fileName;

    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the data, which stays owned by source->bytes. The buffer is
    // made from that member and not from the parameter, so the pointer lives as long as the
    // archive.
    zip_source_t* buffer = zip_source_buffer_create(source->bytes.constData(), zip_uint64_t(source->bytes.size()),
                                                    0, &error);
    if (buffer)
        source->archive = zip_open_from_source(buffer, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!source->archive) {
        // A successful open hands the buffer over to the archive; after a failed one it is still
        // ours to free.
        if (buffer)
            zip_source_free(buffer);
        throw OoxmlError(damaged(fileName));
    }

    Package package;
    const zip_int64_t count = zip_get_num_entries(source->archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(source->archive, zip_uint64_t(i), 0);
        if (!raw)
            throw OoxmlError(damaged(fileName));
        const QString name = QString::fromUtf8(raw);
        // Folder entries have no content, and of two entries with the same name the first counts.
        // With "word/" at 0 and "word/document.xml" at 1, only the second is listed, under index
        // 1.
        if (name.endsWith(QLatin1Char('/')) || source->indexOf.contains(name))
            continue;
        source->indexOf.insert(name, zip_uint64_t(i));
        package.m_order.append(name);
    }
    // An archive without parts is no document.
    if (package.m_order.isEmpty())
        throw OoxmlError(damaged(fileName));
    package.m_source = std::move(source);
    return package;
}

// Returns the spelling in use, or an empty string when the part is absent. The search is linear
// over m_order, so a removed part is not found even though the archive still holds it.
QString Package::storedName(const QString& name) const
{
    for (const QString& stored : m_order) {
        if (stored.compare(name, Qt::CaseInsensitive) == 0)
            return stored;
    }
    return QString();
}

QStringList Package::partNames() const
{
    return m_order;
}

bool Package::hasPart(const QString& name) const
{
    return !storedName(name).isEmpty();
}

QByteArray Package::part(const QString& name) const
{
    const QString stored = storedName(name);
    if (stored.isEmpty())
        throw OoxmlError(QStringLiteral("文档中缺少部件“%1”。").arg(name));
    const auto changed = m_changed.constFind(stored);
    if (changed != m_changed.cend())
        return changed.value();

    const QString fileName = m_source ? m_source->fileName : QString();
    // A present part without changed content can only come from the archive, so m_source is set
    // here and the index exists.
    const zip_uint64_t index = m_source->indexOf.value(stored);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size is checked before it is used to allocate memory, because it comes from the
    // archive's own directory.
    if (zip_stat_index(m_source->archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || stat.size > kMaxPartSize)
        throw OoxmlError(damaged(fileName));
    zip_file_t* file = zip_fopen_index(m_source->archive, index, 0);
    if (!file)
        throw OoxmlError(damaged(fileName));
    QByteArray content(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, content.data(), stat.size);
    zip_fclose(file);
    // The array was allocated uninitialized, so a short read must not get through.
    if (read < 0 || zip_uint64_t(read) != stat.size)
        throw OoxmlError(damaged(fileName));
    return content;
}

// Replacing keeps the stored spelling and the place in the order: setting "Word/Document.xml"
// changes an existing "word/document.xml". A new name goes to the end.
void Package::setPart(const QString& name, const QByteArray& content)
{
    QString stored = storedName(name);
    if (stored.isEmpty()) {
        stored = name;
        m_order.append(stored);
    }
    m_changed.insert(stored, content);
}

void Package::removePart(const QString& name)
{
    const QString stored = storedName(name);
    if (stored.isEmpty())
        return;
    // Taking the name out of the order is enough to hide an archive entry. Its changed content
    // must go too, so that m_changed holds present parts only.
    m_order.removeAll(stored);
    m_changed.remove(stored);
}

QByteArray Package::toBytes() const
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    const QString reason = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    if (!archive) {
        if (target)
            zip_source_free(target);
        throw OoxmlError(QStringLiteral("无法生成文档：%1").arg(reason));
    }
    // The target buffer has to outlive the archive: its content is the result.
    zip_source_keep(target);

    auto fail = [&](const QString& what) {
        // The text belongs to the archive and has to be copied before zip_discard. Since fail
        // always throws, the code after a call to it does not run.
        const QString why = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(target);
        throw OoxmlError(QStringLiteral("无法生成文档（%1）：%2").arg(what, why));
    };

    for (const QString& name : m_order) {
        zip_source_t* source = nullptr;
        const auto changed = m_changed.constFind(name);
        if (changed != m_changed.cend()) {
            // The data stays valid until zip_close: it belongs to this object.
            source = zip_source_buffer(archive, changed.value().constData(), zip_uint64_t(changed.value().size()), 0);
        } else {
            // The whole entry is copied as it is stored, without unpacking it.
            source = zip_source_zip(archive, m_source->archive, m_source->indexOf.value(name), 0, 0, -1);
        }
        if (!source)
            fail(name);
        const QByteArray encoded = name.toUtf8();
        const zip_int64_t index = zip_file_add(archive, encoded.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // Adding a source passes its ownership to the archive only on success.
            zip_source_free(source);
            fail(name);
        }
        if (changed != m_changed.cend()
            && zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, kCompressionLevel) != 0)
            fail(name);
    }
    // Packing and copying happen here, not when the entries are added, so read errors of the
    // sources also surface at this point.
    if (zip_close(archive) != 0)
        fail(QStringLiteral("写入"));

    QByteArray result;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_open(target) == 0) {
        if (zip_source_stat(target, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
            result.resize(qsizetype(stat.size));
            const zip_int64_t read = zip_source_read(target, result.data(), stat.size);
            if (read < 0 || zip_uint64_t(read) != stat.size)
                result.clear();
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    // A package without parts may give empty bytes; with parts, an empty result means that reading
    // back failed.
    if (result.isEmpty() && !m_order.isEmpty())
        throw OoxmlError(QStringLiteral("无法生成文档。"));
    return result;
}

} // namespace ooxml
