#pragma once
// One output run: the records of the ticked keys in display order, one
// document each, the go-on question between two documents. The output
// classes of the selection windows differ only in the documents they choose
// for a record and in their messages.
//
// Calling order: set ClsName, A00Lst, ProjectType (and DevYear), DbsConnection;
// call PrinterOut once.
#include "core/output/FormCatalogue.h"
#include "core/output/RunRecords.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace db {
class Connection;
}

namespace quenby {

class SetWord;

class FormOutputRun {
public:
    virtual ~FormOutputRun() = default;

    QString ClsName;
    QString A00Lst;
    QString ProjectType;
    std::shared_ptr<db::Connection> DbsConnection;
    // The window the run was started from: the go-on question is centred on it.
    QPointer<QWidget> Owner;

    // Makes the documents. False when the run itself failed (its message
    // shown), true otherwise: all done, stopped by the user, nothing found,
    // or single documents failed (each with its own message).
    bool PrinterOut();

    // The documents written by the run, in order.
    const QStringList& documents() const { return m_documents; }

protected:
    // The message of a failure of the run itself.
    virtual QString runFailureMessage() const = 0;
    // Which records the run reads; nothing when the project type is unknown.
    virtual std::optional<corv::ListKind> recordKind() const;
    // The document of a record; nullptr makes none and the run goes on.
    virtual const corv::output::FormSpec* formFor(const corv::output::RunRecord& record) const = 0;
    // The report year of the yearly sections (?2), empty when none.
    virtual QString reportYear() const { return QString(); }

private:
    bool outputDocument(const corv::output::FormSpec& form, const corv::output::RunRecord& record);
    void fillSection(SetWord& word, const corv::output::Section& section, const QString& key);

    QStringList m_documents;
};

// Application forms A to G by the record's category ("ShB").
class clsReportShB : public FormOutputRun {
protected:
    QString runFailureMessage() const override;
    const corv::output::FormSpec* formFor(const corv::output::RunRecord& record) const override;
};

// Completion surveys: persons or units as the run's project type says ("JT").
class clsReportJT : public FormOutputRun {
protected:
    QString runFailureMessage() const override;
    const corv::output::FormSpec* formFor(const corv::output::RunRecord& record) const override;
};

// Progress surveys of one report year ("Dev").
class clsReportDev : public FormOutputRun {
public:
    QString DevYear;

protected:
    QString runFailureMessage() const override;
    const corv::output::FormSpec* formFor(const corv::output::RunRecord& record) const override;
    QString reportYear() const override { return DevYear; }
};

// Plan-adjustment forms of persons, by category ("Plan"); the project type
// changes nothing.
class clsReportPlan : public FormOutputRun {
protected:
    QString runFailureMessage() const override;
    std::optional<corv::ListKind> recordKind() const override;
    const corv::output::FormSpec* formFor(const corv::output::RunRecord& record) const override;
};

} // namespace quenby
