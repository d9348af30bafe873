// The child-row dialog in its four layouts and the sub-grid commands: checks
// with their exact messages, immediate writes, failures that keep the
// user's entry, amount keys, and the grids bound again after each command.
#include "ChildRowGrid.h"
#include "ChildRowsFixture.h"
#include "core/editors/ChildRowStore.h"
#include "frmC04.h"
#include "ui/ScriptedUiServices.h"
#include "widgets/MaskedEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace velmora;

namespace {

// Two record keys for the A00 column. Tests count on a new workspace holding no rows for kPerson,
// so the key must not be one that the generated data uses. Rows under kOther show that a command
// leaves other records alone.
const QString kPerson = QStringLiteral("0A1B2C3D-2222-4000-8000-00000000000A");
const QString kOther = QStringLiteral("0A1B2C3D-2222-4000-8000-00000000000B");

// Types a dialog field's text as the user would see it in the box.
void setField(frmC04& dialog, const QString& name, const QString& text)
{
    // The masked box is tried first so that its own setText is used, whatever class it derives
    // from. A failed check here returns only from this helper: the test is marked as failed but
    // its next lines still run.
    QWidget* field = dialog.field(name);
    QVERIFY2(field, qPrintable(name));
    if (auto* masked = qobject_cast<platform::MaskedEdit*>(field))
        masked->setText(text);
    else if (auto* box = qobject_cast<QLineEdit*>(field))
        box->setText(text);
    else if (auto* lines = qobject_cast<QPlainTextEdit*>(field))
        lines->setPlainText(text);
}

QString fieldText(frmC04& dialog, const QString& name)
{
    QWidget* field = dialog.field(name);
    // For a masked box this gives the text with the mask in it, so 200803 reads back as 2008年03月.
    if (auto* masked = qobject_cast<platform::MaskedEdit*>(field))
        return masked->Text();
    if (auto* box = qobject_cast<QLineEdit*>(field))
        return box->text();
    if (auto* lines = qobject_cast<QPlainTextEdit*>(field))
        return lines->toPlainText();
    // qobject_cast of a null pointer gives null, so an unknown field name also ends here with an
    // empty text.
    return QString();
}

using Entries = QList<std::pair<QString, QString>>;

// Entries that pass the checks of their layout, as savingAddsTheRow shows. Other tests start from
// them and spoil one field, so that a message can only be about that field. The lists must not be
// empty, because failedInsertKeepsTheEntry reads the first entry.
Entries validEntries(corv::ChildRowKind kind)
{
    switch (kind) {
    case corv::ChildRowKind::P02:
        return {{"txtP0201", "200803"}, {"txtP0202", "200812"}, {"txtP0203", "调研"}, {"txtP0204", "报告"}};
    case corv::ChildRowKind::P03Budget:
        return {{"txtP0301_t", "设备费"}, {"txtP0302_t", "12.5"}};
    case corv::ChildRowKind::P03Fund:
        return {{"txtP0301_q", "资料费"}, {"txtP0302_q", "3"}, {"txtP0303_q", "自筹"}};
    case corv::ChildRowKind::C04:
        return {{"txtC0401", "培训"}, {"txtC0402", "20"}, {"txtC0406", "2009"}};
    }
    return {};
}

void fill(frmC04& dialog, const Entries& entries)
{
    for (const auto& [name, text] : entries)
        setField(dialog, name, text);
}

// Each layout has its own save button in its own frame, so a test that runs over the layouts has
// to pick the one belonging to its kind.
QPushButton* saveButton(frmC04& dialog, corv::ChildRowKind kind)
{
    switch (kind) {
    case corv::ChildRowKind::C04: return dialog.cmdOK;
    case corv::ChildRowKind::P03Budget: return dialog.cmdOK_t;
    case corv::ChildRowKind::P03Fund: return dialog.cmdOK_q;
    case corv::ChildRowKind::P02: return dialog.cmdOK_1;
    }
    return nullptr;
}

int rowsOf(db::Connection& conn, const QString& table, const QString& key)
{
    // SQL cannot bind a table name as a parameter, so it is put into the text, while the key is
    // bound.
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE A00 = ?").arg(table), {key}).toInt();
}

// A frame with a sub-grid and its three buttons, as the editors hold them.
struct GridHost {
    // The order of the members matters: the binder's initializer uses the grid, and its function
    // reads key through this, so both must be constructed before the binder.
    QWidget window;
    QTableView* grid = new QTableView(&window);
    QPushButton* add = new QPushButton(QStringLiteral("增加"), &window);
    QPushButton* modify = new QPushButton(QStringLiteral("修改"), &window);
    QPushButton* del = new QPushButton(QStringLiteral("删除"), &window);
    QString key = kPerson;
    ChildRowGrid binder;

    // The binder gets a function instead of the key itself, so it can ask for the record that is
    // open at the time of a command.
    explicit GridHost(corv::ChildRowKind kind) : binder(kind, grid, [this] { return key; })
    {
        binder.setButtons(add, modify, del);
    }
    // The grid has no model before the first bind, which counts as no rows.
    int rows() const { return grid->model() ? grid->model()->rowCount() : 0; }
    // Column 0 is the hidden row number, so the first column a user sees is 1. The grid must have
    // been bound before this is called.
    QString cell(int row, int column) const { return grid->model()->index(row, column).data().toString(); }
};

} // namespace

// These declarations must stand outside the namespaces and before the first table column or QFETCH
// that uses the types.
Q_DECLARE_METATYPE(corv::ChildRowKind)
Q_DECLARE_METATYPE(ui::Answer)

class TestChildRowDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The generated database is made once for the whole program. If that fails, Qt Test skips
        // the other tests, so they need not check for it.
        QVERIFY2(m_template.make(2, 1), qPrintable(m_template.error()));
    }

    void layouts_data()
    {
        QTest::addColumn<corv::ChildRowKind>("kind");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("firstField");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("C04") << corv::ChildRowKind::C04 << "frameC04" << "txtC0401" << "cmdExit";
        QTest::newRow("P03 budget") << corv::ChildRowKind::P03Budget << "frameP03ABCE" << "txtP0301_t" << "cmdExit_t";
        QTest::newRow("P03 fund use") << corv::ChildRowKind::P03Fund << "frameP03DG" << "txtP0301_q" << "cmdExit_q";
        QTest::newRow("P02") << corv::ChildRowKind::P02 << "frameP02" << "txtP0201" << "cmdExit_1";
    }

    // The layout's frame is in view, the three others out of it; every box
    // starts empty; the window has no close button.
    void layouts()
    {
        QFETCH(corv::ChildRowKind, kind);
        QFETCH(QString, frame);
        QFETCH(QString, firstField);
        QFETCH(QString, cancel);
        frmC04 dialog;
        // The kind and the caption are set before show(), as in the other tests that set them. The
        // checks after it look at the finished layout.
        dialog.iType = kind;
        dialog.iCaption = QStringLiteral("项目总体经费使用安排");
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("项目总体经费使用安排"));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        for (QFrame* each : {dialog.frameC04, dialog.frameP03ABCE, dialog.frameP03DG, dialog.frameP02}) {
            // At 15 twips to a pixel, 240 gives 16 and -10000 gives -666.67, rounded to -667. The
            // frames not in use are told by their position far to the left, not by being hidden.
            const int left = each->objectName() == frame ? 16 : -667; // 240 and -10000 twips
            QCOMPARE(each->x(), left);
        }
        // The dialog's own focusWidget() names the child that has or would get the focus, so the
        // window need not be active here. amountKeys asks the application instead and has to wait.
        QCOMPARE(dialog.focusWidget(), dialog.field(firstField));
        // An empty masked box is not an empty text: each free place shows as an underscore between
        // the fixed characters.
        QCOMPARE(dialog.txtP0201->Text(), QStringLiteral("____年__月"));
        QCOMPARE(dialog.txtC0406->Text(), QStringLiteral("____"));
        QVERIFY(dialog.txtC0402->text().isEmpty());
        QCOMPARE(dialog.txtP0301_t->maxLength(), 200);
        QCOMPARE(dialog.txtC0401->maxLength(), 50);
        QCOMPARE(dialog.txtP0302_q->maxLength(), 12);
        // Neither Esc nor a close request ends it.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // QDialog normally turns Escape and a close request into a rejection. The dialog must
        // ignore both and still let its cancel button, clicked below, end it with the same
        // Rejected result.
        dialog.close();
        QVERIFY(dialog.isVisible());
        // The button is looked up by object name because the table gives a different one for each
        // layout.
        dialog.findChild<QPushButton*>(cancel)->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // A failed check shows its message under "注意", puts the focus in the
    // field and writes nothing; the dialog stays open.
    void failedCheckKeepsTheDialogOpen_data()
    {
        QTest::addColumn<corv::ChildRowKind>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("icon");
        // The digit in a row name stands for the layout: 1 is C04, 2 the budget, 3 the fund use
        // and 4 P02. In these rows an empty entry is reported with the Information icon and a
        // malformed one with Exclamation.
        QTest::newRow("4 start") << corv::ChildRowKind::P02 << "txtP0201" << "" << "请输入计划阶段起始年月！" << "Information";
        // Only the year is given, so the two month places of the mask stay open and the entry
        // counts as incomplete.
        QTest::newRow("4 end") << corv::ChildRowKind::P02 << "txtP0202" << "2008" << "请输入计划阶段截止年月！" << "Exclamation";
        // This amount has nine integer digits, one more than allowed. The largest that passes,
        // 99999999, is saved in modifyTheCurrentRow.
        QTest::newRow("2 amount") << corv::ChildRowKind::P03Budget << "txtP0302_t" << "100000000" << "金额的整数位数不能超过８位！"
                                  << "Exclamation";
        QTest::newRow("3 source") << corv::ChildRowKind::P03Fund << "txtP0303_q" << "" << "请输入经费来源！" << "Information";
        // Three digits in a mask of four places leave the year incomplete.
        QTest::newRow("1 year") << corv::ChildRowKind::C04 << "txtC0406" << "209" << "请您输入用款年度！" << "Exclamation";
    }

    void failedCheckKeepsTheDialogOpen()
    {
        QFETCH(corv::ChildRowKind, kind);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, icon);
        // The workspace is declared before the dialog, so the library connection is set before the
        // dialog exists and stays set until the dialog is gone.
        childrows::Workspace ws(m_template);
        // Message boxes go to a log while this object lives. A real box would wait for a user and
        // stop the test.
        ui::ScopedScriptedUi scripted;
        const corv::ChildRowSet& set = corv::ChildRowSetOf(kind);
        frmC04 dialog;
        dialog.iType = kind;
        // State 1 adds a row, and state 2 changes the row whose number the dialog has been given.
        dialog.iState = 1;
        dialog.strPersonID = kPerson;
        dialog.show();
        fill(dialog, validEntries(kind));
        // This comes after fill() so that it replaces a valid entry, leaving one field wrong.
        setField(dialog, field, text);
        saveButton(dialog, kind)->click();
        const ui::LoggedCall* box = scripted.services.lastMessageBox();
        QVERIFY(box);
        QCOMPARE(box->text, message);
        QCOMPARE(box->title, QStringLiteral("注意"));
        QCOMPARE(ui::ScriptedUiServices::iconName(box->icon), icon);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), dialog.field(field));
        // The check comes before the write: a row saved first and complained about afterwards
        // would be counted here.
        QCOMPARE(rowsOf(*ws.conn, set.table, kPerson), 0);
    }

    // Saving writes the row at once and closes the dialog.
    void savingAddsTheRow_data()
    {
        QTest::addColumn<corv::ChildRowKind>("kind");
        QTest::newRow("1") << corv::ChildRowKind::C04;
        QTest::newRow("2") << corv::ChildRowKind::P03Budget;
        QTest::newRow("3") << corv::ChildRowKind::P03Fund;
        QTest::newRow("4") << corv::ChildRowKind::P02;
    }

    void savingAddsTheRow()
    {
        QFETCH(corv::ChildRowKind, kind);
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        const corv::ChildRowSet& set = corv::ChildRowSetOf(kind);
        frmC04 dialog;
        dialog.iType = kind;
        dialog.iState = 1;
        dialog.strPersonID = kPerson;
        dialog.show();
        fill(dialog, validEntries(kind));
        saveButton(dialog, kind)->click();
        QVERIFY(scripted.services.messageBoxes().isEmpty());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The row is already there while the dialog object still exists, so nothing is left for a
        // caller to write.
        QCOMPARE(rowsOf(*ws.conn, set.table, kPerson), 1);
    }

    // A text pasted with line breaks into a one-line box is shown with
    // blanks, and stored as shown.
    void pastedLinesAreStoredAsShown_data()
    {
        QTest::addColumn<corv::ChildRowKind>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("column");
        QTest::newRow("1 use") << corv::ChildRowKind::C04 << "txtC0401" << "C0401";
        QTest::newRow("2 item") << corv::ChildRowKind::P03Budget << "txtP0301_t" << "P0301";
        QTest::newRow("3 source") << corv::ChildRowKind::P03Fund << "txtP0303_q" << "P0303";
    }

    void pastedLinesAreStoredAsShown()
    {
        QFETCH(corv::ChildRowKind, kind);
        QFETCH(QString, field);
        QFETCH(QString, column);
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        const corv::ChildRowSet& set = corv::ChildRowSetOf(kind);
        frmC04 dialog;
        dialog.iType = kind;
        dialog.iState = 1;
        dialog.strPersonID = kPerson;
        dialog.show();
        fill(dialog, validEntries(kind));
        auto* box = qobject_cast<QLineEdit*>(dialog.field(field));
        QVERIFY(box);
        // The valid entry from fill() has to go first, or the pasted text would be added to it.
        box->clear();
        // The break is two characters, a carriage return and a line feed, but must come out as one
        // blank.
        QApplication::clipboard()->setText(QStringLiteral("设备\r\n购置"));
        box->paste();
        QCOMPARE(box->displayText(), QStringLiteral("设备 购置"));
        // A plain QLineEdit can show a blank while its text still holds the line break. Comparing
        // the two catches a box that only looks right and would store something else.
        QCOMPARE(box->text(), box->displayText());
        saveButton(dialog, kind)->click();
        QVERIFY(scripted.services.messageBoxes().isEmpty());
        // The value is read back from the table, since a correct box does not prove that the same
        // text was written.
        QCOMPARE(ws.conn->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE A00 = ?").arg(column, set.table), {kPerson})
                     .toString(),
                 QStringLiteral("设备 购置"));
    }

    // An amount that cannot be read fails the save with the layout's error
    // message; the dialog stays open with the entry.
    void unreadableAmountShowsTheLayoutsError_data()
    {
        QTest::addColumn<corv::ChildRowKind>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("title");
        // There is no row for layout 4, since P02 has no amount field. Only the start of each
        // message is fixed here; the reason after it depends on the error.
        QTest::newRow("1") << corv::ChildRowKind::C04 << "txtC0403" << "在保存集体资助的经费使用安排时出错，错误原因为："
                           << "错误";
        QTest::newRow("2") << corv::ChildRowKind::P03Budget << "txtP0302_t" << "在维护经费使用安排时出现错误，错误原因为："
                           << "错误";
        QTest::newRow("3") << corv::ChildRowKind::P03Fund << "txtP0302_q" << "在维护经费使用安排时出现错误，错误原因为："
                           << "错误";
    }

    void unreadableAmountShowsTheLayoutsError()
    {
        QFETCH(corv::ChildRowKind, kind);
        QFETCH(QString, field);
        QFETCH(QString, prefix);
        QFETCH(QString, title);
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        frmC04 dialog;
        dialog.iType = kind;
        dialog.iState = 1;
        dialog.strPersonID = kPerson;
        dialog.show();
        fill(dialog, validEntries(kind));
        // The amount boxes accept more than one point, so a user can type this as well. It passes
        // the keys and fails only when the save reads it as a number.
        setField(dialog, field, QStringLiteral("1.2.3"));
        saveButton(dialog, kind)->click();
        const ui::LoggedCall* box = scripted.services.lastMessageBox();
        QVERIFY(box);
        // The message must be longer than its fixed start, which shows that a reason follows
        // without tying the test to its wording.
        QVERIFY2(box->text.startsWith(prefix) && box->text.size() > prefix.size(), qPrintable(box->text));
        QCOMPARE(box->title, title);
        QCOMPARE(box->icon, ui::Icon::Critical);
        QVERIFY(dialog.isVisible());
        QCOMPARE(fieldText(dialog, field), QStringLiteral("1.2.3"));
        QCOMPARE(rowsOf(*ws.conn, corv::ChildRowSetOf(kind).table, kPerson), 0);
    }

    // A failed insert leaves the dialog open with the user's entry, in every
    // layout (the record already holds the highest 16-bit number).
    void failedInsertKeepsTheEntry_data()
    {
        QTest::addColumn<corv::ChildRowKind>("kind");
        QTest::addColumn<QString>("expectedStart");
        QTest::addColumn<QString>("title");
        QTest::newRow("1") << corv::ChildRowKind::C04 << "在保存集体资助的经费使用安排时出错，错误原因为：" << "错误";
        QTest::newRow("2") << corv::ChildRowKind::P03Budget << "在维护经费使用安排时出现错误，错误原因为：" << "错误";
        QTest::newRow("3") << corv::ChildRowKind::P03Fund << "在维护经费使用安排时出现错误，错误原因为：" << "错误";
        // Layout 4 reports a failed save in another form, with its own start and title. The test
        // looks for a second piece of that text as well.
        QTest::newRow("4") << corv::ChildRowKind::P02 << "Velmora(" << "提示";
    }

    void failedInsertKeepsTheEntry()
    {
        QFETCH(corv::ChildRowKind, kind);
        QFETCH(QString, expectedStart);
        QFETCH(QString, title);
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        const corv::ChildRowSet& set = corv::ChildRowSetOf(kind);
        // A new row takes the number after the record's highest. After 32767 that would be 32768,
        // which a signed 16-bit column cannot hold, so the insert fails although the entries are
        // valid.
        ws.conn->Execute(QStringLiteral("INSERT INTO %1 (A00, %2) VALUES (?, 32767)").arg(set.table, set.numberColumn),
                         {kPerson});
        frmC04 dialog;
        dialog.iType = kind;
        dialog.iState = 1;
        dialog.strPersonID = kPerson;
        dialog.show();
        const Entries entries = validEntries(kind);
        fill(dialog, entries);
        // The text is read back from the box instead of taken from the entries, because a masked
        // box shows 200803 as 2008年03月.
        const QString firstText = fieldText(dialog, entries.first().first);
        saveButton(dialog, kind)->click();
        const ui::LoggedCall* box = scripted.services.lastMessageBox();
        QVERIFY(box);
        QVERIFY2(box->text.startsWith(expectedStart), qPrintable(box->text));
        if (kind == corv::ChildRowKind::P02)
            QVERIFY2(box->text.contains(QStringLiteral(") 发生错误 \r\n")), qPrintable(box->text));
        QCOMPARE(box->title, title);
        QCOMPARE(box->icon, ui::Icon::Critical);
        QVERIFY(dialog.isVisible());
        QCOMPARE(fieldText(dialog, entries.first().first), firstText);
        // The one row is the one inserted above, so the failed save left nothing behind.
        QCOMPARE(rowsOf(*ws.conn, set.table, kPerson), 1);
    }

    void cancellingWritesNothing()
    {
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        frmC04 dialog;
        dialog.iType = corv::ChildRowKind::C04;
        dialog.iState = 1;
        dialog.strPersonID = kPerson;
        dialog.show();
        fill(dialog, validEntries(corv::ChildRowKind::C04));
        dialog.cmdExit->click();
        QVERIFY(!dialog.isVisible());
        // The entries were valid, so it is the cancel button and not a failed check that kept the
        // row from being written.
        QVERIFY(!dialog.saved());
        QCOMPARE(rowsOf(*ws.conn, QStringLiteral("C04"), kPerson), 0);
    }

    // Amount boxes take digits, points and Backspace; Enter moves on.
    void amountKeys()
    {
        frmC04 dialog;
        dialog.iType = corv::ChildRowKind::C04;
        dialog.show();
        dialog.activateWindow();
        // The checks below ask for the application's focus widget, which is only meaningful while
        // this window is active.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.txtC0402->setFocus();
        // The letters, the minus sign and the blank are dropped one by one, and both points are
        // kept, which leaves 12.5 with a point after it.
        QTest::keyClicks(dialog.txtC0402, QStringLiteral("1a2-.5 x."));
        QCOMPARE(dialog.txtC0402->text(), QStringLiteral("12.5."));
        QTest::keyClick(dialog.txtC0402, Qt::Key_Backspace);
        QCOMPARE(dialog.txtC0402->text(), QStringLiteral("12.5"));
        // Pasted text is filtered as typed text is.
        QApplication::clipboard()->setText(QStringLiteral("3x"));
        QTest::keyClick(dialog.txtC0402, Qt::Key_V, Qt::ControlModifier);
        // The x makes the whole paste fail, so not even the 3 goes in.
        QCOMPARE(dialog.txtC0402->text(), QStringLiteral("12.5"));
        QApplication::clipboard()->setText(QStringLiteral("3.0"));
        QTest::keyClick(dialog.txtC0402, Qt::Key_V, Qt::ControlModifier);
        // The text is added at the caret, after 12.5. The result has two points, which the amount
        // filter allows in a paste as in typing.
        QCOMPARE(dialog.txtC0402->text(), QStringLiteral("12.53.0"));
        dialog.txtC0402->setText(QStringLiteral("12.5"));
        QTest::keyClick(dialog.txtC0402, Qt::Key_Return);
        // Enter goes from this amount straight to the year box and does not stop at txtC0403.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.txtC0406));
        // A masked box puts the caret at its first position, however it got the focus.
        dialog.txtC0406->setText(QStringLiteral("2009"));
        dialog.txtC0401->setFocus(Qt::MouseFocusReason);
        // The caret is put at the end first, so a result of 0 cannot be left over from before. The
        // focus was moved away above so that the next call really brings it in.
        dialog.txtC0406->setCursorPosition(4);
        dialog.txtC0406->setFocus(Qt::MouseFocusReason);
        // Lets queued work run, so a caret move put off until after the focus event is done before
        // the check.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.txtC0406->cursorPosition(), 0);
        // A free text box takes anything.
        QTest::keyClicks(dialog.txtC0401, QStringLiteral("a-b"));
        QCOMPARE(dialog.txtC0401->text(), QStringLiteral("a-b"));
    }

    // The sub-grid: rows of the record only, by number, the number hidden,
    // the first row current; an empty grid makes modify and delete do nothing.
    void gridShowsTheRecordsRows()
    {
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        // Clears the generated rows, so that the grid can show only what this test inserts.
        ws.conn->Execute(QStringLiteral("DELETE FROM P03"));
        GridHost host(corv::ChildRowKind::P03Fund);
        // A record without rows is a normal case: bind() succeeds and the grid is empty.
        QVERIFY(host.binder.bind());
        QCOMPARE(host.rows(), 0);
        host.modify->click();
        host.del->click();
        // Neither a question nor a message may appear. No step for a modal dialog is set up here,
        // so a dialog opened by modify would wait for a user.
        QVERIFY(scripted.services.calls().isEmpty());

        // The record's rows go in as 5 and then 2, so the order in the grid must come from the
        // number. The row numbered 1 belongs to the other record and would come first if the key
        // were ignored.
        ws.conn->Execute(QStringLiteral("INSERT INTO P03 (A00, P0399, P0301, P0302, P0303) VALUES "
                                        "(?, 5, '乙', 2, '自筹'), (?, 2, '甲', 1.5, '拨款'), (?, 1, '他人', 9, '')"),
                         {kPerson, kPerson, kOther});
        QVERIFY(host.binder.bind());
        QCOMPARE(host.rows(), 2);
        QVERIFY(host.grid->isColumnHidden(0));
        QCOMPARE(host.grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("预算金额（万元）"));
        QCOMPARE(host.cell(0, 1), QStringLiteral("甲"));
        QCOMPARE(host.cell(0, 2), QStringLiteral("1.5"));
        // The number is hidden from the user but stays in the model, where modify and delete need
        // it to find their row. Row 2 is current because it sorts before 5.
        QCOMPARE(host.binder.currentRowNumber(), QStringLiteral("2"));
    }

    // Adding through the modal dialog; afterwards the grid shows the new
    // row. After a cancel it is bound again all the same, its first row current.
    void addThroughTheDialog()
    {
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        ws.conn->Execute(QStringLiteral("DELETE FROM P02"));
        // The other record already has number 57. Numbers are counted within a record, so the new
        // row must get 1 and not 58.
        ws.conn->Execute(QStringLiteral("INSERT INTO P02 (A00, P0299, P0203) VALUES (?, 57, '他人')"), {kOther});
        GridHost host(corv::ChildRowKind::P02);
        host.binder.bind();
        // The step has to be set up before the click, because the click does not return until the
        // dialog is closed. If a comparison inside fails, the step ends early and onModal closes
        // the dialog.
        childrows::onModal<frmC04>([](frmC04* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("申请资助项目进度计划"));
            QCOMPARE(dialog->iState, qint16(1));
            QCOMPARE(dialog->strPersonID, kPerson);
            QCOMPARE(dialog->frameP02->x(), 16);
            fill(*dialog, validEntries(corv::ChildRowKind::P02));
            // The blanks around the text must be gone when the grid shows it below.
            setField(*dialog, QStringLiteral("txtP0203"), QStringLiteral("  调研  "));
            dialog->cmdOK_1->click();
        });
        host.add->click();
        QCOMPARE(host.rows(), 1);
        QCOMPARE(host.binder.currentRowNumber(), QStringLiteral("1"));
        // The month typed as 200803 is shown in the grid as year and month with a hyphen.
        QCOMPARE(host.cell(0, 1), QStringLiteral("2008-03"));
        QCOMPARE(host.cell(0, 3), QStringLiteral("调研"));

        // Taking the current row away first makes the check after the cancel meaningful: a current
        // row can only come back if the grid was bound again.
        host.grid->setCurrentIndex(QModelIndex());
        childrows::onModal<frmC04>([](frmC04* dialog) { dialog->cmdExit_1->click(); });
        host.add->click();
        QCOMPARE(host.rows(), 1);
        QVERIFY(host.binder.hasCurrentRow());
        QVERIFY(scripted.services.messageBoxes().isEmpty());
    }

    // Modifying fills the dialog from the current row (months shown in the
    // mask, amounts as shown) and writes back into that row.
    void modifyTheCurrentRow_data()
    {
        QTest::addColumn<corv::ChildRowKind>("kind");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<Entries>("shown");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        // Each insert makes rows 1 and 2, and the test edits the second, so that a command taking
        // the first row would be noticed. The month 200901 is stored as a date on its first day,
        // 2009-01-01.
        QTest::newRow("4") << corv::ChildRowKind::P02
                           << "INSERT INTO P02 (A00, P0299, P0201, P0202, P0203, P0204) VALUES "
                              "(?, 1, '2007-01-01', '2007-06-01', '一', '甲'), (?, 2, '2008-03-01', '2008-12-01', '二', '乙')"
                           << Entries{{"txtP0201", "2008年03月"}, {"txtP0202", "2008年12月"}, {"txtP0203", "二"},
                                      {"txtP0204", "乙"}}
                           << "txtP0202" << "200901" << "P0202" << QVariant(QDate(2009, 1, 1));
        // The amount must be shown with its eight digits written out, not with an exponent, or
        // saving it again would change it. The blanks around the typed item are removed.
        QTest::newRow("2") << corv::ChildRowKind::P03Budget
                           << "INSERT INTO P03 (A00, P0399, P0301, P0302) VALUES (?, 1, '甲', 1), (?, 2, '乙', 99999999)"
                           << Entries{{"txtP0301_t", "乙"}, {"txtP0302_t", "99999999"}}
                           << "txtP0301_t" << " 丙 " << "P0301" << QVariant("丙");
        QTest::newRow("3") << corv::ChildRowKind::P03Fund
                           << "INSERT INTO P03 (A00, P0399, P0301, P0302, P0303) VALUES (?, 1, '甲', 1, 'a'), (?, 2, '乙', 2.25, 'b')"
                           << Entries{{"txtP0301_q", "乙"}, {"txtP0302_q", "2.25"}, {"txtP0303_q", "b"}}
                           << "txtP0303_q" << "c " << "P0303" << QVariant("c");
        // C04 keeps the blanks around its text, whereas the two P03 rows above expect them
        // removed. A trim shared by the layouts would break this row.
        QTest::newRow("1") << corv::ChildRowKind::C04
                           << "INSERT INTO C04 (A00, C0499, C0401, C0402, C0406) VALUES (?, 1, '甲', 1, '2008'), (?, 2, '乙', 2, '2009')"
                           << Entries{{"txtC0401", "乙"}, {"txtC0402", "2"}, {"txtC0403", ""}, {"txtC0406", "2009"}}
                           << "txtC0401" << " 丁 " << "C0401" << QVariant(" 丁 ");
    }

    void modifyTheCurrentRow()
    {
        QFETCH(corv::ChildRowKind, kind);
        QFETCH(QString, insert);
        QFETCH(Entries, shown);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        const corv::ChildRowSet& set = corv::ChildRowSetOf(kind);
        ws.conn->Execute(QStringLiteral("DELETE FROM %1").arg(set.table));
        ws.conn->Execute(insert, {kPerson, kPerson});
        GridHost host(kind);
        host.binder.bind();
        // Picks the second row through column 1, since column 0 is hidden.
        host.grid->setCurrentIndex(host.grid->model()->index(1, 1));
        // Capturing by reference is fine here: the step runs during the click below, while these
        // variables still exist.
        childrows::onModal<frmC04>([&](frmC04* dialog) {
            QCOMPARE(dialog->iState, qint16(2));
            // The dialog keeps the row number in a separate member for each table, so the one to
            // check depends on the kind.
            const QString number = kind == corv::ChildRowKind::P02 ? dialog->iP0299
                                 : kind == corv::ChildRowKind::C04 ? dialog->iC0499
                                                             : dialog->iP0399;
            QCOMPARE(number, QStringLiteral("2"));
            // The fields are compared before anything is typed, so they show what was loaded from
            // the row.
            for (const auto& [name, text] : shown)
                QCOMPARE(fieldText(*dialog, name), text);
            setField(*dialog, field, typed);
            saveButton(*dialog, kind)->click();
        });
        host.modify->click();
        QVERIFY(scripted.services.messageBoxes().isEmpty());
        const QVariant value = ws.conn->scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE A00 = ? AND %3 = 2").arg(column, set.table, set.numberColumn),
            {kPerson});
        // The database may hold a date in another form than QDate, so the value is converted
        // according to the type the row expects before the two are compared.
        QCOMPARE(db::fromStorage(value, stored.typeId() == QMetaType::QDate ? db::DataType::Date : db::DataType::VarWChar),
                 stored);
        // Still two rows, so the save changed the existing one and did not add another.
        QCOMPARE(rowsOf(*ws.conn, set.table, kPerson), 2);
        // Row 2 was edited, but binding again makes the first row current, which has number 1.
        QCOMPARE(host.binder.currentRowNumber(), QStringLiteral("1")); // bound again
    }

    // Deleting asks first; only Yes deletes, and only the current row.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<ui::Answer>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("No") << ui::Answer::No << 2;
        QTest::newRow("Yes") << ui::Answer::Yes << 1;
    }

    void deleteAsksFirst()
    {
        QFETCH(ui::Answer, answer);
        QFETCH(int, left);
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        ws.conn->Execute(QStringLiteral("DELETE FROM C04"));
        // Both records have a row numbered 2. A delete that looked at the number alone would take
        // the other record's row too, and the count for kOther would show it.
        ws.conn->Execute(QStringLiteral("INSERT INTO C04 (A00, C0499, C0401) VALUES (?, 1, '甲'), (?, 2, '乙'), (?, 2, '他')"),
                         {kPerson, kPerson, kOther});
        GridHost host(corv::ChildRowKind::C04);
        host.binder.bind();
        host.grid->setCurrentIndex(host.grid->model()->index(1, 1));
        // The answer must be waiting before the click, because the question is asked and answered
        // within it.
        scripted.services.enqueue(answer);
        host.del->click();
        const ui::LoggedCall* box = scripted.services.lastMessageBox();
        QVERIFY(box);
        QCOMPARE(box->text, QStringLiteral("您确认删除当前数据吗 ？"));
        QCOMPARE(box->title, QStringLiteral("注意"));
        QCOMPARE(box->buttons, ui::Buttons::YesNo);
        QCOMPARE(box->icon, ui::Icon::None);
        QCOMPARE(rowsOf(*ws.conn, QStringLiteral("C04"), kPerson), left);
        QCOMPARE(rowsOf(*ws.conn, QStringLiteral("C04"), kOther), 1);
        // The grid must agree with the table after either answer, without the test binding it
        // again.
        QCOMPARE(host.rows(), left);
        if (answer == ui::Answer::Yes)
            QCOMPARE(host.cell(0, 1), QStringLiteral("甲"));
    }

    // Failures to bind and to delete, each with its set's message; the
    // grid keeps what it showed.
    void bindAndDeleteFailures_data()
    {
        QTest::addColumn<corv::ChildRowKind>("kind");
        QTest::addColumn<QString>("bindMessage");
        QTest::addColumn<QString>("deleteMessage");
        QTest::newRow("P02") << corv::ChildRowKind::P02 << "在申请资助项目进度计划的数据绑定的时候出错误，错误原因为："
                             << "在删除申请资助项目进度计划时出错！出错原因为：";
        QTest::newRow("P03") << corv::ChildRowKind::P03Budget << "在经费使用安排的数据绑定的时候出错误，错误原因为："
                             << "在删除经费使用安排数据时出错！出错原因为：";
        QTest::newRow("C04") << corv::ChildRowKind::C04 << "在经费使用安排的数据绑定的时候出错误，错误原因为："
                             << "在删除经费使用安排数据时出错！出错原因为：";
    }

    void bindAndDeleteFailures()
    {
        QFETCH(corv::ChildRowKind, kind);
        QFETCH(QString, bindMessage);
        QFETCH(QString, deleteMessage);
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        const corv::ChildRowSet& set = corv::ChildRowSetOf(kind);
        ws.conn->Execute(QStringLiteral("INSERT INTO %1 (A00, %2) VALUES (?, 1)").arg(set.table, set.numberColumn),
                         {kPerson});
        GridHost host(kind);
        QVERIFY(host.binder.bind());
        // The count is kept so that the checks below can tell whether a failed command emptied the
        // grid.
        const int shown = host.rows();
        QVERIFY(shown >= 1);
        // The table goes away under the grid.
        ws.conn->Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone").arg(set.table));
        // Makes the connection forget what it knew of the tables, so that the next statements meet
        // the renamed one as missing.
        ws.conn->clearSchemaCache();
        scripted.services.enqueue(ui::Answer::Yes);
        host.del->click();
        const QList<ui::LoggedCall> boxes = scripted.services.messageBoxes();
        // The first box is the question, answered with Yes, and the second reports the failure. A
        // third would mean that the command went on to bind after the delete had failed.
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes.at(1).text.startsWith(deleteMessage) && boxes.at(1).text.size() > deleteMessage.size(),
                 qPrintable(boxes.at(1).text));
        QCOMPARE(boxes.at(1).title, QStringLiteral("注意"));
        QCOMPARE(boxes.at(1).icon, ui::Icon::Exclamation);
        // The grid still lists its rows although their table is gone, so a failed delete does not
        // clear it.
        QCOMPARE(host.rows(), shown);

        // bind() reports a failure both by its result and by a message. Its title and icon differ
        // from those of a failed delete.
        QVERIFY(!host.binder.bind());
        const ui::LoggedCall* box = scripted.services.lastMessageBox();
        QVERIFY2(box->text.startsWith(bindMessage) && box->text.size() > bindMessage.size(), qPrintable(box->text));
        QCOMPARE(box->title, QStringLiteral("错误"));
        QCOMPARE(box->icon, ui::Icon::Critical);
        QCOMPARE(host.rows(), shown);
    }

    // The budget and fund-use grids list the same P03 rows, each with its
    // own columns; a change through one grid reloads only that grid.
    void budgetAndFundGridsShareTheRows()
    {
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        ws.conn->Execute(QStringLiteral("DELETE FROM P03"));
        GridHost budget(corv::ChildRowKind::P03Budget);
        GridHost fund(corv::ChildRowKind::P03Fund);
        budget.binder.bind();
        fund.binder.bind();
        childrows::onModal<frmC04>([](frmC04* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("申请资助经费预算"));
            fill(*dialog, validEntries(corv::ChildRowKind::P03Budget));
            dialog->cmdOK_t->click();
        });
        budget.add->click();
        QCOMPARE(budget.rows(), 1);
        // The new row is already in the table, but this grid shows it only after its own bind()
        // below. Code that shows both grids has to bind the second one itself.
        QCOMPARE(fund.rows(), 0);
        fund.binder.bind();
        QCOMPARE(fund.rows(), 1);
        QCOMPARE(fund.cell(0, 1), QStringLiteral("设备费"));
        // The budget layout stores no source, and the missing value must appear as an empty cell.
        QCOMPARE(fund.cell(0, 3), QString()); // no source for a budget row
        // The hidden number, item, amount and source make four columns here. The budget grid has
        // no source column and so has three.
        QCOMPARE(fund.grid->model()->columnCount(), 4);
        QCOMPARE(budget.grid->model()->columnCount(), 3);
    }

private:
    // Shared by the tests and not changed by them, since each works on the copy its Workspace
    // makes. It lives as long as the test object, which keeps its temporary folder in place.
    childrows::Template m_template;
};

QTEST_MAIN(TestChildRowDialog)
#include "tst_childrow_dialog.moc"
