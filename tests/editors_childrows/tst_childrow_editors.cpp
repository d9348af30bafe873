// The editors as the data-entry window creates them by ProgID: the project
// editors bind their sub-grids on every fill and change rows through them
// without counting as edited; the person editors show the person's photo.
#include "A1ctrlUserChildRows.h"
#include "A1ctrlUserPhoto.h"
#include "ChildRowsFixture.h"
#include "core/fields/FieldDictionary.h"
#include "frmC04.h"
#include "frmPicturePreview.h"
#include "modPersonWh.h"
#include "ui/ScriptedUiServices.h"
#include "widgets/MaskedEdit.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace velmora;

namespace {

// Builds an editor and runs its first fill the way the window would, and returns null when
// CreateEditor yields nothing for the code. The tests construct their childrows::Workspace first,
// because the field values are read through LibraryConnection() here.
std::unique_ptr<A1ctrlUser> createEditor(const QString& code, const QString& key, int category)
{
    // Set before the editor exists, so the category is already in place for both its construction
    // and the first setCtrl.
    CurrentRecord().FundingType = category;
    std::unique_ptr<A1ctrlUser> editor(CreateEditor(code));
    if (!editor)
        return editor;
    editor->WhInfo.personID = key;
    editor->WhInfo.TabId = editor->layout().table;
    // The items are kept on the editor, so a test can repeat the fill later by passing the same
    // FieldItems to setCtrl.
    editor->FieldItems = corv::GetFieldItemsWithValue(editor->layout().table, key, 0, LibraryConnection());
    editor->setCtrl(*editor->FieldItems);
    return editor;
}

// Returns -1 when the view is missing or has no model, so an unbound grid can't pass for a bound
// grid with 0 rows.
int gridRows(A1ctrlUser& editor, const QString& name)
{
    auto* view = editor.findChild<QTableView*>(name);
    return view && view->model() ? view->model()->rowCount() : -1;
}

// Gives null when the editor has no button of that name. Callers click the result directly, so the
// name must match the child's object name.
QPushButton* button(A1ctrlUser& editor, const QString& name)
{
    return editor.findChild<QPushButton*>(name);
}

// False means either no imgPerson label or an empty pixmap. The photo test therefore expects true
// from one editor before it expects false from another of the same code.
bool showsPicture(A1ctrlUser& editor)
{
    auto* image = editor.findChild<QLabel*>(QStringLiteral("imgPerson"));
    return image && !image->pixmap().isNull();
}

} // namespace

class TestChildRowEditors : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other tests, and Qt Test skips them if it fails, so they can rely on
    // both keys being valid.
    void initTestCase()
    {
        QVERIFY2(m_template.make(2, 1), qPrintable(m_template.error()));
        m_person = m_template.report().personKeys.value(0);
        m_unit = m_template.report().unitKeys.value(0);
        QVERIFY(IsGuidKey(m_person) && IsGuidKey(m_unit));
    }

    void editorsOfTheirOwnClass_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("className");
        QTest::newRow("A01") << "A01" << "A1ctrlUserA01";
        QTest::newRow("G01") << "G01" << "A1ctrlUserG01";
        QTest::newRow("P02_DG") << "P02_DG" << "A1ctrlUserP02_DG";
        // The code is given in lower case while the expected class name keeps its capital, so this
        // row requires CreateEditor to accept "p03" as well.
        QTest::newRow("P03") << "p03" << "A1ctrlUserP03";
        QTest::newRow("C04") << "C04" << "A1ctrlUserC04";
    }

    void editorsOfTheirOwnClass()
    {
        QFETCH(QString, code);
        QFETCH(QString, className);
        std::unique_ptr<A1ctrlUser> editor(CreateEditor(code));
        QVERIFY(editor);
        // className() includes the namespace, hence the prefix. It names the most derived class
        // that has Q_OBJECT, so an editor class without the macro would report its base and fail
        // here.
        QCOMPARE(QString::fromLatin1(editor->metaObject()->className()), QStringLiteral("velmora::") + className);
    }

    // Every fill binds the sub-grids; P03 binds both, whichever frame its
    // category shows, and setDGItems changes nothing.
    void fillBindsTheSubGrids_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("grids");
        // Code and table differ in this row: the editor is P02_DG, but its rows live in P02.
        QTest::newRow("P02_DG") << "P02_DG" << 1 << "P02" << QStringList{"DGItems_1"};
        QTest::newRow("P03 budget frame") << "P03" << 2 << "P03" << QStringList{"DGItems_1", "DGItems_q"};
        QTest::newRow("P03 fund-use frame") << "P03" << 7 << "P03" << QStringList{"DGItems_1", "DGItems_q"};
        QTest::newRow("C04") << "C04" << 6 << "C04" << QStringList{"DGItems_1"};
    }

    void fillBindsTheSubGrids()
    {
        QFETCH(QString, code);
        QFETCH(int, category);
        QFETCH(QString, table);
        QFETCH(QStringList, grids);
        // Declared before the editor, so it is destroyed after it and the connection outlives the
        // widgets.
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        // C04 rows belong to a unit, the P tables' rows to a person; the key goes into A00 in
        // either case.
        const QString key = table == QLatin1String("C04") ? m_unit : m_person;
        // The numbering column is named after its table, for example P0399 for P03.
        const QString number = table + QStringLiteral("99");
        // Clears rows that came with the template, so the counts below are exactly the rows
        // inserted here.
        ws.conn->Execute(QStringLiteral("DELETE FROM %1").arg(table));
        ws.conn->Execute(QStringLiteral("INSERT INTO %1 (A00, %2) VALUES (?, 1), (?, 2)").arg(table, number), {key, key});
        std::unique_ptr<A1ctrlUser> editor = createEditor(code, key, category);
        QVERIFY(editor);
        for (const QString& grid : grids)
            QCOMPARE(gridRows(*editor, grid), 2);
        // This third row goes straight into the table, past the editor. The grid must stay at 2
        // after setDGItems and reach 3 only after setCtrl fills again.
        ws.conn->Execute(QStringLiteral("INSERT INTO %1 (A00, %2) VALUES (?, 3)").arg(table, number), {key});
        editor->setDGItems();
        QCOMPARE(gridRows(*editor, grids.first()), 2);
        editor->setCtrl(*editor->FieldItems);
        for (const QString& grid : grids)
            QCOMPARE(gridRows(*editor, grid), 3);
        QVERIFY(scripted.services.messageBoxes().isEmpty());
    }

    // A row added through the budget grid shows there at once; the fund-use
    // grid shows it after the next fill. The editor does not count as edited.
    void rowsChangeThroughTheSubGridsOnly()
    {
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        ws.conn->Execute(QStringLiteral("DELETE FROM P03"));
        std::unique_ptr<A1ctrlUser> editor = createEditor(QStringLiteral("P03"), m_person, 2);
        // Registered before the click, because the click opens the modal dialog and returns only
        // once it is closed. The handler must therefore end by closing the dialog itself.
        childrows::onModal<frmC04>([](frmC04* dialog) {
            QCOMPARE(dialog->iType, corv::ChildRowKind::P03Budget);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("申请资助经费预算"));
            dialog->txtP0301_t->setText(QStringLiteral("设备费"));
            dialog->txtP0302_t->setText(QStringLiteral("3"));
            dialog->cmdOK_t->click();
        });
        button(*editor, QStringLiteral("cmdAdd"))->click();
        QCOMPARE(gridRows(*editor, QStringLiteral("DGItems_1")), 1);
        // Both grids read P03, so 0 here shows that adding through one grid does not refresh the
        // other.
        QCOMPARE(gridRows(*editor, QStringLiteral("DGItems_q")), 0);
        QVERIFY(!editor->WhInfo.IsChange);

        childrows::onModal<frmC04>([](frmC04* dialog) {
            QCOMPARE(dialog->iType, corv::ChildRowKind::P03Fund);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("项目总体经费使用安排"));
            // Leaves without entering a row. The count of 1 expected afterwards is the budget row
            // added above, now visible because this grid was bound again.
            dialog->cmdExit_q->click();
        });
        button(*editor, QStringLiteral("cmdAdd_q"))->click();
        QCOMPARE(gridRows(*editor, QStringLiteral("DGItems_q")), 1);
    }

    // The C04 editor's delete asks first and deletes the current row.
    void deleteFromTheEditor()
    {
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        ws.conn->Execute(QStringLiteral("DELETE FROM C04"));
        ws.conn->Execute(QStringLiteral("INSERT INTO C04 (A00, C0499, C0401) VALUES (?, 1, '甲'), (?, 2, '乙')"),
                         {m_unit, m_unit});
        std::unique_ptr<A1ctrlUser> editor = createEditor(QStringLiteral("C04"), m_unit, 6);
        // Queued before the click, since the question is asked and answered while the click is
        // being handled.
        scripted.services.enqueue(ui::Answer::Yes);
        button(*editor, QStringLiteral("cmdDel"))->click();
        QCOMPARE(scripted.services.lastMessageBox()->text, QStringLiteral("您确认删除当前数据吗 ？"));
        // No row is selected beforehand, so the current row is the first one, number 1. The row
        // left over must be 乙.
        QCOMPARE(gridRows(*editor, QStringLiteral("DGItems_1")), 1);
        QCOMPARE(ws.conn->scalar(QStringLiteral("SELECT C0401 FROM C04 WHERE A00 = ?"), {m_unit}).toString(),
                 QStringLiteral("乙"));
    }

    // The person editors show the photo on every fill; "更新照片" replaces it.
    void photoInThePersonEditors_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("A01") << "A01";
        QTest::newRow("G01") << "G01";
    }

    void photoInThePersonEditors()
    {
        QFETCH(QString, code);
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        const QString photo = corv::PhotoFilePath(ws.photos, m_person);
        QVERIFY(QFile::exists(photo)); // the generator gave the first person a photo
        std::unique_ptr<A1ctrlUser> editor = createEditor(code, m_person, code == QLatin1String("G01") ? 7 : 1);
        QVERIFY(showsPicture(*editor));
        std::unique_ptr<A1ctrlUser> other = createEditor(code, m_template.report().personKeys.value(1), 1);
        QVERIFY(!showsPicture(*other));

        const QString chosen = ws.file(QStringLiteral("new.jpg"));
        QImage picture(30, 40, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(picture.save(chosen, "JPG"));
        // The path answers the file choice and Yes the question; both must be queued before the
        // button starts the dialog.
        scripted.services.enqueuePath(chosen);
        scripted.services.enqueue(ui::Answer::Yes);
        childrows::onModal<frmPicturePreview>([](frmPicturePreview* dialog) {
            QCOMPARE(dialog->lblOldPicture->text(), QStringLiteral("当前照片"));
            dialog->cmdSelPic->click();
            dialog->cmdOK->click();
        });
        button(*editor, QStringLiteral("cmdAddPhoto"))->click();
        QFile copy(photo), source(chosen);
        QVERIFY(copy.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
        // Comparing bytes requires the chosen file to be copied as it is to the same photo path;
        // re-encoding the image could change them.
        QCOMPARE(copy.readAll(), source.readAll());
        QVERIFY(showsPicture(*editor));
        QVERIFY(!editor->WhInfo.IsChange);
    }

private:
    // Made once in initTestCase; tests that touch data build their own Workspace from it.
    childrows::Template m_template;
    QString m_person;
    QString m_unit;
};

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestChildRowEditors)
#include "tst_childrow_editors.moc"
