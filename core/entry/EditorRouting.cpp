#include "core/entry/EditorRouting.h"

#include "core/Domain.h"
namespace corv {

namespace {

// The project set P01 is shown by several editors; outside the plan and
// completion groups its menu caption decides.
struct ProjectCaptionRule {
    const char16_t* caption;
    const char* code;         // every category but the collective one
    const char* collectiveCode; // the collective category
};
const ProjectCaptionRule kProjectCaptions[] = {
    {u"项目工作进度计划", "P02_DG", "P02_DG"},
    {u"经费使用安排", "P03", "C04"},
    {u"项目总体经费使用\u2026", "P03", "C04"},
};

using corv::kCollectiveCategory;
constexpr int kSkillsCategory = corv::CategoryG;

// Funding states and the first letters of the keys each makes read-only.
struct StateLock {
    const QString* state;
    const char* lockedLetters;
    int openProjectGroup; // the group whose P01 stays editable
    bool plansOpen;       // keys beginning "Pl" stay editable
};
const StateLock kStateLocks[] = {
    {&corv::FundingState::Funded, "ABCGP", PlanGroup, true},
    {&corv::FundingState::Completed, "ABCGPEM", CompletionGroup, false},
};

bool isCategory(const QVariant& value, int category)
{
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok && number == category;
}

} // namespace

QString EditorCodeFor(const MenuChoice& choice, int fundingType, const std::optional<QVariant>& storedCategory)
{
    if (choice.key == corv::SetCode::Person) {
        if (fundingType == kSkillsCategory && (!storedCategory || isCategory(*storedCategory, kSkillsCategory)))
            return QStringLiteral("G01");
        return corv::SetCode::Person;
    }
    if (choice.key != corv::SetCode::Project)
        return choice.key;
    if (choice.group == PlanGroup)
        return fundingType == corv::CategoryA ? QStringLiteral("PP01A") : QStringLiteral("PP01");
    if (choice.group == CompletionGroup)
        return QStringLiteral("JP01");
    for (const ProjectCaptionRule& rule : kProjectCaptions) {
        if (choice.caption == QString::fromUtf16(rule.caption))
            return QString::fromLatin1(fundingType == kCollectiveCategory ? rule.collectiveCode : rule.code);
    }
    return corv::SetCode::Project;
}

SetLock LockFor(const QString& fundingState, const MenuChoice& choice)
{
    for (const StateLock& lock : kStateLocks) {
        if (fundingState != *lock.state)
            continue;
        if (choice.key == corv::SetCode::Project && choice.group == lock.openProjectGroup)
            return SetLock::Unlock;
        if (choice.key.isEmpty() || !QString::fromLatin1(lock.lockedLetters).contains(choice.key.at(0)))
            return SetLock::Leave;
        if (lock.plansOpen && choice.key.startsWith(QLatin1String("Pl")))
            return SetLock::Leave;
        return SetLock::Lock;
    }
    return SetLock::Leave;
}

} // namespace corv
