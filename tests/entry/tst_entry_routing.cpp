// Which editor shows a chosen menu item, and which sets the funding state
// makes read-only.
#include "core/entry/EditorRouting.h"

#include <QTest>


// locks_data() declares a column of type SetLock and locks() reads it back with QFETCH, so the
// type must be known to Qt's meta-type system. The macro has to stand at global scope and before
// the first use.
Q_DECLARE_METATYPE(corv::SetLock)

namespace {
// Caption text is an input of the routing: within group 2, P01 items differ only by caption, so
// these strings must match to the character.
const QString kSchedule = QStringLiteral("项目工作进度计划");
const QString kBudget = QStringLiteral("经费使用安排");
// The last character is the single ellipsis U+2026, not three dots. Without it the "fund use
// without ellipsis" row falls back to P01, where this caption gives C04 for category 6.
const QString kFundUse = QStringLiteral("项目总体经费使用\u2026");
} // namespace

// Two table-driven tests for two plain functions, EditorCodeFor and LockFor. QtTest runs each test
// slot once per row of the slot with the same name plus _data, so a new case needs only a row. No
// database or window is involved.
class TestEntryRouting : public QObject {
    Q_OBJECT

private slots:
    void editorCode_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("category");
        // Tells a person without a stored row from one whose stored A0136 is empty. For category 7
        // the first gives G01, the second A01.
        QTest::addColumn<bool>("hasA01");
        QTest::addColumn<QVariant>("stored"); // A0136 of the stored row
        QTest::addColumn<QString>("code");

        const QVariant none;
        QTest::newRow("A01 category 1") << "A01" << 1 << "人员基本信息" << 1 << true << QVariant("01") << "A01";
        QTest::newRow("A01 category 7 new person") << "A01" << 1 << "" << 7 << false << none << "G01";
        // G01 needs both sides to agree: the chosen category is 7 and the stored value reads as 7,
        // written "07" or "7". A stored "03", or category 3 with a stored "07", keeps A01.
        QTest::newRow("A01 category 7 stored as 07") << "A01" << 1 << "" << 7 << true << QVariant("07") << "G01";
        QTest::newRow("A01 category 7 stored as 7") << "A01" << 1 << "" << 7 << true << QVariant("7") << "G01";
        QTest::newRow("A01 category 7 stored as 03") << "A01" << 1 << "" << 7 << true << QVariant("03") << "A01";
        QTest::newRow("A01 category 7 stored without category") << "A01" << 1 << "" << 7 << true << none << "A01";
        QTest::newRow("A01 category 3 stored as 07") << "A01" << 1 << "" << 3 << true << QVariant("07") << "A01";
        // In group 3, P01 has an editor of its own for category 1; the other categories tried
        // share PP01.
        QTest::newRow("P01 plan category 1") << "P01" << 3 << "项目基本信息" << 1 << true << none << "PP01A";
        QTest::newRow("P01 plan category 2") << "P01" << 3 << "项目基本信息" << 2 << true << none << "PP01";
        QTest::newRow("P01 plan category 6") << "P01" << 3 << "项目基本信息" << 6 << true << none << "PP01";
        QTest::newRow("P01 completion") << "P01" << 5 << "项目基本信息" << 4 << true << none << "JP01";
        // The group outranks the caption: this caption with category 4 gives P02_DG in group 2 but
        // JP01 in group 5.
        QTest::newRow("P01 completion by schedule caption") << "P01" << 5 << kSchedule << 4 << true << none << "JP01";
        QTest::newRow("P01 project") << "P01" << 2 << "项目基本信息" << 1 << true << none << "P01";
        QTest::newRow("schedule category 4") << "P01" << 2 << kSchedule << 4 << true << none << "P02_DG";
        QTest::newRow("schedule category 7") << "P01" << 2 << kSchedule << 7 << true << none << "P02_DG";
        QTest::newRow("budget category 1") << "P01" << 2 << kBudget << 1 << true << none << "P03";
        QTest::newRow("budget category 6") << "P01" << 2 << kBudget << 6 << true << none << "C04";
        QTest::newRow("fund use category 6") << "P01" << 2 << kFundUse << 6 << true << none << "C04";
        QTest::newRow("fund use category 2") << "P01" << 2 << kFundUse << 2 << true << none << "P03";
        QTest::newRow("fund use without ellipsis") << "P01" << 2 << "项目总体经费使用" << 6 << true << none << "P01";
        // The caption alone does not redirect an item; the key must be P01 as well.
        QTest::newRow("P02 keeps its own editor") << "P02" << 2 << kSchedule << 1 << true << none << "P02";
        QTest::newRow("M08") << "M08" << 4 << "配套资金落实情况" << 6 << true << none << "M08";
        QTest::newRow("Plan1") << "Plan1" << 3 << "项目进度计划" << 1 << true << none << "Plan1";
        QTest::newRow("B01") << "B01" << 1 << "申请单位基本情况" << 6 << true << none << "B01";
    }

    void editorCode()
    {
        QFETCH(QString, key);
        QFETCH(int, group);
        QFETCH(QString, caption);
        QFETCH(int, category);
        QFETCH(bool, hasA01);
        QFETCH(QVariant, stored);
        QFETCH(QString, code);
        // An invalid QVariant inside the optional still counts as a stored row; only nullopt means
        // there is none.
        const std::optional<QVariant> storedCategory = hasA01 ? std::optional<QVariant>(stored) : std::nullopt;
        QCOMPARE(corv::EditorCodeFor({key, group, caption}, category, storedCategory), code);
    }

    void locks_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("group");
        QTest::addColumn<corv::SetLock>("lock");

        // Leave is a result of its own, apart from Unlock, so a row fails if the function mixes
        // the two up.
        const corv::SetLock lock = corv::SetLock::Lock, leave = corv::SetLock::Leave, unlock = corv::SetLock::Unlock;
        QTest::newRow("01 A01") << "01" << "A01" << 1 << leave;
        QTest::newRow("01 P01 project") << "01" << "P01" << 2 << leave;
        QTest::newRow("empty state A03") << "" << "A03" << 1 << leave;
        QTest::newRow("02 A03") << "02" << "A03" << 1 << lock;
        QTest::newRow("02 B01") << "02" << "B01" << 1 << lock;
        QTest::newRow("02 C01") << "02" << "C01" << 1 << lock;
        QTest::newRow("02 P01 project") << "02" << "P01" << 2 << lock;
        QTest::newRow("02 P10") << "02" << "P10" << 2 << lock;
        // The same key gets opposite answers in state 02: P01 is locked in group 2 and unlocked in
        // group 3. State 03 does likewise with groups 3 and 5.
        QTest::newRow("02 P01 plan") << "02" << "P01" << 3 << unlock;
        QTest::newRow("02 Plan1") << "02" << "Plan1" << 3 << leave;
        QTest::newRow("02 E02") << "02" << "E02" << 4 << leave;
        QTest::newRow("02 M03") << "02" << "M03" << 4 << leave;
        QTest::newRow("02 F02") << "02" << "F02" << 5 << leave;
        // Two spellings of the plan key are recognised, "Plan1" and "plan1"; "PLAN1" is treated
        // like any other key and locked.
        QTest::newRow("02 lower-case plan key") << "02" << "plan1" << 3 << leave;
        QTest::newRow("02 PLAN1 is no plan key") << "02" << "PLAN1" << 3 << lock;
        QTest::newRow("03 E06") << "03" << "E06" << 4 << lock;
        QTest::newRow("03 M02") << "03" << "M02" << 4 << lock;
        QTest::newRow("03 Plan1") << "03" << "Plan1" << 3 << lock;
        QTest::newRow("03 P01 plan") << "03" << "P01" << 3 << lock;
        QTest::newRow("03 P01 completion") << "03" << "P01" << 5 << unlock;
        QTest::newRow("03 F02") << "03" << "F02" << 5 << leave;
        QTest::newRow("03 N04") << "03" << "N04" << 5 << leave;
        QTest::newRow("03 A01") << "03" << "A01" << 1 << lock;
    }

    void locks()
    {
        QFETCH(QString, state);
        QFETCH(QString, key);
        QFETCH(int, group);
        QFETCH(corv::SetLock, lock);
        // The caption is left empty, so the expected lock rests on state, key and group alone.
        QCOMPARE(corv::LockFor(state, {key, group, QString()}), lock);
    }
};

QTEST_GUILESS_MAIN(TestEntryRouting)
#include "tst_entry_routing.moc"
