/*
 * Collects the parts of an OOXML file in memory and zips them in the order they were added. The
 * constructor lays down the content types, the package relationships and the properties, the
 * caller adds its own parts, and write puts them all on disk. Adding a part does not declare its
 * content type, so a part with a type of its own must be named to the constructor.
 */
#include "OoxmlPackage.h"

#include "TemplateError.h"

#include <zip.h>

#include <sstream>

namespace templates {

std::string xmlText(const pugi::xml_document& doc)
{
    std::ostringstream out;
    out << R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" << "\r\n";
    // The declaration is written by hand above, so pugixml must not add a second one.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

namespace {

const char* const kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

void attr(pugi::xml_node n, const char* name, const std::string& value)
{
    n.append_attribute(name) = value.c_str();
}

} // namespace

pugi::xml_document relationships(const std::vector<Relationship>& rels)
{
    pugi::xml_document d;
    pugi::xml_node root = d.append_child("Relationships");
    attr(root, "xmlns", "http://schemas.openxmlformats.org/package/2006/relationships");
    for (const Relationship& r : rels) {
        pugi::xml_node n = root.append_child("Relationship");
        attr(n, "Id", r.id);
        // A short type such as "styles" gets the common prefix; a full URI, known by its "://", is
        // kept, as the core properties need because their type lies outside that prefix.
        attr(n, "Type", r.type.find("://") == std::string::npos ? kRelationships + r.type : r.type);
        attr(n, "Target", r.target);
    }
    return d;
}

OoxmlPackage::OoxmlPackage(const std::string& mainPart,
                           const std::vector<std::pair<std::string, std::string>>& contentTypes,
                           const std::string& title)
{
    pugi::xml_document types;
    pugi::xml_node t = types.append_child("Types");
    attr(t, "xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
    // These defaults go by file extension: .rels parts need no entry of their own, and an .xml
    // part without an Override counts as plain application/xml.
    for (const auto& [ext, type] : {std::pair{"rels", "application/vnd.openxmlformats-package.relationships+xml"},
                                    std::pair{"xml", "application/xml"}}) {
        pugi::xml_node n = t.append_child("Default");
        attr(n, "Extension", ext);
        attr(n, "ContentType", type);
    }
    auto part = [&](const std::string& name, const std::string& type) {
        pugi::xml_node n = t.append_child("Override");
        // Part names in the content types start with a slash, the zip entry names do not.
        attr(n, "PartName", "/" + name);
        attr(n, "ContentType", type);
    };
    for (const auto& [name, type] : contentTypes)
        part(name, type);
    part("docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
    part("docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml");
    add("[Content_Types].xml", types);

    add("_rels/.rels",
        relationships({{"rId1", "officeDocument", mainPart},
                       {"rId2", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                        "docProps/core.xml"},
                       {"rId3", "extended-properties", "docProps/app.xml"}}));

    pugi::xml_document core;
    pugi::xml_node p = core.append_child("cp:coreProperties");
    attr(p, "xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
    attr(p, "xmlns:dc", "http://purl.org/dc/elements/1.1/");
    p.append_child("dc:title").text().set(title.c_str());
    add("docProps/core.xml", core);

    pugi::xml_document app;
    pugi::xml_node a = app.append_child("Properties");
    attr(a, "xmlns", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
    a.append_child("Application").text().set("Corvessa申报系统");
    add("docProps/app.xml", app);
}

void OoxmlPackage::add(std::string name, std::string data)
{
    m_parts.emplace_back(std::move(name), std::move(data));
}

void OoxmlPackage::write(const std::filesystem::path& file) const
{
    // 2000-01-01 00:00 UTC: any fixed time keeps the output reproducible.
    constexpr time_t kStamp = 946684800;
    // Being in the same folder, the temporary file can be renamed without crossing file systems.
    const std::filesystem::path temp = file.string() + ".part";
    std::error_code ec;
    // The error code is ignored, as there is usually no old temporary file to remove.
    std::filesystem::remove(temp, ec);
    int err = 0;
    zip_t* zip = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!zip)
        throw TemplateError("cannot create " + temp.string());
    for (const auto& [name, data] : m_parts) {
        // With 0 as the last argument libzip neither copies nor frees the bytes; it reads them in
        // zip_close, so m_parts must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
        // A name added twice fails here, because ZIP_FL_OVERWRITE is not given.
        const zip_int64_t index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // libzip takes over the source only when the add succeeds; after a failure it is still
            // ours to free.
            if (source)
                zip_source_free(source);
            // The message belongs to the archive, so it is copied before zip_discard frees it.
            const std::string why = zip_strerror(zip);
            zip_discard(zip);
            throw TemplateError(file.string() + ": cannot add " + name + ": " + why);
        }
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(zip, zip_uint64_t(index), kStamp, 0);
    }
    // The entries are compressed and written only now. A failed close leaves the archive open,
    // hence the discard.
    if (zip_close(zip) != 0) {
        const std::string why = zip_strerror(zip);
        zip_discard(zip);
        throw TemplateError("cannot write " + temp.string() + ": " + why);
    }
    // Replaces an existing file, and is reached only after the whole archive was written.
    std::filesystem::rename(temp, file);
}

} // namespace templates
