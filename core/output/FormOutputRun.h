#pragma once
// One output run: the records of the ticked keys in display order, one
// document each, the go-on question between two documents. The output
// classes of the selection windows differ only in the documents they choose
// for a record and in their messages. The run shows nothing itself: its
// questions, messages and documents go through the hooks its caller gives.
//
// Calling order: set ClsName, A00Lst, ProjectType (and DevYear); call
// PrinterOut once.
#include "base/MessageKinds.h"
#include "core/output/DocumentOutput.h"
#include "core/output/FormCatalogue.h"
#include "core/output/RunRecords.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
}

namespace corv::output {

class SetWord;

// What a run needs from the program around it.
struct RunHooks {
    // The folder of the document templates; each record's working copy is
    // made from there into the documents folder.
    QString templatesFolder;
    // Where the documents go (the documents folder) and how they are opened.
    OutputTarget documents;
    // Asked between two documents with the question's text: true to go on.
    // A question that throws ends the run as failed.
    std::function<bool(const QString& question)> goOn;
    // Shows a message under a title (the run waits for it to be answered).
    std::function<void(const QString& text, const QString& title, ui::Icon icon)> tell;
    // Called after each document, before the go-on question: the program
    // around the run handles what waits meanwhile (a repaint, a click) and
    // answers whether the run may go on (false once its window is closed).
    // None: the run goes on.
    std::function<bool()> yield;
};

class FormOutputRun {
public:
    virtual ~FormOutputRun() = default;

    QString ClsName;
    QString A00Lst;
    QString ProjectType;

    // Makes the documents from the records of connection. False when the run
    // itself failed (its message told), true otherwise: all done, stopped by
    // the user, nothing found, or single documents failed (each with its own
    // message).
    bool PrinterOut(db::Connection& connection, const RunHooks& hooks);

    // The documents written by the run, in order.
    const QStringList& documents() const { return m_documents; }

    // The message of a failure of the run itself.
    virtual QString runFailureMessage() const = 0;

protected:
    // Which records the run reads; nothing when the project type is unknown.
    virtual std::optional<corv::ListKind> recordKind() const;
    // The document of a record; nullptr makes none and the run goes on.
    virtual const FormSpec* formFor(const RunRecord& record) const = 0;
    // The report year of the yearly sections (?2), empty when none.
    virtual QString reportYear() const { return QString(); }

private:
    bool outputDocument(db::Connection& connection, const RunHooks& hooks, const FormSpec& form,
                        const RunRecord& record);
    void fillSection(db::Connection& connection, SetWord& word, const Section& section, const QString& key);

    QStringList m_documents;
};

// Application forms A to G by the record's category ("ShB").
class clsReportShB : public FormOutputRun {
public:
    QString runFailureMessage() const override;

protected:
    const FormSpec* formFor(const RunRecord& record) const override;
};

// Completion surveys: persons or units as the run's project type says ("JT").
class clsReportJT : public FormOutputRun {
public:
    QString runFailureMessage() const override;

protected:
    const FormSpec* formFor(const RunRecord& record) const override;
};

// Progress surveys of one report year ("Dev").
class clsReportDev : public FormOutputRun {
public:
    QString DevYear;
    QString runFailureMessage() const override;

protected:
    const FormSpec* formFor(const RunRecord& record) const override;
    QString reportYear() const override { return DevYear; }
};

// Plan-adjustment forms of persons, by category ("Plan"); the project type
// changes nothing.
class clsReportPlan : public FormOutputRun {
public:
    QString runFailureMessage() const override;

protected:
    std::optional<corv::ListKind> recordKind() const override;
    const FormSpec* formFor(const RunRecord& record) const override;
};

} // namespace corv::output
