#pragma once
// Relationship parts of a package: where a part's relations live and what
// their targets resolve to.
#include "ooxml/Package.h"

#include <QString>

namespace ooxml {

// The relationship part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
QString relationshipPartOf(const QString& partName);
// A target as written in a relationship of sourcePart, as a part name:
// relative to the source's folder, or from the package root when it starts with "/".
QString resolveTarget(const QString& sourcePart, const QString& target);
// The main part of the package (the officeDocument relationship of the
// package itself); fallback when the relationship is missing.
QString mainPartName(const Package& package, const QString& fallback);

} // namespace ooxml
