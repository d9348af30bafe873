// The kept editor: after a save, and for 增加, the data-entry window fills
// its editor again instead of making a new one. A refilled editor must show
// exactly what a new one shows, down to the photo, the grids, the child
// rows, the labels, the focus and the state of every box. Each editor of the
// stage menus is filled from a record with values of every kind (texts,
// codes, dates, yes/no, rows, child rows, a photo), then refilled from a
// record with none, and compared with a new editor filled from that record
// in the same window; and each way the window refills its editor (增加 from
// 修改, 增加 after 保存, 增加 twice, the new row after 保存 or 增加 in every
// stage, a new person saved) against a new editor in the same state.
#include "A1ctrlUser.h"
#include "EntryFixture.h"
#include "core/Domain.h"
#include "core/ValueText.h"
#include "core/editors/PhotoStore.h"
#include "ui/ScriptedUiServices.h"
#include "widgets/VerticalMenu.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QCryptographicHash>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

using namespace velmora;
using entrytest::EntryDb;
using entrytest::OpenWindow;

namespace {

const QString kEmptyPerson = QStringLiteral("5A7E0001-0000-4000-8000-0000000000E0");
const QString kEmptyUnit = QStringLiteral("5A7E0001-0000-4000-8000-0000000000E1");

// A widget's place among the editor's parts: the names (or classes and
// places among like siblings) from the editor down.
QString pathOf(const QWidget* widget, const QWidget* editor)
{
    QStringList parts;
    for (const QWidget* w = widget; w && w != editor; w = w->parentWidget()) {
        QString part = w->objectName();
        if (part.isEmpty()) {
            int index = 0;
            if (const QObject* parent = w->parent()) {
                for (const QObject* sibling : parent->children()) {
                    if (sibling == w)
                        break;
                    if (sibling->metaObject() == w->metaObject() && sibling->objectName().isEmpty())
                        ++index;
                }
            }
            part = QStringLiteral("%1#%2").arg(QString::fromLatin1(w->metaObject()->className())).arg(index);
        }
        parts.prepend(part);
    }
    return parts.join(QLatin1Char('/'));
}

QString pixmapText(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return QStringLiteral("none");
    const QImage image = pixmap.toImage();
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return QStringLiteral("%1x%2 %3")
        .arg(image.width())
        .arg(image.height())
        .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
}

QString modelText(const QAbstractItemView* view)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return QStringLiteral("no model");
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c)
        cells << model->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
    QStringList selected;
    if (const QItemSelectionModel* selection = view->selectionModel())
        for (const QModelIndex& index : selection->selectedIndexes())
            selected << QStringLiteral("%1,%2").arg(index.row()).arg(index.column());
    selected.sort();
    QString text = QStringLiteral("%1x%2 [%3] current %4,%5 selected %6")
                       .arg(model->rowCount())
                       .arg(model->columnCount())
                       .arg(cells.join(QLatin1Char('|')))
                       .arg(view->currentIndex().row())
                       .arg(view->currentIndex().column())
                       .arg(selected.join(QLatin1Char(' ')));
    if (const auto* table = qobject_cast<const QTableView*>(view)) {
        QStringList columns;
        for (int c = 0; c < model->columnCount(); ++c)
            columns << (table->isColumnHidden(c) ? QStringLiteral("hidden")
                                                 : QString::number(table->horizontalHeader()->sectionSize(c)));
        text += QStringLiteral(" columns %1").arg(columns.join(QLatin1Char(' ')));
    }
    return text;
}

// Everything an editor shows and holds, one line per part, sorted by place;
// read once the views have laid themselves out, as before the user sees them
// (a few turns of the event loop: the delayed item layout sets the scroll
// ranges, which then show or hide the scroll bars).
QStringList snapshot(const A1ctrlUser& editor)
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QStringList lines;
    const corv::cWhInfo& info = editor.WhInfo;
    lines << QStringLiteral("WhInfo %1|%2|%3|%4|%5|%6")
                 .arg(info.personID, info.TabId)
                 .arg(info.IsMult)
                 .arg(info.id)
                 .arg(info.FldOrder)
                 .arg(info.IsChange);
    if (editor.FieldItems) {
        for (const corv::cFieldItem& item : *editor.FieldItems)
            lines << QStringLiteral("item %1 %2 %3").arg(item.ItemName, corv::ValueText(item.Dmcod), item.Dmcpt);
    } else {
        lines << QStringLiteral("no items");
    }
    if (const db::Recordset* rs = editor.recordset())
        lines << QStringLiteral("recordset %1 at %2").arg(rs->RecordCount()).arg(rs->AbsolutePosition());
    const QWidget* focus = editor.window()->focusWidget();
    lines << QStringLiteral("focus %1").arg(focus && editor.isAncestorOf(focus) ? pathOf(focus, &editor) : QString());

    const QList<QWidget*> parts = editor.findChildren<QWidget*>();
    for (const QWidget* w : parts) {
        const bool shown = w->isVisibleTo(&editor);
        QString line = QStringLiteral("%1 %2 shown %3 enabled %4")
                           .arg(pathOf(w, &editor), QString::fromLatin1(w->metaObject()->className()))
                           .arg(shown)
                           .arg(w->isEnabled());
        // A part not shown has no place on the screen (Qt places hidden
        // scroll bars only once they show).
        if (shown)
            line += QStringLiteral(" at %1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            line += QStringLiteral(" text \"%1\" bold %2 picture %3")
                        .arg(label->text())
                        .arg(label->font().bold())
                        .arg(pixmapText(label->pixmap()));
        } else if (const auto* box = qobject_cast<const QLineEdit*>(w)) {
            line += QStringLiteral(" text \"%1\" shows \"%2\" readonly %3 max %4 sheet \"%5\" base %6 cursor %7 "
                                   "modified %8 undo %9 selected \"%10\"")
                        .arg(box->text(), box->displayText())
                        .arg(box->isReadOnly())
                        .arg(box->maxLength())
                        .arg(box->styleSheet(), box->palette().color(QPalette::Base).name())
                        .arg(box->cursorPosition())
                        .arg(box->isModified())
                        .arg(box->isUndoAvailable())
                        .arg(box->selectedText());
        } else if (const auto* text = qobject_cast<const QPlainTextEdit*>(w)) {
            line += QStringLiteral(" text \"%1\" readonly %2 max %3 sheet \"%4\" base %5 cursor %6 undo %7")
                        .arg(text->toPlainText())
                        .arg(text->isReadOnly())
                        .arg(text->property("maxLength").toInt())
                        .arg(text->styleSheet(), text->palette().color(QPalette::Base).name())
                        .arg(text->textCursor().position())
                        .arg(text->document()->isUndoAvailable());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            line += QStringLiteral(" text \"%1\" checked %2").arg(button->text()).arg(button->isChecked());
        } else if (const auto* frame = qobject_cast<const QGroupBox*>(w)) {
            line += QStringLiteral(" title \"%1\"").arg(frame->title());
        } else if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
            line += QLatin1Char(' ') + modelText(view);
        } else if (const auto* slider = qobject_cast<const QAbstractSlider*>(w)) {
            line += QStringLiteral(" value %1 of %2..%3").arg(slider->value()).arg(slider->minimum()).arg(slider->maximum());
        }
        lines << line;
    }
    lines.sort();
    return lines;
}

// The lines that differ, for the failure message.
QString difference(const QStringList& refilled, const QStringList& fresh)
{
    QStringList out;
    for (const QString& line : refilled)
        if (!fresh.contains(line))
            out << QStringLiteral("  refilled: ") + line;
    for (const QString& line : fresh)
        if (!refilled.contains(line))
            out << QStringLiteral("  new:      ") + line;
    return out.join(QLatin1Char('\n'));
}

// Leaves its mark on an editor the way a user would: a later grid row,
// the focus in a field, a text typed over.
void useEditor(A1ctrlUser& editor)
{
    if (editor.recordset() && editor.recordset()->RecordCount() > 1) {
        editor.WhInfo.IsChange = false;
        editor.recordset()->MoveLast();
    }
    for (QWidget* control : editor.Controls()) {
        if (!control->objectName().endsWith(QLatin1String("_v")) || !control->isEnabled())
            continue;
        control->setFocus(Qt::OtherFocusReason);
        break;
    }
}

void addEmptyRecords(const EntryDb& db)
{
    // Only what makes them records: the key, a name, the category, a state.
    db.conn->Execute(QStringLiteral("INSERT INTO A01 (A00, A0101, A0136, A0199) VALUES (?, '空白', '01', 900)"),
                     {kEmptyPerson});
    db.conn->Execute(QStringLiteral("INSERT INTO B01 (A00, B0101, B0199) VALUES (?, '空白单位', 900)"), {kEmptyUnit});
    db.conn->Execute(QStringLiteral("INSERT INTO P01 (A00, P0123) VALUES (?, '02'), (?, '02')"),
                     {kEmptyPerson, kEmptyUnit});
}

// A record's photo: the fixture gives every second person one; a record
// without gets a copy of another's.
void givePhoto(const EntryDb& db, const QString& key)
{
    const QString photo = corv::PhotoStore(db.photos).photoPath(key);
    if (QFile::exists(photo))
        return;
    const QStringList photos = QDir(db.photos).entryList({QStringLiteral("*.jpg")});
    QVERIFY(!photos.isEmpty());
    QVERIFY(QFile::copy(QDir(db.photos).filePath(photos.first()), photo));
}

// A snapshot with the window's current key written as "<key>": two new
// persons differ only in the key drawn for them.
QStringList snapshotOf(const frmPersonWh& window)
{
    QStringList lines = snapshot(*window.GetUserCtrl());
    lines.replaceInStrings(window.personID, QStringLiteral("<key>"));
    return lines;
}

} // namespace

class TestEntryRefill : public QObject {
    Q_OBJECT

private slots:
    void refilledEditorShowsWhatANewOneShows_data()
    {
        QTest::addColumn<int>("category");
        QTest::newRow("category A") << 1;
        QTest::newRow("category B") << 2;
        QTest::newRow("category F (units)") << 6;
        QTest::newRow("category G") << 7;
    }

    void refilledEditorShowsWhatANewOneShows()
    {
        QFETCH(int, category);
        EntryDb db;
        db.open();
        addEmptyRecords(db);
        ui::ScopedScriptedUi ui;
        const bool units = category == corv::kCollectiveCategory;
        const QString full = units ? db.unit(QStringLiteral("02")) : db.person(category, QStringLiteral("02"));
        const QString empty = units ? kEmptyUnit : kEmptyPerson;
        QVERIFY(!full.isEmpty());
        // The full record has a photo, whichever person the fixture gave one.
        const QString photo = corv::PhotoStore(db.photos).photoPath(full);
        if (!QFile::exists(photo)) {
            const QStringList photos = QDir(db.photos).entryList({QStringLiteral("*.jpg")});
            QVERIFY(!photos.isEmpty());
            QVERIFY(QFile::copy(QDir(db.photos).filePath(photos.first()), photo));
        }

        // Shown, as the user sees it; the menu with every group.
        OpenWindow w(db, corv::OpModify, full, qint16(category));
        w.load(true);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w->menu()->setVisibleGroups(w->menu()->groupCount());

        int compared = 0;
        platform::VerticalMenu& menu = *w->menu();
        for (int g = 0; g < menu.groupCount(); ++g) {
            for (int i = 0; i < menu.itemCount(g); ++i) {
                const QString item = menu.itemKey(g, i) + QLatin1Char(' ') + menu.itemCaption(g, i);
                w->personID = full;
                w->VMenu1_MenuItemClick(g + 1, i + 1);
                A1ctrlUser* used = w->GetUserCtrl();
                QVERIFY2(used, qPrintable(item));
                useEditor(*used);
                const QString editorName = used->objectName();
                const QString table = used->WhInfo.TabId;

                // The same editor filled again, from the record without values.
                w->personID = empty;
                A1ctrlUser* kept = w->KeepOrLoadUCtrl(editorName);
                QCOMPARE(kept, used);
                w->IniUCtrl(kept, table, corv::OpModify);
                const QStringList refilled = snapshot(*kept);

                // A new editor filled from it, in the same window.
                A1ctrlUser* fresh = w->LoadUCtrl(editorName);
                w->IniUCtrl(fresh, table, corv::OpModify);
                const QStringList made = snapshot(*fresh);
                QVERIFY2(refilled == made,
                         qPrintable(QStringLiteral("%1 (%2):\n%3").arg(item, editorName, difference(refilled, made))));
                ++compared;
            }
        }
        QVERIFY(compared > 10);
        w->personID = full;
    }

    // Each way the window fills its kept editor again, from a record with
    // values of every kind (texts, codes, dates, masked and number boxes,
    // yes/no, grid rows, child rows, a photo) that the user has been at
    // (a later grid row, the focus in a field), against the editor the
    // window makes anew for the same state: 增加 from 修改 (a new person in
    // the editor that showed one), 增加 after 保存, 增加 twice, and in every
    // stage's sets of several rows the new row that follows 保存.
    void everyRefillShowsWhatANewEditorShows_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("state");
        for (const int category : {1, 2, 7}) {
            const char letter = char('A' + category - 1);
            QTest::addRow("增加 from 修改, category %c", letter) << "add" << category << "01";
            QTest::addRow("增加 after 保存, category %c", letter) << "save add" << category << "01";
            QTest::addRow("增加 twice, category %c", letter) << "add add" << category << "01";
        }
        for (const int category : {1, 6, 7}) {
            for (const char* state : {"01", "02", "03"}) {
                const char letter = char('A' + category - 1);
                QTest::addRow("new rows after 保存, category %c, state %s", letter, state)
                    << "rows save" << category << QString::fromLatin1(state);
                QTest::addRow("new rows by 增加, category %c, state %s", letter, state)
                    << "rows add" << category << QString::fromLatin1(state);
            }
        }
    }

    void everyRefillShowsWhatANewEditorShows()
    {
        QFETCH(QString, path);
        QFETCH(int, category);
        QFETCH(QString, state);
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        const bool units = category == corv::kCollectiveCategory;
        const QString full = units ? db.unit(state) : db.person(category, state);
        QVERIFY(!full.isEmpty());
        if (!units)
            givePhoto(db, full);

        OpenWindow w(db, corv::OpModify, full, qint16(category));
        w.load(true); // saves succeed without writing
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        platform::VerticalMenu& menu = *w->menu();
        menu.setVisibleGroups(menu.groupCount());

        // Takes the shown editor along the path; returns the editor it fills.
        const auto follow = [&](A1ctrlUser& editor) -> A1ctrlUser* {
            useEditor(editor);
            if (path == QLatin1String("add")) {
                w->TbMain_ButtonClick(QStringLiteral("Add"));
            } else if (path == QLatin1String("save add")) {
                w->TbMain_ButtonClick(QStringLiteral("Save"));
                useEditor(*w->GetUserCtrl());
                w->TbMain_ButtonClick(QStringLiteral("Add"));
            } else if (path == QLatin1String("add add")) {
                w->TbMain_ButtonClick(QStringLiteral("Add"));
                useEditor(*w->GetUserCtrl());
                w->TbMain_ButtonClick(QStringLiteral("Add"));
            } else if (path == QLatin1String("rows add")) {
                w->TbMain_ButtonClick(QStringLiteral("Add"));
            } else {
                // The save shows the set again and starts the next row.
                w->TbMain_ButtonClick(QStringLiteral("Save"));
            }
            return w->GetUserCtrl();
        };

        const bool rows = path.startsWith(QLatin1String("rows"));
        QList<QPair<int, int>> items;
        if (rows) {
            for (int g = 0; g < menu.groupCount(); ++g)
                for (int i = 0; i < menu.itemCount(g); ++i)
                    items.append({g + 1, i + 1});
        } else {
            items.append({1, 1}); // the person's basic set
        }
        int compared = 0;
        for (const auto& [group, item] : items) {
            const QString name = QStringLiteral("%1 %2").arg(menu.itemKey(group - 1, item - 1),
                                                             menu.itemCaption(group - 1, item - 1));
            w->personID = full;
            w->VMenu1_MenuItemClick(group, item);
            A1ctrlUser* shown = w->GetUserCtrl();
            QVERIFY2(shown, qPrintable(name));
            // A new row follows a save only in an editable set of several rows.
            if (rows
                && (!shown->WhInfo.IsMult || !w->toolbarButton(QStringLiteral("Add"))->isEnabled()
                    || !w->toolbarButton(QStringLiteral("Save"))->isEnabled() || w->IsMaxNumber(shown->WhInfo) > 0))
                continue;

            A1ctrlUser* kept = follow(*shown);
            QCOMPARE(kept, shown);
            QStringList refilled = snapshotOf(*w);

            // The same state in an editor made anew: the set chosen again
            // (a new person without rows starts as the window's 增加 does),
            // and for rows, the new row started in it.
            QPointer<A1ctrlUser> old = kept;
            w->VMenu1_MenuItemClick(menu.currentGroup() + 1, menu.currentItem() + 1);
            QVERIFY(old.isNull());
            if (rows)
                w->TbMain_ButtonClick(QStringLiteral("Add"));
            QStringList made = snapshotOf(*w);
            if (path == QLatin1String("rows add")) {
                // Unseen: the stored rows stay at the row the user was at
                // (the grid shows none as current, and a click on any moves to it).
                const auto cursor = [](const QString& line) { return line.startsWith(QLatin1String("recordset ")); };
                refilled.removeIf(cursor);
                made.removeIf(cursor);
            }
            const QString editorName = w->GetUserCtrl()->objectName();
            QVERIFY2(refilled == made,
                     qPrintable(QStringLiteral("%1 (%2):\n%3").arg(name, editorName, difference(refilled, made))));
            ++compared;
        }
        QVERIFY(compared > 0);
    }

    // What a user does: a person with a photo open, 增加, a new person
    // entered, 保存. The kept editor shows the new person, who has no photo,
    // as a new editor would.
    void newPersonSavedAfterOneWithPhotoShowsNoPhoto()
    {
        EntryDb db;
        db.open();
        ui::ScopedScriptedUi ui;
        QString withPhoto;
        for (const QString& key : db.report.personKeys) {
            if (QFile::exists(corv::PhotoStore(db.photos).photoPath(key))
                && db.scalarText(QStringLiteral("SELECT A0136 FROM A01 WHERE A00 = ?"), {key}) == QLatin1String("01")) {
                withPhoto = key;
                break;
            }
        }
        QVERIFY(!withPhoto.isEmpty());
        OpenWindow w(db, corv::OpModify, withPhoto, 1);
        w->Load(); // with the real save
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        A1ctrlUser* editor = w->GetUserCtrl();
        auto* image = editor->findChild<QLabel*>(QStringLiteral("imgPerson"));
        QVERIFY(image);
        QVERIFY(!image->pixmap().isNull());

        w->TbMain_ButtonClick(QStringLiteral("Add"));
        qobject_cast<QLineEdit*>(editor->fieldControl(QStringLiteral("A0101")))->setText(QStringLiteral("新人"));
        qobject_cast<QLineEdit*>(editor->fieldControl(QStringLiteral("A0103")))
            ->setText(QStringLiteral("110101199003071234"));
        w->TbMain_ButtonClick(QStringLiteral("Save"));
        QCOMPARE(ui.services.lastMessageBox()->text, QStringLiteral("保存成功!"));
        QCOMPARE(db.personName(w->personID), QStringLiteral("新人"));
        QCOMPARE(w->GetUserCtrl(), editor);
        QVERIFY(w->personID != withPhoto);
        QVERIFY(!QFile::exists(corv::PhotoStore(db.photos).photoPath(w->personID)));
        QCOMPARE(pixmapText(image->pixmap()), QStringLiteral("none"));
        const QStringList refilled = snapshot(*editor);

        // The set chosen again makes a new editor for the same record.
        QPointer<A1ctrlUser> kept = editor;
        w->VMenu1_MenuItemClick(w->menu()->currentGroup() + 1, w->menu()->currentItem() + 1);
        QVERIFY(kept.isNull());
        const QStringList made = snapshot(*w->GetUserCtrl());
        QVERIFY2(refilled == made, qPrintable(difference(refilled, made)));
    }
};

QTEST_MAIN(TestEntryRefill)
#include "tst_entry_refill.moc"
