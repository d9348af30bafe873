#pragma once
// Writes the statistics workbook (StatX.xlsx) from data/templates/StatX.json:
// one sheet per output, each with its title, the unit line, the captions and
// headings around the cells the statistics windows fill, or the heading row
// of the review result list.

#include <QJsonObject>

#include <filesystem>

namespace templates {

class JsonPlace;

void writeStatWorkbook(const QJsonObject& source, const JsonPlace& where, const std::filesystem::path& file);

} // namespace templates
