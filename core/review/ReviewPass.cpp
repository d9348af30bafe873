/*
 * Loads projects, persons and project members into memory, links them by folded key and number,
 * and works out which marks and remarks a review run has to change. readPersons() must run before
 * readMembers(), which looks up the numbers it collected, and both before readUnfinishedOwners(),
 * which follows the member chains. Projects can be read at any point before writes(). writes()
 * alters neither the database nor the pass: it joins the criteria marks, memberships and shared
 * numbers into two maps by rowid.
 */
#include "core/review/ReviewPass.h"

#include "core/Domain.h"
#include "core/KeyLists.h"
#include "core/review/EligibilityReview.h"
#include "db/RowCursor.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstring>
#include <string>

namespace corv::review {

namespace {

// As the columns' NOCASE compares: ASCII letters only.
void fold(char* text, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i] >= 'a' && text[i] <= 'z')
            text[i] = char(text[i] - 'a' + 'A');
    }
}

// Both NULL, or both texts with the same bytes.
bool same(QByteArrayView a, QByteArrayView b)
{
    // The null test is needed because Qt compares a null and an empty view as equal, which would
    // mix SQL's NULL with an empty text.
    return a.isNull() == b.isNull() && a == b;
}

// Blank as SQL's trim() sees it: nothing but spaces.
bool blank(QByteArrayView number)
{
    return std::all_of(number.begin(), number.end(), [](char c) { return c == ' '; });
}

} // namespace

ReviewPass::Text ReviewPass::Arena::keep(const char* bytes, qsizetype size, bool fold)
{
    constexpr qsizetype kBlock = 64 * 1024;
    // With no block yet the capacity is 0, so even an empty text gets one and back() below is
    // valid. A text of 70000 bytes gets a block of 70001; what is left of the previous block stays
    // unused.
    if (m_used + size + 1 > m_capacity) {
        // A block is never moved: views into it stay valid.
        m_capacity = std::max(kBlock, size + 1);
        m_blocks.push_back(std::make_unique<char[]>(size_t(m_capacity)));
        m_used = 0;
    }
    char* kept = m_blocks.back().get() + m_used;
    std::memcpy(kept, bytes, size_t(size));
    if (fold)
        review::fold(kept, size);
    m_used += size + 1; // a non-null address also for an empty text
    return Text(kept, size);
}

ReviewPass::Text ReviewPass::keep(const db::RowCursor& rows, int column, bool fold)
{
    // NULL has to stay a null view: copied into the arena it would get an address and turn into an
    // empty text.
    if (rows.isNull(column))
        return Text();
    const QByteArrayView text = rows.text(column);
    return m_arena.keep(text.data(), text.size(), fold);
}

void ReviewPass::readProjects(db::Connection& connection)
{
    db::RowCursor rows(connection, QStringLiteral("SELECT rowid, A00, P0123 = '%1', P0123 = '%2', P0110 FROM P01 "
                                                  "WHERE A00 IS NOT NULL")
                                       .arg(FundingState::Applied, FundingState::Completed));
    while (rows.next()) {
        // Chains link rows by index because m_projects moves its elements when it grows.
        const auto index = qint32(m_projects.size());
        Project& p = m_projects.emplace_back();
        p.row = rows.int64(0);
        p.applied = rows.int64(2) != 0;
        p.concluded = rows.int64(3) != 0;
        p.oldMark = keep(rows, 4, false);
        // Rows of one key stay in the order read.
        Chain& chain = m_projectsByKey[keep(rows, 1, true)];
        // Appends at the tail: rows 0, 3 and 5 of one key give first 0, last 5 and the links 0 ->
        // 3 -> 5.
        if (chain.last == kNone)
            chain.first = index;
        else
            m_projects[size_t(chain.last)].next = index;
        chain.last = index;
    }
}

void ReviewPass::readPersons(db::Connection& connection, const QString& sql, const QVariantList& params)
{
    const QByteArray passed = ReviewMark::Passed.toUtf8();
    const QByteArray failed = ReviewMark::Failed.toUtf8();
    const QByteArray categoryD = Category::D.toUtf8();
    const QByteArray categoryG = Category::G.toUtf8();
    db::RowCursor rows(connection, sql);
    rows.bind(params);
    while (rows.next()) {
        Person& p = m_persons.emplace_back();
        p.row = rows.int64(0);
        p.key = keep(rows, 1, true);
        p.number = keep(rows, 2, true);
        p.oldRemark = keep(rows, 3, false);
        if (!rows.isNull(4)) {
            const QByteArrayView mark = rows.text(4);
            p.criteriaMark = mark == passed ? Mark::Passed : mark == failed ? Mark::Failed : Mark::Keep;
        }
        if (!rows.isNull(5)) {
            // Category codes are digits: folding cannot change them.
            const QByteArrayView category = rows.text(5);
            p.group = category == categoryD ? Group::D : category == categoryG ? Group::G : Group::Other;
        }
        // Tells a missing age from an age of 0 when writes() chooses the reason.
        p.hasAge = !rows.isNull(6);
        p.age = rows.int64(6);
        p.repeated = rows.int64(7) != 0;
        // The person stays in m_persons, so its number still counts in sharedNumbers(), while
        // writes() passes over it.
        if (p.repeated)
            m_repeatedNames << QString::fromUtf8(rows.text(8)).trimmed();
    }
}

void ReviewPass::readMembers(db::Connection& connection)
{
    // The persons' numbers become the map's entries, which also makes the map the filter for the
    // rows below. Inserting a number that two persons share resets its chain, so this has to
    // happen before any member is linked.
    for (const Person& p : m_persons) {
        if (!p.number.isNull())
            m_membersByNumber.insert(p.number, Chain());
    }
    db::RowCursor rows(connection, QStringLiteral("SELECT P0702, A00 FROM P07 WHERE P0702 IS NOT NULL "
                                                  "AND A00 IS NOT NULL"));
    std::string buffer;
    while (rows.next()) {
        // Most members are nobody's number here: looked up before anything is kept.
        const QByteArrayView number = rows.text(0);
        // Folded in a reused buffer, as the map's keys are folded; the buffer serves the lookup
        // alone and is never stored.
        buffer.assign(number.data(), size_t(number.size()));
        fold(buffer.data(), qsizetype(buffer.size()));
        const auto it = m_membersByNumber.find(QByteArrayView(buffer.data(), qsizetype(buffer.size())));
        if (it == m_membersByNumber.end())
            continue;
        const auto index = qint32(m_members.size());
        m_members.push_back({keep(rows, 1, true), kNone});
        if (it->last == kNone)
            it->first = index;
        else
            m_members[size_t(it->last)].next = index;
        it->last = index;
    }
}

void ReviewPass::readUnfinishedOwners(db::Connection& connection)
{
    QSet<Text> owners;
    for (const Person& p : m_persons) {
        if (p.number.isNull() || p.key.isNull())
            continue;
        for (qint32 m = m_membersByNumber.value(p.number).first; m != kNone; m = m_members[size_t(m)].next) {
            // Being listed in one's own project does not count as membership.
            if (m_members[size_t(m)].owner != p.key)
                owners.insert(m_members[size_t(m)].owner);
        }
    }
    if (owners.isEmpty())
        return;
    // Not keyListParameter: keys read from the data need not have the minted shape.
    QJsonArray list;
    for (const Text& owner : std::as_const(owners))
        list.append(QString::fromUtf8(owner));
    // The owners travel as one JSON parameter, so their number does not change the statement. A
    // project without a state is not taken as unfinished.
    db::RowCursor rows(connection, QStringLiteral("SELECT A00 FROM P01 WHERE A00 IN %1 AND P0123 IS NOT NULL AND P0123 <> '%2'")
                                       .arg(keyListSql(), FundingState::Completed));
    rows.bind({QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))});
    // Folded again because isMember() looks up folded owners and P01 may spell a key in other
    // letter case.
    while (rows.next())
        m_unfinishedOwners.insert(keep(rows, 0, true));
}

qint32 ReviewPass::firstProjectOf(const Person& person) const
{
    // An unknown key gives a default Chain, whose first is kNone, so loops over the projects do
    // not start.
    return person.key.isNull() ? kNone : m_projectsByKey.value(person.key).first;
}

bool ReviewPass::isMember(const Person& p) const
{
    if (p.number.isNull() || p.key.isNull())
        return false;
    for (qint32 m = m_membersByNumber.value(p.number).first; m != kNone; m = m_members[size_t(m)].next) {
        const Text owner = m_members[size_t(m)].owner;
        // The own key is tested again because the set serves all persons: this person's key may be
        // in it on account of another one.
        if (owner != p.key && m_unfinishedOwners.contains(owner))
            return true;
    }
    return false;
}

// Numbers of several application records (a person without a project row
// counts once) none of which is concluded; a blank number matches nothing.
QSet<ReviewPass::Text> ReviewPass::sharedNumbers() const
{
    struct Records {
        qsizetype count = 0;
        bool concluded = false;
    };
    QHash<Text, Records> byNumber;
    byNumber.reserve(qsizetype(m_persons.size()));
    for (const Person& p : m_persons) {
        if (p.number.isNull() || blank(p.number))
            continue;
        Records& records = byNumber[p.number];
        qsizetype projects = 0;
        for (qint32 i = firstProjectOf(p); i != kNone; i = m_projects[size_t(i)].next) {
            ++projects;
            records.concluded = records.concluded || m_projects[size_t(i)].concluded;
        }
        // Projects are counted, not persons: one person with two project rows reaches 2 alone, as
        // do two persons without a project (1 + 1).
        records.count += std::max<qsizetype>(1, projects);
    }
    QSet<Text> shared;
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
        if (it->count >= 2 && !it->concluded)
            shared.insert(it.key());
    }
    return shared;
}

ReviewPass::Writes ReviewPass::writes(const AgeLimits& limits) const
{
    const QByteArray passed = ReviewMark::Passed.toUtf8();
    const QByteArray failed = ReviewMark::Failed.toUtf8();
    const QByteArray vocational = Remark::Vocational.toUtf8();
    const QByteArray overAge = Remark::OverAge.toUtf8();
    const QByteArray qualifications = Remark::Qualifications.toUtf8();
    const QByteArray memberText = Remark::Member.toUtf8();
    const QByteArray earlierProject = Remark::EarlierProject.toUtf8();
    const QSet<Text> shared = sharedNumbers();

    Writes writes;
    writes.marks.reserve(qsizetype(m_projects.size()));
    writes.remarks.reserve(qsizetype(m_persons.size()));
    // One application record: the person with one project row, or with none.
    const auto apply = [&](const Person& p, const Project* project, bool member, bool sharesNumber) {
        bool failedRecord = false;
        if (project) {
            // The criteria decide only an applied-for project's mark.
            const Mark given = project->applied ? p.criteriaMark : Mark::Keep;
            // A reason is due when the criteria fail the record now, or when they leave a mark
            // that already says failed. Membership and a shared number do not set this; each adds
            // its own text below.
            failedRecord = given == Mark::Failed || (given == Mark::Keep && same(project->oldMark, failed));
            // Membership fails any project of the person, a shared number only an applied-for one.
            const Mark mark = member || (project->applied && sharesNumber) ? Mark::Failed : given;
            const QByteArray& text = mark == Mark::Failed ? failed : passed;
            // For Keep the text above is the passed one, so Keep has to be excluded here or it
            // would be written as a pass.
            if (mark != Mark::Keep && !same(text, project->oldMark))
                writes.marks.insert(project->row, text);
        }
        QByteArray remark;
        if (failedRecord) {
            // Without an age only the qualifications can have failed the record.
            const int limit = p.group == Group::D ? limits.d : limits.abce;
            // Group G comes first, whatever the age. The limit itself is still allowed: with a
            // limit of 45, age 45 gives the qualifications text and age 46 the over-age text.
            remark = p.group == Group::G ? vocational : p.hasAge && limit < p.age ? overAge : qualifications;
        }
        if (member)
            remark += memberText;
        if (sharesNumber)
            remark += earlierProject;
        // A NULL remark is replaced even by an empty one, which the comparison alone would take as
        // equal.
        if (p.oldRemark.isNull() || remark != p.oldRemark)
            writes.remarks.insert(p.row, remark);
    };
    for (const Person& p : m_persons) {
        if (p.repeated)
            continue;
        const bool member = isMember(p);
        const bool sharesNumber = !p.number.isNull() && shared.contains(p.number);
        const qint32 first = firstProjectOf(p);
        // Without a project there is no mark to change and no failure reason, but membership and a
        // shared number still reach the remark.
        if (first == kNone)
            apply(p, nullptr, member, sharesNumber);
        for (qint32 i = first; i != kNone; i = m_projects[size_t(i)].next)
            apply(p, &m_projects[size_t(i)], member, sharesNumber);
    }
    return writes;
}

}  // namespace corv::review
