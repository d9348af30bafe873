// The field kinds: each builds its control, shows a stored value, gives the
// save what it reads, and checks what was typed.
#include "CaptionLabel.h"
#include "FieldKinds.h"
#include "KeyFilters.h"
#include "widgets/MaskedEdit.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <memory>

using namespace velmora;

// QTest keeps table cells as QVariant, so a FieldKind column needs the enum registered as a
// metatype. The macro has to stand at global scope, ahead of the addColumn and QFETCH that use it.
Q_DECLARE_METATYPE(velmora::FieldKind)

namespace {

// The description is fixed because maskedChecks expects its messages to begin with it. The length
// is text, as the item holds it, and leaving it out gives a null string.
corv::cFieldItem itemOf(const QString& type, const QVariant& stored, const QString& length = QString())
{
    corv::cFieldItem item;
    item.ItemDesc = QStringLiteral("出生日期");
    item.FieldType = type;
    item.FieldLength = length;
    item.Dmcod = stored;
    return item;
}

// The filtered boxes of the field kinds (the typed ones by their layout's
// filter), and the child-row dialog's amount box.
enum class PasteBox { Digits, Phone, Decimal, Amount, Year, YearMonth, Date };

// Digits, Phone and Decimal keep the layout's default kind and set just its filter, while the
// masked boxes set just the kind. The box returned is a child of holder, which deletes it. A
// control that is no line edit comes back as null, which the caller has to check.
QLineEdit* pasteBox(PasteBox box, QWidget* holder)
{
    FieldLayout layout;
    switch (box) {
    case PasteBox::Digits: layout.filter = KeyFilter::Digits; break;
    case PasteBox::Phone: layout.filter = KeyFilter::Phone; break;
    case PasteBox::Decimal: layout.filter = KeyFilter::Decimal; break;
    // This box belongs to no field kind, so it returns early with the filter installed on a bare
    // line edit instead of going through a layout.
    case PasteBox::Amount: {
        auto* amount = new QLineEdit(holder);
        InstallKeyFilter(amount, KeyFilter::Amount, FilterEnter::LeftToWindow);
        return amount;
    }
    case PasteBox::Year: layout.kind = FieldKind::Year; break;
    case PasteBox::YearMonth: layout.kind = FieldKind::YearMonth; break;
    case PasteBox::Date: layout.kind = FieldKind::Date; break;
    }
    return qobject_cast<QLineEdit*>(FieldKindFor(layout.kind).build(layout, holder));
}

// The paste item of a line edit's context menu.
QAction* pasteAction(QMenu* menu)
{
    // The visible label may be translated, so the match goes by the action's object name or by the
    // paste shortcut written in its text. The first match wins; without one the result is null.
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")
            || action->text().contains(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)))
            return action;
    }
    return nullptr;
}

} // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data fills the table for the
// slot without that ending, which then runs once per row.
class TestFieldKinds : public QObject {
    Q_OBJECT

private slots:
    void writeThenRead_data()
    {
        // Each row streams its values in the order in which the columns are added here, so a new
        // column has to be added at the same place in every row.
        QTest::addColumn<FieldKind>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("controlKind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checked");
        QTest::newRow("text") << FieldKind::Text << "varchar" << QVariant(QStringLiteral("张三"))
                              << int(corv::ControlKind::TextBox) << "张三" << false;
        // An amount shows every digit it holds, never an exponent.
        QTest::newRow("amount beyond 15 digits") << FieldKind::Text << "Currency" << QVariant(1e15)
                                                 << int(corv::ControlKind::TextBox) << "1000000000000000" << false;
        // QString::number with its default format would turn this value into -9.2e+14; the row
        // wants the sign and all fifteen digits.
        QTest::newRow("negative amount") << FieldKind::Text << "Currency" << QVariant(-920000000000000.0)
                                         << int(corv::ControlKind::TextBox) << "-920000000000000" << false;
        // General number formatting switches to an exponent below 0.0001 and would give 1e-05
        // here.
        QTest::newRow("tiny amount") << FieldKind::Text << "Currency" << QVariant(0.00001)
                                     << int(corv::ControlKind::TextBox) << "0.00001" << false;
        QTest::newRow("lines") << FieldKind::MultiLine << "ntext" << QVariant(QStringLiteral("a\nb"))
                               << int(corv::ControlKind::MultiLineTextBox) << "a\nb" << false;
        // The mask has no place for a day, so 1 March 1990 reads back as year and month alone, the
        // month padded to two digits.
        QTest::newRow("year and month") << FieldKind::YearMonth << "datetime" << QVariant(QDate(1990, 3, 1))
                                        << int(corv::ControlKind::MaskedEdit) << "1990年03月" << false;
        QTest::newRow("date") << FieldKind::Date << "datetime" << QVariant(QDate(1990, 3, 5))
                              << int(corv::ControlKind::MaskedEdit) << "1990年03月05日" << false;
        QTest::newRow("year as text") << FieldKind::Year << "varchar" << QVariant(QStringLiteral("2024"))
                                      << int(corv::ControlKind::MaskedEdit) << "2024" << false;
        // A null value leaves the bare mask, and read hands over its underscores rather than an
        // empty string. Code that looks for an empty date has to allow for that.
        QTest::newRow("empty date") << FieldKind::YearMonth << "datetime" << QVariant()
                                    << int(corv::ControlKind::MaskedEdit) << "____年__月" << false;
        QTest::newRow("ticked") << FieldKind::Check << "bit" << QVariant(true) << int(corv::ControlKind::CheckBox) << ""
                                << true;
        // A bit may arrive as text. The string "0" has to count as false, though a test for a
        // non-empty string would tick the box.
        QTest::newRow("zero unticks") << FieldKind::Check << "bit" << QVariant(QStringLiteral("0"))
                                      << int(corv::ControlKind::CheckBox) << "" << false;
    }

    void writeThenRead()
    {
        QFETCH(FieldKind, kind);
        QFETCH(QString, type);
        QFETCH(QVariant, stored);
        QWidget holder;
        FieldLayout layout;
        layout.kind = kind;
        const FieldKindControl& fieldKind = FieldKindFor(kind);
        // The order matters: build makes the control from the layout alone, write then fills it
        // from the item, and read is given nothing but the control. What read returns must
        // therefore come from the control itself.
        QWidget* control = fieldKind.build(layout, &holder);
        QVERIFY(control && control->parentWidget() == &holder);
        fieldKind.write(control, itemOf(type, stored));
        const corv::FieldControlValue value = fieldKind.read(control);
        // The enum is compared as an int, so ControlKind needs no metatype of its own.
        QTEST(int(value.kind), "controlKind");
        QTEST(value.text, "text");
        QTEST(value.checked, "checked");
    }

    // A one-line box shows line breaks and tabs as blanks: what it stores
    // is what it shows, whether pasted or typed.
    void pastedLinesInOneLineField_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("stored");
        // CR LF is one break and gives one blank, not two.
        QTest::newRow("CR LF") << "北京市\r\n海淀区" << "" << "北京市 海淀区";
        QTest::newRow("LF") << "a\nb\nc" << "" << "a b c";
        QTest::newRow("CR") << "a\rb" << "" << "a b";
        QTest::newRow("tab") << "a\tb" << "" << "a b";
        // A break at the end stays as a blank; nothing is trimmed.
        QTest::newRow("trailing break") << "abc\r\n" << "" << "abc ";
        // The box cuts a paste at its length first, the break counted as typed.
        QTest::newRow("cut at the length") << "ab\r\ncd" << "5" << "ab c";
        QTest::newRow("no breaks") << "abc" << "" << "abc";
    }

    void pastedLinesInOneLineField()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, length);
        QFETCH(QString, stored);
        QWidget holder;
        FieldLayout layout;
        const FieldKindControl& text = FieldKindFor(FieldKind::Text);
        auto* box = qobject_cast<QLineEdit*>(text.build(layout, &holder));
        QVERIFY(box);
        // Writing an empty value is what sets the length on the box, so it has to come before the
        // paste. With length 5, "ab\r\ncd" is first cut to "ab\r\nc", and the break then becomes
        // one blank, giving "ab c".
        text.write(box, itemOf(QStringLiteral("varchar"), QString(), length));
        QApplication::clipboard()->setText(pasted);
        // Makes sure the clipboard returns the breaks unchanged; otherwise the CR and CR LF rows
        // could pass without testing them.
        QCOMPARE(QApplication::clipboard()->text(), pasted);
        box->paste();
        QCOMPARE(box->displayText(), stored);
        QCOMPARE(text.read(box).text, box->displayText());
        QCOMPARE(text.text(box), stored);
    }

    void codedTextIsPickedNotTyped()
    {
        QWidget holder;
        FieldLayout layout;
        const FieldKindControl& text = FieldKindFor(FieldKind::Text);
        auto* box = qobject_cast<QLineEdit*>(text.build(layout, &holder));
        QVERIFY(box);
        // The item has both a code and a length of 4, so the checks below show that the caption is
        // displayed instead of the code and that the length is ignored.
        corv::cFieldItem coded = itemOf(QStringLiteral("varchar"), QStringLiteral("1"), QStringLiteral("4"));
        coded.CodeTable = QStringLiteral("TS");
        coded.Dmcpt = QStringLiteral("男");
        text.write(box, coded);
        QCOMPARE(box->text(), QStringLiteral("男"));
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->maxLength(), 32767); // a coded field has no length limit of its own
        // The same box is written again with an uncoded item: write has to undo the read-only
        // state left by the coded one and set the limit of 4. The capital in the type name must
        // not prevent that.
        text.write(box, itemOf(QStringLiteral("Varchar"), QStringLiteral("abc"), QStringLiteral("4")));
        QVERIFY(!box->isReadOnly());
        QCOMPARE(box->maxLength(), 4);
    }

    void maskedChecks_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shownAfter");
        // An untouched mask passes as an empty date. An empty message column means that the check
        // has no complaint.
        QTest::newRow("empty") << "datetime" << "____年__月" << "" << "____年__月";
        QTest::newRow("no month 13") << "datetime" << "1990年13月" << "出生日期录入数据不规范！" << "1990年13月";
        // The check also tidies what it accepts: a month typed as "3_" becomes "03". The refused
        // rows keep their text as typed.
        QTest::newRow("half a month") << "datetime" << "1990年3_月" << "" << "1990年03月";
        QTest::newRow("complete") << "datetime" << "1990年03月" << "" << "1990年03月";
        QTest::newRow("text half typed") << "varchar" << "1990年__月" << "出生日期录入数据不规范！" << "1990年__月";
    }

    void maskedChecks()
    {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QWidget holder;
        FieldLayout layout;
        const FieldKindControl& yearMonth = FieldKindFor(FieldKind::YearMonth);
        auto* box = qobject_cast<platform::MaskedEdit*>(yearMonth.build(layout, &holder));
        QVERIFY(box);
        box->setText(typed);
        // The check judges what the box shows, as the item's stored value is null here. It may
        // rewrite the box, so the text is compared only afterwards.
        const std::optional<QString> message = yearMonth.check(box, itemOf(type, QVariant()));
        QTEST(message.value_or(QString()), "message");
        QTEST(box->Text(), "shownAfter");
    }

    // Every kind of filtered box takes a paste whole or leaves itself as it
    // was, its selection included, by every way of pasting: the keys, the
    // context menu and a drop.
    void pasteIntoFilteredBoxes_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("selectAll"); // else the caret at the start (masked) or the end (typed)
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result"); // empty: refused, nothing changes
        QTest::addColumn<QString>("way");
        struct Case {
            const char* name;
            bool selectAll;
            const char* pasted;
            const char* result;
        };
        struct Box {
            const char* name;
            PasteBox box;
            const char* start;
            QList<Case> cases;
        };
        // Typed boxes are pasted into at the end, so "12" and "34" give "1234". Masked ones start
        // at the first place and overwrite: "19" over "2008" gives "1908". Over a full selection
        // the places left unfilled go blank, so "2024" gives "2024年__月__日". Decimal refuses ".5"
        // after "1.5" because of the second point, but takes "2.5" when the old text is selected;
        // Amount accepts a second point. One bad character, or one digit too many as in "20081",
        // refuses the whole paste.
        const QList<Box> boxes{
            {"digits", PasteBox::Digits, "12",
             {{"taken", false, "34", "1234"}, {"taken over a selection", true, "34", "34"},
              {"refused", false, "3a", ""}, {"refused over a selection", true, "3a", ""}}},
            {"phone", PasteBox::Phone, "010-1",
             {{"taken", false, "23 4", "010-123 4"}, {"taken over a selection", true, "23 4", "23 4"},
              {"refused", false, "(23)", ""}, {"refused over a selection", true, "(23)", ""}}},
            {"decimal", PasteBox::Decimal, "1.5",
             {{"taken", false, "25", "1.525"}, {"taken over a selection", true, "2.5", "2.5"},
              {"refused", false, ".5", ""}, {"refused over a selection", true, "2a", ""}}},
            {"amount", PasteBox::Amount, "1.5",
             {{"taken", false, "2.5", "1.52.5"}, {"taken over a selection", true, "2.5", "2.5"},
              {"refused", false, "2万", ""}, {"refused over a selection", true, "2万", ""}}},
            {"year", PasteBox::Year, "2008",
             {{"taken", false, "19", "1908"}, {"taken over a selection", true, "1999", "1999"},
              {"refused", false, "abc", ""}, {"refused over a selection", true, "abc", ""},
              {"refused in part", true, "20a8", ""}, {"refused, more digits than places", true, "20081", ""}}},
            {"year and month", PasteBox::YearMonth, "2008年05月",
             {{"taken", false, "1203", "1203年05月"}, {"taken over a selection", true, "1999年12月", "1999年12月"},
              {"refused", false, "1999-12", ""}, {"refused over a selection", true, "x", ""},
              {"refused, only a literal", true, "年", ""}}},
            {"date", PasteBox::Date, "2008年05月06日",
             {{"taken", false, "1999", "1999年05月06日"}, {"taken over a selection", true, "2024", "2024年__月__日"},
              {"refused", false, "1999/12/01", ""}, {"refused over a selection", true, "二〇〇八", ""}}},
        };
        for (const Box& b : boxes) {
            for (const Case& c : b.cases) {
                // The 31 cases give 93 rows by keys and menu. Drops add one row per box, the plain
                // refusal, which makes 100.
                for (const char* way : {"Ctrl+V", "Shift+Insert", "context menu", "drop"}) {
                    // A drop goes where it is dropped and replaces no selection.
                    if (QByteArray(way) == "drop" && (c.selectAll || !QByteArray(c.result).isEmpty()))
                        continue;
                    QTest::addRow("%s, %s, %s", b.name, c.name, way)
                        << int(b.box) << QString::fromUtf8(b.start) << c.selectAll << QString::fromUtf8(c.pasted)
                        << QString::fromUtf8(c.result) << QString::fromLatin1(way);
                }
            }
        }
    }

    void pasteIntoFilteredBoxes()
    {
        QFETCH(int, box);
        QFETCH(QString, start);
        QFETCH(bool, selectAll);
        QFETCH(QString, pasted);
        QFETCH(QString, result);
        QFETCH(QString, way);
        QWidget holder;
        QLineEdit* edit = pasteBox(PasteBox(box), &holder);
        QVERIFY(edit);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        edit->setFocus();
        // setText clears the selection and moves the caret, so both are set after it, and the
        // state to compare with is recorded last, just before the paste.
        edit->setText(start);
        const bool masked = qobject_cast<platform::MaskedEdit*>(edit);
        if (selectAll)
            edit->selectAll();
        else
            edit->setCursorPosition(masked ? 0 : int(edit->text().size()));
        const QString textBefore = edit->text();
        const QString selectedBefore = edit->selectedText();
        const int caretBefore = edit->cursorPosition();
        QApplication::clipboard()->setText(pasted);

        if (way == QLatin1String("Ctrl+V")) {
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (way == QLatin1String("Shift+Insert")) {
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (way == QLatin1String("context menu")) {
            // The caret's rectangle gives a point inside the box for the menu, and further down
            // for the drop.
            const QPoint at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, at, edit->mapToGlobal(at));
            QApplication::sendEvent(edit, &menuEvent);
            // The menu opens without blocking, so it can be picked up here as the active popup. It
            // is closed after use so that it does not stay open over the next row.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction* paste = pasteAction(menu);
            QVERIFY(paste);
            paste->trigger();
            menu->close();
        } else {
            // The drop carries its own data and does not read the clipboard.
            QMimeData data;
            data.setText(pasted);
            QDropEvent drop(QPointF(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center()), Qt::CopyAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
            QApplication::sendEvent(edit, &drop);
        }

        // Comparing the text alone would miss a refusal that still dropped the selection or moved
        // the caret.
        if (result.isEmpty()) {
            QCOMPARE(edit->text(), textBefore);
            QCOMPARE(edit->selectedText(), selectedBefore);
            QCOMPARE(edit->cursorPosition(), caretBefore);
        } else {
            // The expected results of masked boxes include the underscores of unfilled places, so
            // they are compared with Text().
            const QString shown = masked ? qobject_cast<platform::MaskedEdit*>(edit)->Text() : edit->text();
            QCOMPARE(shown, result);
        }
    }

    void tickBoxesCheckNothing()
    {
        QWidget holder;
        const FieldKindControl& check = FieldKindFor(FieldKind::Check);
        QWidget* box = check.build(FieldLayout{}, &holder);
        // No value at all, not an empty message, is what a tick box has to return, even when
        // nothing is stored.
        QVERIFY(!check.check(box, itemOf(QStringLiteral("bit"), QVariant())).has_value());
        QVERIFY(check.text(box).isEmpty());
    }

    // A caption's kept measures are those a plain label works out, through
    // every change an editor makes to it (bold for a required field, another
    // text for a category, wrapping for a long one), and two captions of
    // one text in different fonts do not share them.
    void captionMeasuresFollowTheLabel()
    {
        QWidget holder;
        // The padding makes the style sheet count in the measures, so a caption that measured its
        // text alone would differ from the plain label.
        holder.setStyleSheet(QStringLiteral("QLabel { padding: 1px 2px; }"));
        auto* caption = new CaptionLabel(QStringLiteral("出生日期"), &holder);
        auto* plain = new QLabel(QStringLiteral("出生日期"), &holder);
        // Both labels are polished first, since the style sheet's effect is only certain after
        // that. A failed check returns from this lambda alone, so the later steps still run.
        const auto same = [&](const char* step) {
            caption->ensurePolished();
            plain->ensurePolished();
            QVERIFY2(caption->sizeHint() == plain->sizeHint(), step);
            QVERIFY2(caption->minimumSizeHint() == plain->minimumSizeHint(), step);
            QVERIFY2(caption->heightForWidth(60) == plain->heightForWidth(60), step);
        };
        const auto both = [&](const std::function<void(QLabel*)>& change) {
            change(caption);
            change(plain);
        };
        // The changes add up from step to step, and measuring after each one gives the caption
        // something to keep that the next change must make stale.
        same("as built");
        both([](QLabel* l) {
            QFont bold = l->font();
            bold.setBold(true);
            l->setFont(bold);
        });
        same("bold");
        both([](QLabel* l) { l->setText(QStringLiteral("所在单位及部门（全称）名称")); });
        same("longer text");
        both([](QLabel* l) {
            l->setWordWrap(true);
            l->setFixedWidth(60);
        });
        same("wrapped in a fixed width");
        // The width stays fixed at 60 while the text shrinks, so a height kept from the long
        // wrapped text would show up here.
        both([](QLabel* l) { l->setText(QStringLiteral("性别")); });
        same("shorter text, still wrapped");

        // This text was already measured at the normal size by the first caption. Measures kept by
        // text alone would return that smaller size here.
        auto* larger = new CaptionLabel(QStringLiteral("出生日期"), &holder);
        QFont font = larger->font();
        font.setPointSizeF(font.pointSizeF() * 2);
        larger->setFont(font);
        auto* reference = new QLabel(QStringLiteral("出生日期"), &holder);
        reference->setFont(font);
        larger->ensurePolished();
        reference->ensurePolished();
        QCOMPARE(larger->sizeHint(), reference->sizeHint());
        // boldWidth is given the plain font and has to make it bold itself; the expected value is
        // the bare text advance, without the padding.
        QCOMPARE(CaptionLabel::boldWidth(QStringLiteral("出生日期"), font),
                 [&] {
                     QFont bold = font;
                     bold.setBold(true);
                     return QFontMetrics(bold).horizontalAdvance(QStringLiteral("出生日期"));
                 }());
    }
};

// The macro creates the QApplication that widgets and the clipboard need. The moc output is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestFieldKinds)
#include "tst_field_kinds.moc"
