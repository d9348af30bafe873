// An editor at work: the grid's row moves with the unsaved-change question,
// the operation label and the window's buttons; the check when a field is
// left (by keyboard and by mouse); the fill rules; the help text.
// Mouse events are delivered straight to the widgets here (the relay test
// sends them through the native window).
#include "A1ctrlUser.h"
#include "EditorFixture.h"
#include "core/fields/FieldDictionary.h"
#include "entry/FieldControls.h"
#include "fmGrpCod.h"
#include "ui/ScriptedUiServices.h"
#include "widgets/MaskedEdit.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using velmora::A1ctrlUser;

namespace {

// The holder whose rows these tests read. initTestCase gives it three A02 rows and two P04 rows;
// the tests on A03 and A09 count on it having no such crowd of rows, so rows added here for those
// tables would change what they see.
const char* kKey = "0A1B2C3D-0000-4000-8000-0000000BE4A1";
const QString kQuestion = QStringLiteral("数据已被修改并未保存，是否继续？");

// A window holding a button and an editor of the key's rows.
struct Window {
    // Declared before the button and the line edit because members are built in declaration order
    // and both take this widget as their parent. The window owns them, and the editor too once the
    // layout has taken it in, so nothing here is deleted by hand.
    QWidget window;
    QPushButton* button = new QPushButton(QStringLiteral("按钮"), &window);
    QLineEdit* other = new QLineEdit(&window);
    A1ctrlUser* editor = nullptr;
    edtest::FakeHost host;

    explicit Window(const QString& code)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        layout->addWidget(other);
        // The code picks the editor. The layout gives it the window as its parent, and from then
        // on the tests reach it through this pointer without owning it.
        editor = velmora::CreateEditor(code);
        layout->addWidget(editor);
        editor->setHost(&host);
    }

    // Plays the part of the data-entry window for a set with several rows. setDGItems takes no
    // arguments, so the holder, table and order column have to stand in WhInfo before it is
    // called. For A02 the order column comes out as A0299.
    void showRows(const QString& table)
    {
        editor->WhInfo.personID = QString::fromLatin1(kKey);
        editor->WhInfo.TabId = table;
        editor->WhInfo.IsMult = true;
        // Set on each call, so a number that a test put into WhInfo.id beforehand is overwritten
        // with 1.
        editor->WhInfo.id = 1;
        editor->WhInfo.FldOrder = table + QStringLiteral("99");
        editor->setDGItems();
        // Every test that comes through here begins with an unchanged editor, so a later IsChange
        // is the result of the test's own keys or clicks.
        editor->WhInfo.IsChange = false;
    }

    // Focus checks mean something only in an active window, since hasFocus is false elsewhere. The
    // result is false when activation times out, and the callers verify it before touching any
    // field.
    bool show()
    {
        // Room for the grid's columns, sized to their contents.
        window.resize(1000, 800);
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // Null when the column's control is of another kind. The callers use the result unchecked, so
    // a test has to ask for the accessor that fits the field: this one for plain text and coded
    // fields, masked for fields with an input mask.
    QLineEdit* line(const QString& column) const { return qobject_cast<QLineEdit*>(editor->fieldControl(column)); }
    platform::MaskedEdit* masked(const QString& column) const
    {
        return qobject_cast<platform::MaskedEdit*>(editor->fieldControl(column));
    }
    // The label is found by its object name, as is the help label below, so renaming either in the
    // editor breaks these lookups.
    QString labOpt() const { return editor->findChild<QLabel*>(QStringLiteral("labOpt"))->text(); }
    QString help() const { return editor->findChild<QLabel*>(QStringLiteral("labExplain"))->text(); }

    // Clicks the grid's row (0-based) as the user does.
    void clickRow(int row)
    {
        QTableView* grid = editor->grid();
        // visualRect answers in viewport coordinates, and a scroll area takes its mouse events on
        // the viewport, so the click goes there and not to the table view itself. The cell has to
        // be laid out and in view, which is why the tests show the window first.
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

} // namespace

// The tests share one database and one scripted message service. A test that alters the dictionary
// has to put it back for those after it, while the answers and the log of boxes are emptied by
// init. Each test builds its own Window, so no editor state passes from one to the next.
class TestBehaviour : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstRowFillsFieldsLabelAndButtons();
    void rowMoveAsksWhenChanged_data();
    void rowMoveAsksWhenChanged();
    void unchangedRowMovesWithoutQuestion();
    void tickMarksTheEditorChanged();
    void holderWithoutRowsShowsBlankFields();
    void leavingWithWrongValueKeepsFocus_data();
    void leavingWithWrongValueKeepsFocus();
    void nothingIsCheckedBeforeTheFirstChange();
    void correctedValueLetsTheFocusGo();
    void fillRules();
    void typedTextKeepsWholeCharacters();
    void helpTextFollowsTheFocus();
    void rowNumberWithoutCaptionShowsBlankFields();
    void failureOfTheFirstFillReachesTheCaller();
    void doubleClickOpensThePickerOnCodedFields_data();
    void doubleClickOpensThePickerOnCodedFields();

private:
    edtest::SeedWithPersons m_db;
    // Stands in for real message boxes: it hands out the answers a test has queued and logs each
    // box with its text, title and buttons, so that no test waits for a user.
    ui::ScopedScriptedUi m_ui;
};

void TestBehaviour::initTestCase()
{
    // A skip in initTestCase skips the whole class, so a machine without the seed database reports
    // no failures.
    if (!m_db.open(4, 1))
        QSKIP("the seed database has not been built");
    // Editors may lay themselves out by the funding category, so it is fixed before the first one
    // is created.
    velmora::CurrentRecord().FundingType = 1;
    db::Connection& conn = *m_db.conn;
    // Three A02 rows, numbered 1 to 3, and two P04 rows; numbered out of
    // insertion order so that the grid's sort shows.
    conn.Execute(QStringLiteral("INSERT INTO A02 (A00, A0299, A0201, A0202, A0203, A0205) VALUES "
                                "(?, 2, '1985-09-01', '1988-07-01', '第二学校', '2'), "
                                "(?, 1, '1980-09-01', '1984-07-01', '第一学校', '3'), "
                                "(?, 3, '1990-09-01', '1993-07-01', '第三学校', '1')"),
                 {kKey, kKey, kKey});
    // P0405 is 0 in the first row and 1 in the second. The tick test relies on this: it starts
    // from an unticked box, and a row move that wrongly went through would load another row.
    conn.Execute(QStringLiteral("INSERT INTO P04 (A00, P0499, P0402, P0404, P0405) VALUES "
                                "(?, 1, '科委', 12.5, 0), (?, 2, '教委', 3, 1)"),
                 {kKey, kKey});
}

// Runs before each test and each data row. An answer left in the queue would be given to the next
// test's question, and boxes left in the log would upset the exact counts the tests compare.
void TestBehaviour::init()
{
    m_ui.services.clearQueue();
    m_ui.services.clearLog();
}

void TestBehaviour::firstRowFillsFieldsLabelAndButtons()
{
    Window w(QStringLiteral("A02"));
    // Both buttons start as false so that the true values checked below can only have been written
    // by the fill.
    w.host.buttons = {{QStringLiteral("Add"), false}, {QStringLiteral("Delete"), false}};
    w.showRows(QStringLiteral("A02"));
    // Number 1 was inserted second, so meeting 第一学校 here shows that the rows were ordered by A0299
    // and not by insertion.
    QCOMPARE(w.editor->WhInfo.id, qint16(1));
    QCOMPARE(w.line(QStringLiteral("A0203"))->text(), QStringLiteral("第一学校"));
    // The stored date is 1980-09-01; the mask has no place for the day, so the field shows year
    // and month alone.
    QCOMPARE(w.masked(QStringLiteral("A0201"))->Text(), QStringLiteral("1980年09月"));
    // The row stores the code 3, and the field shows its caption.
    QCOMPARE(w.line(QStringLiteral("A0205"))->text(), QStringLiteral("学士"));
    // The blank at the end belongs to the label's text and has to match.
    QCOMPARE(w.labOpt(), QStringLiteral("当前操作：修改 "));
    QCOMPARE(w.host.buttons.value(QStringLiteral("Add")), true);
    QCOMPARE(w.host.buttons.value(QStringLiteral("Delete")), true);
    // Dmcod holds the stored value even for a field without a code table, here the plain school
    // name.
    QCOMPARE(w.editor->FieldItems->Item(QStringLiteral("A02_A0203")).Dmcod.toString(), QStringLiteral("第一学校"));
    // The grid lists the rows by number, codes by caption, dates by style.
    const QAbstractItemModel* model = w.editor->grid()->model();
    QCOMPARE(model->rowCount(), 3);
    // Model rows count from 0, so row 2 is the row numbered 3, and column 0 is the number itself.
    QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("3"));
    // The same kind of date looks different in the grid: 1990-09-01 appears as 1990-09 by the
    // dictionary's style, while the masked field would show 1990年09月.
    QCOMPARE(model->index(2, 1).data().toString(), QStringLiteral("1990-09"));
    QCOMPARE(model->index(2, 5).data().toString(), QStringLiteral("博士"));
    QCOMPARE(m_ui.services.messageBoxes().size(), 0);
}

void TestBehaviour::rowMoveAsksWhenChanged_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the row and the edits") << false;
    QTest::newRow("Yes moves and shows the stored row") << true;
}

// Edits the first row, then clicks the second, once with each answer. The move may take place only
// after Yes. After No the grid, the recordset, WhInfo and the fields must all still agree on the
// first row, with the edit kept.
void TestBehaviour::rowMoveAsksWhenChanged()
{
    QFETCH(bool, yes);
    Window w(QStringLiteral("A02"));
    w.showRows(QStringLiteral("A02"));
    QVERIFY(w.show());
    w.line(QStringLiteral("A0203"))->setFocus();
    // End puts the cursor behind the stored text, so the X is appended and the kept edit can be
    // compared as 第一学校X.
    QTest::keyClick(w.line(QStringLiteral("A0203")), Qt::Key_End);
    QTest::keyClicks(w.line(QStringLiteral("A0203")), QStringLiteral("X"));
    QVERIFY(w.editor->WhInfo.IsChange);
    // The first fill has already switched the buttons and set the label. Emptying the one and
    // rewording the other makes a second fill visible: Yes must write both again, and No must
    // leave both as they are now.
    w.host.buttons.clear();
    w.editor->findChild<QLabel*>(QStringLiteral("labOpt"))->setText(QStringLiteral("当前操作：增加"));

    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    m_ui.services.enqueue(yes ? ui::Answer::Yes : ui::Answer::No);
    w.clickRow(1);

    const auto boxes = m_ui.services.messageBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).text, kQuestion);
    QCOMPARE(boxes.at(0).title, QStringLiteral("Velmora"));
    QCOMPARE(boxes.at(0).buttons, ui::Buttons::YesNo);
    if (yes) {
        QCOMPARE(w.editor->grid()->currentIndex().row(), 1);
        QCOMPARE(w.editor->WhInfo.id, qint16(2));
        QCOMPARE(w.line(QStringLiteral("A0203"))->text(), QStringLiteral("第二学校"));
        QVERIFY(!w.editor->WhInfo.IsChange);
        QCOMPARE(w.labOpt(), QStringLiteral("当前操作：修改 "));
        QCOMPARE(w.host.buttons.value(QStringLiteral("Add")), true);
        QCOMPARE(w.host.buttons.value(QStringLiteral("Delete")), true);
    } else {
        // The grid has already been asked to move when the question comes up, so No has to leave
        // its current row at 0. The recordset counts from 1, so its position 1 is the same row.
        QCOMPARE(w.editor->grid()->currentIndex().row(), 0);
        QCOMPARE(w.editor->recordset()->AbsolutePosition(), 1);
        QCOMPARE(w.editor->WhInfo.id, qint16(1));
        QCOMPARE(w.line(QStringLiteral("A0203"))->text(), QStringLiteral("第一学校X"));
        QVERIFY(w.editor->WhInfo.IsChange);
        QCOMPARE(w.labOpt(), QStringLiteral("当前操作：增加"));
        QVERIFY(w.host.buttons.isEmpty());
    }
}

void TestBehaviour::unchangedRowMovesWithoutQuestion()
{
    Window w(QStringLiteral("A02"));
    w.showRows(QStringLiteral("A02"));
    QVERIFY(w.show());
    // Row 2 of the grid is the row numbered 3. Nothing has been typed, so no answer is queued and
    // none may be needed.
    w.clickRow(2);
    QCOMPARE(m_ui.services.messageBoxes().size(), 0);
    QCOMPARE(w.editor->WhInfo.id, qint16(3));
    QCOMPARE(w.line(QStringLiteral("A0203"))->text(), QStringLiteral("第三学校"));
    // The focus routine puts the focus on the first field after the move.
    QVERIFY(w.masked(QStringLiteral("A0201"))->hasFocus());
    // Keys in the grid move through the recordset as well.
    w.editor->grid()->setFocus();
    QTest::keyClick(w.editor->grid(), Qt::Key_Up);
    QCOMPARE(w.editor->WhInfo.id, qint16(2));
}

// A tick counts as an edit just as typing does: it sets IsChange, and the next row move asks.
// After No the tick stays and the editor remains on row 1.
void TestBehaviour::tickMarksTheEditorChanged()
{
    Window w(QStringLiteral("P04"));
    w.showRows(QStringLiteral("P04"));
    QVERIFY(w.show());
    auto* box = qobject_cast<QCheckBox*>(w.editor->fieldControl(QStringLiteral("P0405")));
    QVERIFY(!box->isChecked());
    QVERIFY(!w.editor->WhInfo.IsChange);
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());
    QVERIFY(w.editor->WhInfo.IsChange);
    m_ui.services.enqueue(ui::Answer::No);
    w.clickRow(1);
    QCOMPARE(m_ui.services.messageBoxes().size(), 1);
    QVERIFY(box->isChecked());
    QCOMPARE(w.editor->WhInfo.id, qint16(1));
}

// With no rows the grid is empty, but the field items still exist, with null values, so code that
// looks up an item by name finds it. The masked field shows its placeholders rather than an empty
// string.
void TestBehaviour::holderWithoutRowsShowsBlankFields()
{
    Window w(QStringLiteral("A03"));
    w.showRows(QStringLiteral("A03"));
    QCOMPARE(w.editor->grid()->model()->rowCount(), 0);
    QCOMPARE(w.masked(QStringLiteral("A0301"))->Text(), QStringLiteral("____年__月"));
    QCOMPARE(w.line(QStringLiteral("A0303"))->text(), QString());
    QVERIFY(w.editor->FieldItems);
    QVERIFY(w.editor->FieldItems->contains(QStringLiteral("A03_A0303")));
    QVERIFY(w.editor->FieldItems->Item(QStringLiteral("A03_A0303")).Dmcod.isNull());
    // The label and the host's buttons belong to a shown row. Without one neither is written, and
    // the host's map stays as empty as it was created.
    QCOMPARE(w.labOpt(), QString());
    QVERIFY(w.host.buttons.isEmpty());
}

// Three kinds of wrong value, each tried with five ways of leaving the field, make 15 rows. An
// empty message means that the box's text is compared by its beginning alone, as the rule's full
// wording is not repeated here.
void TestBehaviour::leavingWithWrongValueKeepsFocus_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("how");
    for (const char* how : {"Tab", "Shift+Tab", "click field", "click button", "click grid"}) {
        // A date field whose digits make no date.
        QTest::addRow("month 13, %s", how) << "A02" << "A0201" << "199013" << "起始年月录入数据不规范！" << how;
        // A text field in a year mask with a digit missing.
        QTest::addRow("missing digit, %s", how) << "A09" << "A0904" << "199" << "获奖年份录入数据不规范！" << how;
        // A date outside the check rule's range.
        QTest::addRow("out of range, %s", how) << "A02" << "A0202" << "185001" << "" << how;
    }
}

void TestBehaviour::leavingWithWrongValueKeepsFocus()
{
    QFETCH(QString, code);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, how);
    Window w(code);
    w.showRows(code);
    QVERIFY(w.show());
    platform::MaskedEdit* field = w.masked(column);
    field->setFocus();
    // The stored value is removed first so that the typed digits fill the mask from its start;
    // 199013 then lands as year 1990 and month 13.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, typed);
    QVERIFY(w.editor->WhInfo.IsChange);
    // Taken after typing and before leaving, placeholders included. The refusal must bring the
    // focus back without reformatting or clearing what the user typed.
    const QString text = field->Text();
    // Counts the button's clicks: a press that is meant to leave a wrong field must not also set
    // off the button's action.
    QSignalSpy clicked(w.button, &QPushButton::clicked);

    // Each branch is one way out of the field. The field clicked is the column ending in 03, such
    // as A0203 or A0903. For the grid, A02 has three rows and the third is clicked; where there
    // are fewer, the click goes to the middle of the viewport and still has to trigger the check.
    if (how == QLatin1String("Tab"))
        QTest::keyClick(field, Qt::Key_Tab);
    else if (how == QLatin1String("Shift+Tab"))
        QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    else if (how == QLatin1String("click field"))
        QTest::mouseClick(w.line(code + QStringLiteral("03")), Qt::LeftButton);
    else if (how == QLatin1String("click button"))
        QTest::mouseClick(w.button, Qt::LeftButton);
    else if (w.editor->grid()->model()->rowCount() > 2)
        w.clickRow(2);
    else
        QTest::mouseClick(w.editor->grid()->viewport(), Qt::LeftButton);

    const auto boxes = m_ui.services.messageBoxes();
    // Exactly one box: putting the focus back, or a row move following the same click, must not
    // start the check a second time.
    QCOMPARE(boxes.size(), 1);
    if (message.isEmpty())
        QVERIFY2(boxes.at(0).text.startsWith(QStringLiteral("截止年月")), qPrintable(boxes.at(0).text));
    else
        QCOMPARE(boxes.at(0).text, message);
    QCOMPARE(boxes.at(0).title, QStringLiteral("错误信息"));
    QVERIFY(field->hasFocus());
    QCOMPARE(field->Text(), text);
    QCOMPARE(clicked.count(), 0);
    // The editor still stands at number 1, so the click on the grid did not move it. For a holder
    // without rows this is the number showRows put in.
    QCOMPARE(w.editor->WhInfo.id, qint16(1));
}

// The check on leaving depends on IsChange and not on the value alone. Data that was stored wrong
// can be walked through freely, but once any field has been edited, leaving the wrong one is
// refused.
void TestBehaviour::nothingIsCheckedBeforeTheFirstChange()
{
    // A stored value that breaks the rule of its field.
    m_db.conn->Execute(QStringLiteral("UPDATE A01 SET A0103 = '123' WHERE A00 = ?"),
                       {m_db.busiestHolder(QStringLiteral("A01"))});
    Window w(QStringLiteral("A01"));
    w.editor->FieldItems =
        corv::GetFieldItemsWithValue(QStringLiteral("A01"), m_db.busiestHolder(QStringLiteral("A01")), 0,
                                         velmora::LibraryConnection());
    // A01 is filled without the grid: the items are fetched with their values and handed to
    // setCtrl, which also leaves IsChange false.
    w.editor->setCtrl(*w.editor->FieldItems);
    QVERIFY(w.show());
    QLineEdit* id = w.line(QStringLiteral("A0103"));
    QCOMPARE(id->text(), QStringLiteral("123"));
    id->setFocus();
    QTest::keyClick(id, Qt::Key_Tab);
    QCOMPARE(m_ui.services.messageBoxes().size(), 0);
    QVERIFY(!id->hasFocus());

    // After a change anywhere, leaving it is checked.
    QTest::keyClicks(w.line(QStringLiteral("A0110")), QStringLiteral("1"));
    QVERIFY(w.editor->WhInfo.IsChange);
    id->setFocus();
    // The line edit clicked lies outside the editor, so the check also covers focus that leaves
    // the editor altogether.
    QTest::mouseClick(w.other, Qt::LeftButton);
    const auto boxes = m_ui.services.messageBoxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.at(0).text.startsWith(QStringLiteral("身份证号")), qPrintable(boxes.at(0).text));
    QCOMPARE(boxes.at(0).title, QStringLiteral("错误信息"));
    QVERIFY(id->hasFocus());
}

// Month 13 is refused with one box and the focus stays. Month 03 passes, and Tab then reaches the
// next field, so the count of boxes remains at the one from the first try.
void TestBehaviour::correctedValueLetsTheFocusGo()
{
    Window w(QStringLiteral("A02"));
    w.showRows(QStringLiteral("A02"));
    QVERIFY(w.show());
    platform::MaskedEdit* field = w.masked(QStringLiteral("A0201"));
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QStringLiteral("199013"));
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(field->hasFocus());
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QStringLiteral("199003"));
    QTest::keyClick(field, Qt::Key_Tab);
    QVERIFY(w.masked(QStringLiteral("A0202"))->hasFocus());
    QCOMPARE(m_ui.services.messageBoxes().size(), 1);
    // An empty masked field is never checked.
    QWidget* next = QApplication::focusWidget();
    w.masked(QStringLiteral("A0202"))->setText(QString());
    QTest::keyClick(next, Qt::Key_Tab);
    QCOMPARE(m_ui.services.messageBoxes().size(), 1);
}

void TestBehaviour::fillRules()
{
    Window w(QStringLiteral("A01"));
    // The values are written straight into the items, without a stored row, so each line below can
    // give setCtrl one kind of input: a code with its caption, plain text, a date, text that is no
    // date, and a bare year.
    corv::cFieldItems items = *corv::GetFieldItems(QStringLiteral("A01"), velmora::LibraryConnection());
    items.Item(QStringLiteral("A01_A0104")).Dmcod = QStringLiteral("1");
    items.Item(QStringLiteral("A01_A0104")).Dmcpt = QStringLiteral("男");
    items.Item(QStringLiteral("A01_A0101")).Dmcod = QStringLiteral("张三");
    items.Item(QStringLiteral("A01_A0106")).Dmcod = QDate(1975, 3, 8);
    items.Item(QStringLiteral("A01_A0111")).Dmcod = QStringLiteral("不是日期");
    items.Item(QStringLiteral("A01_A0131")).Dmcod = QStringLiteral("2009");
    items.Item(QStringLiteral("A01_A0110")).FieldType = QStringLiteral("varchar");
    // Set by hand so that the next lines show setCtrl itself clearing it.
    w.editor->WhInfo.IsChange = true;
    w.editor->setCtrl(items);
    QVERIFY(!w.editor->WhInfo.IsChange);

    QLineEdit* sex = w.line(QStringLiteral("A0104"));
    QCOMPARE(sex->text(), QStringLiteral("男"));
    QVERIFY(sex->isReadOnly());
    QCOMPARE(sex->palette().color(QPalette::Base), QColor(0xC9, 0xE0, 0xFC));
    // This is the default limit of a QLineEdit, so a coded field gets none of its own: it shows a
    // caption, whose length has nothing to do with the length of the code. The free text field
    // below does get its limit, 20.
    QCOMPARE(sex->maxLength(), 32767);
    QLineEdit* name = w.line(QStringLiteral("A0101"));
    QCOMPARE(name->text(), QStringLiteral("张三"));
    QVERIFY(!name->isReadOnly());
    QCOMPARE(name->maxLength(), 20);
    // The limit holds whatever the letter case of the type.
    QCOMPARE(w.line(QStringLiteral("A0110"))->maxLength(), items.Item(QStringLiteral("A01_A0110")).FieldLength.toInt());
    QCOMPARE(w.masked(QStringLiteral("A0106"))->Text(), QStringLiteral("1975年03月08日"));
    // Text that cannot be read as a date leaves the mask blank instead of raising an error or
    // showing part of it.
    QCOMPARE(w.masked(QStringLiteral("A0111"))->Text(), QStringLiteral("____年__月"));
    QCOMPARE(w.masked(QStringLiteral("A0131"))->Text(), QStringLiteral("2009"));
    // Required fields have bold captions.
    QVERIFY(w.editor->captionLabel(QStringLiteral("A0101"))->font().bold());
    QVERIFY(!w.editor->captionLabel(QStringLiteral("A0104"))->font().bold());

    // Check boxes: empty, 0 and False leave them unticked.
    Window p(QStringLiteral("P04"));
    corv::cFieldItems checks = *corv::GetFieldItems(QStringLiteral("P04"), velmora::LibraryConnection());
    auto* box = qobject_cast<QCheckBox*>(p.editor->fieldControl(QStringLiteral("P0405")));
    for (const QVariant& value : {QVariant(QString()), QVariant(0), QVariant(false), QVariant(QStringLiteral("False"))}) {
        // Ticked before each fill, so the value itself has to clear the box.
        box->setChecked(true);
        checks.Item(QStringLiteral("P04_P0405")).Dmcod = value;
        p.editor->setCtrl(checks);
        QVERIFY2(!box->isChecked(), qPrintable(value.toString()));
    }
    // Anything other than empty, 0 or False ticks the box, which covers -1 as well as a text such
    // as 是.
    for (const QVariant& value : {QVariant(1), QVariant(true), QVariant(-1), QVariant(QStringLiteral("是"))}) {
        checks.Item(QStringLiteral("P04_P0405")).Dmcod = value;
        p.editor->setCtrl(checks);
        QVERIFY2(box->isChecked(), qPrintable(value.toString()));
    }
    // A field control without a field item is the caller's error.
    checks.remove(QStringLiteral("P04_P0402"));
    QVERIFY_THROWS_EXCEPTION(std::exception, p.editor->setCtrl(checks));
}

// A paste past the limit is cut between whole characters, and control
// characters other than tab and line breaks never reach a box or the save.
void TestBehaviour::typedTextKeepsWholeCharacters()
{
    // Each of these characters lies outside the basic plane and takes two UTF-16 units, so the
    // string is 120 units long. Text limits count units, which is how a cut can fall inside a
    // character.
    QString emoji;
    for (int i = 0; i < 60; ++i)
        emoji += QString::fromUcs4(U"\U0001F600", 1);
    const QString nul(QChar(u'\0'));

    Window w(QStringLiteral("A01"));
    w.editor->setCtrl(*corv::GetFieldItems(QStringLiteral("A01"), velmora::LibraryConnection()));
    QLineEdit* name = w.line(QStringLiteral("A0101"));
    QCOMPARE(name->maxLength(), 20);
    name->insert(QStringLiteral("a") + emoji);
    // The limit is 20 units. The letter takes one, leaving 19, which would split the tenth emoji.
    // Nine whole ones take 18, so the field ends up with 19 units.
    QCOMPARE(name->text(), QStringLiteral("a") + emoji.left(18));
    name->selectAll();
    name->insert(QStringLiteral("张") + nul + QStringLiteral("三\x01"));
    QCOMPARE(name->text(), QStringLiteral("张三"));

    Window m(QStringLiteral("A10"));
    m.editor->setCtrl(*corv::GetFieldItems(QStringLiteral("A10"), velmora::LibraryConnection()));
    auto* lines = qobject_cast<QPlainTextEdit*>(m.editor->fieldControl(QStringLiteral("A1001")));
    QVERIFY(lines);
    // A plain text edit has no length limit of its own, so the editor keeps one as a property. A
    // missing property reads as 0, and the cutting test is then left out.
    const int limit = lines->property("maxLength").toInt();
    lines->insertPlainText(QStringLiteral("第一行\n第二\t行") + nul + QStringLiteral("尾"));
    QCOMPARE(lines->toPlainText(), QStringLiteral("第一行\n第二\t行尾"));
    if (limit > 0) {
        lines->clear();
        QString many = QStringLiteral("a");
        // Grows in steps of 120 units until it is past the limit by at least four, whatever the
        // limit is.
        while (many.size() < limit + 4)
            many += emoji;
        lines->insertPlainText(many);
        const QString text = lines->toPlainText();
        // One letter plus whole pairs always has an odd length, so an odd limit is filled exactly
        // and an even one falls one unit short.
        QVERIFY(text.size() <= limit && text.size() >= limit - 1);
        QVERIFY(!text.back().isHighSurrogate());
    }
    for (const corv::FieldControlValue& field : velmora::ReadFieldControls(*w.editor))
        QVERIFY(!field.text.contains(nul));
}

// The help text comes from the dictionary item of the focused field and is cleared when the focus
// goes to a widget outside the editor. The check that it is not empty keeps the comparison from
// passing on two blanks.
void TestBehaviour::helpTextFollowsTheFocus()
{
    Window w(QStringLiteral("A02"));
    w.showRows(QStringLiteral("A02"));
    QVERIFY(w.show());
    w.line(QStringLiteral("A0203"))->setFocus();
    QCOMPARE(w.help(), w.editor->FieldItems->Item(QStringLiteral("A02_A0203")).FldExplain);
    QVERIFY(!w.help().isEmpty());
    w.button->setFocus();
    QCOMPARE(w.help(), QString());
}

// Without a caption A0299 has no column in the grid. The three rows are still listed, but the
// fields stay blank and the buttons untouched, as for a holder without rows.
void TestBehaviour::rowNumberWithoutCaptionShowsBlankFields()
{
    db::Connection& conn = *m_db.conn;
    conn.Execute(QStringLiteral("UPDATE s_infoitem SET ItemDesc = '' WHERE tblname = 'A02' AND ItemName = 'A0299'"));
    Window w(QStringLiteral("A02"));
    w.editor->WhInfo.id = 7;
    w.showRows(QStringLiteral("A02"));
    // Put back straight after the fill and before the checks: a failed check returns at once and
    // would leave the changed dictionary to the tests that follow.
    conn.Execute(QStringLiteral("UPDATE s_infoitem SET ItemDesc = '序号' WHERE tblname = 'A02' AND ItemName = 'A0299'"));
    QCOMPARE(w.editor->grid()->model()->rowCount(), 3);
    QCOMPARE(w.editor->WhInfo.id, qint16(1)); // as the window set it
    QCOMPARE(w.line(QStringLiteral("A0203"))->text(), QString());
    QVERIFY(w.editor->FieldItems->Item(QStringLiteral("A02_A0203")).Dmcod.isNull());
    QVERIFY(w.host.buttons.isEmpty());
}

// A field length that is no number makes the first fill throw. The exception has to travel through
// setDGItems to the caller, with no message box shown on the way.
void TestBehaviour::failureOfTheFirstFillReachesTheCaller()
{
    db::Connection& conn = *m_db.conn;
    conn.Execute(QStringLiteral("UPDATE s_infoitem SET FieldLength = 'abc' WHERE tblname = 'A02' AND ItemName = 'A0203'"));
    Window w(QStringLiteral("A02"));
    QVERIFY_THROWS_EXCEPTION(std::exception, w.showRows(QStringLiteral("A02")));
    conn.Execute(QStringLiteral("UPDATE s_infoitem SET FieldLength = '100' WHERE tblname = 'A02' AND ItemName = 'A0203'"));
    QCOMPARE(m_ui.services.messageBoxes().size(), 0);
}

void TestBehaviour::doubleClickOpensThePickerOnCodedFields_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("changed");
    QTest::newRow("cancel keeps the code") << "cancel" << "3" << "学士" << false;
    QTest::newRow("clear empties the field") << "clear" << "" << "" << true;
}

// Double-clicks the coded degree field of row 1, which holds code 3, and closes the picker by its
// cancel or clear button. Cancel must leave code, caption and IsChange alone; clear must empty
// both texts and mark the editor changed.
void TestBehaviour::doubleClickOpensThePickerOnCodedFields()
{
    QFETCH(QString, action);
    QFETCH(QString, code);
    QFETCH(QString, shown);
    QFETCH(bool, changed);
    Window w(QStringLiteral("A02"));
    w.showRows(QStringLiteral("A02"));
    QVERIFY(w.show());

    int opened = 0;
    QString table;
    QString heldCode;
    // Queued before the double click because that call does not return until the picker is closed.
    // The timer fires in the picker's own event loop, notes what it was opened with, and closes
    // it; set afterwards it would come too late.
    QTimer::singleShot(0, this, [&] {
        velmora::fmGrpCod& picker = velmora::fmGrpCod::instance();
        ++opened;
        table = picker.l_sDmGrp;
        // Read before the button is clicked, since clearing may change what the picker holds.
        heldCode = picker.l_GrpCod;
        (action == QLatin1String("clear") ? picker.cmdDel : picker.cmdCancel)->click();
    });
    QLineEdit* degree = w.line(QStringLiteral("A0205"));
    QTest::mouseDClick(degree, Qt::LeftButton);
    QCOMPARE(opened, 1);
    QCOMPARE(table, QStringLiteral("GB6864"));
    QCOMPARE(heldCode, QStringLiteral("3"));
    QCOMPARE(degree->text(), shown);
    // The stored value and the shown text are compared separately: one is the code, the other its
    // caption.
    QCOMPARE(corv::ValueText(w.editor->FieldItems->Item(QStringLiteral("A02_A0205")).Dmcod), code);
    QCOMPARE(w.editor->WhInfo.IsChange, changed);

    // A free text field opens nothing.
    QTest::mouseDClick(w.line(QStringLiteral("A0203")), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(opened, 1);
}

QTEST_MAIN(TestBehaviour)
#include "tst_behaviour.moc"
