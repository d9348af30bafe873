#pragma once
// Writes one printable A4 form (.docx) from its description in
// data/templates/documents/: a title, labelled cells each holding a text
// bookmark, ruled tables with header rows whose first data cell holds the
// table's bookmark, text boxes and plain paragraphs.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <filesystem>

namespace templates {

class JsonPlace;

// Block lists shared by several forms (parts/<name>.json: {"blocks": [...]}),
// placed into a form by {"kind": "include", "part": "<name>"}.
class PartLibrary {
public:
    explicit PartLibrary(const std::filesystem::path& folder);
    QJsonArray blocks(const QString& name, const JsonPlace& where) const;

private:
    QHash<QString, QJsonArray> m_parts;
};

// The folder of the program folder the document belongs in: "WordMod" unless
// the description says otherwise ("" for the program folder itself).
QString documentFolder(const QJsonObject& source);

void writeFormDocument(const QJsonObject& source, const JsonPlace& where, const PartLibrary& parts,
                       const std::filesystem::path& file);

} // namespace templates
