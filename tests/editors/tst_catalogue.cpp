// The 73 editors: each is created by its ProgID, finds a dictionary item for
// every field, and shows a generated holder's stored values in its fields and
// grid; the layouts that follow the funding category; the first-focus
// variants.
#include "A1ctrlUser.h"
#include "ClassRegistration.h"
#include "EditorFixture.h"
#include "core/fields/FieldDictionary.h"
#include "core/fields/cFieldItem.h"
#include "db/Recordset.h"
#include "loader/ClassFactory.h"
#include "widgets/MaskedEdit.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using velmora::A1ctrlUser;

namespace {

// The editor catalogue, by menu group.
const QStringList kEditorCodes{
    // basic
    "A01", "G01", "A02", "A03", "A04", "A05", "A06", "A07", "A08", "A09", "A10", "A11", "A12", "B01", "B02", "C01",
    "C02", "C03", "C05", "C06", "C07",
    // project
    "P01", "P02", "P04", "P05", "P06", "P07", "P08", "P10", "P11", "P12", "P13", "P14", "P15", "P16", "P17", "P18",
    "P02_DG", "P03", "C04",
    // plan
    "PP01", "PP01A", "Plan1", "Plan2", "Plan3", "Plan4", "Plan5",
    // progress
    "E02", "E05", "E06", "E07", "E08", "M02", "M03", "M04", "M05", "M06", "M07", "M08",
    // completion
    "JP01", "F02", "F03", "F04", "F05", "F07", "F08", "F09", "N02", "N03", "N04", "N05", "N06", "N07"};

// Makes an editor the way a host does, by ProgID through the class registry. The result is null
// for an unknown ID or for a class that is not an editor, and the caller owns it. Registration is
// repeated on each call, so it has to bear being run many times.
std::unique_ptr<A1ctrlUser> create(const QString& progId)
{
    velmora::registerClasses();
    QObject* object = platform::ClassRegistry::instance().create(progId);
    // The registry hands out a plain QObject. If the cast fails the object has no other owner and
    // is deleted here; deleting null, for an unknown ID, does nothing.
    auto* editor = qobject_cast<A1ctrlUser*>(object);
    if (!editor)
        delete object;
    return std::unique_ptr<A1ctrlUser>(editor);
}

// Cuts the column out of a control's name, which is built as table, underscore, column and a
// two-character suffix. For A02_A0203_v the stem is 4 long and the name 11, so 5 characters from
// position 4 give A0203. The table comes from the layout, because an editor's code can differ from
// its table's name.
QString columnOf(const A1ctrlUser& editor, const QWidget* control)
{
    const QString name = control->objectName();
    const int stem = editor.layout().table.size() + 1;
    return name.mid(stem, name.size() - stem - 2);
}

// Works out what a masked box should show for a stored value, apart from the editor's own fill. No
// value gives the blank mask, and a field that is not a datetime shows its text unchanged. A date
// follows the mask: 1975-03-08 gives 1975年03月 with year and month, and 1975 when the mask is
// neither of the two long ones.
QString expectedMasked(const QVariant& stored, const QString& fieldType, const platform::MaskedEdit& box)
{
    if (stored.isNull() || corv::ValueText(stored).isEmpty())
        return box.emptyMaskText();
    if (fieldType.toLower() != QLatin1String("datetime"))
        return corv::ValueText(stored);
    const QDate date = stored.toDate();
    const QString mask = box.Mask();
    if (mask == QStringLiteral("####年##月"))
        return date.toString(QStringLiteral("yyyy年MM月"));
    if (mask == QStringLiteral("####年##月##日"))
        return date.toString(QStringLiteral("yyyy年MM月dd日"));
    return date.toString(QStringLiteral("yyyy"));
}

// Lists the shown fields in the order of Controls(), and the expected lists are compared in that
// same order.
QStringList visibleFieldColumns(const A1ctrlUser& editor)
{
    QStringList columns;
    for (QWidget* control : editor.Controls()) {
        // isVisibleTo asks whether the control would show if the editor did. The editors here are
        // never shown, so isVisible would be false for each control.
        if (control->objectName().endsWith(QLatin1String("_v")) && control->isVisibleTo(&editor))
            columns.append(columnOf(editor, control));
    }
    return columns;
}

} // namespace

// One seed database serves the whole class, and the funding category is shared by all editors in
// the process. A test that changes either has to set it back, because the layouts and the holders
// chosen depend on them.
class TestCatalogue : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyEditorShowsStoredValues_data();
    void everyEditorShowsStoredValues();
    void creatingAllEditorsIsQuick();
    void progIdsIgnoreLetterCase();
    void categoryLayouts_data();
    void categoryLayouts();
    void readOnlyFieldsShowValuesAndTakeNoFocus_data();
    void readOnlyFieldsShowValuesAndTakeNoFocus();
    void firstFocusVariants_data();
    void firstFocusVariants();
    void keyFiltersOfTheFields_data();
    void keyFiltersOfTheFields();

private:
    edtest::SeedWithPersons m_db;
};

void TestCatalogue::initTestCase()
{
    if (!m_db.open())
        QSKIP("the seed database has not been built");
    // The base category for the tests here. categoryLayouts changes it while it creates an editor
    // and returns it to 0.
    velmora::CurrentRecord().FundingType = 0;
}

void TestCatalogue::everyEditorShowsStoredValues_data()
{
    QTest::addColumn<QString>("code");
    for (const QString& code : kEditorCodes)
        QTest::newRow(qPrintable(code)) << code;
}

// Compares an editor with the database by a second route. The editor fills itself from the
// dictionary; the test reads the same row with its own SQL and works out what each field and grid
// cell should show.
void TestCatalogue::everyEditorShowsStoredValues()
{
    QFETCH(QString, code);
    db::Connection& conn = *m_db.conn;
    const auto editor = create(QStringLiteral("Velmora.A1ctrlUser") + code);
    QVERIFY2(editor, "no editor under the ProgID");
    const QString table = editor->layout().table;

    // Every field control and caption label finds its dictionary item.
    const corv::cFieldItemsPtr dictionary = corv::GetFieldItems(table, conn);
    int fields = 0;
    for (QWidget* control : editor->Controls()) {
        const QString name = control->objectName();
        // The suffix _v marks a field's control and _c its caption label. Without the suffix the
        // rest, such as A02_A0203, is the key into the dictionary. Frames, titles and unit labels
        // have neither and are passed over.
        if (!name.endsWith(QLatin1String("_v")) && !name.endsWith(QLatin1String("_c")))
            continue;
        QVERIFY2(dictionary->contains(name.left(name.size() - 2)), qPrintable(name));
        // Adds 1 for a field and 0 for a caption, so the total can be compared with the layout and
        // no declared field can be left without a control.
        fields += name.endsWith(QLatin1String("_v"));
    }
    QCOMPARE(fields, editor->layout().fields.size());

    // Fill as the data-entry window does, for the holder with most rows.
    const QString key = m_db.busiestHolder(table);
    QVERIFY2(!key.isEmpty(), "the fixture has no row in this set");
    // Both conditions are needed: a set with several rows whose editor has no grid is filled like
    // a single record.
    const bool multiRow = corv::IsMultTable(table, conn) && editor->grid();
    editor->WhInfo.personID = key;
    editor->WhInfo.TabId = table;
    editor->WhInfo.IsMult = multiRow;
    if (multiRow) {
        editor->WhInfo.id = 1;
        // The order column is read from the table list, with the table's name plus 99 as the
        // fallback, as in A0299. WhInfo must be complete before setDGItems, which takes everything
        // from there.
        const QString order = corv::ValueText(
            conn.scalar(QStringLiteral("SELECT orderfield FROM S_InfoTable WHERE TblName = ?"), {table}));
        editor->WhInfo.FldOrder = order.isEmpty() ? table + QStringLiteral("99") : order;
        editor->setDGItems();
        QVERIFY(editor->WhInfo.id > 0);
        QVERIFY(editor->FieldItems);
        const int rows = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE A00 = ?").arg(table), {key}).toInt();
        QCOMPARE(editor->grid()->model()->rowCount(), rows);
        // The editor is not on screen, so visibility proper would be false; isHidden is true only
        // if the grid itself has been hidden.
        QVERIFY(!editor->grid()->isHidden());
    } else {
        editor->FieldItems = corv::GetFieldItemsWithValue(table, key, 0, conn);
        editor->setCtrl(*editor->FieldItems);
    }
    // Filling sets the controls' contents, which could look like typing. Had it marked the editor
    // changed, the first row move would raise the unsaved-change question.
    QVERIFY(!editor->WhInfo.IsChange);

    // The stored row shown.
    db::Recordset stored;
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE A00 = ?").arg(table);
    QVariantList params{key};
    if (multiRow) {
        // Picks the row the editor settled on, using the number it left in WhInfo.id, so the
        // comparison below does not assume which row comes first.
        sql += QStringLiteral(" AND %1 = ?").arg(table + QStringLiteral("99"));
        params.append(editor->WhInfo.id);
    }
    stored.Open(sql, conn, params);
    QVERIFY(!stored.Eof());
    for (QWidget* control : editor->Controls()) {
        if (!control->objectName().endsWith(QLatin1String("_v")))
            continue;
        const QString column = columnOf(*editor, control);
        const corv::cFieldItem& item = dictionary->Item(table + QLatin1Char('_') + column);
        const QVariant value = stored.value(column);
        const QByteArray what = control->objectName().toUtf8();
        // Three kinds of control show a value differently: a masked box by its mask, a check box
        // by its truth, and a line or text box as text, where a coded field shows the caption
        // found in its code table.
        if (auto* masked = qobject_cast<platform::MaskedEdit*>(control)) {
            QCOMPARE(masked->Text(), expectedMasked(value, item.FieldType, *masked));
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            QVERIFY2(box->isChecked() == corv::IsTrue(value), what.constData());
        } else {
            QString expected = corv::ValueText(value);
            // An empty code has no caption to look up, so the expected text stays empty.
            if (item.isCoded() && !expected.isEmpty())
                expected = corv::ValueText(
                    conn.scalar(QStringLiteral("SELECT DmCpt FROM %1 WHERE DmCod = ?").arg(item.CodeTable), {value}));
            const QString shown = qobject_cast<QLineEdit*>(control)
                ? static_cast<QLineEdit*>(control)->text()
                : static_cast<QPlainTextEdit*>(control)->toPlainText();
            QVERIFY2(shown == expected, qPrintable(QStringLiteral("%1: \"%2\" != \"%3\"").arg(what, shown, expected)));
        }
    }

    // The grid's current (first) row shows the same row: coded columns by
    // caption, styled columns formatted.
    if (!multiRow)
        return;
    const QAbstractItemModel* model = editor->grid()->model();
    // The fields were compared with the row numbered WhInfo.id. With the grid's current row at 0,
    // the first model row has to show the same record.
    QCOMPARE(editor->grid()->currentIndex().row(), 0);
    db::Recordset columns;
    // The grid's columns are the table's dictionary entries in field order, without the key A00
    // and without entries that have no caption. The n-th record here therefore describes model
    // column n, which the loop below relies on.
    columns.Open(QStringLiteral("SELECT ItemName, ItemDesc, CodeTable, style FROM s_infoitem WHERE tblname = ? AND "
                                "ItemName <> 'A00' AND ItemDesc <> '' ORDER BY FldOrder"),
                 conn, {table});
    int column = 0;
    for (; !columns.Eof(); columns.MoveNext(), ++column) {
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), corv::ValueText(columns.value(1)));
        const QVariant value = stored.value(corv::ValueText(columns.value(0)));
        const QString codeTable = corv::ValueText(columns.value(2));
        const QString style = corv::ValueText(columns.value(3));
        // Starts from the plain text. A code table takes precedence over a style, and the style is
        // used only for a value that is really a date.
        QString expected = corv::ValueText(value);
        if (!codeTable.isEmpty())
            expected = corv::ValueText(
                conn.scalar(QStringLiteral("SELECT DmCpt FROM %1 WHERE DmCod = ?").arg(codeTable), {value}));
        else if (!style.isEmpty() && value.typeId() == QMetaType::QDate)
            expected = value.toDate().toString(style);
        QCOMPARE(model->index(0, column).data().toString(), expected);
    }
    // After the loop column holds the number of dictionary entries, so the grid has no columns
    // beyond those compared.
    QCOMPARE(model->columnCount(), column);
}

// Times creation and destruction of each editor in turn, as each temporary goes at the end of its
// statement. The limit is three seconds for the whole catalogue.
void TestCatalogue::creatingAllEditorsIsQuick()
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& code : kEditorCodes)
        QVERIFY(create(QStringLiteral("Velmora.A1ctrlUser") + code));
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
}

void TestCatalogue::progIdsIgnoreLetterCase()
{
    const auto m08 = create(QStringLiteral("velmora.a1ctrluserm08"));
    QVERIFY(m08);
    // ClassName gives the class's registered spelling, with a small u in user, and not the
    // all-lowercase ID used to create it.
    QCOMPARE(m08->ClassName(), QStringLiteral("A1ctrluserM08"));
    QVERIFY(create(QStringLiteral("VELMORA.A1CTRLUSERP02_DG")));
    // An unknown ID has to give null and not some default editor.
    QVERIFY(!create(QStringLiteral("Velmora.A1ctrlUserX99")));
}

// Each row states what one editor shows under one category from 1 to 7. The visible lists follow
// the order of the editor's controls, since they are compared as lists, so entries cannot be
// sorted or regrouped.
void TestCatalogue::categoryLayouts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("frameInView"); // P03 only

    const QStringList p01All{"P0109", "P0106", "P0107", "P0112", "P0103"};
    for (int c = 1; c <= 7; ++c) {
        QStringList p01 = p01All;
        if (c == 4 || c == 5)
            p01 = QStringList{"P0109", "P0112"};
        if (c == 6 || c == 7)
            p01 = QStringList{"P0109", "P0106", "P0107"};
        QTest::addRow("P01 cat %d", c) << "P01" << c << p01 << "项目基本信息" << QString();
    }
    const QStringList p03All{"P0102", "P0104", "P0103"};
    // P03 has two frames with a layout each. Categories 4, 6 and 7 use frmDG with three fields;
    // the others use frmABCE, with P0103 added for category 5. The title does not follow the
    // frame: 6 shares its title with 1, 2, 3 and 5.
    const QList<std::tuple<int, QStringList, QString, QString>> p03{
        {1, {"P0102"}, "申请资助经费预算", "frmABCE"},
        {2, {"P0102"}, "申请资助经费预算", "frmABCE"},
        {3, {"P0102"}, "申请资助经费预算", "frmABCE"},
        {4, p03All, "项目总体经费使用安排", "frmDG"},
        {5, {"P0102", "P0103"}, "申请资助经费预算", "frmABCE"},
        {6, p03All, "申请资助经费预算", "frmDG"},
        {7, p03All, "项目总体经费使用安排", "frmDG"}};
    for (const auto& [c, visible, title, frame] : p03)
        QTest::addRow("P03 cat %d", c) << "P03" << c << visible << title << frame;
    // P06 shows the same two fields for each category; the wording of the title is what changes,
    // and only for 6.
    for (int c = 1; c <= 7; ++c) {
        QTest::addRow("P06 cat %d", c) << "P06" << c << QStringList{"P0602", "P0601"}
                                       << (c == 6 ? "申请单位党委（党组）意见" : "申请人所在单位党委（党组）意见")
                                       << QString();
    }
    const QStringList pp01All{"P0125", "P0126", "P0128", "P0129", "P0122", "P0127",
                              "P0120", "P0112", "P0109", "P0103", "P0102", "P0107", "P0106"};
    for (int c = 1; c <= 7; ++c) {
        QStringList pp01 = pp01All;
        if (c == 5) {
            pp01.removeAll("P0106");
            pp01.removeAll("P0107");
        }
        if (c == 6 || c == 7)
            pp01.removeAll("P0112");
        QTest::addRow("PP01 cat %d", c) << "PP01" << c << pp01 << "项目基本信息" << QString();
    }
    const QStringList pp01aAll{"P0125", "P0126", "P0128", "P0129", "P0122", "P0127", "P0135",
                               "P0120", "P0102", "P0103", "P0109", "P0112", "P0107", "P0106"};
    // PP01A does not vary: the same fourteen fields are expected for each category, which keeps it
    // apart from PP01 above.
    for (int c = 1; c <= 7; ++c)
        QTest::addRow("PP01A cat %d", c) << "PP01A" << c << pp01aAll << "项目基本信息" << QString();
    const QStringList jp01All{"P0130", "P0131", "P0124", "P0108", "P0127", "P0126", "P0122", "P0128", "P0125",
                              "P0129", "P0120", "P0102", "P0103", "P0104", "P0109", "P0112", "P0107", "P0106"};
    // The removals add up. Category 4 keeps all eighteen fields; 1 to 3 lose P0104; 5 loses P0104,
    // P0106 and P0107 and is left with fifteen; 6 and 7 lose P0112.
    for (int c = 1; c <= 7; ++c) {
        QStringList jp01 = jp01All;
        if (c <= 3 || c == 5)
            jp01.removeAll("P0104");
        if (c == 5) {
            jp01.removeAll("P0106");
            jp01.removeAll("P0107");
        }
        if (c >= 6)
            jp01.removeAll("P0112");
        QTest::addRow("JP01 cat %d", c) << "JP01" << c << jp01 << "项目基本信息" << QString();
    }
}

void TestCatalogue::categoryLayouts()
{
    QFETCH(QString, code);
    QFETCH(int, category);
    QFETCH(QStringList, visible);
    QFETCH(QString, title);
    QFETCH(QString, frameInView);

    // The layout is chosen while the editor is being created, so the category has to be set just
    // before. It is put back at once, ahead of any check, because a failed check leaves the
    // function.
    velmora::CurrentRecord().FundingType = category;
    const auto editor = create(QStringLiteral("Velmora.A1ctrlUser") + code);
    velmora::CurrentRecord().FundingType = 0;
    QVERIFY(editor);

    QCOMPARE(visibleFieldColumns(*editor), visible);
    for (const velmora::FieldLayout& field : editor->layout().fields) {
        const bool shown = visible.contains(field.column);
        // A caption left behind by a hidden field, or missing beside a shown one, would not appear
        // in the list of fields, so it is checked here for each field of the layout.
        QCOMPARE(editor->captionLabel(field.column)->isVisibleTo(editor.get()), shown);
        // A unit label goes with its field.
        for (QLabel* label : editor->findChildren<QLabel*>()) {
            // Unit labels are recognised by their text together with the column in their object
            // name, as the same unit can stand beside several fields.
            if (label->text() == field.unit && label->objectName().contains(field.column))
                QCOMPARE(label->isVisibleTo(editor.get()), shown);
        }
    }
    QCOMPARE(editor->findChild<QLabel*>(QStringLiteral("Title"))->text(), title);
    if (code == QLatin1String("P06")) {
        QCOMPARE(editor->captionLabel(QStringLiteral("P0601"))->text(),
                 category == 6 ? QStringLiteral("申请单位党委（党组）意见") : QStringLiteral("所在单位党委（党组）意见"));
    }
    if (!frameInView.isEmpty()) {
        // In view: 240 twips from the left; out of view far to the left.
        for (const QString& frame : {QStringLiteral("frmABCE"), QStringLiteral("frmDG")}) {
            // Both frames exist whatever the category; the one not in use is moved away and not
            // hidden, so its position has to be checked. At 1440 twips to the inch and 96 pixels
            // to the inch, 240 twips are 16 pixels.
            const int left = editor->findChild<QGroupBox*>(frame)->x();
            if (frame == frameInView)
                QCOMPARE(left, 16);
            else
                QVERIFY(left < -600);
        }
    }
}

void TestCatalogue::readOnlyFieldsShowValuesAndTakeNoFocus_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("firstField");
    QTest::newRow("PP01") << "PP01" << "P0125";
    QTest::newRow("PP01A") << "PP01A" << "P0125";
    QTest::newRow("JP01") << "JP01" << "P0130";
}

// The three editors show the P01 table, in which some fields may be read but not edited. Those
// must still display their value while being disabled, and the Tab key has to pass them by.
void TestCatalogue::readOnlyFieldsShowValuesAndTakeNoFocus()
{
    QFETCH(QString, code);
    QFETCH(QString, firstField);
    db::Connection& conn = *m_db.conn;
    const QString key = m_db.busiestHolder(QStringLiteral("P01"));
    // Gives the read-only field a known text, so that an empty box cannot pass as a shown value.
    conn.Execute(QStringLiteral("UPDATE P01 SET P0109 = '测试项目' WHERE A00 = ?"), {key});

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* editor = velmora::CreateEditor(code);
    layout->addWidget(editor);
    editor->WhInfo.personID = key;
    editor->WhInfo.TabId = QStringLiteral("P01");
    editor->FieldItems = corv::GetFieldItemsWithValue(QStringLiteral("P01"), key, 0, conn);
    editor->setCtrl(*editor->FieldItems);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    editor->setFocus();
    editor->fieldControl(firstField)->setFocus();
    QCOMPARE(QApplication::focusWidget(), editor->fieldControl(firstField));

    auto* name = qobject_cast<QLineEdit*>(editor->fieldControl(QStringLiteral("P0109")));
    QCOMPARE(name->text(), QStringLiteral("测试项目"));
    QVERIFY(!name->isEnabled());
    // Tab walks the editable fields only; masked fields in the same frames stay editable.
    QSet<QWidget*> reached;
    // Forty steps are more than twice the eighteen fields of the largest of these editors, enough
    // to go round the chain. Each key goes to whichever widget has the focus at that moment.
    for (int i = 0; i < 40; ++i) {
        reached.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QVERIFY(!reached.contains(name));
    // Shows that the walk really moved through the editor; had the focus stuck at the start, the
    // check before this one would pass for the wrong reason.
    QVERIFY(reached.contains(editor->fieldControl(QStringLiteral("P0106"))));
}

void TestCatalogue::firstFocusVariants_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("focusOnShow");
    QTest::addColumn<bool>("focusOnMove");
    // The first field is filled in every row, so "only when empty" never moves the focus.
    QTest::newRow("A02 always") << "A02" << true << true;
    QTest::newRow("E02 only when empty") << "E02" << false << false;
    QTest::newRow("E06 never") << "E06" << false << false;
    QTest::newRow("M02 only when empty") << "M02" << false << false;
}

// Editors differ in whether a fill puts the focus on the first field. Both moments are tried, the
// window being shown and the recordset moving on, with the first field filled in both rows so that
// an editor that acts on an empty field has no cause to.
void TestCatalogue::firstFocusVariants()
{
    QFETCH(QString, code);
    QFETCH(bool, focusOnShow);
    QFETCH(bool, focusOnMove);
    db::Connection& conn = *m_db.conn;
    // A holder of its own, so that the two rows inserted below are the ones the editor finds and
    // number 2 follows number 1.
    const QString key = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000F0C5");
    const QString first = code == QLatin1String("E06") ? QStringLiteral("E0601") : code + QStringLiteral("01");
    // Two rows with the first field filled.
    for (int row = 1; row <= 2; ++row) {
        // The first field of A02 is a date and takes 1990-01-01 and 1990-02-01; the other editors
        // begin with a text, 第1行 and 第2行.
        const QString value = code == QLatin1String("A02") ? QStringLiteral("1990-0%1-01").arg(row)
                                                           : QStringLiteral("第%1行").arg(row);
        conn.Execute(QStringLiteral("INSERT INTO ") + code + QStringLiteral(" (A00, ") + code
                         + QStringLiteral("99, ") + first + QStringLiteral(") VALUES (?, ?, ?)"),
                     {key, row, value});
    }

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* elsewhere = new QPushButton(QStringLiteral("别处"), &window);
    layout->addWidget(elsewhere);
    auto* editor = velmora::CreateEditor(code);
    editor->WhInfo.personID = key;
    editor->WhInfo.TabId = code;
    editor->WhInfo.IsMult = true;
    editor->WhInfo.FldOrder = code + QStringLiteral("99");
    // The rows are filled in before the window is shown, so the first focus check sees what
    // showing the editor does with a row already in place.
    editor->setDGItems();
    layout->addWidget(editor);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget* field = editor->fieldControl(first);
    QCOMPARE(field->hasFocus(), focusOnShow);

    // Moves the focus out of the editor first; otherwise a field that kept it from before would
    // look like one that was given it by the move.
    elsewhere->setFocus();
    // The move is made on the recordset and not through the grid, so no click or key can shift the
    // focus by itself. The editor follows the recordset and loads row 2.
    QVERIFY(editor->recordset()->MoveNext());
    QCOMPARE(editor->WhInfo.id, qint16(2));
    QCOMPARE(field->hasFocus(), focusOnMove);
    QCOMPARE(elsewhere->hasFocus(), !focusOnMove);

    conn.Execute(QStringLiteral("DELETE FROM %1 WHERE A00 = ?").arg(code), {key});
}

// One probe tells the filters apart. Digits leaves 123. Phone drops just the letter. Decimal takes
// the 1, refuses the letter, blank and minus, takes the first point and the 2, refuses the second
// point and takes the 3, which gives 1.23.
void TestCatalogue::keyFiltersOfTheFields_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("expected"); // what the probe "1a -.2.3" leaves
    const QString digits = QStringLiteral("123");
    const QString phone = QStringLiteral("1 -.2.3");
    const QString decimal = QStringLiteral("1.23");
    const QList<std::tuple<const char*, QStringList, QString>> table{
        {"A01", {"A0125"}, digits},
        {"G01", {"A0125"}, digits},
        {"A08", {"A0804"}, digits},
        {"A09", {"A0905"}, digits},
        {"B01", {"B0106", "B0113", "B0114", "B0115", "B0116", "B0117", "B0118", "B0119", "B0120", "B0121"}, digits},
        {"F03", {"F0303"}, digits},
        {"F04", {"F0403"}, digits},
        {"Plan2", {"Plan203"}, digits},
        {"Plan3", {"Plan303"}, digits},
        {"A01", {"A0126", "A0127", "A0128"}, phone},
        {"G01", {"A0126", "A0127", "A0128"}, phone},
        {"B01", {"B0109", "B0112"}, phone},
        {"G01", {"A0141"}, decimal},
        {"B02", {"B0202"}, decimal},
        {"P01", {"P0103"}, decimal},
        {"P03", {"P0102"}, decimal},
        {"P04", {"P0404"}, decimal},
        {"P05", {"P0503"}, decimal},
        {"PP01", {"P0102", "P0103", "P0126", "P0127"}, decimal},
        {"PP01A", {"P0102", "P0103", "P0126", "P0127"}, decimal},
        {"JP01", {"P0102", "P0103"}, decimal},
        {"Plan2", {"Plan204", "Plan205"}, decimal},
        {"Plan3", {"Plan304", "Plan305"}, decimal},
        {"Plan4", {"Plan402"}, decimal},
        {"E02", {"E0203"}, decimal},
        {"E05", {"E0501", "E0502"}, decimal},
        {"E07", {"E0705"}, decimal},
        {"M02", {"M0203"}, decimal},
        {"M07", {"M0705", "M0706", "M0707"}, decimal},
        {"M08", {"M0801", "M0802"}, decimal},
        {"F02", {"F0203"}, decimal},
        {"F03", {"F0304", "F0305"}, decimal},
        {"F04", {"F0404", "F0405"}, decimal},
        {"F05", {"F0501", "F0502", "F0503"}, decimal},
        {"N02", {"N0203"}, decimal},
        {"N03", {"N0301", "N0302", "N0303"}, decimal},
        // Without a filter every character is taken.
        {"A01", {"A0101", "A0129"}, QStringLiteral("1a -.2.3")},
        {"C01", {"C0105"}, QStringLiteral("1a -.2.3")},
        {"Plan5", {"Plan501"}, QStringLiteral("1a -.2.3")}};
    int filtered = 0;
    for (const auto& [code, columns, expected] : table) {
        for (const QString& column : columns) {
            QTest::addRow("%s %s", code, qPrintable(column)) << QString::fromLatin1(code) << column << expected;
            filtered += expected != QLatin1String("1a -.2.3");
        }
    }
    // Guards the table itself: 18 digit fields, 8 phone fields and 43 decimal fields. A field
    // added or dropped above has to be matched here.
    QCOMPARE(filtered, 69);
}

void TestCatalogue::keyFiltersOfTheFields()
{
    QFETCH(QString, code);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    const auto editor = create(QStringLiteral("Velmora.A1ctrlUser") + code);
    auto* box = qobject_cast<QLineEdit*>(editor->fieldControl(column));
    QVERIFY(box);
    // Read-only fields take no typing: lift that to probe the filter alone.
    box->setEnabled(true);
    // The box has not been filled, so its text afterwards is exactly what the filter let through.
    // Typing goes key by key, which is the path the filter watches.
    QTest::keyClicks(box, QStringLiteral("1a -.2.3"));
    QCOMPARE(box->text(), expected);
}

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
