#pragma once
// The parts of one OOXML file (a .docx or .xlsx), zipped in a fixed order
// with a fixed time stamp, so that building the same sources twice gives the
// same bytes and an unchanged template is not copied again.

#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace templates {

// The XML text of a part: declaration with standalone="yes", no indentation.
std::string xmlText(const pugi::xml_document& doc);

// One relationship of a .rels part; `type` is the last part of the type URI
// ("styles", "worksheet", ...).
struct Relationship {
    std::string id;
    std::string type;
    std::string target;
};

pugi::xml_document relationships(const std::vector<Relationship>& rels);

class OoxmlPackage {
public:
    // The parts every package starts with: [Content_Types].xml naming
    // `contentTypes` (part name -> content type; the main part among them),
    // the package relationships and the document properties with `title`.
    OoxmlPackage(const std::string& mainPart, const std::vector<std::pair<std::string, std::string>>& contentTypes,
                 const std::string& title);

    void add(std::string name, std::string data);
    void add(std::string name, const pugi::xml_document& doc) { add(std::move(name), xmlText(doc)); }

    // Writes the package to a temporary file next to `file` and renames it,
    // so a failed run never leaves half a template behind.
    void write(const std::filesystem::path& file) const;

private:
    std::vector<std::pair<std::string, std::string>> m_parts;
};

} // namespace templates
