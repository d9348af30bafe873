#include "core/output/FormCatalogue.h"

#include "core/Domain.h"
#include "core/output/FormQuery.h"
#include "db/Connection.h"

#include <QHash>

namespace corv::output {

namespace {

Section text(const QString& sql, const QStringList& joined = {})
{
    return Section{sql, QString(), 0, Filler::Plain, joined};
}

Section table(const QString& bookmark, int nrow, Filler filler, const QString& sql)
{
    return Section{sql, bookmark, nrow, filler, {}};
}

// Rows of a multi-row set of the key, in the order of its row numbers.
FormQuery rows(const QString& set)
{
    FormQuery query(set);
    query.orderBy(QStringLiteral("%1.%1%2").arg(set, QStringLiteral("99")));
    return query;
}

// The contact person and telephone of the bureau unit that is the person's
// supervising department, each printed as its own place, one blank between.
QString contactOfUnit()
{
    return sqlPlaceText(QStringLiteral("d.ZZLinkMan")) + QStringLiteral(" || ' ' || ")
           + sqlPlaceText(QStringLiteral("d.ZZLinkPhone"));
}
const QString kJoinUnitOfPerson = QStringLiteral("LEFT JOIN TS_DeptInfo d ON d.DeptName = A01.A0130");

// ---- the personal section of forms A to E

QList<Section> personalSection()
{
    QList<Section> s;
    s << text(FormQuery(QStringLiteral("A01"))
                  .withSet(QStringLiteral("P01"))
                  .col(QStringLiteral("A01.A0101"))
                  .col(QStringLiteral("A01.A0101"), QStringLiteral("A0101_1"))
                  .col(QStringLiteral("P01.P0109"))
                  .col(QStringLiteral("A01.A0114"))
                  .col(QStringLiteral("A01.A0114"), QStringLiteral("A0114_1"))
                  .caption(QStringLiteral("A01.A0130"), QStringLiteral("RZQ93"))
                  .caption(QStringLiteral("A01.A0130"), QStringLiteral("RZQ93"), QStringLiteral("A0130_1")));
    s << text(FormQuery(QStringLiteral("A01"))
                  .withSet(QStringLiteral("P01"))
                  .caption(QStringLiteral("A01.A0104"), QStringLiteral("GB22611"))
                  .date(QStringLiteral("A01.A0106"), QStringLiteral("yyyy.mm.dd"))
                  .col(QStringLiteral("A01.A0103"))
                  .caption(QStringLiteral("A01.A0109"), QStringLiteral("ZB01"))
                  .caption(QStringLiteral("A01.A0105"), QStringLiteral("GB3304"))
                  .caption(QStringLiteral("A01.A0107"), QStringLiteral("GB4762"))
                  .caption(QStringLiteral("A01.A0108"), QStringLiteral("ZB64"))
                  .col(QStringLiteral("A01.A0110"))
                  .stored(QStringLiteral("A01.A0111"))
                  .caption(QStringLiteral("A01.A0113"), QStringLiteral("GB16835"))
                  .caption(QStringLiteral("A01.A0119"), QStringLiteral("GB16835"))
                  .caption(QStringLiteral("A01.A0120"), QStringLiteral("GB8561"))
                  .caption(QStringLiteral("A01.A0112"), QStringLiteral("GB6864"))
                  .col(QStringLiteral("A01.A0123"))
                  .caption(QStringLiteral("A01.A0138"), QStringLiteral("ZB09"))
                  .stored(QStringLiteral("A01.A0115"))
                  .col(QStringLiteral("A01.A0124"))
                  .col(QStringLiteral("A01.A0125"))
                  .caption(QStringLiteral("P01.P0112"), QStringLiteral("RZQ95"))
                  .caption(QStringLiteral("A01.A0121"), QStringLiteral("GBT4754"))
                  .caption(QStringLiteral("A01.A0118"), QStringLiteral("RZQ98"))
                  .caption(QStringLiteral("A01.A0116"), QStringLiteral("ZB04"))
                  .caption(QStringLiteral("A01.A0117"), QStringLiteral("RZQ88"))
                  .col(QStringLiteral("A01.A0126"))
                  .col(QStringLiteral("A01.A0127"))
                  .col(QStringLiteral("A01.A0128"))
                  .col(QStringLiteral("A01.A0129"))
                  .col(QStringLiteral("A01.A0131"))
                  .col(QStringLiteral("A01.A0133"))
                  .col(QStringLiteral("A01.A0135"))
                  .col(QStringLiteral("A01.A0134"))
                  .col(QStringLiteral("A01.A0132")));
    s << table(QStringLiteral("A02"), 4, Filler::Plain,
               rows(QStringLiteral("A02"))
                   .date(QStringLiteral("A02.A0201"), QStringLiteral("yyyy.mm"))
                   .date(QStringLiteral("A02.A0202"), QStringLiteral("yyyy.mm"))
                   .col(QStringLiteral("A02.A0203"))
                   .caption(QStringLiteral("A02.A0204"), QStringLiteral("GB16835"))
                   .caption(QStringLiteral("A02.A0205"), QStringLiteral("GB6864")));
    s << table(QStringLiteral("A03"), 4, Filler::Plain,
               rows(QStringLiteral("A03"))
                   .date(QStringLiteral("A03.A0301"), QStringLiteral("yyyy.mm"))
                   .date(QStringLiteral("A03.A0302"), QStringLiteral("yyyy.mm"))
                   .col(QStringLiteral("A03.A0303"))
                   .col(QStringLiteral("A03.A0304"))
                   .caption(QStringLiteral("A03.A0305"), QStringLiteral("GB8561")));
    s << table(QStringLiteral("A04"), 4, Filler::Plain,
               rows(QStringLiteral("A04"))
                   .date(QStringLiteral("A04.A0401"), QStringLiteral("yyyy.mm"))
                   .date(QStringLiteral("A04.A0402"), QStringLiteral("yyyy.mm"))
                   .col(QStringLiteral("A04.A0403"))
                   .col(QStringLiteral("A04.A0404")));
    s << table(QStringLiteral("A05"), 5, Filler::Plain,
               rows(QStringLiteral("A05"))
                   .date(QStringLiteral("A05.A0501"), QStringLiteral("yyyy.mm"))
                   .date(QStringLiteral("A05.A0502"), QStringLiteral("yyyy.mm"))
                   .col(QStringLiteral("A05.A0503"))
                   .col(QStringLiteral("A05.A0504"))
                   .caption(QStringLiteral("A05.A0505"), QStringLiteral("RZQ86")));
    s << table(QStringLiteral("A06"), 5, Filler::Plain,
               rows(QStringLiteral("A06"))
                   .date(QStringLiteral("A06.A0601"), QStringLiteral("yyyy.mm"))
                   .col(QStringLiteral("A06.A0602"))
                   .col(QStringLiteral("A06.A0603"))
                   .col(QStringLiteral("A06.A0604"))
                   .col(QStringLiteral("A06.A0605")));
    return s;
}

Section resultsTable()
{
    return table(QStringLiteral("A07"), 5, Filler::Plain,
                 rows(QStringLiteral("A07"))
                     .col(QStringLiteral("A07.A0701"))
                     .date(QStringLiteral("A07.A0702"), QStringLiteral("yyyy.mm"))
                     .date(QStringLiteral("A07.A0703"), QStringLiteral("yyyy.mm"))
                     .caption(QStringLiteral("A07.A0704"), QStringLiteral("BSH01"))
                     .caption(QStringLiteral("A07.A0705"), QStringLiteral("RZQ10"))
                     .caption(QStringLiteral("A07.A0706"), QStringLiteral("RZQ89")));
}

Section studyTable()
{
    return personalSection().at(2);
}

Section summarySection()
{
    return text(FormQuery(QStringLiteral("A10")).col(QStringLiteral("A10.A1001")));
}

QList<Section> commonSection()
{
    QList<Section> s = personalSection();
    s << resultsTable();
    s << summarySection();
    s << table(QStringLiteral("A08"), 5, Filler::Plain,
               rows(QStringLiteral("A08"))
                   .col(QStringLiteral("A08.A0801"))
                   .col(QStringLiteral("A08.A0802"))
                   .date(QStringLiteral("A08.A0803"), QStringLiteral("yyyy.mm"))
                   .col(QStringLiteral("A08.A0804")));
    s << table(QStringLiteral("A09"), 4, Filler::Plain,
               rows(QStringLiteral("A09"))
                   .col(QStringLiteral("A09.A0901"))
                   .col(QStringLiteral("A09.A0902"))
                   .caption(QStringLiteral("A09.A0903"), QStringLiteral("RZQ87"))
                   .col(QStringLiteral("A09.A0904"))
                   .col(QStringLiteral("A09.A0905")));
    return s;
}

// ---- tables and texts several forms share

Section oneText(const QString& set, const QString& column)
{
    return text(FormQuery(set).col(set + QLatin1Char('.') + column));
}

Section scheduleTable(int nrow, bool patterned)
{
    FormQuery q = rows(QStringLiteral("P02"));
    if (patterned)
        q.date(QStringLiteral("P02.P0201"), QStringLiteral("yyyy.mm")).date(QStringLiteral("P02.P0202"), QStringLiteral("yyyy.mm"));
    else
        q.stored(QStringLiteral("P02.P0201")).stored(QStringLiteral("P02.P0202"));
    q.col(QStringLiteral("P02.P0203")).col(QStringLiteral("P02.P0204"));
    return table(QStringLiteral("P02"), nrow, Filler::Plain, q);
}

Section budgetNumbered(int nrow)
{
    return table(QStringLiteral("P03"), nrow, Filler::Index,
                 rows(QStringLiteral("P03")).col(QStringLiteral("P03.P0301")).col(QStringLiteral("P03.P0302")));
}

Section budgetWithSources(int nrow)
{
    return table(QStringLiteral("P03"), nrow, Filler::Plain,
                 rows(QStringLiteral("P03"))
                     .col(QStringLiteral("P03.P0301"))
                     .col(QStringLiteral("P03.P0302"))
                     .col(QStringLiteral("P03.P0303")));
}

Section otherApplications(int nrow)
{
    return table(QStringLiteral("P04"), nrow, Filler::Plain,
                 rows(QStringLiteral("P04"))
                     .col(QStringLiteral("P04.P0401"))
                     .yesNo(QStringLiteral("P04.P0405"))
                     .col(QStringLiteral("P04.P0402"))
                     .col(QStringLiteral("P04.P0403"))
                     .col(QStringLiteral("P04.P0404")));
}

Section matchingFunds(int nrow)
{
    return table(QStringLiteral("P05"), nrow, Filler::Plain,
                 rows(QStringLiteral("P05"))
                     .yesNo(QStringLiteral("P05.P0501"))
                     .col(QStringLiteral("P05.P0502"))
                     .col(QStringLiteral("P05.P0503")));
}

// Members without the identity card number: name, unit, post, title, share.
Section membersShort(int nrow)
{
    return table(QStringLiteral("P07"), nrow, Filler::Spec,
                 rows(QStringLiteral("P07"))
                     .col(QStringLiteral("P07.P0701"))
                     .col(QStringLiteral("P07.P0703"))
                     .col(QStringLiteral("P07.P0704"))
                     .caption(QStringLiteral("P07.P0705"), QStringLiteral("GB8561"))
                     .col(QStringLiteral("P07.P0706")));
}

QList<Section> opinions()
{
    return {oneText(QStringLiteral("P06"), QStringLiteral("P0601")), oneText(QStringLiteral("P17"), QStringLiteral("P1701"))};
}

const QString kPersonalFailure = QStringLiteral("创建申报表时出错！");

FormSpec personForm(const QString& letter, const QString& fileMessage, const QString& failure, const QList<Section>& own)
{
    FormSpec form;
    form.id = letter;
    form.templateFile = QStringLiteral("Corvessa%1类项目申请表.docx").arg(letter);
    form.fileMessage = fileMessage;
    form.failureMessage = failure;
    form.groups << SectionGroup{kPersonalFailure, commonSection()} << SectionGroup{QString(), own};
    return form;
}

QList<Section> formABSections()
{
    QList<Section> s;
    s << text(FormQuery(QStringLiteral("A01"))
                  .withSet(QStringLiteral("P01"))
                  .withSet(QStringLiteral("P10"))
                  .col(QStringLiteral("P01.P0109"), QStringLiteral("P0109_1"))
                  .date(QStringLiteral("P01.P0106"), QStringLiteral("yyyy.mm"))
                  .date(QStringLiteral("P01.P0107"), QStringLiteral("yyyy.mm"))
                  .caption(QStringLiteral("P10.P1004"), QStringLiteral("RZQ78"))
                  .col(QStringLiteral("P10.P1002"))
                  .caption(QStringLiteral("P10.P1003"), QStringLiteral("GB2659"))
                  .col(QStringLiteral("P01.P0103"))
                  .col(QStringLiteral("P10.P1005"))
                  .col(QStringLiteral("P01.P0102"))
                  .yesNo(QStringLiteral("P10.P1006"))
                  .yesNo(QStringLiteral("P10.P1007"))
                  .col(QStringLiteral("P10.P1008")));
    s << text(FormQuery(QStringLiteral("P10")).col(QStringLiteral("P10.P1009")).col(QStringLiteral("P10.P1010")));
    s << scheduleTable(5, true) << budgetNumbered(6) << otherApplications(5) << matchingFunds(4) << opinions();
    return s;
}

QList<Section> formCSections()
{
    QList<Section> s;
    s << text(FormQuery(QStringLiteral("P01"))
                  .col(QStringLiteral("P01.P0109"), QStringLiteral("P0109_1"))
                  .date(QStringLiteral("P01.P0106"), QStringLiteral("yyyy.mm"))
                  .date(QStringLiteral("P01.P0107"), QStringLiteral("yyyy.mm"))
                  .col(QStringLiteral("P01.P0103"))
                  .col(QStringLiteral("P01.P0102")));
    s << text(FormQuery(QStringLiteral("P11"))
                  .col(QStringLiteral("P11.P1101"))
                  .col(QStringLiteral("P11.P1102"))
                  .col(QStringLiteral("P11.P1103"))
                  .col(QStringLiteral("P11.P1104"))
                  .col(QStringLiteral("P11.P1105"))
                  .caption(QStringLiteral("P11.P1106"), QStringLiteral("GB2659"))
                  .col(QStringLiteral("P11.P1107"))
                  .yesNo(QStringLiteral("P11.P1108"))
                  .col(QStringLiteral("P11.P1109"))
                  .col(QStringLiteral("P11.P1110"))
                  .col(QStringLiteral("P11.P1111"))
                  .col(QStringLiteral("P11.P1112")));
    s << budgetNumbered(4) << otherApplications(4) << matchingFunds(4) << opinions();
    return s;
}

QList<Section> formDSections()
{
    QList<Section> s;
    s << text(FormQuery(QStringLiteral("P01"))
                  .date(QStringLiteral("P01.P0106"), QStringLiteral("yyyy.mm"))
                  .date(QStringLiteral("P01.P0107"), QStringLiteral("yyyy.mm"))
                  .col(QStringLiteral("P01.P0103"))
                  .col(QStringLiteral("P01.P0102"))
                  .caption(QStringLiteral("P01.P0104"), QStringLiteral("RZQ84"))
                  .col(QStringLiteral("P01.P0109"), QStringLiteral("P0109_1")));
    s << text(FormQuery(QStringLiteral("P18"))
                  .col(QStringLiteral("P18.P1801"))
                  .col(QStringLiteral("P18.P1802"))
                  .col(QStringLiteral("P18.P1803")));
    // Read from the person so that either set prints without the other.
    s << text(FormQuery(QStringLiteral("A01"))
                  .withSet(QStringLiteral("P12"))
                  .withSet(QStringLiteral("P08"))
                  .col(QStringLiteral("P08.P0801"))
                  .col(QStringLiteral("P12.P1203")));
    s << scheduleTable(5, false) << budgetWithSources(5) << otherApplications(3) << matchingFunds(5);
    s << table(QStringLiteral("P07"), 5, Filler::Plain,
               rows(QStringLiteral("P07"))
                   .col(QStringLiteral("P07.P0701"))
                   .col(QStringLiteral("P07.P0702"))
                   .col(QStringLiteral("P07.P0703"))
                   .col(QStringLiteral("P07.P0704"))
                   .caption(QStringLiteral("P07.P0705"), QStringLiteral("GB8561"))
                   .col(QStringLiteral("P07.P0706")));
    s << opinions();
    return s;
}

QList<Section> formESections()
{
    QList<Section> s;
    s << text(FormQuery(QStringLiteral("P01"))
                  .col(QStringLiteral("P01.P0109"), QStringLiteral("P0109_1"))
                  .col(QStringLiteral("P01.P0102"))
                  .col(QStringLiteral("P01.P0103")));
    s << text(FormQuery(QStringLiteral("P13"))
                  .col(QStringLiteral("P13.P1301"))
                  .yesNo(QStringLiteral("P13.P1302"))
                  .col(QStringLiteral("P13.P1303"))
                  .date(QStringLiteral("P13.P1304"), QStringLiteral("yyyy.mm"))
                  .date(QStringLiteral("P13.P1305"), QStringLiteral("yyyy.mm"))
                  .col(QStringLiteral("P13.P1306"))
                  .col(QStringLiteral("P13.P1307"))
                  .col(QStringLiteral("P13.P1308")));
    s << budgetNumbered(6) << otherApplications(5) << matchingFunds(3) << membersShort(3) << opinions();
    return s;
}

FormSpec formF()
{
    FormSpec form;
    form.id = QStringLiteral("F");
    form.templateFile = QStringLiteral("CorvessaF类项目申请表.docx");
    form.fileMessage = QStringLiteral("文件操作失败！F类申请表打印出错，请与管理员联系。");
    form.failureMessage = QStringLiteral("创建F类申报表对象时出错！");
    QList<Section> s;
    FormQuery unit(QStringLiteral("B01"));
    unit.col(QStringLiteral("B01.B0101"))
        .col(QStringLiteral("B01.B0101"), QStringLiteral("B0101_1"))
        .caption(QStringLiteral("B01.B0102"), QStringLiteral("ZB04"))
        .caption(QStringLiteral("B01.B0103"), QStringLiteral("RZQ88"))
        .col(QStringLiteral("B01.B0104"))
        .col(QStringLiteral("B01.B0105"))
        .col(QStringLiteral("B01.B0106"))
        .col(QStringLiteral("B01.B0107"))
        .col(QStringLiteral("B01.B0107"), QStringLiteral("B0107_1"));
    for (int i = 108; i <= 122; ++i)
        unit.col(QStringLiteral("B01.B0%1").arg(i));
    s << text(unit);
    FormQuery project(QStringLiteral("C01"));
    for (int i = 2; i <= 15; ++i)
        project.col(QStringLiteral("C01.C01%1").arg(i, 2, 10, QLatin1Char('0')));
    s << text(project);
    s << text(FormQuery(QStringLiteral("P01"))
                  .col(QStringLiteral("P01.P0102"))
                  .col(QStringLiteral("P01.P0103"))
                  .caption(QStringLiteral("P01.P0104"), QStringLiteral("RZQ84"))
                  .date(QStringLiteral("P01.P0106"), QStringLiteral("yyyy-mm"))
                  .date(QStringLiteral("P01.P0107"), QStringLiteral("yyyy-mm"))
                  .col(QStringLiteral("P01.P0109"))
                  .col(QStringLiteral("P01.P0109"), QStringLiteral("P0109_1"))
                  .col(QStringLiteral("P01.P0127")));
    s << table(QStringLiteral("B02"), 3, Filler::Spec,
               rows(QStringLiteral("B02"))
                   .col(QStringLiteral("B02.B0201"))
                   .col(QStringLiteral("B02.B0202"))
                   .col(QStringLiteral("B02.B0203"))
                   .caption(QStringLiteral("B02.B0204"), QStringLiteral("RZQ83")));
    s << table(QStringLiteral("C02"), 6, Filler::Index,
               rows(QStringLiteral("C02")).col(QStringLiteral("C02.C0201")).col(QStringLiteral("C02.C0202")));
    s << table(QStringLiteral("C03"), 6, Filler::Plain,
               rows(QStringLiteral("C03"))
                   .col(QStringLiteral("C03.C0301"))
                   .col(QStringLiteral("C03.C0302"))
                   .col(QStringLiteral("C03.C0303"))
                   .caption(QStringLiteral("C03.C0304"), QStringLiteral("GB8561"))
                   .col(QStringLiteral("C03.C0305")));
    FormQuery funds = rows(QStringLiteral("C04"));
    for (int i = 1; i <= 6; ++i)
        funds.col(QStringLiteral("C04.C040%1").arg(i));
    s << table(QStringLiteral("C04"), 6, Filler::Plain, funds);
    s << table(QStringLiteral("C06"), 6, Filler::Plain,
               rows(QStringLiteral("C06"))
                   .date(QStringLiteral("C06.C0601"), QStringLiteral("yyyy-mm"))
                   .date(QStringLiteral("C06.C0602"), QStringLiteral("yyyy-mm"))
                   .col(QStringLiteral("C06.C0603"))
                   .col(QStringLiteral("C06.C0604")));
    s << table(QStringLiteral("C07"), 4, Filler::Plain,
               rows(QStringLiteral("C07"))
                   .col(QStringLiteral("C07.C0701"))
                   .col(QStringLiteral("C07.C0702"))
                   .col(QStringLiteral("C07.C0703"))
                   .caption(QStringLiteral("C07.C0704"), QStringLiteral("GB8561"))
                   .caption(QStringLiteral("C07.C0705"), QStringLiteral("RZQ90"))
                   .col(QStringLiteral("C07.C0706")));
    s << oneText(QStringLiteral("P08"), QStringLiteral("P0801")) << oneText(QStringLiteral("P06"), QStringLiteral("P0601"));
    form.groups << SectionGroup{QString(), s};
    return form;
}

FormSpec formG()
{
    FormSpec form;
    form.id = QStringLiteral("G");
    form.templateFile = QStringLiteral("CorvessaG类项目申请表.docx");
    form.fileMessage = QStringLiteral("文件操作失败！G类申请表打印出错，请与管理员联系。");
    form.failureMessage = QStringLiteral("创建G类申报表对象时出错！");
    QList<Section> s;
    s << text(FormQuery(QStringLiteral("A01"))
                  .withSet(QStringLiteral("P01"))
                  .col(QStringLiteral("A01.A0101"))
                  .col(QStringLiteral("A01.A0101"), QStringLiteral("A0101_1"))
                  .col(QStringLiteral("P01.P0109"))
                  .col(QStringLiteral("P01.P0109"), QStringLiteral("P0109_1"))
                  .col(QStringLiteral("A01.A0114"))
                  .col(QStringLiteral("A01.A0114"), QStringLiteral("A0114_1"))
                  .caption(QStringLiteral("A01.A0130"), QStringLiteral("RZQ93"))
                  .caption(QStringLiteral("A01.A0130"), QStringLiteral("RZQ93"), QStringLiteral("A0130_1")));
    FormQuery personal(QStringLiteral("A01"));
    personal.col(QStringLiteral("A01.A0103"))
        .caption(QStringLiteral("A01.A0104"), QStringLiteral("GB22611"))
        .caption(QStringLiteral("A01.A0105"), QStringLiteral("GB3304"))
        .stored(QStringLiteral("A01.A0106"))
        .caption(QStringLiteral("A01.A0107"), QStringLiteral("GB4762"))
        .caption(QStringLiteral("A01.A0108"), QStringLiteral("ZB64"))
        .caption(QStringLiteral("A01.A0109"), QStringLiteral("ZB01"))
        .col(QStringLiteral("A01.A0110"))
        .stored(QStringLiteral("A01.A0111"))
        .caption(QStringLiteral("A01.A0112"), QStringLiteral("GB6864"))
        .caption(QStringLiteral("A01.A0113"), QStringLiteral("GB16835"))
        .stored(QStringLiteral("A01.A0115"))
        .caption(QStringLiteral("A01.A0116"), QStringLiteral("ZB04"))
        .caption(QStringLiteral("A01.A0117"), QStringLiteral("RZQ88"))
        .caption(QStringLiteral("A01.A0118"), QStringLiteral("RZQ98"))
        .caption(QStringLiteral("A01.A0121"), QStringLiteral("GBT4754"));
    for (int i = 123; i <= 129; ++i)
        personal.col(QStringLiteral("A01.A0%1").arg(i));
    personal.caption(QStringLiteral("A01.A0139"), QStringLiteral("KZ40"))
        .caption(QStringLiteral("A01.A0140"), QStringLiteral("RZQ97"))
        .col(QStringLiteral("A01.A0141"))
        .stored(QStringLiteral("A01.A0142"));
    for (int i = 143; i <= 148; ++i)
        personal.col(QStringLiteral("A01.A0%1").arg(i));
    s << text(personal);
    s << text(FormQuery(QStringLiteral("A01"))
                  .withSet(QStringLiteral("P01"))
                  .caption(QStringLiteral("P01.P0112"), QStringLiteral("RZQ95")));
    s << studyTable();
    s << table(QStringLiteral("A12"), 4, Filler::Plain,
               rows(QStringLiteral("A12"))
                   .date(QStringLiteral("A12.A1201"), QStringLiteral("yyyy.mm"))
                   .date(QStringLiteral("A12.A1202"), QStringLiteral("yyyy.mm"))
                   .col(QStringLiteral("A12.A1203"))
                   .caption(QStringLiteral("A12.A1204"), QStringLiteral("KZ40"))
                   .caption(QStringLiteral("A12.A1205"), QStringLiteral("RZQ97")));
    s << table(QStringLiteral("A11"), 4, Filler::Plain,
               rows(QStringLiteral("A11"))
                   .date(QStringLiteral("A11.A1101"), QStringLiteral("yyyy.mm"))
                   .col(QStringLiteral("A11.A1102"))
                   .caption(QStringLiteral("A11.A1103"), QStringLiteral("RZQ87"))
                   .col(QStringLiteral("A11.A1104"))
                   .col(QStringLiteral("A11.A1105")));
    s << resultsTable() << summarySection();
    s << table(QStringLiteral("A08"), 5, Filler::Plain,
               rows(QStringLiteral("A08"))
                   .col(QStringLiteral("A08.A0801"))
                   .col(QStringLiteral("A08.A0802"))
                   .date(QStringLiteral("A08.A0803"), QStringLiteral("yyyy.mm")));
    s << table(QStringLiteral("A09"), 4, Filler::Plain,
               rows(QStringLiteral("A09"))
                   .col(QStringLiteral("A09.A0901"))
                   .col(QStringLiteral("A09.A0902"))
                   .caption(QStringLiteral("A09.A0903"), QStringLiteral("RZQ87"))
                   .col(QStringLiteral("A09.A0904")));
    s << text(FormQuery(QStringLiteral("P18"))
                  .col(QStringLiteral("P18.P1801"))
                  .col(QStringLiteral("P18.P1802"))
                  .col(QStringLiteral("P18.P1803")));
    s << text(FormQuery(QStringLiteral("P01"))
                  .col(QStringLiteral("P01.P0102"))
                  .col(QStringLiteral("P01.P0103"))
                  .col(QStringLiteral("P01.P0103"), QStringLiteral("P0103_1"))
                  .caption(QStringLiteral("P01.P0104"), QStringLiteral("RZQ84"))
                  .date(QStringLiteral("P01.P0106"), QStringLiteral("yyyy-mm"))
                  .date(QStringLiteral("P01.P0106"), QStringLiteral("yyyy-mm"), QStringLiteral("P0106_1"))
                  .date(QStringLiteral("P01.P0106"), QStringLiteral("yyyy-mm"), QStringLiteral("P0106_2"))
                  .date(QStringLiteral("P01.P0107"), QStringLiteral("yyyy-mm"))
                  .date(QStringLiteral("P01.P0107"), QStringLiteral("yyyy-mm"), QStringLiteral("P0107_1"))
                  .date(QStringLiteral("P01.P0107"), QStringLiteral("yyyy-mm"), QStringLiteral("P0107_2")));
    s << text(FormQuery(QStringLiteral("P14"))
                  .col(QStringLiteral("P14.P1402"))
                  .caption(QStringLiteral("P14.P1403"), QStringLiteral("GB2659"))
                  .caption(QStringLiteral("P14.P1404"), QStringLiteral("RZQ91"))
                  .col(QStringLiteral("P14.P1405"))
                  .yesNo(QStringLiteral("P14.P1406"))
                  .yesNo(QStringLiteral("P14.P1407"))
                  .col(QStringLiteral("P14.P1408")));
    s << text(FormQuery(QStringLiteral("P15")).col(QStringLiteral("P15.P1504")).col(QStringLiteral("P15.P1505")));
    s << text(FormQuery(QStringLiteral("P16"))
                  .col(QStringLiteral("P16.P1604"))
                  .col(QStringLiteral("P16.P1605"))
                  .col(QStringLiteral("P16.P1606")));
    // Post and title in one cell: whichever of the two is there.
    FormQuery members = rows(QStringLiteral("P07"));
    const QString title = members.captionExpr(QStringLiteral("P07.P0705"), QStringLiteral("GB8561"));
    members.col(QStringLiteral("P07.P0701"))
        .col(QStringLiteral("P07.P0702"))
        .col(QStringLiteral("P07.P0703"))
        .col(QStringLiteral("trim(trim(coalesce(P07.P0704, '')) || '  ' || trim(coalesce(%1, '')))").arg(title),
             QStringLiteral("P0704"))
        .col(QStringLiteral("P07.P0706"));
    s << table(QStringLiteral("P07"), 3, Filler::Spec, members);
    s << table(QStringLiteral("C07"), 3, Filler::Spec,
               rows(QStringLiteral("C07"))
                   .col(QStringLiteral("C07.C0701"))
                   .col(QStringLiteral("C07.C0702"))
                   .caption(QStringLiteral("C07.C0704"), QStringLiteral("GB8561"))
                   .caption(QStringLiteral("C07.C0705"), QStringLiteral("RZQ90"))
                   .col(QStringLiteral("C07.C0706")));
    s << scheduleTable(4, false);
    s << oneText(QStringLiteral("P08"), QStringLiteral("P0801"));
    s << budgetWithSources(4) << otherApplications(3) << matchingFunds(4) << opinions();
    form.groups << SectionGroup{QString(), s};
    return form;
}

// ---- completion surveys

FormSpec completionPerson()
{
    FormSpec form;
    form.id = QStringLiteral("JT-Gr");
    form.templateFile = QStringLiteral("个人项目结题情况调查表.docx");
    form.fileMessage = QStringLiteral("文件操作失败！个人项目结题表打印出错，请与管理员联系。");
    form.failureMessage = QStringLiteral("个人结题表输出出错！");
    QList<Section> s;
    s << text(FormQuery(QStringLiteral("A01"))
                  .join(kJoinUnitOfPerson)
                  .col(QStringLiteral("A01.A0101"))
                  .col(QStringLiteral("A01.A0101"), QStringLiteral("A0101_1"))
                  .col(contactOfUnit(), QStringLiteral("ZZLinkMan"))
                  .col(QStringLiteral("A01.A0103"))
                  .col(QStringLiteral("A01.A0114"))
                  .col(QStringLiteral("A01.A0114"), QStringLiteral("A0114_1"))
                  .col(QStringLiteral("A01.A0126"))
                  .caption(QStringLiteral("A01.A0130"), QStringLiteral("RZQ93"))
                  .caption(QStringLiteral("A01.A0130"), QStringLiteral("RZQ93"), QStringLiteral("A0130_1"))
                  .caption(QStringLiteral("A01.A0136"), QStringLiteral("RZQ85")),
              {QStringLiteral("ZZLinkMan")});
    s << text(FormQuery(QStringLiteral("P01"))
                  .stored(QStringLiteral("P01.P0106"))
                  .stored(QStringLiteral("P01.P0107"))
                  .col(QStringLiteral("P01.P0109"))
                  .col(QStringLiteral("P01.P0109"), QStringLiteral("P0109_1"))
                  .col(QStringLiteral("P01.P0120"))
                  .caption(QStringLiteral("P01.P0123"), QStringLiteral("RZQ96"))
                  .stored(QStringLiteral("P01.P0124"))
                  .col(QStringLiteral("P01.P0125"))
                  .col(QStringLiteral("P01.P0126"))
                  .col(QStringLiteral("P01.P0130"))
                  .col(QStringLiteral("P01.P0131")));
    s << text(rows(QStringLiteral("F02")).col(QStringLiteral("F02.F0201")).col(QStringLiteral("F02.F0202")).first());
    s << table(QStringLiteral("F02"), 5, Filler::Spec,
               rows(QStringLiteral("F02"))
                   .col(QStringLiteral("F02.F0203"))
                   .caption(QStringLiteral("F02.F0204"), QStringLiteral("RZQ99"))
                   .stored(QStringLiteral("F02.F0205")));
    FormQuery funds(QStringLiteral("F05"));
    for (int i = 1; i <= 5; ++i)
        funds.col(QStringLiteral("F05.F050%1").arg(i));
    s << text(funds);
    FormQuery summary(QStringLiteral("F07"));
    for (int i = 1; i <= 7; ++i)
        summary.col(QStringLiteral("F07.F070%1").arg(i));
    s << text(summary);
    s << table(QStringLiteral("F08"), 4, Filler::Spec,
               rows(QStringLiteral("F08"))
                   .stored(QStringLiteral("F08.F0801"))
                   .stored(QStringLiteral("F08.F0802"))
                   .col(QStringLiteral("F08.F0803"))
                   .col(QStringLiteral("F08.F0804")));
    s << membersShort(3);
    form.groups << SectionGroup{QString(), s};
    return form;
}

FormSpec completionUnit()
{
    FormSpec form;
    form.id = QStringLiteral("JT-Jt");
    form.templateFile = QStringLiteral("集体项目结题情况调查表.docx");
    form.fileMessage = QStringLiteral("文件操作失败！集体项目结题表打印出错，请与管理员联系。");
    form.failureMessage = QStringLiteral("单位结题表输出出错！");
    QList<Section> s;
    s << text(FormQuery(QStringLiteral("B01"))
                  .withSet(QStringLiteral("C01"))
                  .col(QStringLiteral("B01.B0101"))
                  .col(QStringLiteral("B01.B0101"), QStringLiteral("B0101_1"))
                  .col(QStringLiteral("B01.B0104"))
                  .col(QStringLiteral("C01.C0102"))
                  .col(QStringLiteral("C01.C0103"))
                  .col(QStringLiteral("C01.C0106"))
                  .col(QStringLiteral("C01.C0108")));
    s << text(FormQuery(QStringLiteral("P01"))
                  .stored(QStringLiteral("P01.P0106"))
                  .stored(QStringLiteral("P01.P0107"))
                  .col(QStringLiteral("P01.P0109"))
                  .col(QStringLiteral("P01.P0109"), QStringLiteral("P0109_1"))
                  .col(QStringLiteral("P01.P0120"))
                  .col(QStringLiteral("P01.P0125"))
                  .stored(QStringLiteral("P01.P0124"))
                  .col(QStringLiteral("P01.P0126"))
                  .col(QStringLiteral("P01.P0130"))
                  .col(QStringLiteral("P01.P0131")));
    s << table(QStringLiteral("C03"), 5, Filler::Plain,
               rows(QStringLiteral("C03"))
                   .col(QStringLiteral("C03.C0301"))
                   .col(QStringLiteral("C03.C0302"))
                   .col(QStringLiteral("C03.C0303"))
                   .col(QStringLiteral("C03.C0305")));
    s << text(rows(QStringLiteral("N02")).col(QStringLiteral("N02.N0201")).col(QStringLiteral("N02.N0202")).first());
    s << table(QStringLiteral("N02"), 3, Filler::Spec,
               rows(QStringLiteral("N02"))
                   .col(QStringLiteral("N02.N0203"))
                   .caption(QStringLiteral("N02.N0204"), QStringLiteral("RZQ99"))
                   .stored(QStringLiteral("N02.N0205")));
    FormQuery funds(QStringLiteral("N03"));
    for (int i = 1; i <= 5; ++i)
        funds.col(QStringLiteral("N03.N030%1").arg(i));
    s << text(funds);
    FormQuery summary(QStringLiteral("N04"));
    for (int i = 1; i <= 8; ++i)
        summary.col(QStringLiteral("N04.N040%1").arg(i));
    s << text(summary);
    s << table(QStringLiteral("N05"), 3, Filler::Spec,
               rows(QStringLiteral("N05"))
                   .stored(QStringLiteral("N05.N0501"))
                   .stored(QStringLiteral("N05.N0502"))
                   .col(QStringLiteral("N05.N0503"))
                   .col(QStringLiteral("N05.N0504"))
                   .col(QStringLiteral("N05.N0505")));
    s << table(QStringLiteral("N07"), 4, Filler::IndexSpec,
               rows(QStringLiteral("N07")).col(QStringLiteral("N07.N0701")).col(QStringLiteral("N07.N0702")));
    s << oneText(QStringLiteral("N06"), QStringLiteral("N0601"));
    form.groups << SectionGroup{QString(), s};
    return form;
}

// ---- progress surveys (the yearly sets: rows of the report year ?2)

FormQuery yearRows(const QString& set)
{
    FormQuery query = rows(set);
    query.ofYear();
    return query;
}

FormSpec progressPerson()
{
    FormSpec form;
    form.id = QStringLiteral("Dev-Gr");
    form.templateFile = QStringLiteral("Corvessa个人项目进展情况调查表.docx");
    form.fileMessage = QStringLiteral("文件操作失败！个人项目进展表打印出错，请与管理员联系。");
    form.failureMessage = QStringLiteral("个人进展表输出出错！");
    form.yearBookmark = QStringLiteral("Year");
    QList<Section> s;
    s << text(FormQuery(QStringLiteral("A01"))
                  .join(kJoinUnitOfPerson)
                  .col(QStringLiteral("A01.A0101"))
                  .col(contactOfUnit(), QStringLiteral("ZZLinkMan"))
                  .col(QStringLiteral("A01.A0103"))
                  .col(QStringLiteral("A01.A0114"))
                  .col(QStringLiteral("A01.A0126"))
                  .caption(QStringLiteral("A01.A0130"), QStringLiteral("RZQ93")),
              {QStringLiteral("ZZLinkMan")});
    s << text(FormQuery(QStringLiteral("P01"))
                  .stored(QStringLiteral("P01.P0106"))
                  .stored(QStringLiteral("P01.P0107"))
                  .col(QStringLiteral("P01.P0109"))
                  .col(QStringLiteral("P01.P0120"))
                  .stored(QStringLiteral("P01.P0122"))
                  .caption(QStringLiteral("P01.P0123"), QStringLiteral("RZQ96"))
                  .col(QStringLiteral("P01.P0125"))
                  .col(QStringLiteral("P01.P0126"))
                  .stored(QStringLiteral("P01.P0129")));
    s << text(yearRows(QStringLiteral("E02")).col(QStringLiteral("E02.E0201")).col(QStringLiteral("E02.E0202")).first());
    s << table(QStringLiteral("E02"), 3, Filler::Spec,
               yearRows(QStringLiteral("E02"))
                   .col(QStringLiteral("E02.E0203"))
                   .caption(QStringLiteral("E02.E0204"), QStringLiteral("RZQ99"))
                   .stored(QStringLiteral("E02.E0205")));
    s << text(yearRows(QStringLiteral("E05"))
                  .col(QStringLiteral("E05.E0501"))
                  .col(QStringLiteral("E05.E0502"))
                  .col(QStringLiteral("E05.E0503"))
                  .first());
    s << text(yearRows(QStringLiteral("E06"))
                  .col(QStringLiteral("E06.E0601"))
                  .col(QStringLiteral("E06.E0602"))
                  .col(QStringLiteral("E06.E0603"))
                  .first());
    s << table(QStringLiteral("E07"), 5, Filler::Spec,
               yearRows(QStringLiteral("E07"))
                   .stored(QStringLiteral("E07.E0701"))
                   .stored(QStringLiteral("E07.E0702"))
                   .col(QStringLiteral("E07.E0703"))
                   .col(QStringLiteral("E07.E0704"))
                   .col(QStringLiteral("E07.E0705")));
    s << membersShort(3);
    form.groups << SectionGroup{QString(), s};
    return form;
}

FormSpec progressUnit()
{
    FormSpec form;
    form.id = QStringLiteral("Dev-Jt");
    form.templateFile = QStringLiteral("Corvessa集体项目进展情况调查表.docx");
    form.fileMessage = QStringLiteral("文件操作失败！集体项目进展表打印出错，请与管理员联系。");
    form.failureMessage = QStringLiteral("单位进展表输出出错！");
    form.yearBookmark = QStringLiteral("Year");
    QList<Section> s;
    s << text(FormQuery(QStringLiteral("B01"))
                  .withSet(QStringLiteral("C01"))
                  .col(QStringLiteral("B01.B0101"))
                  .col(QStringLiteral("B01.B0104"))
                  .col(QStringLiteral("C01.C0102"))
                  .col(QStringLiteral("C01.C0103"))
                  .col(QStringLiteral("C01.C0106"))
                  .col(QStringLiteral("C01.C0108")));
    s << text(FormQuery(QStringLiteral("P01"))
                  .col(QStringLiteral("P01.P0109"))
                  .col(QStringLiteral("P01.P0120"))
                  .col(QStringLiteral("P01.P0125"))
                  .col(QStringLiteral("P01.P0126")));
    s << table(QStringLiteral("C03"), 3, Filler::Spec,
               rows(QStringLiteral("C03"))
                   .col(QStringLiteral("C03.C0301"))
                   .col(QStringLiteral("C03.C0302"))
                   .col(QStringLiteral("C03.C0303"))
                   .col(QStringLiteral("C03.C0305")));
    s << text(yearRows(QStringLiteral("M02")).col(QStringLiteral("M02.M0201")).col(QStringLiteral("M02.M0202")).first());
    s << table(QStringLiteral("M02"), 3, Filler::Spec,
               yearRows(QStringLiteral("M02"))
                   .col(QStringLiteral("M02.M0203"))
                   .caption(QStringLiteral("M02.M0204"), QStringLiteral("RZQ99"))
                   .stored(QStringLiteral("M02.M0205")));
    s << text(yearRows(QStringLiteral("M03"))
                  .col(QStringLiteral("M03.M0301"))
                  .col(QStringLiteral("M03.M0302"))
                  .col(QStringLiteral("M03.M0303"))
                  .first());
    s << table(QStringLiteral("M04"), 4, Filler::IndexSpec,
               yearRows(QStringLiteral("M04")).col(QStringLiteral("M04.M0402")).col(QStringLiteral("M04.M0403")));
    s << table(QStringLiteral("M05"), 4, Filler::Plain,
               yearRows(QStringLiteral("M05"))
                   .col(QStringLiteral("M05.M0501"))
                   .stored(QStringLiteral("M05.M0502"))
                   .col(QStringLiteral("M05.M0503"))
                   .col(QStringLiteral("M05.M0504")));
    s << text(yearRows(QStringLiteral("M06")).col(QStringLiteral("M06.M0601")).first());
    s << table(QStringLiteral("M07"), 3, Filler::Plain,
               yearRows(QStringLiteral("M07"))
                   .stored(QStringLiteral("M07.M0701"))
                   .stored(QStringLiteral("M07.M0702"))
                   .col(QStringLiteral("M07.M0703"))
                   .col(QStringLiteral("M07.M0704"))
                   .col(QStringLiteral("M07.M0705"))
                   .col(QStringLiteral("M07.M0706"))
                   .col(QStringLiteral("M07.M0707")));
    s << text(yearRows(QStringLiteral("M08"))
                  .col(QStringLiteral("M08.M0801"))
                  .col(QStringLiteral("M08.M0802"))
                  .col(QStringLiteral("M08.M0803"))
                  .first());
    form.groups << SectionGroup{QString(), s};
    return form;
}

// ---- plan-adjustment forms

FormSpec plan(bool formA)
{
    FormSpec form;
    form.id = formA ? QStringLiteral("Plan-A") : QStringLiteral("Plan-BCDEG");
    form.templateFile = formA ? QStringLiteral("Corvessa计划调整表A类.docx") : QStringLiteral("Corvessa计划调整表BCDEG类.docx");
    form.fileMessage = QStringLiteral("文件操作失败！个人项目计划表打印出错，请与管理员联系。");
    form.failureMessage = QStringLiteral("个人计划表输出出错！");
    QList<Section> s;
    FormQuery person(QStringLiteral("A01"));
    const QString department = person.captionExpr(QStringLiteral("A01.A0130"), QStringLiteral("RZQ93"));
    person.join(kJoinUnitOfPerson)
        .col(QStringLiteral("A01.A0101"))
        .col(QStringLiteral("A01.A0114"))
        .col(sqlPlaceText(department) + QStringLiteral(" || ' ' || ") + sqlPlaceText(QStringLiteral("d.ZZLinkPhone")),
             QStringLiteral("A0130"))
        .caption(QStringLiteral("A01.A0136"), QStringLiteral("RZQ85"));
    s << text(person, {QStringLiteral("A0130")});
    FormQuery project(QStringLiteral("P01"));
    if (formA)
        project.stored(QStringLiteral("P01.P0135"));
    else
        project.stored(QStringLiteral("P01.P0106")).stored(QStringLiteral("P01.P0107"));
    project.col(QStringLiteral("P01.P0109"))
        .col(QStringLiteral("P01.P0120"))
        .stored(QStringLiteral("P01.P0122"))
        .col(QStringLiteral("P01.P0126"))
        .col(QStringLiteral("P01.P0127"));
    s << text(project);
    if (formA)
        s << text(FormQuery(QStringLiteral("P10")).caption(QStringLiteral("P10.P1003"), QStringLiteral("GB2659")));
    s << table(QStringLiteral("Plan1"), formA ? 3 : 4, formA ? Filler::Spec : Filler::Plain,
               rows(QStringLiteral("Plan1"))
                   .stored(QStringLiteral("Plan1.Plan101"))
                   .stored(QStringLiteral("Plan1.Plan102"))
                   .col(QStringLiteral("Plan1.Plan103"))
                   .col(QStringLiteral("Plan1.Plan104")));
    if (formA) {
        s << table(QStringLiteral("Plan4"), 3, Filler::Spec,
                   rows(QStringLiteral("Plan4")).col(QStringLiteral("Plan4.Plan401")).col(QStringLiteral("Plan4.Plan402")));
    } else {
        for (const QString& set : {QStringLiteral("Plan2"), QStringLiteral("Plan3")}) {
            FormQuery items = rows(set);
            for (int i = 1; i <= 6; ++i)
                items.col(QStringLiteral("%1.%1%2").arg(set).arg(i, 2, 10, QLatin1Char('0')));
            s << table(set, 3, Filler::Plain, items);
        }
        FormQuery other(QStringLiteral("Plan5"));
        for (int i = 1; i <= 12; ++i) {
            const QString column = QStringLiteral("Plan5.Plan5%1").arg(i, 2, 10, QLatin1Char('0'));
            if (i % 2)
                other.col(column);
            else
                other.stored(column);
        }
        s << text(other);
    }
    form.groups << SectionGroup{QString(), s};
    return form;
}

struct Catalogue {
    QHash<QString, FormSpec> applications;
    FormSpec completion[2];
    FormSpec progress[2];
    FormSpec plans[2];

    Catalogue()
    {
        applications.insert(corv::Category::A, personForm(QStringLiteral("A"),
                                                          QStringLiteral("文件操作失败！A类申请表无法打印，请与管理员联系。"),
                                                          QStringLiteral("创建A类申报表对象时出错！"), formABSections()));
        applications.insert(corv::Category::B, personForm(QStringLiteral("B"),
                                                          QStringLiteral("文件操作失败！B类申请表无法打印，请与管理员联系。"),
                                                          QStringLiteral("创建B类申报表对象时出错！"), formABSections()));
        applications.insert(corv::Category::C, personForm(QStringLiteral("C"),
                                                          QStringLiteral("文件操作失败！C类申请表无法打印，请与管理员联系。"),
                                                          QStringLiteral("创建C类申报表时出错！"), formCSections()));
        applications.insert(corv::Category::D, personForm(QStringLiteral("D"),
                                                          QStringLiteral("文件操作失败！D类申请表无法打印，请与管理员联系。"),
                                                          QStringLiteral("创建D类申报表对象时出错！"), formDSections()));
        applications.insert(corv::Category::E, personForm(QStringLiteral("E"),
                                                          QStringLiteral("文件操作失败！E类申请表打印出错，请与管理员联系。"),
                                                          QStringLiteral("创建E类申报表对象时出错！"), formESections()));
        applications.insert(corv::Category::F, formF());
        applications.insert(corv::Category::G, formG());
        completion[0] = completionPerson();
        completion[1] = completionUnit();
        progress[0] = progressPerson();
        progress[1] = progressUnit();
        plans[0] = plan(true);
        plans[1] = plan(false);
    }
};

const Catalogue& catalogue()
{
    static const Catalogue instance;
    return instance;
}

} // namespace

const FormSpec* applicationForm(const QString& category)
{
    const auto& forms = catalogue().applications;
    const auto it = forms.constFind(category);
    return it == forms.constEnd() ? nullptr : &it.value();
}

const FormSpec& completionSurvey(bool persons)
{
    return catalogue().completion[persons ? 0 : 1];
}

const FormSpec& progressSurvey(bool persons)
{
    return catalogue().progress[persons ? 0 : 1];
}

const FormSpec& planForm(const QString& category)
{
    return catalogue().plans[category == corv::Category::A ? 0 : 1];
}

QList<const FormSpec*> allForms()
{
    QList<const FormSpec*> forms;
    for (const QString& code : {corv::Category::A, corv::Category::B, corv::Category::C, corv::Category::D,
                                corv::Category::E, corv::Category::F, corv::Category::G})
        forms << applicationForm(code);
    const Catalogue& c = catalogue();
    forms << &c.completion[0] << &c.completion[1] << &c.progress[0] << &c.progress[1] << &c.plans[0] << &c.plans[1];
    return forms;
}

QString preparedSql(const QString& sql, db::Connection& connection)
{
    static QHash<QString, QString> cache;
    const QString key = connection.path() + QChar(0) + sql;
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    const QString resolved = resolveDictionaryDates(sql, connection);
    cache.insert(key, resolved);
    return resolved;
}

} // namespace corv::output
