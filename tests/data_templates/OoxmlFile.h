#pragma once
// Reads the parts of an OOXML file (.docx, .xlsx) with libzip and pugixml, so
// the template checks depend on nothing but the file.

#include <QString>

#include <pugixml.hpp>
#include <zip.h>

#include <memory>
#include <string>

class OoxmlFile {
public:
    explicit OoxmlFile(const QString& path)
    {
        int err = 0;
        m_zip = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &err);
    }
    ~OoxmlFile()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    OoxmlFile(const OoxmlFile&) = delete;
    OoxmlFile& operator=(const OoxmlFile&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    bool hasPart(const char* name) const { return m_zip && zip_name_locate(m_zip, name, 0) >= 0; }

    // The part's text; empty when it is missing.
    std::string part(const char* name) const
    {
        std::string out;
        zip_stat_t st;
        if (!m_zip || zip_stat(m_zip, name, 0, &st) != 0)
            return out;
        zip_file_t* f = zip_fopen(m_zip, name, 0);
        if (!f)
            return out;
        out.resize(size_t(st.size));
        const zip_int64_t n = zip_fread(f, out.data(), st.size);
        zip_fclose(f);
        out.resize(n < 0 ? 0 : size_t(n));
        return out;
    }

    // Parsed as the filler parses it; an empty document when unreadable.
    std::unique_ptr<pugi::xml_document> xml(const char* name) const
    {
        auto doc = std::make_unique<pugi::xml_document>();
        const std::string text = part(name);
        if (!doc->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single))
            doc->reset();
        return doc;
    }

private:
    zip_t* m_zip = nullptr;
};
