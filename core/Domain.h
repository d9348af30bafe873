#pragma once
// Domain values that code on both sides (program and library) relies on,
// named once. Codes stored in the database keep their stored spelling.
#include <QString>

namespace corv {

// Editions: the value of the edition flag.
enum class Edition { Bureau = 1, Grassroots = 2 };

// Whether a list shows persons or units.
enum class ListKind { Persons, Units };

// Funding categories as stored in A0136 / B0136 ("01".."07").
namespace Category {
inline const QString A = QStringLiteral("01");
inline const QString B = QStringLiteral("02");
inline const QString C = QStringLiteral("03");
inline const QString D = QStringLiteral("04");
inline const QString E = QStringLiteral("05");
inline const QString F = QStringLiteral("06");  // collective projects: units
inline const QString G = QStringLiteral("07");
}  // namespace Category

// Funding states (code table RZQ96).
namespace FundingState {
inline const QString Applied = QStringLiteral("01");
inline const QString Funded = QStringLiteral("02");
inline const QString Completed = QStringLiteral("03");
}  // namespace FundingState

// Review marks written into P01.P0110 by the eligibility review.
namespace ReviewMark {
inline const QString Passed = QStringLiteral("11");
inline const QString Failed = QStringLiteral("12");
}  // namespace ReviewMark

// Information sets that code addresses by name.
namespace SetCode {
inline const QString Person = QStringLiteral("A01");
inline const QString Unit = QStringLiteral("B01");
inline const QString Project = QStringLiteral("P01");
}  // namespace SetCode

}  // namespace corv
