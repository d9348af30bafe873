// Saving the data-entry window's editor: the checks and their error list,
// the duplicate-name question, the own-unit check, and the writes of new
// persons and units, updates in place and replaced rows, all through real
// editors on a copy of the seed database.
#include "SaveFixture.h"

#include "FixtureGenerator.h"
#include "core/entry/PersonWhSave.h"
#include "entry/SaveEditorRecord.h"
#include "ui/ScriptedUiServices.h"

#include <QElapsedTimer>
#include <QTest>

using namespace velmora;
using savetest::EditorOnRow;
using savetest::kOtherPerson;
using savetest::kPerson;
using savetest::kUnit;

namespace {

// The box title tells the two kinds of refusal apart. This one heads the list of failed field
// checks, while kFailureTitle heads a save that broke down later, such as a statement the database
// refused or a display number that overflowed.
const QString kErrorTitle = QStringLiteral("错误信息");
const QString kFailureTitle = QStringLiteral("信息保存");
const QString kPersonQuestion = QStringLiteral("系统已包含此姓名的用户，确定继续？");
const QString kUnitQuestion = QStringLiteral("系统已包含此名称的单位，确定继续？");
const QString kUnitMessage = QStringLiteral("局级单位信息填写错误！请参照系统初始录入的局级单位信息。");
// Failed checks share one box, their messages joined by this line break. It lies inside a single
// box text, unlike the plain newline that texts() puts between boxes.
const QString kCrLf = QStringLiteral("\r\n");

// An identity card number of the right length.
const QString kIdCard = QStringLiteral("110101199003051234");

// Flattens the log to one "title: text" entry per box, so a single comparison covers how many
// boxes appeared, their order and their wording. No box gives an empty string, which is why tests
// compare with QString() to require silence.
QString texts(const QList<ui::LoggedCall>& boxes)
{
    QStringList lines;
    for (const ui::LoggedCall& box : boxes)
        lines.append(box.title + QStringLiteral(": ") + box.text);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Runs real saves and judges each by up to four outcomes: the returned flag, the logged message
// boxes, the stored rows and the name label. The usual order is to store rows or alter the
// dictionary, script the UI, build the editor, type into it and call save(). Refusal tests also
// compare a dump of the database taken before the save with one taken after it. Every test gets
// its own database from init(), so rows, triggers and dictionary changes do not carry over.
class TestEntrySave : public QObject {
    Q_OBJECT

    std::unique_ptr<savetest::SeedDb> m_db;

    // Usable only between init() and cleanup(), since m_db is empty outside that span.
    savetest::SeedDb& db() { return *m_db; }

    // CurrentRecord() is shared state that outlives a test, so init() calls this again to restore
    // type 1 and year 2009. A save takes the category and year of a new record from here: type 3
    // with 2011 is stored as "03" and "2011".
    void openRecord(int fundingType = 1, const QString& year = QStringLiteral("2009"))
    {
        CurrentRecord().FundingType = fundingType;
        CurrentRecord().FundingYear = year;
    }

    // Stores the pair of rows a saved person consists of, the basic row in A01 and the project row
    // in P01. The fixed '01' and '2009' agree with the defaults of openRecord().
    void storePerson(const QString& key, const QString& name, int order = 1)
    {
        db().exec(QStringLiteral("INSERT INTO A01 (A00, A0101, A0103, A0199, A0136, A0137) VALUES (?, ?, ?, ?, '01', '2009')"),
                  {key, name, kIdCard, order});
        db().exec(QStringLiteral("INSERT INTO P01 (A00, P0123, P0120, P0109) VALUES (?, '01', '', '旧项目')"), {key});
    }

    // Stores the basic row alone, without a P01 row. The 5 in B0113 is the old value that
    // numberField() expects to find again after a refused save.
    void storeUnit(const QString& key, const QString& name, int order = 1)
    {
        db().exec(QStringLiteral("INSERT INTO B01 (A00, B0101, B0113, B0199) VALUES (?, ?, 5, ?)"), {key, name, order});
    }

    // A new person's editor with the required fields filled.
    std::unique_ptr<EditorOnRow> newPersonEditor(const QString& name = QStringLiteral("李四"))
    {
        // The editor stands on kPerson, so a test that needs a namesake stores that one under
        // kOtherPerson. Passing an empty name leaves a required field blank and so provokes an
        // error.
        auto e = std::make_unique<EditorOnRow>(QStringLiteral("A01"), QStringLiteral("A01"), kPerson);
        e->setText(QStringLiteral("A0101"), name);
        e->setText(QStringLiteral("A0103"), kIdCard);
        return e;
    }

    // Deal type 0 adds a new person or unit, 4 updates a stored row or replaces it, and 1 to 3
    // leave A01 and B01 alone. An empty unit code switches the own-unit check off. The label is
    // handed over so that tests can see whether the save changed it.
    bool save(EditorOnRow& e, qint32 dealType, const QString& unitCode = QString())
    {
        return SaveEditorRecord(*e.editor, dealType, unitCode, &e.nameLabel, *db().conn);
    }

private slots:
    void init()
    {
        m_db = std::make_unique<savetest::SeedDb>();
        // QSKIP inside init() makes Qt Test skip the test function itself, so a missing seed
        // database shows up as skipped tests and not as a row of failures.
        if (!m_db->open())
            QSKIP("the seed database has not been built (target program_folders)");
        openRecord();
    }

    void cleanup()
    {
        // Cleared first, so that the library-wide connection pointer cannot outlast the database
        // destroyed on the next line.
        SetLibraryConnection(nullptr);
        m_db.reset();
    }

    // ------------------------------------------------------------ checks

    void errorListHoldsEveryFailureInControlOrder()
    {
        // While this object lives, message boxes are logged and answered from a queue, so a save
        // that asks or complains does not wait for a user.
        ui::ScopedScriptedUi scripted;
        auto e = newPersonEditor(QString());
        // Five fields fail in five ways. The expected list has the birth date (A0106) ahead of the
        // card number (A0103), which shows that messages follow the position of the controls and
        // not the column names.
        e->setText(QStringLiteral("A0106"), QStringLiteral("19901301"));      // month 13
        e->setText(QStringLiteral("A0103"), QStringLiteral("12345"));
        e->setText(QStringLiteral("A0110"), QStringLiteral("O'Brien学院"));
        // Two digits of a four-digit year leave the mask half filled, which is reported as
        // incomplete and not as a missing value.
        e->setText(QStringLiteral("A0131"), QStringLiteral("19"));
        const QStringList before = db().dump();

        QVERIFY(!save(*e, 0));

        const QList<ui::LoggedCall> boxes = scripted.services.messageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, kErrorTitle);
        QCOMPARE(boxes.at(0).buttons, ui::Buttons::OK);
        const QStringList expected{
            QStringLiteral("姓名 为必填项"),
            QStringLiteral("出生日期  数据应该是日期型，例如1990年03月"),
            QStringLiteral("身份证号长度应该为15或18位。"),
            QStringLiteral("毕业院校输入存在非法字符 ” ' “，请您将其改为 “ ‘ ”，或者去掉。 "),
            QStringLiteral("被批准为博导年份 数据数据填写不完整"),
        };
        QCOMPARE(boxes.at(0).text, expected.join(kCrLf));
        QCOMPARE(db().dump(), before);
        // The refused save also leaves the typed text in the editor as it was, quote included, so
        // the user can correct it.
        QCOMPARE(e->text(QStringLiteral("A0110")), QStringLiteral("O'Brien学院"));
    }

    // Pins the exact spacing of the messages. The date and required messages carry one blank after
    // the caption when they open the list and two when another message precedes them.
    void blanksAfterTheCaption_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("idCard");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("expected");
        // 30 February does not exist, so the date check fails. Its message is the first in the
        // list and gets one blank.
        QTest::newRow("date error first: one blank")
            << QStringLiteral("李四") << kIdCard << QStringLiteral("19900230")
            << QStringLiteral("出生日期 数据应该是日期型，例如1990年03月");
        // The empty card number fails twice, first on its length and then as a required field. The
        // empty birth date adds nothing because that field is optional.
        QTest::newRow("required first: one blank, later: two")
            << QString() << QString() << QString()
            << QStringLiteral("姓名 为必填项\r\n身份证号长度应该为15或18位。\r\n身份证号  为必填项");
        // A year without a month counts as a wrong date here, not as an incomplete mask. The name
        // error comes first, so the date message has two blanks.
        QTest::newRow("date error after another: two blanks")
            << QString() << kIdCard << QStringLiteral("1990")
            << QStringLiteral("姓名 为必填项\r\n出生日期  数据应该是日期型，例如1990年03月");
    }

    void blanksAfterTheCaption()
    {
        QFETCH(QString, name);
        QFETCH(QString, idCard);
        QFETCH(QString, birth);
        QFETCH(QString, expected);
        ui::ScopedScriptedUi scripted;
        auto e = newPersonEditor(name);
        e->setText(QStringLiteral("A0103"), idCard);
        e->setText(QStringLiteral("A0106"), birth);
        QVERIFY(!save(*e, 0));
        QCOMPARE(texts(scripted.services.messageBoxes()), kErrorTitle + QStringLiteral(": ") + expected);
    }

    // The limits 0 and 1000000 both belong to the allowed range. They are applied to the value
    // after rounding to a whole number, with halves going to the even neighbour, so a typed text
    // slightly beyond a limit can still pass.
    void numberField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");  // empty: saved
        QTest::addColumn<QVariant>("stored");
        const QString range = QStringLiteral("单位职工总数 数据应该在 0到1000000范围内");
        const QString notNumber = QStringLiteral("单位职工总数 数据应该输入数字");
        QTest::newRow("0") << QStringLiteral("0") << QString() << QVariant(0);
        QTest::newRow("1000000") << QStringLiteral("1000000") << QString() << QVariant(1000000);
        QTest::newRow("1000001") << QStringLiteral("1000001") << range << QVariant();
        QTest::newRow("-1") << QStringLiteral("-1") << range << QVariant();
        // 1000000.5 lies midway between 1000000 and 1000001. The even neighbour is 1000000, which
        // is still in range and is what gets stored.
        QTest::newRow("half rounds to even: 1000000.5") << QStringLiteral("1000000.5") << QString() << QVariant(1000000);
        // Here the even neighbour is 1000002, so the value is out of range. Rounding halves down
        // would give 1000001, which is refused as well; the row above is the one that settles the
        // direction.
        QTest::newRow("half rounds to even: 1000001.5") << QStringLiteral("1000001.5") << range << QVariant();
        QTest::newRow("-0.5 rounds to 0") << QStringLiteral("-0.5") << QString() << QVariant(0);
        QTest::newRow("blanks around") << QStringLiteral(" 12 ") << QString() << QVariant(12);
        QTest::newRow("grouped") << QStringLiteral("1,000") << QString() << QVariant(1000);
        QTest::newRow("exponent") << QStringLiteral("1e3") << QString() << QVariant(1000);
        // The text has the form of a number but exceeds what a double can hold. It must be
        // reported as out of range, not as something other than a number.
        QTest::newRow("huge") << QStringLiteral("1e400") << range << QVariant();
        QTest::newRow("letter") << QStringLiteral("12a") << notNumber << QVariant();
        QTest::newRow("two points") << QStringLiteral("1.2.3") << notNumber << QVariant();
        // A blank is text that is no number and is refused, whereas the emptied field in the next
        // row is accepted and stored as null.
        QTest::newRow("blank only") << QStringLiteral(" ") << notNumber << QVariant();
        QTest::newRow("emptied: null") << QString() << QString() << QVariant();
    }

    // A unit's number field without a rule of its own: only the save's
    // number and range checks apply. An update writes what passed.
    void numberField()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(QVariant, stored);
        db().exec(QStringLiteral("UPDATE s_infoitem SET \"Check\" = '' WHERE tblname = 'B01' AND ItemName = 'B0113'"));
        storeUnit(kUnit, QStringLiteral("测试单位"));
        ui::ScopedScriptedUi scripted;
        EditorOnRow e(QStringLiteral("B01"), QStringLiteral("B01"), kUnit);
        e.setText(QStringLiteral("B0113"), text);

        const bool saved = save(e, 4);

        // An empty expected error stands for a save that succeeds, a convention shared by several
        // data tables in this class.
        QCOMPARE(saved, error.isEmpty());
        const QVariant value = db().scalar(QStringLiteral("SELECT B0113 FROM B01 WHERE A00 = ?"), {kUnit});
        if (error.isEmpty()) {
            QCOMPARE(scripted.services.messageBoxes().size(), 0);
            // Null is compared separately because toLongLong() turns a null into 0, which would
            // make an emptied field look like a stored zero.
            QCOMPARE(value.isNull(), stored.isNull());
            if (!stored.isNull())
                QCOMPARE(value.toLongLong(), stored.toLongLong());
            // Only the number was edited, yet the label shows the unit's name, since a successful
            // save of a unit sets it from the name.
            QCOMPARE(e.nameLabel.text(), QStringLiteral("测试单位"));
        } else {
            QCOMPARE(texts(scripted.services.messageBoxes()), kErrorTitle + QStringLiteral(": ") + error);
            // The refused save must leave the 5 that storeUnit() wrote.
            QCOMPARE(value.toLongLong(), 5LL);
        }
    }

    // Once a masked field is typed "int", a half-filled mask gives the message about numbers
    // instead of the one about incomplete data that maskedRequiredAndIncomplete() expects. An
    // untouched mask counts as empty and is stored as null.
    void maskedNumberField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("filled") << QStringLiteral("2008") << QString() << QVariant(QStringLiteral("2008"));
        QTest::newRow("incomplete")
            << QStringLiteral("20") << QStringLiteral("申报年度 数据应该输入数字") << QVariant();
        QTest::newRow("empty mask: left out") << QString() << QString() << QVariant();
    }

    // A masked "int" field is checked and written like a text-box number.
    void maskedNumberField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(QVariant, stored);
        db().exec(QStringLiteral("UPDATE s_infoitem SET FieldType = 'int', \"Check\" = '' "
                                 "WHERE tblname = 'P04' AND ItemName = 'P0401'"));
        ui::ScopedScriptedUi scripted;
        // The arguments after the key open a multi-row set at row 1. The test has stored no such
        // row, so this save under deal type 4 has to insert it.
        EditorOnRow e(QStringLiteral("P04"), QStringLiteral("P04"), kPerson, true, 1, QStringLiteral("P0499"));
        e.setText(QStringLiteral("P0402"), QStringLiteral("科委"));
        e.setText(QStringLiteral("P0401"), typed);

        QCOMPARE(save(e, 4), error.isEmpty());
        QCOMPARE(texts(scripted.services.messageBoxes()), error.isEmpty() ? QString() : kErrorTitle + QStringLiteral(": ") + error);
        if (error.isEmpty()) {
            const QVariant value = db().scalar(QStringLiteral("SELECT P0401 FROM P04 WHERE A00 = ?"), {kPerson});
            QCOMPARE(value.isNull(), stored.isNull());
            QCOMPARE(value.toString(), stored.toString());
        }
    }

    // Accepted spellings are written in one form with padded month and day, so "1990-3-5" becomes
    // "1990-03-05". A text without a day stays without one: "1990-3" becomes "1990-03" and does
    // not gain a first of the month. A year alone is not enough to be a date.
    void textBoxDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isDate");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("1990-3-5 keeps its day") << QStringLiteral("1990-3-5") << true << QVariant(QStringLiteral("1990-03-05"));
        QTest::newRow("1990-03-05") << QStringLiteral("1990-03-05") << true << QVariant(QStringLiteral("1990-03-05"));
        QTest::newRow("1990/3/5") << QStringLiteral("1990/3/5") << true << QVariant(QStringLiteral("1990-03-05"));
        QTest::newRow("1990-03") << QStringLiteral("1990-03") << true << QVariant(QStringLiteral("1990-03"));
        QTest::newRow("1990-3") << QStringLiteral("1990-3") << true << QVariant(QStringLiteral("1990-03"));
        QTest::newRow("1990年03月") << QStringLiteral("1990年03月") << true << QVariant(QStringLiteral("1990-03"));
        QTest::newRow("1990年03月05日") << QStringLiteral("1990年03月05日") << true << QVariant(QStringLiteral("1990-03-05"));
        QTest::newRow("blanks around") << QStringLiteral(" 1990-03 ") << true << QVariant(QStringLiteral("1990-03"));
        // The parts look plausible one by one, but 1990-02-30 is no calendar day, so the check has
        // to validate the date as a whole.
        QTest::newRow("no such day") << QStringLiteral("1990-02-30") << false << QVariant();
        QTest::newRow("month 13") << QStringLiteral("1990-13") << false << QVariant();
        QTest::newRow("year alone") << QStringLiteral("1990") << false << QVariant();
        QTest::newRow("words") << QStringLiteral("三月") << false << QVariant();
        QTest::newRow("empty: left out") << QString() << true << QVariant();
    }

    // A date typed into a text box (a date field of a set whose column holds
    // text, so the written form shows).
    void textBoxDate()
    {
        QFETCH(QString, text);
        QFETCH(bool, isDate);
        QFETCH(QVariant, stored);
        db().exec(QStringLiteral("UPDATE s_infoitem SET FieldType = 'datetime' WHERE tblname = 'A02' AND ItemName = 'A0203'"));
        ui::ScopedScriptedUi scripted;
        EditorOnRow e(QStringLiteral("A02"), QStringLiteral("A02"), kPerson, true, 1, QStringLiteral("A0201"));
        e.setText(QStringLiteral("A0203"), text);

        QCOMPARE(save(e, 4), isDate);
        if (!isDate) {
            QCOMPARE(texts(scripted.services.messageBoxes()),
                     kErrorTitle + QStringLiteral(": 就读院校（系） 数据应该是日期型，例如1990年03月"));
            // A02 was empty before, so a count of 0 shows that the refused save did not leave a
            // new row behind.
            QCOMPARE(db().count(QStringLiteral("SELECT count(*) FROM A02")), 0LL);
            return;
        }
        QCOMPARE(scripted.services.messageBoxes().size(), 0);
        const QVariant value = db().scalar(QStringLiteral("SELECT A0203 FROM A02 WHERE A00 = ?"), {kPerson});
        QCOMPARE(value.isNull(), stored.isNull());
        QCOMPARE(value.toString(), stored.toString());
    }

    // A required masked field has two separate failures. With no digit typed it counts as missing,
    // while "200" in a four-digit year counts as incomplete; neither case yields both messages.
    void maskedRequiredAndIncomplete_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("only the mask shows") << QString() << QStringLiteral("上报年度 为必填项");
        QTest::newRow("one digit missing") << QStringLiteral("200") << QStringLiteral("上报年度 数据数据填写不完整");
        QTest::newRow("filled") << QStringLiteral("2009") << QString();
    }

    void maskedRequiredAndIncomplete()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        ui::ScopedScriptedUi scripted;
        EditorOnRow e(QStringLiteral("E02"), QStringLiteral("E02"), kPerson, true, 1);
        e.setText(QStringLiteral("SHBYear"), typed);
        QCOMPARE(save(e, 4), error.isEmpty());
        QCOMPARE(texts(scripted.services.messageBoxes()), error.isEmpty() ? QString() : kErrorTitle + QStringLiteral(": ") + error);
        if (error.isEmpty())
            QCOMPARE(db().scalar(QStringLiteral("SELECT SHBYear FROM E02 WHERE A00 = ?"), {kPerson}).toString(), typed);
    }

    // An optional field left empty still answers to a length or range rule
    // that refuses the empty text; "L 0,6" lets it pass.
    void emptyOptionalFieldWithARule()
    {
        // The numbers of an "L" rule are alternatives, not the ends of a range: "L 2,4" accepts 2
        // or 4 characters, as the expected message says. The untouched field has length 0 and so
        // fails although it is optional.
        db().exec(QStringLiteral("UPDATE s_infoitem SET \"Check\" = 'L 2,4' WHERE tblname = 'A01' AND ItemName = 'A0110'"));
        ui::ScopedScriptedUi scripted;
        auto e = newPersonEditor();
        QVERIFY(!save(*e, 0));
        QCOMPARE(texts(scripted.services.messageBoxes()), kErrorTitle + QStringLiteral(": 毕业院校长度应该为2或4位。"));
    }

    void overlongText_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("title");
        QTest::newRow("256 characters: check fails") << 256 << kErrorTitle;
        QTest::newRow("255 characters: the column refuses") << 255 << kFailureTitle;
    }

    // The box allows more than the column holds (its dictionary length is
    // raised): above 255 characters the check reports it, below that the
    // database refuses and nothing changes.
    void overlongText()
    {
        QFETCH(int, length);
        QFETCH(QString, title);
        // Raised before the editor is built, because the text box takes its maximum length from
        // the dictionary.
        db().exec(QStringLiteral("UPDATE s_infoitem SET FieldLength = '400' WHERE tblname = 'A02' AND ItemName = 'A0203'"));
        // The old row gives the replacing save something to lose, so the final dump comparison
        // also shows that it is still there.
        db().exec(QStringLiteral("INSERT INTO A02 (A00, A0299, A0203) VALUES (?, 1, '旧值')"), {kPerson});
        const QStringList before = db().dump();
        ui::ScopedScriptedUi scripted;
        EditorOnRow e(QStringLiteral("A02"), QStringLiteral("A02"), kPerson, true, 1, QStringLiteral("A0201"));
        // One Chinese character is one QChar but three bytes in UTF-8. With 255 of them passing
        // the check and 256 failing, the limit evidently counts characters and not bytes.
        e.setText(QStringLiteral("A0203"), QString(length, QChar(0x5B57)));
        // Makes sure the box did not cut the text, since a shortened text would no longer reach
        // the limit under test.
        QCOMPARE(e.text(QStringLiteral("A0203")).size(), length);

        QVERIFY(!save(e, 4));
        const QList<ui::LoggedCall> boxes = scripted.services.messageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, title);
        // The check names the field by its caption, whereas the refusal by the database names the
        // column, so the second case looks for A0203 in the text.
        if (title == kErrorTitle)
            QCOMPARE(boxes.at(0).text, QStringLiteral("就读院校（系） 数据应该小于256个字符长度"));
        else
            QVERIFY2(boxes.at(0).text.contains(QStringLiteral("A0203")), qPrintable(boxes.at(0).text));
        QCOMPARE(db().dump(), before);
    }

    void hiddenProjectFieldIsNotRequired_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("error");
        QTest::newRow("hidden in category 4") << 4 << QString();
        QTest::newRow("shown in category 1") << 1 << QStringLiteral("项目起始年月 为必填项");
    }

    void hiddenProjectFieldIsNotRequired()
    {
        QFETCH(int, category);
        QFETCH(QString, error);
        // Makes the project's start month a required field, so that its visibility alone decides
        // between the two outcomes.
        db().exec(QStringLiteral("UPDATE s_infoitem SET [IsNUll] = 0 WHERE tblname = 'P01' AND ItemName = 'P0106'"));
        storePerson(kPerson, QStringLiteral("张三"));
        // The category has to be set before the editor is built, because it decides which project
        // fields are shown.
        openRecord(category);
        ui::ScopedScriptedUi scripted;
        EditorOnRow e(QStringLiteral("P01"), QStringLiteral("P01"), kPerson);
        e.setText(QStringLiteral("P0109"), QStringLiteral("新项目"));
        // isVisibleTo() asks whether the field would show if the editor did, so the answer does
        // not depend on the editor being on screen. Category 4 hides the field, and a hidden field
        // must not be demanded of a user who cannot fill it.
        QCOMPARE(e.field(QStringLiteral("P0106"))->isVisibleTo(e.editor), error.isEmpty() ? false : true);

        QCOMPARE(save(e, 4), error.isEmpty());
        QCOMPARE(texts(scripted.services.messageBoxes()), error.isEmpty() ? QString() : kErrorTitle + QStringLiteral(": ") + error);
        // The new project text is stored only in the accepted case; otherwise the '旧项目' of
        // storePerson() remains.
        QCOMPARE(db().scalar(QStringLiteral("SELECT P0109 FROM P01 WHERE A00 = ?"), {kPerson}).toString(),
                 error.isEmpty() ? QStringLiteral("新项目") : QStringLiteral("旧项目"));
        QCOMPARE(e.nameLabel.text(), QString()); // a project save leaves the label
    }

    // ------------------------------------------------------------ questions

    void duplicateNameQuestion_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("idCard");
        QTest::addColumn<int>("answer");   // ui::Answer queued for the question
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("saved");
        const QString question = QStringLiteral("提示: ") + kPersonQuestion;
        const QString errors = kErrorTitle + QStringLiteral(": 身份证号长度应该为15或18位。");
        QTest::newRow("No ends it, before the error list")
            << QStringLiteral("张三") << QStringLiteral("1") << int(ui::Answer::No) << QStringList{question} << false;
        QTest::newRow("Yes, then the error list")
            << QStringLiteral("张三") << QStringLiteral("1") << int(ui::Answer::Yes) << QStringList{question, errors} << false;
        QTest::newRow("Yes, then written")
            << QStringLiteral("张三") << kIdCard << int(ui::Answer::Yes) << QStringList{question} << true;
        // The blanks around the name are ignored in the comparison with stored names, so this
        // still counts as a duplicate of 张三.
        QTest::newRow("the name is trimmed")
            << QStringLiteral(" 张三 ") << kIdCard << int(ui::Answer::No) << QStringList{question} << false;
        // The queued No serves as a trap: if the question were asked after all, it would stop the
        // save and the expected success would fail.
        QTest::newRow("another name: no question")
            << QStringLiteral("王五") << kIdCard << int(ui::Answer::No) << QStringList{} << true;
    }

    void duplicateNameQuestion()
    {
        QFETCH(QString, name);
        QFETCH(QString, idCard);
        QFETCH(int, answer);
        QFETCH(QStringList, boxes);
        QFETCH(bool, saved);
        // The namesake is stored under another key, so the new person's own key is still free.
        storePerson(kOtherPerson, QStringLiteral("张三"));
        const QStringList before = db().dump();
        ui::ScopedScriptedUi scripted;
        // Answers are queued before the save because the question is raised and answered inside
        // that call.
        scripted.services.enqueue(ui::Answer(answer));
        auto e = newPersonEditor(name);
        e->setText(QStringLiteral("A0103"), idCard);

        QCOMPARE(save(*e, 0), saved);
        QCOMPARE(texts(scripted.services.messageBoxes()), boxes.join(QLatin1Char('\n')));
        if (!boxes.isEmpty())
            QCOMPARE(scripted.services.messageBoxes().at(0).buttons, ui::Buttons::YesNo);
        if (saved)
            QCOMPARE(db().count(QStringLiteral("SELECT count(*) FROM A01 WHERE A00 = ?"), {kPerson}), 1LL);
        else
            QCOMPARE(db().dump(), before);
    }

    // Units have their own wording of the question. After the No, the single row in B01 is the one
    // stored at the start, so the new unit was not added.
    void duplicateUnitNameQuestion()
    {
        storeUnit(kOtherPerson, QStringLiteral("测试单位"));
        ui::ScopedScriptedUi scripted;
        scripted.services.enqueue(ui::Answer::No);
        EditorOnRow e(QStringLiteral("B01"), QStringLiteral("B01"), kUnit);
        e.setText(QStringLiteral("B0101"), QStringLiteral("测试单位"));
        QVERIFY(!save(e, 0));
        QCOMPARE(texts(scripted.services.messageBoxes()), QStringLiteral("提示: ") + kUnitQuestion);
        QCOMPARE(db().count(QStringLiteral("SELECT count(*) FROM B01")), 1LL);
    }

    // With a unit code given, the person's A0130 must equal it. Another unit fails and so does no
    // unit at all, for updates as well as for new persons. With an empty code the same foreign
    // unit is accepted.
    void ownUnitCheck_data()
    {
        QTest::addColumn<int>("dealType");
        QTest::addColumn<QString>("unitCode");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("refused");
        QTest::newRow("bureau, new person, another unit") << 0 << QStringLiteral("001001") << QStringLiteral("001002") << true;
        QTest::newRow("bureau, new person, no unit") << 0 << QStringLiteral("001001") << QString() << true;
        QTest::newRow("bureau, new person, own unit") << 0 << QStringLiteral("001001") << QStringLiteral("001001") << false;
        QTest::newRow("bureau, update, another unit") << 4 << QStringLiteral("001001") << QStringLiteral("001002") << true;
        QTest::newRow("individuals, any unit") << 0 << QString() << QStringLiteral("001002") << false;
    }

    void ownUnitCheck()
    {
        QFETCH(int, dealType);
        QFETCH(QString, unitCode);
        QFETCH(QString, chosen);
        QFETCH(bool, refused);
        // An update needs a stored row. This one has the same name as the editor, and the data row
        // expects just the unit error, so a person's own stored name does not raise the duplicate
        // question.
        if (dealType == 4)
            storePerson(kPerson, QStringLiteral("李四"));
        ui::ScopedScriptedUi scripted;
        auto e = newPersonEditor();
        if (!chosen.isEmpty())
            e->setCode(QStringLiteral("A0130"), chosen, QStringLiteral("某部门"));
        QCOMPARE(save(*e, dealType, unitCode), !refused);
        QCOMPARE(texts(scripted.services.messageBoxes()), refused ? kErrorTitle + QStringLiteral(": ") + kUnitMessage : QString());
        if (!refused)
            QCOMPARE(db().scalar(QStringLiteral("SELECT A0130 FROM A01 WHERE A00 = ?"), {kPerson}).toString(), chosen);
    }

    // Under deal types 1 to 3 a save of the basic tables reports success without checking or
    // writing.
    void nothingToSaveUnderPlanProgressCompletion_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("dealType");
        for (int deal = 1; deal <= 3; ++deal) {
            QTest::addRow("A01 under %d", deal) << QStringLiteral("A01") << deal;
            QTest::addRow("B01 under %d", deal) << QStringLiteral("B01") << deal;
        }
    }

    void nothingToSaveUnderPlanProgressCompletion()
    {
        QFETCH(QString, table);
        QFETCH(int, dealType);
        ui::ScopedScriptedUi scripted;
        EditorOnRow e(table, table, kPerson);
        // This text would break the rules for a card number and is no number for B0113 either. The
        // absence of a message box therefore shows that the checks were skipped and not merely
        // passed.
        e.setText(table == QLatin1String("A01") ? QStringLiteral("A0103") : QStringLiteral("B0113"), QStringLiteral("x'"));
        const QStringList before = db().dump();
        QVERIFY(save(e, dealType));
        QCOMPARE(scripted.services.messageBoxes().size(), 0);
        QCOMPARE(db().dump(), before);
    }

    void fieldControlWithoutItemIsAFailure()
    {
        ui::ScopedScriptedUi scripted;
        auto e = newPersonEditor();
        // Items are keyed by table and field, and the matching control's name adds "_v". Removing
        // the item leaves a control without its description, which must end the save as a failure
        // that names the control, not as an entry in the error list.
        e->editor->FieldItems->remove(QStringLiteral("A01_A0104"));
        QVERIFY(!save(*e, 0));
        const QList<ui::LoggedCall> boxes = scripted.services.messageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, kFailureTitle);
        QVERIFY(boxes.at(0).text.contains(QStringLiteral("A01_A0104_v")));
        QCOMPARE(db().count(QStringLiteral("SELECT count(*) FROM A01")), 0LL);
    }

    // ------------------------------------------------------------ writes

    void newPersonIsWrittenWithOrderCategoryYearAndProject()
    {
        // Values other than the defaults of init(), so the later comparisons with "03" and "2011"
        // prove that category and year come from the current record.
        openRecord(3, QStringLiteral("2011"));
        ui::ScopedScriptedUi scripted;
        auto e = newPersonEditor();
        e->setCode(QStringLiteral("A0104"), QStringLiteral("1"), QStringLiteral("男"));
        e->setText(QStringLiteral("A0106"), QStringLiteral("19900305"));
        // This field takes a year and month only. The date column gets the first day of that
        // month, here 1 July 2012.
        e->setText(QStringLiteral("A0111"), QStringLiteral("201207"));
        e->setText(QStringLiteral("A0131"), QStringLiteral("2001"));

        QVERIFY(save(*e, 0));
        QCOMPARE(scripted.services.messageBoxes().size(), 0);
        db::Recordset row;
        row.Open(QStringLiteral("SELECT * FROM A01 WHERE A00 = ?"), *db().conn, {kPerson});
        QCOMPARE(row.RecordCount(), 1);
        QCOMPARE(row.value(QStringLiteral("A0101")).toString(), QStringLiteral("李四"));
        QCOMPARE(row.value(QStringLiteral("A0199")).toInt(), 1);
        QCOMPARE(row.value(QStringLiteral("A0104")).toString(), QStringLiteral("1"));          // the code, not 男
        QCOMPARE(row.value(QStringLiteral("A0106")).toDate(), QDate(1990, 3, 5));
        QCOMPARE(row.value(QStringLiteral("A0111")).toDate(), QDate(2012, 7, 1));
        // Empty fields are stored in two ways. An empty date is left out of the insert and reads
        // as null, while empty masked and plain texts are written as empty text.
        QVERIFY(row.value(QStringLiteral("A0115")).isNull());                                  // empty date: left out
        QCOMPARE(row.value(QStringLiteral("A0131")).toString(), QStringLiteral("2001"));
        QCOMPARE(row.value(QStringLiteral("A0132")).toString(), QString());                  // empty masked text
        // toString() yields an empty string for null too, so the line above could not tell the two
        // apart without this check.
        QVERIFY(!row.value(QStringLiteral("A0132")).isNull());
        QCOMPARE(row.value(QStringLiteral("A0110")).toString(), QString());
        QVERIFY(!row.value(QStringLiteral("A0110")).isNull());
        QCOMPARE(row.value(QStringLiteral("A0136")).toString(), QStringLiteral("03"));
        QCOMPARE(row.value(QStringLiteral("A0137")).toString(), QStringLiteral("2011"));

        db::Recordset project;
        project.Open(QStringLiteral("SELECT * FROM P01 WHERE A00 = ?"), *db().conn, {kPerson});
        // Saving a new person also creates one project row with the fixed start values "01" in
        // P0123 and an empty, non-null P0120.
        QCOMPARE(project.RecordCount(), 1);
        QCOMPARE(project.value(QStringLiteral("P0123")).toString(), QStringLiteral("01"));
        QVERIFY(!project.value(QStringLiteral("P0120")).isNull());
        QCOMPARE(project.value(QStringLiteral("P0120")).toString(), QString());
        QCOMPARE(e->nameLabel.text(), QStringLiteral("李四"));
    }

    // A new record gets the highest stored number plus one, for example 58 after 57. The number is
    // limited to a signed 16-bit value, so after 32767 there is no next one and the save fails.
    void displayOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("highest"); // 0: the table is empty
        QTest::addColumn<int>("expected"); // 0: the save fails
        QTest::newRow("first person") << QStringLiteral("A01") << 0 << 1;
        QTest::newRow("after 57") << QStringLiteral("A01") << 57 << 58;
        QTest::newRow("person at 32767") << QStringLiteral("A01") << 32767 << 0;
        QTest::newRow("first unit") << QStringLiteral("B01") << 0 << 1;
        QTest::newRow("unit after 57") << QStringLiteral("B01") << 57 << 58;
        QTest::newRow("unit at 32767") << QStringLiteral("B01") << 32767 << 0;
    }

    // The number counts across every category and year.
    void displayOrder()
    {
        QFETCH(QString, table);
        QFETCH(int, highest);
        QFETCH(int, expected);
        const bool person = table == QLatin1String("A01");
        if (highest > 0) {
            if (person) {
                db().exec(QStringLiteral("INSERT INTO A01 (A00, A0101, A0199, A0136, A0137) VALUES (?, '甲', ?, '05', '2001')"),
                          {kOtherPerson, highest});
                // This row is stored last but has the lower number 3. Taking the latest row would
                // give 4 and counting rows would give 3, so 58 can only come from the maximum.
                db().exec(QStringLiteral("INSERT INTO A01 (A00, A0101, A0199, A0136, A0137) VALUES ('X', '乙', 3, '07', '2010')"));
            } else {
                storeUnit(kOtherPerson, QStringLiteral("甲单位"), highest);
                storeUnit(QStringLiteral("X"), QStringLiteral("乙单位"), 3);
            }
        }
        const QStringList before = db().dump();
        ui::ScopedScriptedUi scripted;
        std::unique_ptr<EditorOnRow> e;
        if (person) {
            e = newPersonEditor();
        } else {
            e = std::make_unique<EditorOnRow>(QStringLiteral("B01"), QStringLiteral("B01"), kUnit);
            e->setText(QStringLiteral("B0101"), QStringLiteral("新单位"));
        }
        QCOMPARE(save(*e, 0), expected > 0);
        const QString column = person ? QStringLiteral("A0199") : QStringLiteral("B0199");
        if (expected > 0) {
            // Column and table names cannot be bound as SQL parameters, so they are put into the
            // text, while the key is bound.
            QCOMPARE(db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE A00 = ?").arg(column, table), {person ? kPerson : kUnit}).toInt(),
                     expected);
        } else {
            // The overflow is reported under the failure title, and the dump comparison after it
            // shows that neither a basic row nor a project row was left behind.
            QCOMPARE(texts(scripted.services.messageBoxes()), kFailureTitle + QStringLiteral(": 溢出"));
            QCOMPARE(db().dump(), before);
        }
    }

    // A new unit also gets a project row, whose P0111 holds the unit code given to the save.
    // Without a code that column holds empty text, not null.
    void newUnitIsWrittenWithYearAndOwnUnit_data()
    {
        QTest::addColumn<QString>("unitCode");
        QTest::newRow("bureau edition") << QStringLiteral("001001");
        QTest::newRow("individuals' edition") << QString();
    }

    void newUnitIsWrittenWithYearAndOwnUnit()
    {
        QFETCH(QString, unitCode);
        openRecord(2, QStringLiteral("2012"));
        ui::ScopedScriptedUi scripted;
        EditorOnRow e(QStringLiteral("B01"), QStringLiteral("B01"), kUnit);
        e.setText(QStringLiteral("B0101"), QStringLiteral("新单位"));
        e.setText(QStringLiteral("B0113"), QStringLiteral("120"));
        // The line break typed into a multi-line field has to come back from the database
        // unchanged.
        e.setText(QStringLiteral("B0122"), QStringLiteral("第一行\n第二行"));
        QVERIFY(save(e, 0, unitCode));
        QCOMPARE(scripted.services.messageBoxes().size(), 0);
        db::Recordset row;
        row.Open(QStringLiteral("SELECT * FROM B01 WHERE A00 = ?"), *db().conn, {kUnit});
        QCOMPARE(row.RecordCount(), 1);
        QCOMPARE(row.value(QStringLiteral("B0199")).toInt(), 1);
        QCOMPARE(row.value(QStringLiteral("B0113")).toInt(), 120);
        QCOMPARE(row.value(QStringLiteral("B0122")).toString(), QStringLiteral("第一行\n第二行"));
        QCOMPARE(row.value(QStringLiteral("B0124")).toString(), QStringLiteral("2012"));
        QVERIFY(row.value(QStringLiteral("B0114")).isNull()); // empty number: left out
        QCOMPARE(db().scalar(QStringLiteral("SELECT P0111 FROM P01 WHERE A00 = ?"), {kUnit}).toString(), unitCode);
        // Needed for the empty unit code, where the comparison above would also accept a null.
        QVERIFY(!db().scalar(QStringLiteral("SELECT P0111 FROM P01 WHERE A00 = ?"), {kUnit}).isNull());
        QCOMPARE(db().scalar(QStringLiteral("SELECT P0123 FROM P01 WHERE A00 = ?"), {kUnit}).toString(), QStringLiteral("01"));
        QCOMPARE(e.nameLabel.text(), QStringLiteral("新单位"));
    }

    // Emptied fields of an update: a date and a number become null, a
    // masked text and a plain text the empty text; the label shows the
    // name as now stored.
    void updateInPlace()
    {
        storePerson(kPerson, QStringLiteral("李四"));
        db().exec(QStringLiteral("UPDATE A01 SET A0106 = '1960-05-01', A0131 = '1999', A0110 = '北大', A0104 = '2' WHERE A00 = ?"),
                  {kPerson});
        // A second person with other data reveals an update that is not restricted to the edited
        // key.
        db().exec(QStringLiteral("INSERT INTO A01 (A00, A0101, A0110) VALUES (?, '别人', '清华')"), {kOtherPerson});
        ui::ScopedScriptedUi scripted;
        EditorOnRow e(QStringLiteral("A01"), QStringLiteral("A01"), kPerson);
        // Confirms that the editor loaded the stored year, so the empty text found after the save
        // is the result of clearing it.
        QCOMPARE(e.text(QStringLiteral("A0131")), QStringLiteral("1999"));
        e.setText(QStringLiteral("A0101"), QStringLiteral("李四新"));
        e.setText(QStringLiteral("A0106"), QString());
        e.setText(QStringLiteral("A0131"), QString());
        e.setText(QStringLiteral("A0110"), QString());

        QVERIFY(save(e, 4));
        QCOMPARE(scripted.services.messageBoxes().size(), 0);
        db::Recordset row;
        row.Open(QStringLiteral("SELECT * FROM A01 WHERE A00 = ?"), *db().conn, {kPerson});
        QCOMPARE(row.RecordCount(), 1);
        QCOMPARE(row.value(QStringLiteral("A0101")).toString(), QStringLiteral("李四新"));
        QVERIFY(row.value(QStringLiteral("A0106")).isNull());
        QVERIFY(!row.value(QStringLiteral("A0131")).isNull());
        QCOMPARE(row.value(QStringLiteral("A0131")).toString(), QString());
        QVERIFY(!row.value(QStringLiteral("A0110")).isNull());
        // The gender code was loaded but not edited. The update must write back the code itself,
        // not the caption shown for it.
        QCOMPARE(row.value(QStringLiteral("A0104")).toString(), QStringLiteral("2")); // the stored code stays
        QCOMPARE(row.value(QStringLiteral("A0199")).toInt(), 1);
        QCOMPARE(db().scalar(QStringLiteral("SELECT A0110 FROM A01 WHERE A00 = ?"), {kOtherPerson}).toString(), QStringLiteral("清华"));
        // An update must not add a second project row; that belongs to the saving of a new person.
        QCOMPARE(db().count(QStringLiteral("SELECT count(*) FROM P01 WHERE A00 = ?"), {kPerson}), 1LL);
        QCOMPARE(e.nameLabel.text(), QStringLiteral("李四新"));
    }

    void checkBoxesAreWrittenAsOneAndZero_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("ticked") << true;
        QTest::newRow("unticked") << false;
    }

    void checkBoxesAreWrittenAsOneAndZero()
    {
        QFETCH(bool, ticked);
        ui::ScopedScriptedUi scripted;
        EditorOnRow e(QStringLiteral("P04"), QStringLiteral("P04"), kPerson, true, 1);
        e.setText(QStringLiteral("P0402"), QStringLiteral("科委"));
        e.setChecked(QStringLiteral("P0405"), ticked);
        QVERIFY(save(e, 4));
        // Reads the column directly, so the comparison is with the stored number and not with a
        // state the editor has interpreted.
        const QVariant raw = db().scalar(QStringLiteral("SELECT P0405 FROM P04 WHERE A00 = ?"), {kPerson});
        QCOMPARE(raw.toLongLong(), ticked ? 1LL : 0LL);
    }

    void singleRowSetIsReplaced()
    {
        db().exec(QStringLiteral("INSERT INTO A10 (A00, A1001) VALUES (?, '旧的')"), {kPerson});
        db().exec(QStringLiteral("INSERT INTO A10 (A00, A1001) VALUES (?, '别人的')"), {kOtherPerson});
        ui::ScopedScriptedUi scripted;
        // Without the row arguments the editor treats A10 as a set with one row per person. The
        // save has to leave exactly one row for the key, so the old text disappears instead of
        // staying beside the new one.
        EditorOnRow e(QStringLiteral("A10"), QStringLiteral("A10"), kPerson);
        QCOMPARE(e.text(QStringLiteral("A1001")), QStringLiteral("旧的"));
        e.setText(QStringLiteral("A1001"), QStringLiteral("新的"));
        QVERIFY(save(e, 4));
        QCOMPARE(db().count(QStringLiteral("SELECT count(*) FROM A10 WHERE A00 = ?"), {kPerson}), 1LL);
        QCOMPARE(db().scalar(QStringLiteral("SELECT A1001 FROM A10 WHERE A00 = ?"), {kPerson}).toString(), QStringLiteral("新的"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT A1001 FROM A10 WHERE A00 = ?"), {kOtherPerson}).toString(), QStringLiteral("别人的"));
        QCOMPARE(e.nameLabel.text(), QString());
    }

    // Rows are numbered by start month. Moving row 2 to 1970-01 puts it before 1980-09, so it
    // becomes 1 and 甲 becomes 2. With 1990-04 it stays between 1980-09 and 2000-01. A new row at
    // 1985-06 becomes 2 and pushes 乙 and 丙 to 3 and 4.
    void multiRowSave_data()
    {
        QTest::addColumn<int>("rowNumber");   // the row edited; 4 is a new row
        QTest::addColumn<QString>("start");   // its new start month
        QTest::addColumn<QString>("school");
        QTest::addColumn<QStringList>("expected"); // school by new row number 1..n
        QTest::newRow("row 2 moves first") << 2 << QStringLiteral("197001") << QStringLiteral("乙改")
                                           << QStringList{QStringLiteral("乙改"), QStringLiteral("甲"), QStringLiteral("丙")};
        QTest::newRow("row 2 stays") << 2 << QStringLiteral("199004") << QStringLiteral("乙改")
                                     << QStringList{QStringLiteral("甲"), QStringLiteral("乙改"), QStringLiteral("丙")};
        QTest::newRow("a new row in between") << 4 << QStringLiteral("198506") << QStringLiteral("丁")
                                              << QStringList{QStringLiteral("甲"), QStringLiteral("丁"), QStringLiteral("乙"), QStringLiteral("丙")};
    }

    // Only the edited row is replaced; the person's rows are numbered 1..n
    // in the set's order; another person's rows stay as they were.
    void multiRowSave()
    {
        QFETCH(int, rowNumber);
        QFETCH(QString, start);
        QFETCH(QString, school);
        QFETCH(QStringList, expected);
        const auto addRow = [this](const QString& key, int number, const QString& from, const QString& name) {
            db().exec(QStringLiteral("INSERT INTO A02 (A00, A0299, A0201, A0202, A0203, A0204) VALUES (?, ?, ?, '2001-01-01', ?, '0101')"),
                      {key, number, from, name});
        };
        addRow(kPerson, 1, QStringLiteral("1980-09-01"), QStringLiteral("甲"));
        // The other person's row has the number 2 as well, the same as the edited row. A
        // replacement that went by number without the key would hit it.
        addRow(kOtherPerson, 2, QStringLiteral("1970-01-01"), QStringLiteral("别人"));
        addRow(kPerson, 2, QStringLiteral("1990-03-01"), QStringLiteral("乙"));
        addRow(kPerson, 3, QStringLiteral("2000-01-01"), QStringLiteral("丙"));
        ui::ScopedScriptedUi scripted;
        // Number 4 is one past the stored rows, which makes the save add a row instead of
        // replacing one.
        EditorOnRow e(QStringLiteral("A02"), QStringLiteral("A02"), kPerson, true, qint16(rowNumber), QStringLiteral("A0201"));
        e.setText(QStringLiteral("A0201"), start);
        e.setText(QStringLiteral("A0203"), school);
        // The editor shows the stored 2001-01-01 without its day. The later check for 1 January
        // shows that writing the field back gives the same date.
        if (rowNumber == 2)
            QCOMPARE(e.text(QStringLiteral("A0202")), QStringLiteral("2001年01月"));

        QVERIFY(save(e, 4));
        QCOMPARE(scripted.services.messageBoxes().size(), 0);
        db::Recordset rows;
        rows.Open(QStringLiteral("SELECT A0299, A0203, A0202, A0204 FROM A02 WHERE A00 = ? ORDER BY A0299"), *db().conn,
                  {kPerson});
        QStringList schools;
        int number = 0;
        for (; !rows.Eof(); rows.MoveNext()) {
            // The numbers must run from 1 without gaps or repeats, in addition to the schools
            // being in the right order.
            QCOMPARE(rows.value(0).toInt(), ++number);
            schools.append(rows.value(1).toString());
            // The new row was given no end month, so it is exempt from the comparison with the
            // date that addRow() stores.
            if (rows.value(1).toString() != QStringLiteral("丁")) {
                QCOMPARE(rows.value(2).toDate(), QDate(2001, 1, 1)); // untouched columns of every row
            }
        }
        QCOMPARE(schools, expected);
        QCOMPARE(db().scalar(QStringLiteral("SELECT A0299 FROM A02 WHERE A00 = ?"), {kOtherPerson}).toInt(), 2);
    }

    // Each trigger makes a different statement of the save fail: the insert into a multi-row set,
    // the insert into a single-row set, the project row of a new person, and the renumbering after
    // a row was replaced.
    void refusedInsertLeavesTheDatabase_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<int>("dealType");
        QTest::newRow("row of a multi-row set") << QStringLiteral("A02")
            << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON A02 WHEN NEW.A0203 = '拒绝' BEGIN SELECT RAISE(ABORT, '拒绝写入'); END")
            << 4;
        QTest::newRow("row of a single-row set") << QStringLiteral("A10")
            << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON A10 WHEN NEW.A1001 = '拒绝' BEGIN SELECT RAISE(ABORT, '拒绝写入'); END")
            << 4;
        QTest::newRow("project row of a new person") << QStringLiteral("A01")
            << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON P01 BEGIN SELECT RAISE(ABORT, '拒绝写入'); END")
            << 0;
        // Fires only when a number really changes. It therefore lets the edited row be written and
        // refuses the step after it.
        QTest::newRow("renumbering") << QStringLiteral("A02")
            << QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF A0299 ON A02 WHEN NEW.A0299 <> OLD.A0299 BEGIN SELECT RAISE(ABORT, '拒绝写入'); END")
            << 4;
    }

    // A statement the database refuses undoes the whole save: the stored
    // row survives, a new person gets no basic row without its project row.
    void refusedInsertLeavesTheDatabase()
    {
        QFETCH(QString, code);
        QFETCH(QString, trigger);
        QFETCH(int, dealType);
        // The two rows are stored against their date order: number 1 starts in 1990 and number 2
        // in 1980. Saving row 1 must swap the numbers, which guarantees that the renumbering
        // trigger is reached.
        db().exec(QStringLiteral("INSERT INTO A02 (A00, A0299, A0201, A0203) VALUES (?, 1, '1990-01-01', '旧甲'), (?, 2, '1980-01-01', '旧乙')"),
                  {kPerson, kPerson});
        db().exec(QStringLiteral("INSERT INTO A10 (A00, A1001) VALUES (?, '旧的')"), {kPerson});
        db().exec(trigger);
        // Taken after the trigger exists and the old rows are stored, so that whatever differs
        // later was caused by the save.
        const QStringList before = db().dump();
        ui::ScopedScriptedUi scripted;
        std::unique_ptr<EditorOnRow> e;
        if (code == QLatin1String("A01")) {
            e = newPersonEditor();
        } else if (code == QLatin1String("A02")) {
            e = std::make_unique<EditorOnRow>(code, code, kPerson, true, 1, QStringLiteral("A0201"));
            e->setText(QStringLiteral("A0203"), QStringLiteral("拒绝"));
        } else {
            e = std::make_unique<EditorOnRow>(code, code, kPerson);
            e->setText(QStringLiteral("A1001"), QStringLiteral("拒绝"));
        }

        QVERIFY(!save(*e, dealType));
        const QList<ui::LoggedCall> boxes = scripted.services.messageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).title, kFailureTitle);
        // The trigger's own message has to reach the user, so the box must contain the text given
        // to RAISE.
        QVERIFY2(boxes.at(0).text.contains(QStringLiteral("拒绝写入")), qPrintable(boxes.at(0).text));
        QCOMPARE(db().dump(), before);
        // A failed save must also end its transaction; one left open would swallow later writes on
        // this connection.
        QVERIFY(!db().conn->inTransaction());
        // The label changes on success only, so it still has its initial empty text.
        QCOMPARE(e->nameLabel.text(), QString());
    }

    // Saving one row again and again keeps the person's numbers 1..n, the
    // rows in date order, and stays fast.
    void repeatedSavesKeepRowNumbers()
    {
        // SQLite then does not wait for the disk to confirm writes, which keeps the time limit
        // below from depending on the speed of the disk.
        db().exec(QStringLiteral("PRAGMA synchronous = OFF"));
        const QStringList starts{QStringLiteral("1980-09-01"), QStringLiteral("1990-03-01"), QStringLiteral("2000-01-01")};
        for (int i = 0; i < starts.size(); ++i)
            db().exec(QStringLiteral("INSERT INTO A02 (A00, A0299, A0201, A0203) VALUES (?, ?, ?, ?)"),
                      {kPerson, i + 1, starts.at(i), QStringLiteral("校%1").arg(i + 1)});
        ui::ScopedScriptedUi scripted;
        EditorOnRow e(QStringLiteral("A02"), QStringLiteral("A02"), kPerson, true, 2, QStringLiteral("A0201"));
        QElapsedTimer timer;
        timer.start();
        qint16 row = 2;
        for (int i = 0; i < 500; ++i) {
            // The edited row wanders: before the others, between, after.
            const QString month = i % 3 == 0 ? QStringLiteral("197001") : i % 3 == 1 ? QStringLiteral("198512") : QStringLiteral("201005");
            // The same editor is used again, but the previous save may have renumbered its row.
            // Without the new number, the next save would replace one of the other two rows.
            e.editor->WhInfo.id = row;
            e.setText(QStringLiteral("A0201"), month);
            e.setText(QStringLiteral("A0203"), QStringLiteral("动%1").arg(i));
            QVERIFY2(save(e, 4), qPrintable(texts(scripted.services.messageBoxes())));
            // The text is unique to this round, so it finds the edited row whatever number it now
            // has.
            row = qint16(db().scalar(QStringLiteral("SELECT A0299 FROM A02 WHERE A00 = ? AND A0203 = ?"),
                                     {kPerson, QStringLiteral("动%1").arg(i)}).toInt());
            // Next to the fixed rows of 1980-09 and 2000-01, the months 1970-01, 1985-12 and
            // 2010-05 put the edited row at 1, 2 and 3, which is i % 3 + 1.
            QCOMPARE(row, qint16(i % 3 + 1));
        }
        // The limit of ten seconds for 500 saves allows 20 ms each on average, checks included.
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        db::Recordset rows;
        rows.Open(QStringLiteral("SELECT A0299, A0201 FROM A02 WHERE A00 = ? ORDER BY A0201"), *db().conn, {kPerson});
        // Still three rows after 500 saves, so replacing a row neither left old copies behind nor
        // removed a neighbour.
        QCOMPARE(rows.RecordCount(), 3);
        for (int number = 1; !rows.Eof(); rows.MoveNext(), ++number)
            QCOMPARE(rows.value(0).toInt(), number);
        QCOMPARE(scripted.services.messageBoxes().size(), 0);
    }

    // Among generated records: a new person is numbered after them all, and
    // saving one row of a person's multi-row set touches nothing of anyone
    // else and numbers that person's rows in date order.
    void saveAmongGeneratedRecords()
    {
        // The generator works on the database file by its path, so the connection is closed while
        // it runs and opened again afterwards.
        db().conn->Close();
        fixtures::FixtureOptions options;
        options.persons = 6;
        options.units = 2;
        options.seed = 7;
        options.referenceYear = 2012;
        const fixtures::FixtureReport report = fixtures::FixtureGenerator(db().path).generate(options);
        db().conn->Open(db().path, true);
        QString key;
        // Picks the first person with at least two A02 rows, since moving a single row would not
        // show any renumbering.
        for (const QString& candidate : report.personKeys) {
            if (db().count(QStringLiteral("SELECT count(*) FROM A02 WHERE A00 = ?"), {candidate}) >= 2) {
                key = candidate;
                break;
            }
        }
        if (key.isEmpty())
            QSKIP("no generated person holds two rows of A02");
        // Returns the dump without this person's A02 rows; the same person's rows in other tables
        // stay in. The closing '|' keeps a key from matching a longer one that begins with it, as
        // "12" would match "123".
        const auto othersOf = [this, &key] {
            QStringList lines = db().dump();
            lines.removeIf([&key](const QString& line) { return line.startsWith(QStringLiteral("A02|") + key + QLatin1Char('|')); });
            return lines;
        };
        const QStringList others = othersOf();
        const qint16 last = qint16(db().scalar(QStringLiteral("SELECT max(A0299) FROM A02 WHERE A00 = ?"), {key}).toInt());

        ui::ScopedScriptedUi scripted;
        EditorOnRow e(QStringLiteral("A02"), QStringLiteral("A02"), key, true, last, QStringLiteral("A0201"));
        // January 1900 is meant to precede the other start dates, so the person's last row moves
        // to number 1 and the rows before it shift up by one.
        e.setText(QStringLiteral("A0201"), QStringLiteral("190001"));
        e.setText(QStringLiteral("A0203"), QStringLiteral("改过的"));
        QVERIFY2(save(e, 4), qPrintable(texts(scripted.services.messageBoxes())));
        QCOMPARE(othersOf(), others);
        QCOMPARE(db().scalar(QStringLiteral("SELECT A0203 FROM A02 WHERE A00 = ? AND A0299 = 1"), {key}).toString(),
                 QStringLiteral("改过的"));
        db::Recordset rows;
        // Rows with the same start date are compared in the order of their numbers, so equal dates
        // in the generated data do not upset the check.
        rows.Open(QStringLiteral("SELECT A0299 FROM A02 WHERE A00 = ? ORDER BY A0201, A0299"), *db().conn, {key});
        for (int number = 1; !rows.Eof(); rows.MoveNext(), ++number)
            QCOMPARE(rows.value(0).toInt(), number);

        auto person = newPersonEditor(QStringLiteral("新来的"));
        QVERIFY(save(*person, 0));
        // The expected number is the highest among the other persons plus one, read from the data
        // because the generated numbers are not fixed here.
        QCOMPARE(db().scalar(QStringLiteral("SELECT A0199 FROM A01 WHERE A00 = ?"), {kPerson}).toInt(),
                 db().scalar(QStringLiteral("SELECT max(A0199) FROM A01 WHERE A00 <> ?"), {kPerson}).toInt() + 1);
    }

    // An update whose editor holds no field control writes nothing.
    void updateWithoutFieldsWritesNothing()
    {
        storePerson(kPerson, QStringLiteral("李四"));
        const QStringList before = db().dump();
        // Uses the saving class directly, without an editor. Prepare() does the checks and returns
        // a plan, and Write() carries the plan out.
        corv::PersonWhSave save(*db().conn);
        corv::cWhInfo info;
        info.TabId = QStringLiteral("A01");
        info.personID = kPerson;
        corv::SaveContext context;
        context.dealType = 4;
        // No items, and an empty list for the controls too, so the update has no column to set.
        // That must neither count as an error nor lead to a statement that changes the stored row.
        const corv::cFieldItems items;
        const corv::SavePlan plan = save.Prepare(info, &items, {}, context);
        QVERIFY(!plan.hasErrors());
        // Write() returns an optional that holds a value only on failure, so an empty result means
        // success.
        QVERIFY(!save.Write(plan, context).has_value());
        QCOMPARE(db().dump(), before);
    }
};

// Provides the main function with the application object that widgets need and runs the private
// slots as tests. The .moc file is included after it because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_MAIN(TestEntrySave)
#include "tst_entry_save.moc"
