#pragma once
// The rules of a review run that compare records with each other: an
// identity card number that several records share without one of them
// concluded, and a member of another person's unfinished project, with the
// join of persons and project rows. Worked out from one plain pass over each
// table (the persons come with the mark their criteria give, computed by
// SQL), then turned into the marks and remarks that change. Numbers and keys
// compare as the columns do: letters without regard to case (ASCII only).
//
// Ten thousand persons are read in a few milliseconds only if reading them
// allocates next to nothing: every text read is kept in one arena and seen
// through views, and rows of one key are chained by index.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
class RowCursor;
}

namespace corv::review {

class ReviewPass {
public:
    // The project rows (P01) by the person key they belong to.
    void readProjects(db::Connection& connection);
    // The persons: one row each, with these columns in order: rowid, key,
    // identity card number, old remark, the mark the criteria give an
    // applied-for project (null when they keep its mark), category, age,
    // whether other records share the key (non-zero), name.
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
    // A person whose key other records share keeps its marks and remark.
    Writes writes(const AgeLimits& limits) const;
    // The names of those persons, in the order read.
    QStringList repeatedKeyNames() const { return m_repeatedNames; }

private:
    // A text read from the database; a null view is SQL's NULL.
    using Text = QByteArrayView;

    // Keeps texts at stable addresses for the life of the pass.
    class Arena {
    public:
        Text keep(const char* bytes, qsizetype size, bool fold);

    private:
        std::vector<std::unique_ptr<char[]>> m_blocks;
        qsizetype m_used = 0;
        qsizetype m_capacity = 0;
    };

    enum class Mark : quint8 { Keep, Passed, Failed };
    enum class Group : quint8 { Other, D, G };
    static constexpr qint32 kNone = -1;

    struct Project {
        qint64 row = 0;
        Text oldMark;
        qint32 next = kNone; // the next project row of the same key
        bool applied = false;
        bool concluded = false;
    };
    struct Person {
        qint64 row = 0;
        Text key;    // folded
        Text number; // folded
        Text oldRemark;
        qint64 age = 0;
        bool hasAge = false;
        Mark criteriaMark = Mark::Keep;
        Group group = Group::Other;
        bool repeated = false;
    };
    struct Chain {
        qint32 first = kNone;
        qint32 last = kNone;
    };
    struct Member {
        Text owner; // folded
        qint32 next = kNone;
    };

    Text keep(const db::RowCursor& rows, int column, bool fold);
    // The first of the person's project rows; kNone when it has no key or no project.
    qint32 firstProjectOf(const Person& person) const;
    bool isMember(const Person& person) const;
    QSet<Text> sharedNumbers() const;

    Arena m_arena;
    std::vector<Project> m_projects;
    QHash<Text, Chain> m_projectsByKey; // folded key
    std::vector<Person> m_persons;
    std::vector<Member> m_members;
    QHash<Text, Chain> m_membersByNumber; // folded number -> owners, chained in m_members
    QSet<Text> m_unfinishedOwners;
    QStringList m_repeatedNames;
};

}  // namespace corv::review
