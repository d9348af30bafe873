/*
 * Turns the contents of the editor's field controls into a database write, in three calls made in
 * order: Prepare, DuplicateQuestion, Write. Prepare picks a SaveCase from the table and the
 * operation, then sends the controls through FieldWalk, which fills the plan's columns and gathers
 * failures in an ErrorList. The SavePlan carries the result from call to call, and Write refuses
 * one that holds errors. By case, Write then inserts new basic rows, updates a stored row or
 * replaces a row of another set. The row helpers check table and column names against the schema
 * and bind the values as parameters.
 */
#include "core/entry/PersonWhSave.h"

#include "core/Domain.h"
#include "core/Keys.h"
#include "core/entry/PersonRecord.h"
#include "core/fields/CheckFieldValue.h"
#include "error/Error.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace corv {

namespace {

const QString& kTableA01 = corv::SetCode::Person;
const QString& kTableB01 = corv::SetCode::Unit;
const QString& kTableP01 = corv::SetCode::Project;
// An empty text that is not null: the column gets "", not the database null.
const QString kEmptyText = QStringLiteral("");

// The highest whole number a number field takes; 0 is the lowest.
constexpr double kNumberCeiling = 1000000.0;

bool sameName(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Counts code points, not QChar units: a character outside the basic plane takes two QChars but
// counts once here, so 200 of them give 200 and not 400.
int charCount(const QString& text)
{
    return static_cast<int>(text.toUcs4().size());
}

// The text a masked box shows before any typing: mask "####-##" with prompt '_' gives "____-__".
// isFilled compares against this, so mask and promptChar must be those the control really uses.
QString emptyMaskText(const FieldControlValue& field)
{
    QString text = field.mask;
    text.replace(QLatin1Char('#'), field.promptChar);
    return text;
}

// A masked box counts as filled once anything has been typed into it.
bool isFilled(const FieldControlValue& field)
{
    return !field.text.isEmpty() && field.text != emptyMaskText(field);
}

// A number as the database is handed it: no blanks, no digit grouping.
QString plainNumberText(const QString& text)
{
    // "1,234 " becomes "1234". The text is not tested here; SaveNumber decides whether it is a
    // number.
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(','));
    return plain;
}

// Tells collectOptional whether a stored row is being changed. OtherSet counts as an insert, since
// replaceRow deletes the old row and inserts a new one.
bool isUpdate(SaveCase saveCase)
{
    return saveCase == SaveCase::PersonUpdate || saveCase == SaveCase::UnitUpdate
        || saveCase == SaveCase::ProjectUpdate;
}

// The error list: one entry per failed check, in the order of the walk.
class ErrorList {
public:
    void add(const QString& entry)
    {
        if (!m_text.isEmpty())
            m_text += QStringLiteral("\r\n");
        m_text += entry;
    }
    // The date and required entries take one blank after the caption when
    // they open the list, and two further down.
    void addSpaced(const QString& caption, const QString& message)
    {
        // The emptiness test looks at the list before this entry is added, so the spacing depends
        // on entries from earlier controls and from earlier checks of the same control.
        add(caption + (m_text.isEmpty() ? QStringLiteral(" ") : QStringLiteral("  ")) + message);
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

const QString kDateMessage = QStringLiteral("数据应该是日期型，例如1990年03月");
const QString kRequiredMessage = QStringLiteral("为必填项");

// The walk over the field controls: checks and the columns of the write.
class FieldWalk {
public:
    // Keeps references, so plan, context and errors must outlive the walk. The plan's saveCase has
    // to be set before the first control is walked, because the checks and collectOptional depend
    // on it.
    FieldWalk(SavePlan& plan, const SaveContext& context, ErrorList& errors)
        : m_plan(plan), m_context(context), m_errors(errors)
    {
    }

    // The checks do not stop one another, so one control can add several entries. The column is
    // collected even when a check failed; that is harmless because Write refuses a plan with
    // errors. A field type not named below gets no column.
    void textBox(const cFieldItem& item, const FieldControlValue& field)
    {
        const QString& text = field.text;
        const QString message = CheckFieldValue(item, text);
        if (!message.isEmpty())
            m_errors.add(message);
        const QString type = item.FieldType.toLower();
        if (type == QLatin1String("varchar")) {
            // 255 characters pass and 256 fail.
            if (charCount(text) > 255)
                m_errors.add(item.ItemDesc + QStringLiteral(" 数据应该小于256个字符长度"));
            const SaveCase c = m_plan.saveCase;
            // Compares the code behind the box, not the text shown in it. An empty unitCode
            // switches the check off.
            if ((c == SaveCase::NewPerson || c == SaveCase::PersonUpdate) && sameName(item.ItemName, "A0130")
                && !m_context.unitCode.isEmpty() && item.DmcodText() != m_context.unitCode)
                m_errors.add(QStringLiteral("局级单位信息填写错误！请参照系统初始录入的局级单位信息。"));
            // Remembered for DuplicateQuestion, and for new rows only: on an update the person's
            // own stored name would otherwise raise the question.
            if ((c == SaveCase::NewPerson && sameName(item.ItemName, "A0101"))
                || (c == SaveCase::NewUnit && sameName(item.ItemName, "B0101")))
                m_plan.duplicateName = text.trimmed();
            // A coded item is stored by its code; the box text is used for the others.
            collect(item, item.isCoded() ? item.DmcodText() : text);
        } else if (type == QLatin1String("int")) {
            if (!text.isEmpty())
                numberChecks(item, text);
            // numberChecks rounds only for its range test. The text collected here keeps any
            // decimals, so "12.5" is handed on as "12.5".
            collectOptional(item, text.isEmpty() ? QString() : plainNumberText(text));
        } else if (type == QLatin1String("datetime")) {
            if (!text.isEmpty() && !SaveDate(text))
                m_errors.addSpaced(item.ItemDesc, kDateMessage);
            // SaveDateText gives an empty text for something that is no date, which
            // collectOptional then treats like an empty box. The error added above keeps that from
            // being written.
            collectOptional(item, text.isEmpty() ? QString() : SaveDateText(text));
        } else if (type == QLatin1String("ntext") || type == QLatin1String("bit")) {
            collect(item, text);
        }
        if (!item.IsNUll && text.isEmpty() && requiredApplies(field))
            m_errors.addSpaced(item.ItemDesc, kRequiredMessage);
    }

    // Follows textBox, but asks isFilled instead of testing for an empty text, because an
    // untouched masked box still holds its literals and prompts.
    void maskedBox(const cFieldItem& item, const FieldControlValue& field)
    {
        const bool filled = isFilled(field);
        const QString type = item.FieldType.toLower();
        if (type == QLatin1String("varchar")) {
            // A prompt character left in a filled box means some places were skipped, as in "12_4"
            // with the prompt '_'.
            if (filled && field.text.contains(field.promptChar))
                m_errors.add(item.ItemDesc + QStringLiteral(" 数据数据填写不完整"));
            // An untouched box is written as "", so the mask's literals and prompts never reach
            // the column.
            collect(item, filled ? field.text : kEmptyText);
        } else if (type == QLatin1String("datetime")) {
            if (filled && !SaveDate(field.text))
                m_errors.addSpaced(item.ItemDesc, kDateMessage);
            collectOptional(item, filled ? SaveDateText(field.text) : QString());
        } else if (type == QLatin1String("int")) {
            // Checked and written like a text-box number.
            if (filled)
                numberChecks(item, field.text);
            collectOptional(item, filled ? plainNumberText(field.text) : QString());
        }
        if (!item.IsNUll && !filled && requiredApplies(field))
            m_errors.addSpaced(item.ItemDesc, kRequiredMessage);
    }

    // Has no checks: an unticked box is the value "0" and not a missing one, so the required rule
    // does not come into play.
    void checkBox(const cFieldItem& item, const FieldControlValue& field)
    {
        collect(item, field.checked ? QStringLiteral("1") : QStringLiteral("0"));
    }

private:
    // Adds at most one entry per number: a text that is no number returns before the range test.
    void numberChecks(const cFieldItem& item, const QString& text)
    {
        const std::optional<double> number = SaveNumber(text);
        if (!number) {
            m_errors.add(item.ItemDesc + QStringLiteral(" 数据应该输入数字"));
            return;
        }
        // Halves go to the even neighbour (the default rounding mode).
        const double whole = std::nearbyint(*number);
        // The test is made on the rounded value: 1000000.5 rounds to 1000000 and passes, while
        // 1000001 fails. The infinities SaveNumber returns for huge numbers fail here too, and so
        // get the range message.
        if (!(whole >= 0.0 && whole <= kNumberCeiling))
            m_errors.add(item.ItemDesc + QStringLiteral(" 数据应该在 0到1000000范围内"));
    }

    // Lifts only the required rule. A hidden project field still goes through its other checks and
    // its column is still collected.
    bool requiredApplies(const FieldControlValue& field) const
    {
        // A project field hidden for the funding category is not asked for.
        return m_plan.saveCase != SaveCase::ProjectUpdate || field.visible;
    }

    void collect(const cFieldItem& item, const QString& value)
    {
        // Replaces a null QString by "", so that a null in the plan comes from collectOptional
        // alone.
        m_plan.columns.append({item.ItemName, value.isNull() ? kEmptyText : value});
    }

    // An empty number or date: left out of an insert, null in an update.
    void collectOptional(const cFieldItem& item, const QString& value)
    {
        // An update has to name the emptied column, or the old value would stay in the row. An
        // insert can leave it out because the row is new.
        if (!value.isEmpty())
            m_plan.columns.append({item.ItemName, value});
        else if (isUpdate(m_plan.saveCase))
            m_plan.columns.append({item.ItemName, QVariant()});
    }

    SavePlan& m_plan;
    const SaveContext& m_context;
    ErrorList& m_errors;
};

QString quoted(const QString& name)
{
    return db::Connection::quoteIdentifier(name);
}

} // namespace

// The order of the tests matters: the last one may assume that P01 is already dealt with. The
// operation counts only for the two basic sets; P01 is always updated and any other set is always
// replaced, whatever dealType says.
SaveCase ChooseSaveCase(const QString& table, qint32 dealType)
{
    if (table == kTableA01 && dealType == corv::OpAdd)
        return SaveCase::NewPerson;
    if (table == kTableA01 && dealType == corv::OpModify)
        return SaveCase::PersonUpdate;
    if (table == kTableB01 && dealType == corv::OpAdd)
        return SaveCase::NewUnit;
    if (table == kTableB01 && dealType == corv::OpModify)
        return SaveCase::UnitUpdate;
    if (table == kTableP01)
        return SaveCase::ProjectUpdate;
    if (table != kTableA01 && table != kTableB01)
        return SaveCase::OtherSet;
    // The basic sets are read-only under the plan, progress and completion
    // operations.
    return SaveCase::NothingToSave;
}

// Accepts what IsNumericText takes, or a form with an exponent such as "1.5e3", which gives 1500.
// The exponent pattern allows no commas.
std::optional<double> SaveNumber(const QString& text)
{
    static const QRegularExpression scientific(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)[eE][+-]?[0-9]+")));
    const QString trimmed = text.trimmed();
    if (!IsNumericText(trimmed) && !scientific.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The C locale keeps '.' as the decimal point whatever the user's regional settings are; the
    // grouping commas are removed first.
    const double value = QLocale::c().toDouble(plainNumberText(trimmed), &ok);
    // The text already has the shape of a number, so "1e999" becomes infinity and "-1e999" minus
    // infinity. numberChecks can then report a range error instead of asking for digits.
    if (!ok) {
        // Beyond the range of a double: far outside any allowed range.
        return trimmed.startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity()
                                                    : std::numeric_limits<double>::infinity();
    }
    return value;
}

// Groups 2 to 4 hold separator, month and day of the "1990-03-05" form, groups 5 and 6 month and
// day of the 年月日 form; renumbering them breaks hasDay below. The \2 demands the same separator
// twice, so "1990-03/05" is refused. A time may follow but is not part of the result. The pattern
// alone lets a bare year through, which leaves that decision to db::parseDateText.
std::optional<SaveDateValue> SaveDate(const QString& text)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral(
        "([0-9]{4})(?:([-/.])([0-9]{1,2})(?:\\2([0-9]{1,2}))?|年([0-9]{1,2})月(?:([0-9]{1,2})日?)?)"
        "(?:[ T]+[0-9]{1,2}:[0-9]{1,2}(?::[0-9]{1,2})?)?")));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = form.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    // The database must take what the save accepts.
    QDateTime parsed;
    if (!db::parseDateText(trimmed, &parsed))
        return std::nullopt;
    // A group that took no part in the match has length 0, so "1990-03" gives false and
    // "1990年03月05日" gives true through group 6.
    const bool hasDay = match.capturedLength(4) > 0 || match.capturedLength(6) > 0;
    return SaveDateValue{parsed.date(), hasDay};
}

// Brings the accepted forms to one spelling: "1990/3/5" becomes "1990-03-05", "1990年03月" becomes
// "1990-03", and a time of day is dropped.
QString SaveDateText(const QString& text)
{
    const std::optional<SaveDateValue> value = SaveDate(text);
    if (!value)
        return QString();
    return value->date.toString(value->hasDay ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM"));
}

SavePlan PersonWhSave::Prepare(const cWhInfo& info, const cFieldItems* items,
                               const QList<FieldControlValue>& fields, const SaveContext& context) const
{
    SavePlan plan;
    plan.info = info;
    plan.saveCase = ChooseSaveCase(info.TabId, context.dealType);
    // Returns before any read or check, so the plan has neither errors nor columns and Write does
    // nothing with it.
    if (plan.saveCase == SaveCase::NothingToSave)
        return plan;
    // Read before the walk, so a failure here ends Prepare before any control is checked. The
    // number is fixed in the plan now; Write uses it without reading again.
    if (plan.saveCase == SaveCase::NewPerson)
        plan.displayOrder = nextDisplayOrder(kTableA01, QStringLiteral("A0199"));
    else if (plan.saveCase == SaveCase::NewUnit)
        plan.displayOrder = nextDisplayOrder(kTableB01, QStringLiteral("B0199"));

    ErrorList errors;
    FieldWalk walk(plan, context, errors);
    for (const FieldControlValue& field : fields) {
        // Cuts the two-character ending: "A01_A0101_v" looks up "A01_A0101". The name must have at
        // least two characters, as chopped requires.
        const QString key = field.name.chopped(2);
        const cFieldItem* item = items ? items->find(key) : nullptr;
        // Applies to controls of kind None as well, and to any control when items is null.
        // Skipping the control instead would silently lose what was typed into it.
        if (!item)
            throw platform::Error(QStringLiteral("控件 %1 没有对应的字段项 %2。").arg(field.name, key));
        switch (field.kind) {
        case ControlKind::TextBox:
        case ControlKind::MultiLineTextBox:
            walk.textBox(*item, field);
            break;
        case ControlKind::MaskedEdit:
            walk.maskedBox(*item, field);
            break;
        case ControlKind::CheckBox:
            walk.checkBox(*item, field);
            break;
        case ControlKind::None:
            break;
        }
    }
    plan.errors = errors.text();
    return plan;
}

// Needs a plan from Prepare, which sets duplicateName only for new persons and units. It only
// supplies the question; Write does not look for duplicates itself, so the caller must act on the
// answer.
QString PersonWhSave::DuplicateQuestion(const SavePlan& plan) const
{
    if (plan.duplicateName.isEmpty())
        return QString();
    if (plan.saveCase == SaveCase::NewPerson && PersonNameExists(plan.duplicateName, m_conn))
        return QStringLiteral("系统已包含此姓名的用户，确定继续？");
    if (plan.saveCase == SaveCase::NewUnit && UnitNameExists(plan.duplicateName, m_conn))
        return QStringLiteral("系统已包含此名称的单位，确定继续？");
    return QString();
}

std::optional<QString> PersonWhSave::Write(const SavePlan& plan, const SaveContext& context) const
{
    // The plan also holds the columns of fields that failed their checks, so writing it would
    // store refused values. Callers must test hasErrors first.
    if (plan.hasErrors())
        throw std::logic_error("a save with failed checks cannot be written");
    const QString& key = plan.info.personID;
    std::optional<QString> name;
    switch (plan.saveCase) {
    case SaveCase::NothingToSave:
        return std::nullopt;
    case SaveCase::NewPerson: {
        // The basic row and its P01 row are committed together, so a failure of the second insert
        // does not leave a person without a project row.
        db::TransactionGuard transaction(m_conn);
        QList<SavePlan::Column> columns{{QStringLiteral("A00"), key},
                                        {QStringLiteral("A0199"), qlonglong(plan.displayOrder)}};
        columns += plan.columns;
        // These two come from the context and not from a control: the category as its code, and
        // the funding year.
        columns.append({QStringLiteral("A0136"), corv::categoryCode(context.fundingType)});
        columns.append({QStringLiteral("A0137"), context.fundingYear});
        insertRow(kTableA01, columns);
        // Read back inside the transaction, so the label shows the name as the database holds it
        // after conversion and not as it was typed.
        name = storedName(kTableA01, QStringLiteral("A0101"), key);
        // Creates the row that later project saves rely on: ProjectUpdate runs an UPDATE by key
        // and would change nothing if the row did not exist.
        insertRow(kTableP01, {{QStringLiteral("A00"), key},
                              {QStringLiteral("P0123"), corv::FundingState::Applied},
                              {QStringLiteral("P0120"), kEmptyText}});
        transaction.commit();
        return name;
    }
    case SaveCase::NewUnit: {
        db::TransactionGuard transaction(m_conn);
        QList<SavePlan::Column> columns{{QStringLiteral("A00"), key},
                                        {QStringLiteral("B0199"), qlonglong(plan.displayOrder)}};
        columns += plan.columns;
        columns.append({QStringLiteral("B0124"), context.fundingYear});
        insertRow(kTableB01, columns);
        name = storedName(kTableB01, QStringLiteral("B0101"), key);
        // As for a new person, but the unit's project row also receives the own unit code, "" when
        // the context has none.
        insertRow(kTableP01, {{QStringLiteral("A00"), key},
                              {QStringLiteral("P0123"), corv::FundingState::Applied},
                              {QStringLiteral("P0120"), kEmptyText},
                              {QStringLiteral("P0111"), context.unitCode.isNull() ? kEmptyText : context.unitCode}});
        transaction.commit();
        return name;
    }
    case SaveCase::PersonUpdate:
    case SaveCase::UnitUpdate:
    case SaveCase::ProjectUpdate: {
        // Without columns the UPDATE would have an empty SET list, which is not valid SQL.
        if (plan.columns.isEmpty())
            return std::nullopt;
        const QString table = plan.saveCase == SaveCase::PersonUpdate ? kTableA01
                            : plan.saveCase == SaveCase::UnitUpdate   ? kTableB01
                                                                      : kTableP01;
        db::TransactionGuard transaction(m_conn);
        updateRow(table, key, plan.columns);
        // A project save falls through both tests and returns no name, so the caller leaves its
        // label as it is.
        if (plan.saveCase == SaveCase::PersonUpdate)
            name = storedName(kTableA01, QStringLiteral("A0101"), key);
        else if (plan.saveCase == SaveCase::UnitUpdate)
            name = storedName(kTableB01, QStringLiteral("B0101"), key);
        transaction.commit();
        return name;
    }
    case SaveCase::OtherSet:
        // replaceRow opens and commits its own transaction, which is why none is started here.
        replaceRow(plan);
        return std::nullopt;
    }
    return std::nullopt;
}

// One above the highest stored number. An empty table gives a null maximum, read as 0, so the
// first number is 1; a negative maximum also leads to 1. 32766 gives 32767, and from 32767 on it
// throws instead of wrapping.
qint16 PersonWhSave::nextDisplayOrder(const QString& table, const QString& column) const
{
    const QString t = m_conn.checkedTable(table);
    const QString c = m_conn.checkedColumn(t, column);
    const qlonglong highest =
        m_conn.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(quoted(c), quoted(t))).toLongLong();
    // The number is 16 bits wide.
    if (highest >= std::numeric_limits<qint16>::max())
        throw db::DbError(QStringLiteral("溢出"));
    return qint16(std::max<qlonglong>(highest, 0) + 1);
}

QString PersonWhSave::storedName(const QString& table, const QString& column, const QString& key) const
{
    const QString t = m_conn.checkedTable(table);
    const QString c = m_conn.checkedColumn(t, column);
    return ValueText(m_conn.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE A00 = ?").arg(quoted(c), quoted(t)), {key}));
}

namespace {

// Checks each column against the table and converts its value as the
// database converts a text handed to it. The facts come from the schema the
// connection keeps: no statement is run for them.
void bindColumns(db::Connection& conn, const QString& table, const QList<SavePlan::Column>& columns,
                 QStringList* names, QVariantList* values)
{
    for (const SavePlan::Column& column : columns) {
        // The name is tested as an identifier before the schema is asked; an unfit or unknown name
        // ends in checkedColumn, which throws.
        const db::ColumnInfo* info =
            db::Connection::isIdentifier(column.name) ? conn.columnInfo(table, column.name) : nullptr;
        if (!info) {
            conn.checkedColumn(table, column.name); // throws, naming the column
            continue;
        }
        // Uses the schema's spelling of the name, quoted, and not the one from the field item.
        names->append(quoted(info->name));
        values->append(db::toStorage(column.value, *info));
    }
}

} // namespace

void PersonWhSave::insertRow(const QString& table, const QList<SavePlan::Column>& columns) const
{
    const QString t = m_conn.checkedTable(table);
    QStringList names;
    QVariantList values;
    bindColumns(m_conn, t, columns, &names, &values);
    // One mark per bound name: three names give "?, ?, ?".
    const QStringList marks(names.size(), QStringLiteral("?"));
    m_conn.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(quoted(t), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                   values);
}

// Expects at least one column; Write returns earlier when there is none.
void PersonWhSave::updateRow(const QString& table, const QString& key, const QList<SavePlan::Column>& columns) const
{
    const QString t = m_conn.checkedTable(table);
    QStringList names;
    QVariantList values;
    bindColumns(m_conn, t, columns, &names, &values);
    QStringList assignments;
    for (const QString& name : names)
        assignments.append(name + QStringLiteral(" = ?"));
    // The key goes last because the WHERE placeholder follows those of the SET list: two columns
    // bind as value, value, key.
    values.append(key);
    m_conn.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE A00 = ?").arg(quoted(t), assignments.join(QStringLiteral(", "))),
                   values);
}

// Stores a row of a set other than A01, B01 and P01. Columns for which the plan has no entry are
// not carried over from the deleted row, so the controls must cover whatever is to be kept.
void PersonWhSave::replaceRow(const SavePlan& plan) const
{
    const cWhInfo& info = plan.info;
    const QString t = m_conn.checkedTable(info.TabId);
    QList<SavePlan::Column> columns{{QStringLiteral("A00"), info.personID}};
    // Delete and insert together: a refused insert keeps the stored row.
    db::TransactionGuard transaction(m_conn);
    if (info.IsMult) {
        // The row-number column is the table name followed by "99", so a table A02 would use
        // A0299. Only the row with the editor's number is deleted; if there is none, the insert
        // simply adds one.
        const QString number = m_conn.checkedColumn(t, t + QStringLiteral("99"));
        m_conn.Execute(QStringLiteral("DELETE FROM %1 WHERE A00 = ? AND %2 = ?").arg(quoted(t), quoted(number)),
                       {info.personID, qlonglong(info.id)});
        columns.append({number, QString::number(info.id)});
    } else {
        // A single-row set has no row number, so whatever the key has stored there is replaced.
        m_conn.Execute(QStringLiteral("DELETE FROM %1 WHERE A00 = ?").arg(quoted(t)), {info.personID});
    }
    columns += plan.columns;
    insertRow(t, columns);
    // Runs before the commit, so the new row and the new numbering appear together. The saved row
    // may end up with a number other than info.id, depending on where the sort order places it.
    if (info.IsMult)
        PersonRecord(m_conn).Renumber(t, info.personID, info.FldOrder);
    transaction.commit();
}

} // namespace corv
