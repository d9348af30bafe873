#pragma once
// The rules of a review run that compare records with each other: an
// identity card number that several records share without one of them
// concluded, and a member of another person's unfinished project, with the
// join of persons and project rows. Worked out from one plain pass over each
// table (the persons come with the mark their criteria give, computed by
// SQL), then turned into the marks and remarks that change. Numbers and keys
// compare as the columns do: letters without regard to case (ASCII only).
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace corv::review {

class ReviewPass {
public:
    // The project rows (P01) by the person key they belong to.
    void readProjects(db::Connection& connection);
    // The persons: one row each, with these columns in order: rowid, key,
    // identity card number, old remark, the mark the criteria give an
    // applied-for project (null when they keep its mark), category, age.
    void readPersons(db::Connection& connection, const QString& sql, const QVariantList& params);
    // Identity card numbers of project members (P07) with the record they
    // belong to; kept only for numbers that are a person's.
    void readMembers(db::Connection& connection);
    // Which owners of those members' projects have an unfinished one.
    void readUnfinishedOwners(db::Connection& connection);

    struct AgeLimits {
        int abce = 0; // categories A, B, C, E
        int d = 0;    // category D
    };
    struct Writes {
        QHash<qint64, QByteArray> marks;   // P01 rowid -> new mark
        QHash<qint64, QByteArray> remarks; // A01 rowid -> new remark
    };
    // What changes, by rowid; the age limits choose a failed record's reason.
    Writes writes(const AgeLimits& limits) const;

private:
    using Text = std::optional<QByteArray>;
    struct Project {
        qint64 row = 0;
        bool applied = false;
        bool concluded = false;
        Text oldMark;
    };
    struct Person {
        qint64 row = 0;
        Text key;    // folded
        Text number; // folded
        Text oldRemark;
        Text criteriaMark;
        QByteArray category; // folded; empty when missing
        std::optional<qint64> age;
    };
    // The person's project rows; none when it has no key or no project.
    const QList<Project>& projectsOf(const Person& person) const;
    bool isMember(const Person& person) const;
    QSet<QByteArray> sharedNumbers() const;

    QHash<QByteArray, QList<Project>> m_projectsByKey; // folded key
    std::vector<Person> m_persons;
    QHash<QByteArray, QList<QByteArray>> m_ownersByNumber; // folded number -> folded owner keys
    QSet<QByteArray> m_unfinishedOwners;
};

}  // namespace corv::review
