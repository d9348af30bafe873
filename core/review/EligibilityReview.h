#pragma once
// The eligibility review of applicants: the criteria of the funding
// categories, their check, and the run that marks each application record
// passed or failed (P01.P0110) and writes the reasons (A01.A0149).
#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace corv::review {

// Age in whole years from the date of birth column `birthColumn` to the
// month `todayMonths` (year * 12 + month) given as the statement's
// parameter: calendar months by month boundaries, divided by 12, the
// remainder dropped. Null without a date of birth.
QString ageSql(const QString& birthColumn, const QString& todayMonthsParameter = QStringLiteral("?"));
// year * 12 + month of a date, the value ageSql compares against.
int monthIndex(const QDate& date);

// One group's qualification criteria: codes, compared as text; a lower code
// is a higher level. The post level holds the whole code ("0242").
struct QualificationCriteria {
    QString ageLimit;   // box text: at most 3 digits
    QString degree;     // GB6864
    QString titleLevel; // RZQ05
    QString postLevel;  // ZB09
};

struct ReviewCriteria {
    QualificationCriteria abce; // categories A, B, C, E
    QualificationCriteria d;    // category D
    QString ageG1;              // G condition 1: age at most
    QString qualificationG1;    // RZQ97
    QString ageG2;              // G condition 2: age above
    QString qualificationG2;    // RZQ97

    // The defaults the criteria window opens with.
    static ReviewCriteria defaults();
};

// The first failed check of the criteria as the message the user sees, or
// an empty text when the criteria may be used.
QString checkCriteria(const ReviewCriteria& criteria);

// Texts of the review remarks.
namespace Remark {
inline const QString Qualifications = QStringLiteral("学历、职称级别、职务级别均不符合要求。");
inline const QString OverAge = QStringLiteral("超龄。");
inline const QString Vocational = QStringLiteral("职业资格不符合要求。");
inline const QString Member = QStringLiteral("同时申报他人主持的项目。");
inline const QString EarlierProject = QStringLiteral("以往主持的项目未结题。");
}  // namespace Remark

// What a run changed, for the caller's information.
struct ReviewOutcome {
    int marksChanged = 0;
    int remarksChanged = 0;
    // The persons passed over, their key being shared by other records
    // (core/Keys.h): their marks and remarks stay as they were.
    QStringList passedOver;
};

// Runs the review on `today` in one transaction: a failure leaves every
// mark and remark as it was and throws db::DbError. The criteria must have
// passed checkCriteria (std::invalid_argument otherwise).
//
// The outcome equals running these steps in order: pass and fail the
// application records of each group by the criteria (a fail wins over a
// pass); empty every remark; give each failed person the reason of its
// category; fail the members of another person's unfinished project; fail
// the application records whose identity card number several records share
// without one of them concluded. Each record is written at most once, and
// only when its mark or remark changes. A person whose key other records
// share is passed over: which project rows are its own cannot be told.
ReviewOutcome runReview(db::Connection& connection, const ReviewCriteria& criteria, const QDate& today);

}  // namespace corv::review
