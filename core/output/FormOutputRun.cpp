/*
 * Runs one output: reads the records of the chosen keys, fills a document for each from its
 * FormSpec and shows it to the clerk. PrinterOut drives the run and asks the derived class for a
 * form per record; outputDocument gets the working copy, opens it in a SetWord and has fillSection
 * put query results into bookmarks and tables. Failures are handled at three levels, a group of
 * sections, a document and the run, and those of the first two do not stop the run. The derived
 * classes at the end supply the choice of form and the message of a failed run.
 */
#include "core/output/FormOutputRun.h"

#include "core/Logging.h"
#include "core/ValueText.h"
#include "core/output/SetWord.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "error/Error.h"

#include <limits>

namespace corv::output {

namespace {

const QString kGoOnQuestion = QStringLiteral("是否继续浏览下一条信息？");
const QString kNothingToOutput = QStringLiteral("没有信息输出！");

} // namespace

std::optional<corv::ListKind> FormOutputRun::recordKind() const
{
    return recordKindOf(ProjectType);
}

bool FormOutputRun::PrinterOut(db::Connection& connection, const RunHooks& hooks)
{
    // A second call starts afresh, so documents() tells of the latest run only.
    m_documents.clear();
    QList<RunRecord> records;
    try {
        const std::optional<corv::ListKind> kind = recordKind();
        // The windows pass "Gr" or "Jt": another text is a fault of the caller.
        if (!kind)
            throw std::invalid_argument("no record query for this output");
        const QStringList keys = parseKeyList(A00Lst);
        // The limit is 32767 keys. The catch below logs this text, while the clerk is told the
        // run's general message.
        if (keys.size() > std::numeric_limits<qint16>::max())
            throw platform::Error(QStringLiteral("一次输出最多 %1 条记录。").arg(std::numeric_limits<qint16>::max()));
        records = runRecords(connection, *kind, keys);
    } catch (const std::exception& error) {
        qCWarning(corv::lcOutput).noquote() << ClsName << "- reading the records failed:" << platform::errorReport(error);
        hooks.tell(runFailureMessage(), ClsName, ui::Icon::Information);
        return false;
    }
    if (records.isEmpty()) {
        hooks.tell(kNothingToOutput, ClsName, ui::Icon::Information);
        return true;
    }

    const qsizetype n = records.size();
    for (qsizetype i = 0; i < n; ++i) {
        const RunRecord& record = records.at(i);
        // The result is not needed here: outputDocument has already told its own failure, and the
        // next record is tried regardless.
        if (const FormSpec* form = formFor(record))
            outputDocument(connection, hooks, *form, record);
        // Called after each record, also after the last one and after one without a form. An
        // answer of false is a normal stop, so the run still returns true.
        if (hooks.yield && !hooks.yield())
            return true;
        // Asked only between records: three records give two questions.
        if (i < n - 1) {
            try {
                if (!hooks.goOn(kGoOnQuestion))
                    return true;
            } catch (const std::exception& error) {
                qCWarning(corv::lcOutput).noquote() << ClsName << "- asking to go on failed:" << platform::errorReport(error);
                hooks.tell(runFailureMessage(), ClsName, ui::Icon::Information);
                return false;
            }
        }
    }
    return true;
}

void FormOutputRun::fillSection(db::Connection& connection, SetWord& word, const Section& section, const QString& key)
{
    const QString sql = preparedSql(section.sql, connection);
    QVariantList params{key};
    // The year is bound only when the statement has a ?2; other statements get the key alone.
    if (sql.contains(QLatin1String("?2")))
        params << reportYear();
    db::Recordset rs;
    rs.Open(sql, connection, params);
    const bool hasRow = rs.RecordCount() > 0;
    if (section.isTable()) {
        // Without rows no filler is called, so the table stays as the template has it.
        if (!hasRow)
            return;
        const qint16 nrow = qint16(section.nrow);
        switch (section.filler) {
        case Filler::Plain: word.InsertDataToTable(section.table, rs, nrow); break;
        case Filler::Spec: word.InsertDataToTable_Spec(section.table, rs, nrow); break;
        case Filler::Index: word.InsertDataToTableWithIndex(section.table, rs, nrow); break;
        case Filler::IndexSpec: word.InsertDataToTableWithIndex_Spec(section.table, rs, nrow); break;
        }
        return;
    }
    // A record without the row prints blanks in the section's places.
    for (int j = 0; j < rs.fieldCount(); ++j) {
        // The column's name in the query is also the name of the bookmark it fills.
        const QString name = rs.Fields(j).Name();
        QString value = QStringLiteral(" ");
        if (hasRow)
            value = section.joined.contains(name) ? rs.value(j).toString()
                                                  : FieldToText(rs.Fields(j), TextKind::Trimmed);
        word.ReplaceBookmark(name, value);
    }
}

bool FormOutputRun::outputDocument(db::Connection& connection, const RunHooks& hooks, const FormSpec& form,
                                   const RunRecord& record)
{
    QString workingCopy;
    try {
        // Comes before the SetWord is made, so on a failure there is no opened document to deal
        // with.
        workingCopy = templateWorkingCopy(hooks.templatesFolder, hooks.documents.folder, form.templateFile);
    } catch (const std::exception& error) {
        qCWarning(corv::lcOutput).noquote() << form.templateFile << "- making the working copy failed:"
                                            << platform::errorReport(error);
        hooks.tell(messageWithCause(form.fileMessage, error), QStringLiteral("注意"), ui::Icon::Exclamation);
        return false;
    }

    SetWord word(hooks.documents);
    word.setTemplateDoc(workingCopy);
    word.OpenWord();
    word.OpenDoc(true);
    bool failed = false;
    try {
        if (!form.yearBookmark.isEmpty())
            word.ReplaceBookmark(form.yearBookmark, reportYear());
        // A group with its own message fails alone: its remaining sections are skipped, the
        // message is told, the next group is filled and failed stays false. A group without one
        // rethrows, which skips all later groups and leads to the form's message below.
        for (const SectionGroup& group : form.groups) {
            try {
                for (const Section& section : group.sections)
                    fillSection(connection, word, section, record.key);
            } catch (const std::exception& error) {
                if (group.failureMessage.isEmpty())
                    throw;
                qCWarning(corv::lcOutput).noquote() << form.templateFile << "- filling a part for" << record.key
                                                    << "failed:" << platform::errorReport(error);
                hooks.tell(group.failureMessage, ClsName, ui::Icon::Information);
            }
        }
    } catch (const std::exception& error) {
        qCWarning(corv::lcOutput).noquote() << form.templateFile << "- filling for" << record.key
                                            << "failed:" << platform::errorReport(error);
        failed = true;
        hooks.tell(form.failureMessage, ClsName, ui::Icon::Information);
    }
    // What was filled, also before a failure, is shown to the clerk.
    if (word.ErrMsg() == SetWord::NoError) {
        try {
            // The path joins the list only when ShowDocument returns; if it throws, m_documents is
            // unchanged.
            m_documents << word.ShowDocument(record.name);
        } catch (const std::exception& error) {
            qCWarning(corv::lcOutput).noquote() << form.templateFile << "- showing the document for" << record.key
                                                << "failed:" << platform::errorReport(error);
            // The filled document could not be saved: which file, and why.
            hooks.tell(messageWithCause(form.failureMessage, error), ClsName, ui::Icon::Information);
            failed = true;
        }
    }
    return !failed;
}

// ---- the four outputs

QString clsReportShB::runFailureMessage() const
{
    return QStringLiteral("创建申报表对象时出错！");
}

const FormSpec* clsReportShB::formFor(const RunRecord& record) const
{
    // A null category becomes an empty text, for which applicationForm answers nullptr, so such a
    // record gets no document and the run goes on.
    return applicationForm(record.category.toString());
}

QString clsReportJT::runFailureMessage() const
{
    return QStringLiteral("结题表输出出错！");
}

const FormSpec* clsReportJT::formFor(const RunRecord&) const
{
    // Any text other than "Gr" would choose the unit form here; PrinterOut has stopped before this
    // point if recordKind() found no kind for the project type.
    return &completionSurvey(ProjectType == QLatin1String("Gr"));
}

QString clsReportDev::runFailureMessage() const
{
    return QStringLiteral("进展表输出出错！");
}

const FormSpec* clsReportDev::formFor(const RunRecord&) const
{
    // The report year plays no part in this choice. It reaches the document through reportYear(),
    // as the text of the year bookmark and as ?2 in the queries.
    return &progressSurvey(ProjectType == QLatin1String("Gr"));
}

QString clsReportPlan::runFailureMessage() const
{
    return QStringLiteral("计划表输出出错！");
}

std::optional<corv::ListKind> clsReportPlan::recordKind() const
{
    // ProjectType is not looked at, so PrinterOut's test for a missing kind cannot stop this
    // output.
    return corv::ListKind::Persons;
}

// The null test has to come before planForm, which would answer the Plan-BCDEG form for the empty
// text a null category turns into.
const FormSpec* clsReportPlan::formFor(const RunRecord& record) const
{
    // A person without a stored category gets no form; the run goes on.
    if (record.category.isNull())
        return nullptr;
    return &planForm(record.category.toString());
}

} // namespace corv::output
