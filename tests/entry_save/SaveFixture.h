#pragma once
// A private copy of the seed database made the library connection, and a
// real editor opened on one row of it, as the data-entry window hosts it.
#include "A1ctrlUser.h"
#include "LibraryState.h"
#include "core/fields/FieldDictionary.h"
#include "db/Recordset.h"
#include "widgets/MaskedEdit.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace savetest {

inline const QString kPerson = QStringLiteral("5A7E0001-0000-4000-8000-000000000001");
inline const QString kOtherPerson = QStringLiteral("5A7E0001-0000-4000-8000-000000000002");
inline const QString kUnit = QStringLiteral("5A7E0001-0000-4000-8000-0000000000B1");

struct SeedDb {
    QTemporaryDir dir;
    db::ConnectionPtr conn = std::make_shared<db::Connection>();
    QString path;

    static QString seedPath() { return QStringLiteral(CORV_BINARY_DIR "/seed/ExpertKemb.mdb"); }

    // False when the seed has not been built or cannot be copied.
    bool open()
    {
        path = dir.filePath(QStringLiteral("ExpertKemb.mdb"));
        if (!QFile::exists(seedPath()) || !QFile::copy(seedPath(), path))
            return false;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        conn->Open(path, true);
        velmora::SetLibraryConnection(conn);
        return true;
    }

    void exec(const QString& sql, const QVariantList& params = {}) { conn->Execute(sql, params); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return conn->scalar(sql, params); }
    qlonglong count(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toLongLong(); }

    // Every row of every table, as text: two dumps are equal when the
    // database holds the same.
    QStringList dump()
    {
        QStringList lines;
        db::Recordset tables;
        tables.Open(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"), *conn);
        QStringList names;
        for (; !tables.Eof(); tables.MoveNext())
            names.append(tables.value(0).toString());
        for (const QString& name : names) {
            db::Recordset rows;
            rows.Open(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::Connection::quoteIdentifier(name)), *conn);
            for (; !rows.Eof(); rows.MoveNext()) {
                QStringList cells{name};
                for (int i = 0; i < rows.fieldCount(); ++i) {
                    const QVariant v = rows.value(i);
                    cells.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
                }
                lines.append(cells.join(QLatin1Char('|')));
            }
        }
        return lines;
    }
};

// A real editor on one row, filled from what is stored, inside a host widget.
class EditorOnRow {
public:
    // `table` is the set edited (WhInfo.TabId); `rowNumber` the row of a
    // multi-row set (0 for a single-row set or a new row without number).
    EditorOnRow(const QString& code, const QString& table, const QString& key, bool multiRow = false,
                qint16 rowNumber = 0, const QString& order = QString())
        : host(std::make_unique<QWidget>())
    {
        editor = velmora::CreateEditor(code, host.get());
        if (!editor)
            return;
        editor->WhInfo.TabId = table;
        editor->WhInfo.personID = key;
        editor->WhInfo.IsMult = multiRow;
        editor->WhInfo.id = rowNumber;
        editor->WhInfo.FldOrder = order;
        editor->FieldItems = corv::GetFieldItemsWithValue(table, key, rowNumber, velmora::LibraryConnection());
        editor->setCtrl(*editor->FieldItems);
    }

    bool ok() const { return editor != nullptr; }

    QWidget* field(const QString& column) const
    {
        QWidget* control = editor->fieldControl(column);
        if (!control)
            qWarning("no field control for %s", qPrintable(column));
        return control;
    }

    // Types a text into a text box, a multi-line box or a masked box (the
    // masked box takes the digits in order; "" leaves it showing its mask).
    void setText(const QString& column, const QString& text) const
    {
        QWidget* control = field(column);
        if (auto* masked = qobject_cast<platform::MaskedEdit*>(control))
            masked->setText(text.isEmpty() ? masked->emptyMaskText() : text);
        else if (auto* line = qobject_cast<QLineEdit*>(control))
            line->setText(text);
        else if (auto* lines = qobject_cast<QPlainTextEdit*>(control))
            lines->setPlainText(text);
    }

    QString text(const QString& column) const
    {
        QWidget* control = field(column);
        if (auto* masked = qobject_cast<platform::MaskedEdit*>(control))
            return masked->Text();
        if (auto* line = qobject_cast<QLineEdit*>(control))
            return line->text();
        if (auto* lines = qobject_cast<QPlainTextEdit*>(control))
            return lines->toPlainText();
        return QString();
    }

    // Chooses a code as the code picker does: the item keeps the code, the
    // box shows the caption.
    void setCode(const QString& column, const QString& code, const QString& caption) const
    {
        corv::cFieldItem& item = editor->FieldItems->Item(editor->WhInfo.TabId + QLatin1Char('_') + column);
        item.Dmcod = code;
        item.Dmcpt = caption;
        setText(column, caption);
    }

    void setChecked(const QString& column, bool checked) const
    {
        if (auto* box = qobject_cast<QCheckBox*>(field(column)))
            box->setChecked(checked);
    }

    std::unique_ptr<QWidget> host;
    velmora::A1ctrlUser* editor = nullptr;
    QLabel nameLabel;
};

} // namespace savetest
