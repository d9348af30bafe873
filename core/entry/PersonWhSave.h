#pragma once
// Saving what the data-entry window's editor holds: every field control is
// checked against its field item, the failures are gathered into one error
// list, and only when nothing failed is the row written. Shows nothing: the
// questions and messages are the caller's (SaveEditorRecord).
#include "core/fields/ControlKind.h"
#include "core/fields/cFieldItems.h"
#include "core/fields/cWhInfo.h"
#include "db/Connection.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace corv {

// What a save does, chosen from the table edited and the window's current
// operation (0 add, 1 plan, 2 progress, 3 completion, 4 modify).
enum class SaveCase { NewPerson, PersonUpdate, NewUnit, UnitUpdate, ProjectUpdate, OtherSet, NothingToSave };
SaveCase ChooseSaveCase(const QString& table, qint32 dealType);

// One field control as the save reads it.
struct FieldControlValue {
    QString name;                       // "A01_A0101_v"
    ControlKind kind = ControlKind::None;
    QString text;                       // box text; a masked box's text includes literals and prompts
    QString mask;                       // masked box only
    QChar promptChar = QLatin1Char('_'); // masked box only
    bool checked = false;               // check box only
    bool visible = true;                // as the layout by funding category left it
};

// What the save needs of the window and of the open record.
struct SaveContext {
    qint32 dealType = 0;  // the window's current operation
    QString unitCode;     // own bureau-level unit; empty in the individuals' edition
    qint32 fundingType = 0;
    QString fundingYear;
};

// A number as the save reads it: an optional sign, digits (optionally
// grouped by commas), a decimal point, an exponent; blanks around allowed.
std::optional<double> SaveNumber(const QString& text);
// A date as the save reads it: year first ("1990-03-05", "1990/3/5",
// "1990-03", "1990年03月", "1990年03月05日"); a year alone is no date.
struct SaveDateValue {
    QDate date;
    bool hasDay = false;
};
std::optional<SaveDateValue> SaveDate(const QString& text);
// The date as it is written: "yyyy-MM-dd" when the text gave a day, else
// "yyyy-MM". Empty when the text is no date.
QString SaveDateText(const QString& text);

// The checked and collected save, ready to be written.
struct SavePlan {
    SaveCase saveCase = SaveCase::NothingToSave;
    cWhInfo info;            // table, key, row number and sort of the editor
    QString errors;          // entries joined by CR LF, in the order of the controls
    QString duplicateName;   // the trimmed name of a new person or unit; empty when none
    qint16 displayOrder = 0; // A0199 / B0199 of a new person or unit
    struct Column {
        QString name;
        QVariant value;      // a text, or null for the database null
    };
    QList<Column> columns;   // field columns in the order of the controls

    bool hasErrors() const { return !errors.isEmpty(); }
};

class PersonWhSave {
public:
    explicit PersonWhSave(db::Connection& conn) : m_conn(conn) {}

    // Chooses the case, reads the next display-order number of a new person
    // or unit, then walks the field controls: every check, every column.
    // Throws when a control has no field item or a read fails.
    SavePlan Prepare(const cWhInfo& info, const cFieldItems* items, const QList<FieldControlValue>& fields,
                     const SaveContext& context) const;

    // The question to ask before anything else when the new person's or
    // unit's name is already stored; empty when there is none to ask.
    QString DuplicateQuestion(const SavePlan& plan) const;

    // Writes the plan in one transaction; a failure leaves the database as
    // it was and is thrown. Returns the name now stored for the label after
    // a save of the basic set, nothing otherwise.
    std::optional<QString> Write(const SavePlan& plan, const SaveContext& context) const;

private:
    qint16 nextDisplayOrder(const QString& table, const QString& column) const;
    QString storedName(const QString& table, const QString& column, const QString& key) const;
    void insertRow(const QString& table, const QList<SavePlan::Column>& columns) const;
    void updateRow(const QString& table, const QString& key, const QList<SavePlan::Column>& columns) const;
    void replaceRow(const SavePlan& plan) const;

    db::Connection& m_conn;
};

} // namespace corv
