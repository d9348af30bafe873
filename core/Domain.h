#pragma once
// Domain values that code on both sides (program and library) relies on,
// named once. Codes stored in the database keep their stored spelling.
#include <QList>
#include <QString>

namespace corv {

// Editions: the value of the edition flag (gEditionType).
namespace Edition {
inline constexpr short Bureau = 1;     // bureau edition (Ostrel)
inline constexpr short Grassroots = 2; // grassroots edition (Pimsey)
} // namespace Edition

// Operations: what the data-entry window is opened for (OperationType,
// mDealType, CurDealType), and the record list's own operations.
enum Operation : qint16 {
    OpAdd = 0,
    OpPlan = 1,
    OpProgress = 2,
    OpCompletion = 3,
    OpModify = 4,
    OpDelete = 6,
    OpNone = 7
};
// The operations that open a stored record (plan to modify).
inline constexpr bool opensStoredRecord(qint32 operation) { return operation >= OpPlan && operation <= OpModify; }

// Funding categories, numbered 1..7 in code (gZZType, ZZtype, FundingType),
// stored as "01".."07" (A0136, B0136, ZZStyle) and captioned "A类".."G类" (RZQ85).
enum FundingCategory : int {
    CategoryA = 1,
    CategoryB = 2,
    CategoryC = 3,
    CategoryD = 4,
    CategoryE = 5,
    CategoryF = 6, // collective projects: their records are units
    CategoryG = 7
};
inline constexpr int kFirstCategory = CategoryA;
inline constexpr int kLastCategory = CategoryG;
inline constexpr int kCollectiveCategory = CategoryF;

// Stored codes of the categories.
namespace Category {
inline const QString A = QStringLiteral("01");
inline const QString B = QStringLiteral("02");
inline const QString C = QStringLiteral("03");
inline const QString D = QStringLiteral("04");
inline const QString E = QStringLiteral("05");
inline const QString F = QStringLiteral("06"); // collective projects: units
inline const QString G = QStringLiteral("07");
} // namespace Category

// "01".."07" for 1..7.
inline QString categoryCode(int category)
{
    return QStringLiteral("%1").arg(category, 2, 10, QLatin1Char('0'));
}
// "A".."G" for 1..7: the letter naming the category's application form.
inline QString categoryLetter(int category)
{
    return QString(QChar(u'A' + (category - 1)));
}
// "A类".."G类" for 1..7.
inline QString categoryCaption(int category)
{
    return categoryLetter(category) + QStringLiteral("类");
}

// Whether a list shows persons or units.
enum class ListKind { Persons, Units };
inline constexpr ListKind listKindOf(int category)
{
    return category == kCollectiveCategory ? ListKind::Units : ListKind::Persons;
}

// Funding states (code table RZQ96, stored in P0123).
namespace FundingState {
inline const QString Applied = QStringLiteral("01");
inline const QString Funded = QStringLiteral("02");
inline const QString Completed = QStringLiteral("03");
inline const QString Any = QStringLiteral("00"); // a state filter's entry for every state
} // namespace FundingState

// The funding states in code order, each with the caption the windows give
// it (the entries of the state filters, the funding state window's options).
struct FundingStateName {
    QString code;
    QString caption;
};
inline const QList<FundingStateName>& fundingStates()
{
    static const QList<FundingStateName> states{{FundingState::Applied, QStringLiteral("申报")},
                                                {FundingState::Funded, QStringLiteral("资助")},
                                                {FundingState::Completed, QStringLiteral("结题")}};
    return states;
}
// The caption of a state's code; empty for a code that names no state.
inline QString fundingStateCaption(const QString& code)
{
    for (const FundingStateName& state : fundingStates()) {
        if (state.code == code)
            return state.caption;
    }
    return QString();
}

// Review marks (P0110): written by the eligibility review, and by a change
// of the funding state.
namespace ReviewMark {
inline const QString Passed = QStringLiteral("11");
inline const QString Failed = QStringLiteral("12");
inline const QString Awaiting = QStringLiteral("1");  // an application awaiting review
inline const QString Decided = QStringLiteral("31");  // funded or completed
}  // namespace ReviewMark

// Information sets that code addresses by name.
namespace SetCode {
inline const QString Person = QStringLiteral("A01");  // a person's basic set
inline const QString Unit = QStringLiteral("B01");    // a unit's basic set
inline const QString Project = QStringLiteral("P01"); // the project set, holding the funding state
} // namespace SetCode

// Whether a set is a basic set (a person's or a unit's).
inline bool isBasicSet(const QString& setCode)
{
    return setCode == SetCode::Person || setCode == SetCode::Unit;
}

} // namespace corv
