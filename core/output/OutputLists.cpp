/*
 * Builds the SQL of the selection lists and of the three yearly lists, and prints a yearly list
 * into a Word document. A yearly list is described by a YearListSpec, whose two statements share
 * their joins and condition and differ only in the test for a sole key. showYearList takes the
 * spec, has SetWord open the working copy, fills bookmarks and table from the database, and then
 * writes the result out. Errors on the way are gathered in the returned YearListDocument, so the
 * caller has to look at failure as well as document.
 */
#include "core/output/OutputLists.h"

#include "core/Keys.h"
#include "core/Recordsets.h"
#include "core/ValueText.h"
#include "core/output/SetWord.h"
#include "error/Error.h"

namespace corv::output {

QString selectionListSql(OutputKind output, corv::ListKind kind)
{
    const bool persons = kind == corv::ListKind::Persons;
    QString condition;
    switch (output) {
    // The condition stays empty here, so the %1 before ORDER BY vanishes and the list is not
    // narrowed.
    case OutputKind::Application: break;
    case OutputKind::Completion: condition = QStringLiteral("WHERE P01.P0123 = '%1'").arg(FundingState::Completed); break;
    case OutputKind::Plan: condition = QStringLiteral("WHERE P01.P0123 = '%1'").arg(FundingState::Funded); break;
    // The year is left as a ? for the caller to bind, and this is the only kind with a parameter.
    // EXISTS is used rather than a join so that a record with several rows of the year in E06 or
    // M02 is still listed once.
    case OutputKind::Progress:
        // Those with progress data of the year: persons in E06, units in M02.
        condition = QStringLiteral("WHERE P01.P0123 = '%1' AND EXISTS (SELECT 1 FROM %2 WHERE %2.A00 = %3.A00 "
                                   "AND %2.SHBYear = ?)")
                        .arg(FundingState::Funded, persons ? QStringLiteral("E06") : QStringLiteral("M02"),
                             persons ? SetCode::Person : SetCode::Unit);
        break;
    }
    // The project row join supplies P01, so it has to stand before the RZQ96 join and the
    // condition, which both use P01. It is put between its neighbours without blanks and must
    // bring its own at both ends. The final arg() binds to the last literal alone, not to the
    // whole sum, so a % in the joined text would not be touched.
    if (persons) {
        return QStringLiteral(
                   "SELECT A01.A00 AS A00, A01.A0101 AS A0101, GB22611_A0104.DmCpt AS A0104, A01.A0106 AS A0106, "
                   "A01.A0114 AS A0114, A01.A0137 AS A0137, ZB64_A0108.DmCpt AS A0108, A01.A0123 AS A0123, "
                   "GB8561_A0120.DmCpt AS A0120, GB3304_A0105.DmCpt AS A0105, RZQ85_A0136.DmCpt AS A0136, "
                   "GB4762_A0107.DmCpt AS A0107, GB16835_A0119.DmCpt AS A0119, RZQ96_P0123.DmCpt AS P0123 FROM A01")
            + corv::ProjectRowJoin(corv::ListKind::Persons)
            + QStringLiteral(
                   "LEFT JOIN GB22611 GB22611_A0104 ON GB22611_A0104.DmCod = A01.A0104 "
                   "LEFT JOIN ZB64 ZB64_A0108 ON ZB64_A0108.DmCod = A01.A0108 "
                   "LEFT JOIN GB8561 GB8561_A0120 ON GB8561_A0120.DmCod = A01.A0120 "
                   "LEFT JOIN GB3304 GB3304_A0105 ON GB3304_A0105.DmCod = A01.A0105 "
                   "LEFT JOIN RZQ85 RZQ85_A0136 ON RZQ85_A0136.DmCod = A01.A0136 "
                   "LEFT JOIN GB4762 GB4762_A0107 ON GB4762_A0107.DmCod = A01.A0107 "
                   "LEFT JOIN GB16835 GB16835_A0119 ON GB16835_A0119.DmCod = A01.A0119 "
                   "LEFT JOIN RZQ96 RZQ96_P0123 ON RZQ96_P0123.DmCod = P01.P0123 %1 ORDER BY A01.A0199")
            .arg(condition);
    }
    // Same build as for persons, on B01: the code tables are joined outer, so a unit whose code
    // has no caption stays in the list with a null there.
    return QStringLiteral("SELECT B01.A00 AS A00, B01.B0101 AS B0101, ZB04_B0102.DmCpt AS B0102, "
                          "RZQ88_B0103.DmCpt AS B0103, RZQ93_B0104.DmCpt AS B0104, B01.B0105 AS B0105, "
                          "B01.B0106 AS B0106, B01.B0107 AS B0107, B01.B0108 AS B0108, B01.B0109 AS B0109, "
                          "B01.B0110 AS B0110, B01.B0111 AS B0111, B01.B0112 AS B0112, B01.B0124 AS B0124, "
                          "RZQ96_P0123.DmCpt AS P0123 FROM B01")
        + corv::ProjectRowJoin(corv::ListKind::Units)
        + QStringLiteral("LEFT JOIN ZB04 ZB04_B0102 ON ZB04_B0102.DmCod = B01.B0102 "
                          "LEFT JOIN RZQ88 RZQ88_B0103 ON RZQ88_B0103.DmCod = B01.B0103 "
                          "LEFT JOIN RZQ93 RZQ93_B0104 ON RZQ93_B0104.DmCod = B01.B0104 "
                          "LEFT JOIN RZQ96 RZQ96_P0123 ON RZQ96_P0123.DmCod = P01.P0123 %1 ORDER BY B01.B0199")
        .arg(condition);
}

namespace {

// A yearly list's statements: its rows, of the records whose key no other
// record shares, and the names of those it leaves out for sharing theirs.
// Each person is one row, with the first project row of its key.
YearListSpec yearListOf(QString templateFile, QString yearBookmark, QString tableBookmark, QString emptyYearMessage,
                        QString fileMessage, const QString& columns, const QString& joins, const QString& condition)
{
    // Both statements are built on this one text, so the list and the names it leaves out cover
    // the same persons. The condition is followed by AND without parentheses, so it must not have
    // an OR at its top level. It must hold exactly one ?, since showYearList binds the year alone
    // to either statement.
    const QString from = QStringLiteral(" FROM A01") + corv::ProjectRowJoin(corv::ListKind::Persons) + joins
        + QStringLiteral(" WHERE ") + condition + QStringLiteral(" AND ");
    const QString sole = corv::SoleKeySql(corv::ListKind::Persons);
    // Putting NOT before the sole-key test splits the persons in two, so that test has to be a
    // single condition which NOT negates as a whole. The order by A0199 is the same in both.
    return {std::move(templateFile), std::move(yearBookmark), std::move(tableBookmark), std::move(emptyYearMessage),
            std::move(fileMessage),
            QStringLiteral("SELECT ") + columns + from + sole + QStringLiteral(" ORDER BY A01.A0199"),
            QStringLiteral("SELECT A01.A0101") + from + QStringLiteral("NOT ") + sole + QStringLiteral(" ORDER BY A01.A0199")};
}

// The person columns of the progress and completion lists.
const QString kFundedColumns = QStringLiteral("A01.A0101 AS A0101, P01.P0109 AS P0109, RZQ85_A0136.DmCpt AS A0136, "
                                              "P01.P0125 AS P0125, P01.P0126 AS P0126, '' AS column1");
// These two constants are set up at program start, while the lists that use them are built on the
// first call of yearList. That call must therefore not come from the start-up code of another
// source file, where the constants could still be empty.
const QString kFundedJoins = QStringLiteral("LEFT JOIN RZQ85 RZQ85_A0136 ON RZQ85_A0136.DmCod = A01.A0136");

} // namespace

// The table is built once, on the first call, and the reference returned stays valid until the
// program ends. The columns of a statement fill the table cells by position, so their order must
// follow the template. The completion list compares the year with the first four characters of
// P0124: a value beginning with "2023" belongs to 2023.
const YearListSpec& yearList(YearList list)
{
    // In the order of YearList: template, year and table bookmarks, the
    // messages for a missing year and a failed copy, the statements.
    static const YearListSpec lists[] = {
        yearListOf(QStringLiteral("Corvessa申报人员一览表.docx"), QStringLiteral("SHBYear"), QStringLiteral("ListData"),
                   QStringLiteral("请您输入申报年份！"), QStringLiteral("文件操作失败！申报一览表打印出错，请与管理员联系。"),
                   QStringLiteral("A01.A0101 AS A0101, FORMAT_DATE(A01.A0106, 'yyyy-mm-dd') AS A0106, "
                                  "ZB64_A0108.DmCpt AS A0108, GB8561_A0120.DmCpt || '/' || RZQ05_A0122.DmCpt AS Column1, "
                                  "P01.P0109 AS P0109, RZQ85_A0136.DmCpt AS A0136, P01.P0102 AS P0102"),
                   QStringLiteral("LEFT JOIN ZB64 ZB64_A0108 ON ZB64_A0108.DmCod = A01.A0108 "
                                  "LEFT JOIN GB8561 GB8561_A0120 ON GB8561_A0120.DmCod = A01.A0120 "
                                  "LEFT JOIN RZQ05 RZQ05_A0122 ON RZQ05_A0122.DmCod = A01.A0122 "
                                  "LEFT JOIN RZQ85 RZQ85_A0136 ON RZQ85_A0136.DmCod = A01.A0136"),
                   QStringLiteral("A01.A0137 = ? AND P01.P0123 = '%1'").arg(FundingState::Applied)),
        yearListOf(QStringLiteral("Corvessa进展人员一览表.docx"), QStringLiteral("JZYear"), QStringLiteral("listData"),
                   QStringLiteral("请您输入进展年份！"), QStringLiteral("文件操作失败！进展一览表打印出错，请与管理员联系。"),
                   kFundedColumns, kFundedJoins,
                   QStringLiteral("P01.P0123 = '%1' AND EXISTS (SELECT 1 FROM E06 WHERE E06.A00 = A01.A00 "
                                  "AND E06.SHBYear = ?)")
                       .arg(FundingState::Funded)),
        yearListOf(QStringLiteral("Corvessa结题人员一览表.docx"), QStringLiteral("JTYear"), QStringLiteral("listData"),
                   QStringLiteral("请您输入结题年份！"), QStringLiteral("文件操作失败！结题一览表打印出错，请与管理员联系。"),
                   kFundedColumns, kFundedJoins,
                   QStringLiteral("substr(P01.P0124, 1, 4) = ? AND P01.P0123 = '%1' "
                                  "AND EXISTS (SELECT 1 FROM F02 WHERE F02.A00 = A01.A00)")
                       .arg(FundingState::Completed)),
    };
    // The enumerator is the index, with no range check: Completion is 2 and picks the third entry.
    // A new YearList value needs its entry at the same position.
    return lists[int(list)];
}

QString ownUnitNameSql()
{
    // The outer join keeps the TS_DeptInfo row when its DeptName has no caption in RZQ93; A0130 is
    // then null.
    return QStringLiteral("SELECT RZQ93.DmCpt AS A0130 FROM TS_DeptInfo LEFT OUTER JOIN RZQ93 "
                          "ON TS_DeptInfo.DeptName = RZQ93.DmCod");
}

YearListDocument showYearList(db::Connection& conn, YearList list, const QString& year, const QString& workingCopy,
                              OutputTarget target)
{
    const YearListSpec& spec = yearList(list);
    SetWord word(std::move(target));
    // The order matters: OpenDoc loads the template named before it and refuses to work until
    // OpenWord was called. A failed opening does not throw here; it is recorded in word, and the
    // first ReplaceBookmark throws with its reason.
    word.setTemplateDoc(workingCopy);
    word.OpenWord();
    word.OpenDoc(true);
    YearListDocument result;
    // The first error ends the filling, but what was put into the document before it stays there
    // and is still written below.
    try {
        word.ReplaceBookmark(spec.yearBookmark, year);
        {
            const db::RecordsetPtr unit = corv::OpenRecordset(conn, ownUnitNameSql());
            word.ReplaceBookmark(QStringLiteral("DeptName"),
                                 FieldToText(unit->Fields(QStringLiteral("A0130")), TextKind::Trimmed));
        }
        const db::RecordsetPtr rows = corv::OpenRecordset(conn, spec.sql, {year});
        word.InsertDataToTableWithIndex(spec.tableBookmark, *rows, 1);
        const db::RecordsetPtr leftOut = corv::OpenRecordset(conn, spec.leftOutSql, {year});
        // The names are read last, so after a failure in the steps above leftOut is empty and does
        // not mean that nobody was left out.
        for (; !leftOut->Eof(); leftOut->MoveNext())
            result.leftOut << ValueText(leftOut->value(0));
    } catch (const std::exception& error) {
        result.failure = platform::errorText(error);
    }
    // A template that did not open failed the first bookmark above already.
    if (word.ErrMsg() == SetWord::NoError) {
        // Writing has a try of its own because it also runs after a failed fill. The year goes
        // into the output file's name.
        try {
            result.document = word.ShowDocument(year);
        } catch (const std::exception& error) {
            // An error from the filling came first and is the one reported; a writing error is
            // kept only when there was none. In either case document stays empty.
            if (result.failure.isEmpty())
                result.failure = platform::errorText(error);
        }
    }
    return result;
}

} // namespace corv::output
