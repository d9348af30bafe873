#include "core/review/ReviewPass.h"

#include "core/Domain.h"
#include "core/KeyLists.h"
#include "core/review/EligibilityReview.h"
#include "db/SqliteSupport.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <string>

namespace corv::review {

namespace {

std::optional<QByteArray> text(sqlite3_stmt* stmt, int column)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QByteArray(bytes, sqlite3_column_bytes(stmt, column));
}

// As the columns' NOCASE compares: ASCII letters only.
template <typename Bytes>
void fold(Bytes& text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
}

std::optional<QByteArray> folded(sqlite3_stmt* stmt, int column)
{
    std::optional<QByteArray> value = text(stmt, column);
    if (value)
        fold(*value);
    return value;
}

std::optional<qint64> integer(sqlite3_stmt* stmt, int column)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(stmt, column);
}

// Blank as SQL's trim() sees it: nothing but spaces.
bool blank(const QByteArray& number)
{
    for (char c : number) {
        if (c != ' ')
            return false;
    }
    return true;
}

} // namespace

void ReviewPass::readProjects(db::Connection& connection)
{
    db::detail::Statement statement(connection, QStringLiteral("SELECT rowid, A00, P0123 = '%1', P0123 = '%2', P0110 FROM P01 "
                                                               "WHERE A00 IS NOT NULL")
                                                    .arg(FundingState::Applied, FundingState::Completed));
    sqlite3_stmt* stmt = statement.get();
    while (statement.step()) {
        Project p;
        p.row = sqlite3_column_int64(stmt, 0);
        p.applied = sqlite3_column_int(stmt, 2) != 0;
        p.concluded = sqlite3_column_int(stmt, 3) != 0;
        p.oldMark = text(stmt, 4);
        m_projectsByKey[*folded(stmt, 1)].append(std::move(p));
    }
}

void ReviewPass::readPersons(db::Connection& connection, const QString& sql, const QVariantList& params)
{
    db::detail::Statement statement(connection, sql);
    statement.bind(params);
    sqlite3_stmt* stmt = statement.get();
    while (statement.step()) {
        Person p;
        p.row = sqlite3_column_int64(stmt, 0);
        p.key = folded(stmt, 1);
        p.number = folded(stmt, 2);
        p.oldRemark = text(stmt, 3);
        p.criteriaMark = text(stmt, 4);
        p.category = folded(stmt, 5).value_or(QByteArray());
        p.age = integer(stmt, 6);
        m_persons.push_back(std::move(p));
    }
}

void ReviewPass::readMembers(db::Connection& connection)
{
    QSet<QByteArray> numbers;
    for (const Person& p : m_persons) {
        if (p.number)
            numbers.insert(*p.number);
    }
    db::detail::Statement statement(connection, QStringLiteral("SELECT P0702, A00 FROM P07 WHERE P0702 IS NOT NULL "
                                                               "AND A00 IS NOT NULL"));
    sqlite3_stmt* stmt = statement.get();
    std::string buffer;
    while (statement.step()) {
        // Most members are nobody's number here: looked up before anything is kept.
        buffer.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), size_t(sqlite3_column_bytes(stmt, 0)));
        fold(buffer);
        const QByteArray number = QByteArray::fromRawData(buffer.data(), qsizetype(buffer.size()));
        if (numbers.contains(number))
            m_ownersByNumber[QByteArray(number.constData(), number.size())].append(*folded(stmt, 1));
    }
}

void ReviewPass::readUnfinishedOwners(db::Connection& connection)
{
    QSet<QByteArray> owners;
    for (const Person& p : m_persons) {
        if (!p.number || !p.key)
            continue;
        const auto it = m_ownersByNumber.constFind(*p.number);
        if (it == m_ownersByNumber.constEnd())
            continue;
        for (const QByteArray& owner : *it) {
            if (owner != *p.key)
                owners.insert(owner);
        }
    }
    if (owners.isEmpty())
        return;
    // Not keyListParameter: keys read from the data need not have the minted shape.
    QJsonArray list;
    for (const QByteArray& owner : std::as_const(owners))
        list.append(QString::fromUtf8(owner));
    db::detail::Statement statement(
        connection, QStringLiteral("SELECT A00 FROM P01 WHERE A00 IN %1 AND P0123 IS NOT NULL AND P0123 <> '%2'")
                        .arg(keyListSql(), FundingState::Completed));
    statement.bind({QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))});
    while (statement.step())
        m_unfinishedOwners.insert(*folded(statement.get(), 0));
}

const QList<ReviewPass::Project>& ReviewPass::projectsOf(const Person& person) const
{
    static const QList<Project> none;
    if (!person.key)
        return none;
    const auto it = m_projectsByKey.constFind(*person.key);
    return it == m_projectsByKey.constEnd() ? none : *it;
}

bool ReviewPass::isMember(const Person& p) const
{
    if (!p.number || !p.key)
        return false;
    const auto it = m_ownersByNumber.constFind(*p.number);
    if (it == m_ownersByNumber.constEnd())
        return false;
    for (const QByteArray& owner : *it) {
        if (owner != *p.key && m_unfinishedOwners.contains(owner))
            return true;
    }
    return false;
}

// Numbers of several application records (a person without a project row
// counts once) none of which is concluded; a blank number matches nothing.
QSet<QByteArray> ReviewPass::sharedNumbers() const
{
    struct Records {
        qsizetype count = 0;
        bool concluded = false;
    };
    QHash<QByteArray, Records> byNumber;
    for (const Person& p : m_persons) {
        if (!p.number || blank(*p.number))
            continue;
        Records& records = byNumber[*p.number];
        const QList<Project>& projects = projectsOf(p);
        records.count += std::max<qsizetype>(1, projects.size());
        for (const Project& project : projects)
            records.concluded = records.concluded || project.concluded;
    }
    QSet<QByteArray> shared;
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it) {
        if (it->count >= 2 && !it->concluded)
            shared.insert(it.key());
    }
    return shared;
}

ReviewPass::Writes ReviewPass::writes(const AgeLimits& limits) const
{
    const QByteArray failed = ReviewMark::Failed.toUtf8();
    const QByteArray vocational = Remark::Vocational.toUtf8();
    const QByteArray overAge = Remark::OverAge.toUtf8();
    const QByteArray qualifications = Remark::Qualifications.toUtf8();
    const QByteArray memberText = Remark::Member.toUtf8();
    const QByteArray earlierProject = Remark::EarlierProject.toUtf8();
    const QByteArray categoryD = Category::D.toUtf8();
    const QByteArray categoryG = Category::G.toUtf8();
    const QSet<QByteArray> shared = sharedNumbers();

    Writes writes;
    // One application record: the person with one project row, or with none.
    const auto apply = [&](const Person& p, const Project* project, bool member, bool sharesNumber) {
        Text criteriaMark;
        if (project)
            criteriaMark = project->applied && p.criteriaMark ? p.criteriaMark : project->oldMark;
        if (project) {
            const Text mark = member || (project->applied && sharesNumber) ? Text(failed) : criteriaMark;
            if (mark && mark != project->oldMark)
                writes.marks.insert(project->row, *mark);
        }
        QByteArray remark;
        if (criteriaMark == failed) {
            // Without an age only the qualifications can have failed the record.
            const int limit = p.category == categoryD ? limits.d : limits.abce;
            remark = p.category == categoryG ? vocational : p.age && limit < *p.age ? overAge : qualifications;
        }
        if (member)
            remark += memberText;
        if (sharesNumber)
            remark += earlierProject;
        if (remark != p.oldRemark)
            writes.remarks.insert(p.row, remark);
    };
    for (const Person& p : m_persons) {
        const bool member = isMember(p);
        const bool sharesNumber = p.number && shared.contains(*p.number);
        const QList<Project>& projects = projectsOf(p);
        if (projects.isEmpty())
            apply(p, nullptr, member, sharesNumber);
        for (const Project& project : projects)
            apply(p, &project, member, sharesNumber);
    }
    return writes;
}

}  // namespace corv::review
