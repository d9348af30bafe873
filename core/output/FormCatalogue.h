#pragma once
// Every document the output runs fill, as data (data/forms.json, built in):
// its template, its messages and its sections in filling order. A section is one query for the
// record's key (?1; a report year is ?2): a text section fills the bookmark
// named after each of its columns from its first row, a table section hands
// its rows, in the query's column order, to the named table filler.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace corv::output {

enum class Filler { Plain, Spec, Index, IndexSpec };

struct Section {
    QString sql;
    QString table; // table bookmark; empty for a text section
    int nrow = 0;  // data rows drawn in the template
    Filler filler = Filler::Plain;
    // Columns the query already joins from converted parts: printed as
    // they come, blanks included.
    QStringList joined;
    bool isTable() const { return !table.isEmpty(); }
};

// Sections that end together on a failure, with the message shown then
// (empty: the document's own failure message).
struct SectionGroup {
    QString failureMessage;
    QList<Section> sections;
};

struct FormSpec {
    QString id;            // "A", "JT-Gr", "Dev-Jt", "Plan-A", ...
    QString templateFile;  // in WordMod, and the working copy's name
    QString fileMessage;   // the working copy cannot be made
    QString failureMessage;
    QString yearBookmark;  // "Year" in the progress surveys: the report year, unconverted
    QList<SectionGroup> groups;
};

// Application forms by category code "01".."07"; nullptr for any other code.
const FormSpec* applicationForm(const QString& category);
// Completion surveys, progress surveys: persons ("Gr") or units (anything else).
const FormSpec& completionSurvey(bool persons);
const FormSpec& progressSurvey(bool persons);
// Plan-adjustment forms: category "01" gets form A, any other text BCDEG.
const FormSpec& planForm(const QString& category);
// Every form, for tests and benchmarks.
QList<const FormSpec*> allForms();
// The forms of a catalogue text (the format of data/forms.json); throws
// platform::Error naming what is wrong.
QList<FormSpec> loadForms(const QByteArray& json);

// A section's statement ready for a connection (dictionary date patterns
// resolved); kept per statement text and connection file.
QString preparedSql(const QString& sql, db::Connection& connection);

} // namespace corv::output
