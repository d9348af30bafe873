// The exchange package engine: set list, writer, unpacking and merge, on
// copies of the seed database filled by the fixture generator.
#include "ExchangeFixture.h"

#include "arj/ArjArchive.h"
#include "base/FileWriting.h"
#include "core/exchange/ExchangePackage.h"
#include "core/exchange/ExportSelection.h"
#include "core/exchange/PackageReception.h"

#include <QTest>
#include <functional>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace corv::exchange;
using exchangetest::Installation;
using exchangetest::fingerprint;

namespace {

// The four flags stand for application, plan, progress and completion, in that order. The tests
// fill Kinds by position, so {false, true, true, false} means plan and progress.
const Kinds kAllKinds{true, true, true, true};

// Keeps the order of the list, because setList takes the first code as proof of the catalogue
// order.
QStringList codesOf(const QList<InfoSet>& sets)
{
    QStringList codes;
    for (const InfoSet& set : sets)
        codes << set.code;
    return codes;
}

// The rows of a table for the keys, each as one text, sorted; columns whose
// names are listed are left out.
QStringList rowsOf(db::Connection& conn, const QString& table, const QStringList& keys,
                   const QStringList& skipped = {}, const QString& extra = {}, const QVariantList& extraParams = {})
{
    db::Recordset rs;
    // The key list travels as a single bound parameter that keyListSql() reads. Its place in the
    // statement comes before `extra`, so parameters belonging to `extra` must be appended after it
    // or they would bind to the wrong marks.
    QVariantList params{keyListParameter(keys)};
    params += extraParams;
    rs.Open(QStringLiteral("SELECT * FROM \"%1\" WHERE A00 IN %2 %3").arg(table, keyListSql(), extra), conn, params);
    QStringList rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.fieldCount(); ++i) {
            // Skipped columns are matched without regard to letter case, so a caller need not know
            // how the table spells them.
            if (skipped.contains(rs.Fields(i).Name(), Qt::CaseInsensitive))
                continue;
            const QVariant v = rs.value(i);
            // A null gets a text of its own. Without it a null and an empty string would both give
            // an empty cell, and a merge that turned one into the other would pass as equal.
            if (v.isNull())
                cells << QStringLiteral("<null>");
            else if (v.typeId() == QMetaType::Double)
                cells << QString::number(v.toDouble(), 'g', 12); // stored binary fractions
            else
                cells << v.toString();
        }
        rows << cells.join(QLatin1Char('|'));
    }
    // Sorting makes the comparison independent of the order in which each database returns its
    // rows. Duplicates stay in the list, so a row merged twice still shows as a difference.
    rows.sort();
    return rows;
}

QString busiestYear(db::Connection& conn)
{
    // Taking the year with the most E02 rows gives the yearly sets something to carry. When
    // several years have the same count the smallest one wins, so repeated runs pick the same
    // year.
    return conn.scalar(QStringLiteral("SELECT SHBYear FROM E02 GROUP BY SHBYear ORDER BY count(*) DESC, SHBYear LIMIT 1"))
        .toString();
}

QByteArray fileBytes(const QString& path)
{
    // A file that cannot be opened and an empty file both give an empty array. Comparing two
    // results therefore says that the contents agree, not that both files exist.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Exports the keys of the installation into a package and returns its path.
QString exportPackage(Installation& from, const QStringList& persons, const QStringList& units,
                      const Kinds& kinds, const QString& year)
{
    ExportRequest request;
    // The path is the same for every export from one installation, so a later export replaces the
    // earlier package. A test that needs several packages side by side has to rename each one
    // before making the next.
    request.packagePath = from.file(QStringLiteral("package.arj"));
    request.persons = persons;
    request.units = units;
    request.kinds = kinds;
    request.year = year;
    request.programFolder = from.path();
    request.photoFolder = from.photoFolder();
    const Outcome outcome = ExportPersonData(*from.conn, request);
    // A refusal is only logged and the path is returned all the same. The calling test then fails
    // at its next step, when it opens the package or checks its content, with the warning above it
    // in the log.
    if (!outcome.ok)
        qWarning() << outcome.notice.text;
    return request.packagePath;
}

// Unpacks and merges everything in the package; returns the merge outcome.
Outcome receive(Installation& into, const QString& package, const QStringList& persons, const QStringList& units,
                QString* folderOut = nullptr)
{
    // The import folder lies inside the receiving installation under a fixed name, so a second
    // receive() unpacks over what the first one left. A package that cannot be unpacked raises
    // arj::ArjError, which passes through to the test.
    const QString folder = into.file(kImportFolderName);
    UnzipToFolder(package, folder);
    if (folderOut)
        *folderOut = folder;
    return ImportPersonData(*into.conn, folder, persons, units, into.photoFolder());
}

QStringList setTables(db::Connection& conn)
{
    // The catalogue can name a set for which the database has no table. Such sets are dropped here
    // because rowsOf selects directly from the table and would fail on them.
    QStringList tables;
    for (const InfoSet& set : GetInfoSetList(conn, kAllKinds)) {
        if (conn.tableExists(set.code))
            tables << set.code;
    }
    return tables;
}

// The sender's rows and the receiver's agree for every set: the display
// orders of new records and yearly row numbers are the receiver's own, and
// yearly sets carry only the package year.
void compareSets(Installation& from, Installation& to, const QStringList& keys, const QString& year)
{
    for (const QString& table : setTables(*from.conn)) {
        // A0199 and B0199 are left out of every table's comparison, since the receiver gives new
        // records display orders that continue its own.
        QStringList skipped{QStringLiteral("A0199"), QStringLiteral("B0199")};
        QString extra;
        QVariantList params;
        // Sets whose code begins with E or M are the yearly ones. Their row number column is the
        // code followed by 99, so for E02 the column E0299 is left out and only rows with the
        // package's SHBYear are compared.
        if (table.startsWith(QLatin1Char('E')) || table.startsWith(QLatin1Char('M'))) {
            skipped << table + QStringLiteral("99");
            extra = QStringLiteral("AND SHBYear = ?");
            params << year;
        }
        const QStringList sent = rowsOf(*from.conn, table, keys, skipped, extra, params);
        const QStringList got = rowsOf(*to.conn, table, keys, skipped, extra, params);
        // The table and both row counts are logged before the check fails, which tells at once
        // whether rows are missing or merely differ.
        if (sent != got)
            qWarning() << table << sent.size() << got.size();
        // QCOMPARE returns from this helper on a difference, not from the test that called it. The
        // failure is recorded, but the caller goes on with its next statement.
        QCOMPARE(got, sent);
    }
}

}  // namespace

// Each test function builds its own Installation objects, so nothing carries over from one
// function or data row to another. A function whose name ends in _data supplies the rows that
// QtTest feeds to the function of the same name, which then runs once per row.
class TestExchangePackage : public QObject {
    Q_OBJECT

private slots:
    void setList_data()
    {
        QTest::addColumn<Kinds>("kinds");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // These sets are expected whatever kinds are ticked; the rows below add the sets that
        // depend on the flags.
        const QStringList base{"A01", "B01", "A02", "C01", "P01", "P02"};
        QTest::newRow("application") << Kinds{true, false, false, false} << base
                                     << QStringList{"Plan1", "E02", "M02", "F02", "N02", "P100X"};
        // Each row names a sample of sets rather than the full list. A set found in neither
        // column, such as N02 in this row, is simply not checked for that choice.
        QTest::newRow("plan") << Kinds{false, true, false, false} << (base + QStringList{"Plan1", "Plan5"})
                              << QStringList{"E02", "F02", "P100X"};
        QTest::newRow("progress") << Kinds{false, false, true, false} << (base + QStringList{"E02", "M08"})
                                  << QStringList{"Plan1", "F02", "N02", "P100X"};
        QTest::newRow("completion") << Kinds{false, false, false, true} << (base + QStringList{"F02", "N07"})
                                    << QStringList{"Plan1", "E02", "P100X"};
        // Three of the four kinds are still not enough for P100X, the catalogue row that no prefix
        // selects. It is expected in the row below, where all four are ticked and the choice by
        // prefix no longer applies.
        QTest::newRow("plan progress completion")
            << Kinds{false, true, true, true} << (base + QStringList{"Plan1", "E02", "F02", "N02"})
            << QStringList{"P100X"};
        QTest::newRow("all four") << kAllKinds << (base + QStringList{"Plan1", "E02", "F02", "P100X"}) << QStringList{};
    }

    void setList()
    {
        QFETCH(Kinds, kinds);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        Installation inst;
        // A catalogue row that no prefix selects, and one without a name.
        inst.conn->Execute(QStringLiteral("INSERT INTO S_InfoTable (TblName, TblDesc, Property, OtherProp) "
                                          "VALUES ('P100X', '', NULL, 999), ('  ', 'blank', 1, 0)"));
        // The list is read after the two rows above were added, so it has to cope with an empty
        // description, a null Property and a name made of blanks.
        const QList<InfoSet> sets = GetInfoSetList(*inst.conn, kinds);
        const QStringList codes = codesOf(sets);
        for (const QString& code : present)
            QVERIFY2(codes.contains(code), qPrintable(code));
        for (const QString& code : absent)
            QVERIFY2(!codes.contains(code), qPrintable(code));
        // The row whose name is two spaces must not appear as a set with an empty code, which
        // would later stand for a table and a member file without a name.
        QVERIFY(!codes.contains(QStringLiteral("")));
        // Catalogue order, flags and captions.
        QCOMPARE(codes.first(), QStringLiteral("A01"));
        // A01 and A02 are among the sets checked as present above, so their flags are tested in
        // every data row. The P100X branch takes effect only in the row that ticks all four kinds.
        for (const InfoSet& set : sets) {
            if (set.code == QLatin1String("A01")) QCOMPARE(set.multiRow, short(0));
            if (set.code == QLatin1String("A02")) QCOMPARE(set.multiRow, short(1));
            if (set.code == QLatin1String("P100X")) {
                QCOMPARE(set.multiRow, short(0)); // Property null: single-row
                // An empty description becomes a caption of one space, not an empty text.
                QCOMPARE(set.caption, QStringLiteral(" "));
            }
        }
    }

    void setListEmptyCatalogue()
    {
        Installation inst;
        // With the catalogue empty there is nothing to export. The engine has to answer with a
        // refusal in its Outcome rather than an exception, and must leave neither a package nor a
        // work folder behind.
        inst.conn->Execute(QStringLiteral("DELETE FROM S_InfoTable"));
        QVERIFY(GetInfoSetList(*inst.conn, kAllKinds).isEmpty());
        ExportRequest request;
        request.packagePath = inst.file(QStringLiteral("x.arj"));
        request.programFolder = inst.path();
        const Outcome outcome = ExportPersonData(*inst.conn, request);
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.notice.text, QStringLiteral("系统没有设置人员信息集！"));
        QCOMPARE(outcome.notice.title, QStringLiteral("人员信息导入导出"));
        QVERIFY(!QFileInfo::exists(request.packagePath));
        QVERIFY(!QFileInfo::exists(inst.file(kExportFolderName)));
    }

    void packageMembers()
    {
        // Six persons and two units are generated. The first package leaves the units out and the
        // second leaves the persons out, so both lists are seen filled and empty.
        Installation from(6, 2, 5, 2);
        const QString year = busiestYear(*from.conn);
        // Persons only, without progress: no yearly member, empty unit members.
        const QString package = exportPackage(from, from.report.personKeys, {}, {true, false, false, false}, year);
        QStringList names;
        for (const arj::Member& m : arj::readArchiveDirectory(package))
            names << QString::fromStdString(m.name);
        // These members belong to the package even when they carry nothing. The unit list and
        // B01.xml are expected here although no unit was chosen, and further down both are shown
        // to hold no rows.
        for (const QString& fixed : {Member::PersonList, Member::UnitList, Member::Version, Member::DeptInfo,
                                     QStringLiteral("A01.xml"), QStringLiteral("B01.xml"), QStringLiteral("P01.xml")})
            QVERIFY2(names.contains(fixed), qPrintable(fixed));
        // Progress is not ticked, so no member of a yearly set, recognised by a leading E or M,
        // may be in the archive.
        for (const QString& name : names)
            QVERIFY2(!name.startsWith(QLatin1Char('E')) && !name.startsWith(QLatin1Char('M')), qPrintable(name));
        int photos = 0;
        for (const QString& name : names)
            photos += name.endsWith(QStringLiteral(".jpg"));
        // The total reported by the fixture is the right figure because every generated person was
        // exported.
        QCOMPARE(photos, from.report.photos);
        QVERIFY(!QFileInfo::exists(from.file(kExportFolderName)));

        const QString folder = from.file(QStringLiteral("look"));
        // Unpacked into a folder of its own, not the import folder, because the members are only
        // inspected here and nothing is merged.
        UnzipToFolder(package, folder);
        const UnpackedPackage unpacked{package, folder};
        QVERIFY(!memberHoldsRows(unpacked, Member::UnitList));
        QVERIFY(!memberHoldsRows(unpacked, QStringLiteral("B01.xml")));
        QVERIFY(memberHoldsRows(unpacked, Member::PersonList));
        QVERIFY(!memberHoldsRows(unpacked, Member::DeptInfo));
        QVERIFY(versionAccepted(unpacked));
        // The kinds are worked out again from the unpacked members. A package made for application
        // alone must read back as application and nothing else, or the receiving side would treat
        // it as another kind of report.
        const Kinds read = kindsOfPackage(folder);
        QVERIFY(read.application && !read.plan && !read.progress && !read.completion);
        // The display list: the person columns, in display order.
        db::Recordset list;
        list.Open(memberPath(folder, Member::PersonList), db::CommandType::File);
        QStringList columns;
        for (int i = 0; i < list.fieldCount(); ++i)
            columns << list.Fields(i).Name();
        // The order matters as much as the names: the display order column comes first and the key
        // second, and the comparison is by position.
        QCOMPARE(columns, (QStringList{"A0199", "A00", "A0101", "A0106", "A0114", "A0104", "A0123"}));
        QCOMPARE(list.RecordCount(), 6);
        // The expected year is A0137 of the first person in display order, not the `year` handed
        // to the export. The fallback "none" turns a missing year into a plain mismatch instead of
        // reading an empty optional.
        QCOMPARE(packageYear(unpacked).value_or(QStringLiteral("none")),
                 from.conn->scalar(QStringLiteral("SELECT A0137 FROM A01 ORDER BY A0199 LIMIT 1")).toString());

        // Units only: the person list keeps its columns without rows, no photo goes.
        const QString units = exportPackage(from, {}, from.report.unitKeys, {true, false, false, false}, year);
        for (const arj::Member& m : arj::readArchiveDirectory(units))
            QVERIFY2(!QString::fromStdString(m.name).endsWith(QStringLiteral(".jpg")), m.name.c_str());
        const QString unitFolder = from.file(QStringLiteral("units"));
        UnzipToFolder(units, unitFolder);
        db::Recordset none;
        none.Open(memberPath(unitFolder, Member::PersonList), db::CommandType::File);
        QCOMPARE(none.RecordCount(), 0);
        // The same seven columns as in the filled list above, with A0106 again at index 3. A
        // reader can therefore rely on the columns even when there is no person in the package.
        QCOMPARE(none.fieldCount(), 7);
        QCOMPARE(none.Fields(3).Name(), QStringLiteral("A0106"));
        const UnpackedPackage unitPackage{units, unitFolder};
        // A01.xml is present but has no rows, while P01.xml does have some, because units have
        // project records just as persons do.
        QVERIFY(!memberHoldsRows(unitPackage, QStringLiteral("A01.xml")));
        QVERIFY(memberHoldsRows(unitPackage, Member::UnitList));
        QVERIFY(memberHoldsRows(unitPackage, QStringLiteral("P01.xml")));
    }

    void roundTrip()
    {
        Installation from(24, 6, 11, 3);
        // The receiver starts with records of its own, so the merge has to number new persons
        // after existing ones and not from 1.
        Installation to(4, 1, 99, 2);
        const QString year = busiestYear(*from.conn);
        const QStringList persons = from.report.personKeys;
        const QStringList units = from.report.unitKeys;
        const QStringList keys = persons + units;
        const QString package = exportPackage(from, persons, units, kAllKinds, year);
        // Read before the first merge, since afterwards the highest order would already include
        // the new persons.
        const qint64 orderBefore = GetMaxPersonOrder(*to.conn);

        // New records.
        Outcome outcome = receive(to, package, persons, units);
        // A successful outcome can still carry a notice, for instance about a photo that was not
        // placed. Both are tested because this merge has nothing to report.
        QVERIFY2(outcome.ok && outcome.notice.isEmpty(), qPrintable(outcome.notice.text));
        compareSets(from, to, keys, year);
        // New persons take the next display orders in the sender's order.
        db::Recordset orders;
        orders.Open(QStringLiteral("SELECT A0199 FROM A01 WHERE A00 IN %1 ORDER BY A0199").arg(keyListSql()), *to.conn,
                    {keyListParameter(persons)});
        // The orders must run on without a gap. If the highest order was 4 before the merge, the
        // 24 new persons take 5 to 28.
        for (qint64 expected = orderBefore + 1; !orders.Eof(); orders.MoveNext(), ++expected)
            QCOMPARE(orders.value(0).toLongLong(), expected);
        for (const QString& key : persons) {
            const QString photo = QDir(from.photoFolder()).filePath(key + QStringLiteral(".jpg"));
            QCOMPARE(fileBytes(QDir(to.photoFolder()).filePath(key + QStringLiteral(".jpg"))), fileBytes(photo));
        }
        // One project row per record.
        QCOMPARE(to.conn->scalar(QStringLiteral("SELECT count(*) FROM P01 WHERE A00 IN %1").arg(keyListSql()),
                                 {keyListParameter(keys)})
                     .toLongLong(),
                 qint64(keys.size()));

        // Existing records: local changes are overwritten, orders kept, nothing doubled.
        const QString first = persons.first();
        // Remembered so that the second merge can be shown to leave the display order of an
        // existing person as the receiver had it.
        const qint64 order = to.conn->scalar(QStringLiteral("SELECT A0199 FROM A01 WHERE A00 = ?"), {first}).toLongLong();
        // Three kinds of local change are made for one person: a changed field, rows removed from
        // a yearly set and an extra row in A02. The merge has to undo all three, which shows that
        // it replaces a record's rows instead of only adding to them.
        to.conn->Execute(QStringLiteral("UPDATE A01 SET A0101 = '改过' WHERE A00 = ?"), {first});
        to.conn->Execute(QStringLiteral("DELETE FROM E02 WHERE A00 = ?"), {first});
        to.conn->Execute(QStringLiteral("INSERT INTO A02 (A00, A0299) VALUES (?, 77)"), {first});
        // Taken after the local changes, so that the check below can show that this merge really
        // altered the database. Otherwise the test for a repeated merge could pass on an import
        // that does nothing.
        const QByteArray before = fingerprint(*to.conn);
        outcome = receive(to, package, persons, units);
        QVERIFY2(outcome.ok, qPrintable(outcome.notice.text));
        compareSets(from, to, keys, year);
        QCOMPARE(to.conn->scalar(QStringLiteral("SELECT A0199 FROM A01 WHERE A00 = ?"), {first}).toLongLong(), order);
        // A second merge of the same package changes nothing more.
        const QByteArray afterFirst = fingerprint(*to.conn);
        QVERIFY(afterFirst != before);
        // The same package once more must give the same fingerprint. Rows that were doubled, or
        // display orders that moved on, would show here.
        QVERIFY(receive(to, package, persons, units).ok);
        QCOMPARE(fingerprint(*to.conn), afterFirst);
    }

    void yearlyRowsRenumbered()
    {
        Installation from(8, 0, 21, 0);
        Installation to;
        const QString year = busiestYear(*from.conn);
        // Picks the person with the most E02 rows in the year, so that the numbering is tested on
        // as long a run of rows as the data offers.
        const QString key = from.conn->scalar(QStringLiteral("SELECT A00 FROM E02 WHERE SHBYear = ? GROUP BY A00 "
                                                             "ORDER BY count(*) DESC LIMIT 1"),
                                              {year})
                                .toString();
        const qint64 carried =
            from.conn->scalar(QStringLiteral("SELECT count(*) FROM E02 WHERE A00 = ? AND SHBYear = ?"), {key, year})
                .toLongLong();
        // Without this guard the numbering loop at the end could run over no rows at all and prove
        // nothing.
        QVERIFY(carried > 0);
        const QString package = exportPackage(from, {key}, {}, kAllKinds, year);
        // The first merge creates the record. The rows for 1999 are added afterwards with numbers
        // 1 and 2, so the second merge meets rows of another year that hold the lowest numbers.
        QVERIFY(receive(to, package, {key}, {}).ok);
        // Rows of another year stay and the package's rows follow them.
        to.conn->Execute(QStringLiteral("INSERT INTO E02 (A00, E0299, SHBYear) VALUES (?, 1, '1999'), (?, 2, '1999')"),
                         {key, key});
        QVERIFY(receive(to, package, {key}, {}).ok);
        QCOMPARE(to.conn->scalar(QStringLiteral("SELECT count(*) FROM E02 WHERE A00 = ? AND SHBYear = '1999'"), {key})
                     .toLongLong(),
                 qint64(2));
        db::Recordset numbers;
        numbers.Open(QStringLiteral("SELECT E0299 FROM E02 WHERE A00 = ? AND SHBYear = ? ORDER BY E0299"), *to.conn,
                     {key, year});
        // The count is checked first, because the loop below looks only at the rows it finds and
        // would not notice one that is missing.
        QCOMPARE(numbers.RecordCount(), int(carried));
        // Numbering goes on from the two rows of 1999. If the package carries two rows for the
        // year they get 3 and 4, whatever numbers they had at the sender.
        for (qint64 expected = 3; !numbers.Eof(); numbers.MoveNext(), ++expected)
            QCOMPARE(numbers.value(0).toLongLong(), expected);
    }

    void onlyTickedRecordsAndNonEmptyMembers()
    {
        Installation from(6, 0, 31, 0);
        Installation to;
        const QString year = busiestYear(*from.conn);
        const QStringList persons = from.report.personKeys;
        // The package holds all six persons while only two are chosen at the import, so the choice
        // has to be applied when merging and not just when exporting.
        const QString package = exportPackage(from, persons, {}, kAllKinds, year);
        const QStringList ticked{persons.at(0), persons.at(1)};
        QString folder;
        // The folder is handed back because the unpacked members are used again below, after one
        // of them has been replaced.
        QVERIFY(receive(to, package, ticked, {}, &folder).ok);
        const QStringList others = persons.mid(2);
        QCOMPARE(to.conn->scalar(QStringLiteral("SELECT count(*) FROM P01 WHERE A00 IN %1").arg(keyListSql()),
                                 {keyListParameter(others)})
                     .toLongLong(),
                 qint64(0));
        // An empty member leaves the local rows of its set alone.
        to.conn->Execute(QStringLiteral("INSERT INTO A02 (A00, A0299) VALUES (?, 99)"), {ticked.at(0)});
        // Counted after the extra row was added, so the figure covers the merged rows and the
        // local one. It must be the same after the next merge.
        const qint64 local =
            to.conn->scalar(QStringLiteral("SELECT count(*) FROM A02 WHERE A00 = ?"), {ticked.at(0)}).toLongLong();
        const QString a02 = memberPath(folder, QStringLiteral("A02.xml"));
        {
            db::Recordset empty;
            // WHERE 0 yields the columns of A02 without a row. Saved over the unpacked member, it
            // makes a valid file that is merely empty, which is a different case from a missing or
            // damaged one.
            empty.Open(QStringLiteral("SELECT * FROM A02 WHERE 0"), *to.conn);
            empty.Save(a02);
        }
        // Called directly, since receive() would unpack the package again and bring back the
        // original A02.xml. No photo folder is given, so this merge concerns the tables alone.
        QVERIFY(ImportPersonData(*to.conn, folder, ticked, {}).ok);
        QCOMPARE(to.conn->scalar(QStringLiteral("SELECT count(*) FROM A02 WHERE A00 = ?"), {ticked.at(0)}).toLongLong(),
                 local);
    }

    void refusedMembers_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        QTest::newRow("foreign column") << "A02.xml" << "column"
                                        << "上报文件“A02.xml”中的字段“ZZ9901”在本系统的信息集“A02”中不存在,无法导入!";
        QTest::newRow("malformed xml") << "N07.xml" << "truncate"
                                       << "上报文件“N07.xml”无法打开，请确认是否为合法的数据文件或该文件已被破坏";
        QTest::newRow("missing member") << "C03.xml" << "remove" << "系统需要的人员信息文件“C03.xml”不存在,无法导入!";
        // No member is named here because the unusable key is put in the list of chosen persons,
        // not in a file.
        QTest::newRow("key with path characters") << "" << "key" << "上报文件中的编号“../../x”不合法,无法导入!";
        // A key is one key as the key columns compare it: a member that
        // carries a chosen key in another letter case than the list would
        // leave the record's rows, or the record, with nothing to hold them.
        const QString otherCase = "上报文件“%1”中的编号“<other>”与人员或单位列表中的编号“<key>”大小写不同,无法导入!";
        // The member name is filled in now, while <other> and <key> stay in the text until the
        // test has generated its keys and can replace them.
        QTest::newRow("basic set with a key in other case") << "A01.xml" << "case" << otherCase.arg("A01.xml");
        QTest::newRow("project set with a key in other case") << "P01.xml" << "case" << otherCase.arg("P01.xml");
    }

    void refusedMembers()
    {
        QFETCH(QString, member);
        QFETCH(QString, change);
        QFETCH(QString, text);
        Installation from(5, 1, 41, 0);
        Installation to(2, 0, 42, 0);
        const QString year = busiestYear(*from.conn);
        const QString package = exportPackage(from, from.report.personKeys, from.report.unitKeys, kAllKinds, year);
        // Unpacking and merging are done separately here, because the member has to be altered
        // between the two steps.
        const QString folder = to.file(kImportFolderName);
        UnzipToFolder(package, folder);
        const QString path = memberPath(folder, member);
        QStringList persons = from.report.personKeys;
        if (change == QLatin1String("column")) {
            QByteArray xml = fileBytes(path);
            // The new column has to be declared inside the element type of the schema. It goes
            // before the s:extends element or, where there is none, before the closing tag, so the
            // XML stays well formed and the refusal is due to the unknown field.
            int at = xml.indexOf("<s:extends");
            if (at < 0)
                at = xml.indexOf("</s:ElementType>");
            QVERIFY(at > 0);
            xml.insert(at, "<s:AttributeType name=\"ZZ9901\" rs:number=\"999\" rs:nullable=\"true\">"
                           "<s:datatype dt:type=\"string\" dt:maxLength=\"10\"/></s:AttributeType>");
            // The file object goes out of scope at the end of this branch, which closes it and
            // writes out its buffer before the merge opens the member. The other branches that
            // rewrite a member rely on the same thing.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(xml);
        } else if (change == QLatin1String("truncate")) {
            const QByteArray xml = fileBytes(path);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Half of the document leaves elements unclosed, so the XML reader must reject it.
            f.write(xml.left(xml.size() / 2));
        } else if (change == QLatin1String("remove")) {
            QVERIFY(QFile::remove(path));
        } else if (change == QLatin1String("case")) {
            const QString key = persons.first();
            // Lower case is tried first and upper case is used if the key has no capital letters.
            // A key without any letters would give the same text twice, and the check below stops
            // the test in that case.
            const QString other = key.toLower() != key ? key.toLower() : key.toUpper();
            QVERIFY(other != key);
            QByteArray xml = fileBytes(path);
            QVERIFY(xml.contains(key.toUtf8()));
            // Every occurrence in the member is changed, while the person list still has the
            // original spelling. The two sides then differ in nothing but letter case.
            xml.replace(key.toUtf8(), other.toUtf8());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(xml);
            text.replace(QStringLiteral("<other>"), other).replace(QStringLiteral("<key>"), key);
        } else {
            persons << QStringLiteral("../../x");
        }
        const QByteArray before = fingerprint(*to.conn);
        // All persons and units are passed although one member or key is at fault. The refusal has
        // to cover the whole package, which the unchanged fingerprint below confirms.
        const Outcome outcome = ImportPersonData(*to.conn, folder, persons, from.report.unitKeys);
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.notice.text, text);
        QCOMPARE(outcome.notice.title, QStringLiteral("人员信息导入"));
        QCOMPARE(fingerprint(*to.conn), before);
    }

    // The merge reads which chosen records exist in one statement inside its
    // transaction: when that read fails the whole merge fails, in the
    // database's words, with nothing written and no photo placed.
    void existenceTestFailureFailsTheWholeMerge()
    {
        Installation from(3, 1, 43, 1);
        Installation to(2, 0, 44, 0);
        const QString year = busiestYear(*from.conn);
        const QString package = exportPackage(from, from.report.personKeys, from.report.unitKeys, kAllKinds, year);
        // The units' basic set is gone: no member is merged into it, but the
        // test of which records exist reads it.
        to.conn->Execute(QStringLiteral("ALTER TABLE B01 RENAME TO B01_elsewhere"));
        // The rename went through a plain statement, so what the connection remembers about the
        // tables is cleared to make it see the new state.
        to.conn->clearSchemaCache();
        const QString folder = to.file(kImportFolderName);
        UnzipToFolder(package, folder);
        // Taken after the rename, so the later comparison measures the effect of the merge alone.
        const QByteArray before = fingerprint(*to.conn);
        try {
            // This failure arrives as an exception, unlike the refusals above, which come back in
            // the Outcome. Reaching the next line means that the merge ignored the failed read.
            ImportPersonData(*to.conn, folder, from.report.personKeys, from.report.unitKeys, to.photoFolder());
            QFAIL("the merge went on without knowing which records exist");
        } catch (const db::DbError& error) {
            QVERIFY2(error.userText().contains(QStringLiteral("B01")), qPrintable(error.userText()));
        }
        // By the time the exception reaches the caller the transaction must already be closed, or
        // later work on this connection would run inside it.
        QVERIFY(!to.conn->inTransaction());
        QCOMPARE(fingerprint(*to.conn), before);
        // Hidden files are listed as well, because photos are copied under hidden names before
        // they are put in place and such a copy would count as something left behind.
        QCOMPARE(QDir(to.photoFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void refusedArchives_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        // Builds an archive with a single member from its parts: main header, local header, data
        // and end marker. Each data row can then spoil one thing while the rest stays valid, so
        // that the expected error code is due to that one fault.
        auto archive = [](const std::string& name, const std::string& data, bool badDataCrc) {
            std::vector<std::uint8_t> out = arj::encodeMainHeader({"x.arj", 0, 0, 0});
            arj::Member m;
            m.name = name;
            // Equal sizes, because the data is written as it is, without compression.
            m.compressedSize = m.originalSize = std::uint32_t(data.size());
            // Flipping the lowest bit makes the stored checksum disagree with the data. The header
            // is encoded after that and is correct in itself, so the error must be DataCrc and not
            // HeaderCrc.
            m.crc = arj::Crc32::of({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()}) ^ (badDataCrc ? 1u : 0u);
            const auto header = arj::encodeLocalHeader(m);
            out.insert(out.end(), header.begin(), header.end());
            out.insert(out.end(), data.begin(), data.end());
            const auto end = arj::encodeEndMarker();
            out.insert(out.end(), end.begin(), end.end());
            return QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size()));
        };
        // Three ways for a name to point outside the target folder: up through the parent, from
        // the root, and by a drive letter. All are refused by name, before any data could be
        // written there.
        QTest::newRow("traversal") << archive("../evil.xml", "x", false) << int(arj::Errc::BadMemberName);
        QTest::newRow("absolute") << archive("/etc/evil", "x", false) << int(arj::Errc::BadMemberName);
        QTest::newRow("drive") << archive("C:evil", "x", false) << int(arj::Errc::BadMemberName);
        QTest::newRow("data crc") << archive("A01.xml", "hello", true) << int(arj::Errc::DataCrc);
        QByteArray badHeader = archive("A01.xml", "hello", false);
        // Byte 10 lies within the main header, the first thing in the file. An XOR with a value
        // other than zero is sure to change the byte, so the header no longer fits its own
        // checksum.
        badHeader[10] = char(badHeader[10] ^ 0x5A);
        QTest::newRow("header crc") << badHeader << int(arj::Errc::HeaderCrc);
        QTest::newRow("truncated") << archive("A01.xml", "hello world", false).left(60) << int(arj::Errc::Truncated);
        // A file that does not begin with the ARJ mark, and one with no bytes at all, give the
        // same answer: not an archive. The truncated row above differs because its beginning is
        // still that of an archive.
        QTest::newRow("not arj") << QByteArray("<?xml version=\"1.0\"?><x/>") << int(arj::Errc::NotAnArchive);
        QTest::newRow("empty file") << QByteArray() << int(arj::Errc::NotAnArchive);
    }

    void refusedArchives()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        Installation to;
        const QString package = to.file(QStringLiteral("crafted.arj"));
        QFile f(package);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closed by hand because the unpacking below reads the file while `f` is still in scope,
        // and unwritten bytes would make the package look truncated.
        f.close();
        const QString folder = to.file(kImportFolderName);
        QDir().mkpath(folder);
        // Leaves an empty old.xml from a supposed earlier import. The folder must be gone after
        // the refusal, so the merge cannot pick up stale members in place of the refused ones.
        QFile(QDir(folder).filePath(QStringLiteral("old.xml"))).open(QIODevice::WriteOnly);
        try {
            UnzipToFolder(package, folder);
            QFAIL("the package was accepted");
        } catch (const arj::ArjError& error) {
            // Compared as int because the data column holds the code in that form, which QFETCH
            // can carry without a registered type.
            QCOMPARE(int(error.code()), code);
            QVERIFY(!error.description().isEmpty());
        }
        // Nothing of the package, nor of an earlier one, is left.
        QVERIFY(!QFileInfo::exists(folder));
        // This is where "../evil.xml" would land when resolved from the import folder.
        QVERIFY(!QFileInfo::exists(to.file(QStringLiteral("evil.xml"))));
    }

    void duplicateMembersRefused()
    {
        Installation to;
        const QString source = to.file(QStringLiteral("src"));
        QDir().mkpath(source);
        for (const char* name : {"a.xml", "b.xml"}) {
            QFile f(QDir(source).filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("same");
        }
        const QString package = to.file(QStringLiteral("dup.arj"));
        arj::writeArchive(package, {{QStringLiteral("A01.xml"), QDir(source).filePath(QStringLiteral("a.xml"))},
                                    {QStringLiteral("B01.xml"), QDir(source).filePath(QStringLiteral("b.xml"))}});
        // Rename the second member to the first one's name (same length).
        QByteArray bytes = fileBytes(package);
        // The last occurrence is the one in the second member's header. The file contents are just
        // "same", so the name cannot turn up in the data.
        const int second = bytes.lastIndexOf("B01.xml");
        QVERIFY(second > 0);
        // Seven bytes replace seven, so no size or offset changes. The new name differs from
        // A01.xml in letter case alone, which shows that duplicates are recognised regardless of
        // case, as they would collide on a file system that ignores it.
        bytes.replace(second, 7, "a01.XML");
        // Headers carry CRCs: rebuild the second header's CRC.
        const int headerStart = bytes.lastIndexOf(QByteArray("\x60\xEA", 2), second);
        // The header size follows the two mark bytes, low byte first: 25 00 in hex means 37. The
        // header itself begins at offset 4, and its checksum comes directly behind it.
        const int size = quint8(bytes[headerStart + 2]) | (quint8(bytes[headerStart + 3]) << 8);
        const auto crc = arj::Crc32::of({reinterpret_cast<const std::uint8_t*>(bytes.constData()) + headerStart + 4,
                                         std::size_t(size)});
        // Writes the checksum low byte first, so 0x11223344 is stored as 44 33 22 11. Without this
        // step the package would be refused for its header checksum and the test for duplicates
        // would not be reached.
        for (int i = 0; i < 4; ++i)
            bytes[headerStart + 4 + size + i] = char((crc >> (8 * i)) & 0xFF);
        QFile f(package);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const QString folder = to.file(kImportFolderName);
        try {
            UnzipToFolder(package, folder);
            QFAIL("the package was accepted");
        } catch (const arj::ArjError& error) {
            QCOMPARE(error.code(), arj::Errc::DuplicateMember);
        }
        QVERIFY(!QFileInfo::exists(folder));
    }

    void workFolderNeverFollowsLinks()
    {
        Installation from(3, 0, 51, 0);
        // An "outTemp" that is a link to a folder of other files.
        const QString elsewhere = from.file(QStringLiteral("elsewhere"));
        QDir().mkpath(elsewhere);
        QFile keep(QDir(elsewhere).filePath(QStringLiteral("keep.txt")));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();
        // The link has the name of the export's work folder. Clearing that folder by following the
        // link would delete the files of another folder.
        QVERIFY(QFile::link(elsewhere, from.file(kExportFolderName)));
        exportPackage(from, from.report.personKeys, {}, kAllKinds, QStringLiteral("2024"));
        QVERIFY(QFileInfo::exists(QDir(elsewhere).filePath(QStringLiteral("keep.txt"))));
        // exists() follows links, and the check above shows that the target is still there. A
        // negative answer therefore means that the link itself was removed.
        QVERIFY(!QFileInfo::exists(from.file(kExportFolderName)));

        // A failing export (no such folder for the package) removes the work folder too.
        ExportRequest request;
        // The folder "missing" is not created, so the export gets as far as writing the archive
        // and fails there, with the work folder already in use.
        request.packagePath = from.file(QStringLiteral("missing/p.arj"));
        request.persons = from.report.personKeys;
        request.kinds = kAllKinds;
        request.year = QStringLiteral("2024");
        request.programFolder = from.path();
        request.photoFolder = from.photoFolder();
        QVERIFY_THROWS_EXCEPTION(arj::ArjError, ExportPersonData(*from.conn, request));
        QVERIFY(!QFileInfo::exists(from.file(kExportFolderName)));

        // A link inside the folder is removed, its target kept.
        const QString work = from.file(QStringLiteral("w"));
        QDir().mkpath(work);
        QVERIFY(QFile::link(elsewhere, QDir(work).filePath(QStringLiteral("link"))));
        // The work folder goes as a whole, and the link in it counts as an entry to remove, not as
        // a folder to descend into.
        QVERIFY(removeWorkFolder(work));
        QVERIFY(QFileInfo::exists(QDir(elsewhere).filePath(QStringLiteral("keep.txt"))));
    }

    void overwriteKeepsOldPackageUntilComplete()
    {
        Installation from(2, 0, 61, 0);
        const QString package = from.file(QStringLiteral("package.arj"));
        // Stands for a package the user already has under the chosen name. It may be replaced by a
        // complete new one but must survive an export that fails.
        QFile old(package);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old package");
        old.close();
        // A key that is no key fails the export before anything is packed.
        ExportRequest request;
        request.packagePath = package;
        request.persons = {QStringLiteral("not-a-key")};
        request.kinds = kAllKinds;
        request.programFolder = from.path();
        // Here the refusal is an ExchangeError, since the key is rejected before the archive
        // writer is involved.
        QVERIFY_THROWS_EXCEPTION(ExchangeError, ExportPersonData(*from.conn, request));
        QCOMPARE(fileBytes(package), QByteArray("old package"));
        exportPackage(from, from.report.personKeys, {}, kAllKinds, QStringLiteral("2024"));
        // 60 EA are the two bytes with which an ARJ archive begins, so the old text has given way
        // to a real package.
        QVERIFY(fileBytes(package).startsWith(QByteArray("\x60\xEA", 2)));
    }

    void photos()
    {
        Installation from(3, 0, 51, 1);
        Installation to;
        const QStringList keys = from.report.personKeys;
        const QString package = exportPackage(from, keys, {}, kAllKinds, QStringLiteral("2024"));
        const QDir photos(to.photoFolder());
        auto photoOf = [&](const QString& key) { return photos.filePath(key + QStringLiteral(".jpg")); };
        // The first's local photo is a link to a file outside: it is replaced,
        // not written through. The third has a photo of its own, which the
        // package's replaces; the second had none.
        const QString outside = to.file(QStringLiteral("outside.jpg"));
        QFile out(outside);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("outside");
        out.close();
        // Writing through this link would change a file outside the photo folder, so the import
        // has to replace the link itself. The checks after the merge look at both the link and its
        // target.
        QVERIFY(QFile::link(outside, photoOf(keys.at(0))));
        QFile local(photoOf(keys.at(2)));
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write("old photo");
        local.close();
        // A person not ticked keeps what the folder holds for it.
        const QString other = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000AB02");
        QFile kept(photoOf(other));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("kept");
        kept.close();
        QVERIFY(receive(to, package, keys, {}).ok);
        for (const QString& key : keys)
            QCOMPARE(fileBytes(photoOf(key)), fileBytes(QDir(from.photoFolder()).filePath(key + QStringLiteral(".jpg"))));
        QVERIFY(!QFileInfo(photoOf(keys.at(0))).isSymLink());
        QCOMPARE(fileBytes(outside), QByteArray("outside"));
        QCOMPARE(fileBytes(photoOf(other)), QByteArray("kept"));
        // Nothing waits in the folder and no move is owed.
        QCOMPARE(photos.entryList(QDir::Files | QDir::Hidden).size(), 4);
        // Four files are accounted for above: the three imported photos and the one that was kept.
        // The table of owed moves exists just as long as a move is open, so its absence means that
        // all of them were carried out.
        QVERIFY(!to.conn->tableExists(QStringLiteral("ZZPhotoMoves")));
        // No photo folder: no photo placed, still a success.
        Installation bare;
        QVERIFY(QDir(bare.photoFolder()).removeRecursively());
        QVERIFY(receive(bare, package, keys, {}).ok);
        // A plain Installation has no persons, so the count is exactly the three from the package.
        // The records are merged in full although no photo can be placed.
        QCOMPARE(bare.conn->scalar(QStringLiteral("SELECT count(*) FROM A01")).toInt(), 3);
        // The import does not create a missing photo folder.
        QVERIFY(!QFileInfo::exists(bare.photoFolder()));
    }

    // An import cut short at each of its steps (a kill in the process that
    // imports): after the next start's completion the database and the photo
    // folder agree, whichever side of the commit the cut fell on.
    void importCutShort_data()
    {
        QTest::addColumn<int>("cut"); // the step the import dies at, counted from 1; 0 none
        QTest::addColumn<bool>("committed");
        // Three persons with photos: the first two new, the third present
        // with a photo of its own.
        const char* const steps[] = {"photo 1 opened", "photo 1 copied", "photo 2 opened", "photo 2 copied",
                                     "photo 3 opened", "photo 3 copied", "merged, not committed", "committed",
                                     "photo 1 placed", "photo 2 placed", "photo 3 placed", "moves forgotten"};
        // The import dies during its call number i + 1. Step 7, merged but not committed, has to
        // end in the old state, while step 8, committed, and those after it have to end in the new
        // one.
        for (int i = 0; i < 12; ++i)
            QTest::newRow(steps[i]) << i + 1 << (i + 1 >= 8);
        // Cut 0 lets the import run to its end in this process and checks the order of the steps
        // on which the numbers above depend.
        QTest::newRow("not cut") << 0 << true;
    }

    void importCutShort()
    {
        QFETCH(int, cut);
        QFETCH(bool, committed);
        Installation from(3, 0, 61, 1);
        Installation to;
        const QStringList keys = from.report.personKeys;
        const QString present = keys.at(2);
        // The third person already exists with an old name and an old photo, so the cut is tested
        // for records that are replaced as well as for new ones.
        to.conn->Execute(QStringLiteral("INSERT INTO A01 (A00, A0199, A0101) VALUES (?, 1, '旧名')"), {present});
        to.conn->Execute(QStringLiteral("INSERT INTO P01 (A00, P0123) VALUES (?, '01')"), {present});
        const QDir photos(to.photoFolder());
        auto photoOf = [&](const QString& key) { return photos.filePath(key + QStringLiteral(".jpg")); };
        QFile old(photoOf(present));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old photo");
        old.close();
        const QString package = exportPackage(from, keys, {}, kAllKinds, QStringLiteral("2024"));
        const QString folder = to.file(kImportFolderName);
        UnzipToFolder(package, folder);
        // Taken while the connection is still open and before any import. The cases cut before the
        // commit have to return to exactly this state.
        const QByteArray before = fingerprint(*to.conn);

        if (cut == 0) {
            // The steps in the order the rows above name them.
            QList<ImportStep> seen;
            const Outcome outcome = ImportPersonData(*to.conn, folder, keys, {}, to.photoFolder(),
                                                     [&seen](ImportStep step) { seen << step; });
            QVERIFY2(outcome.ok && outcome.notice.isEmpty(), qPrintable(outcome.notice.text));
            using S = ImportStep;
            // Twelve entries for twelve cut points: two for each of three photos, then the merge
            // and the commit, one placing per photo and the completion. If the engine changes its
            // steps, this list and the rows of the data function have to change together.
            QCOMPARE(seen, (QList<ImportStep>{S::PhotoOpened, S::PhotoCopied, S::PhotoOpened, S::PhotoCopied,
                                              S::PhotoOpened, S::PhotoCopied, S::Merged, S::Committed,
                                              S::PhotoPlaced, S::PhotoPlaced, S::PhotoPlaced, S::Completed}));
        } else {
            // The child must not inherit an open database connection, so the parent closes its own
            // before the fork and opens it again once the child is dead.
            to.conn->Close();
            const pid_t pid = ::fork();
            if (pid == 0) {
                // The child imports on a connection of its own and dies at the step.
                int calls = 0;
                // The child leaves by _exit, so it does not run the parent's destructors or the
                // test framework's own ending. Status 2 stands for an exception and 3 for an
                // import that was not cut; neither is a death by signal, so the parent reports
                // both as failures.
                try {
                    db::Connection conn;
                    conn.Open(to.file(QStringLiteral("ExpertKemb.mdb")));
                    ImportPersonData(conn, folder, keys, {}, to.photoFolder(), [&](ImportStep) {
                        // SIGKILL cannot be caught. No destructor, rollback or clean-up runs,
                        // which makes the cut as abrupt as a real kill.
                        if (++calls == cut)
                            ::kill(::getpid(), SIGKILL);
                    });
                } catch (...) {
                    ::_exit(2);
                }
                ::_exit(3);
            }
            QVERIFY(pid > 0);
            int status = 0;
            // Waiting for the child ensures that the process is gone, and its hold on the database
            // with it, before the file is opened again.
            QCOMPARE(::waitpid(pid, &status, 0), pid);
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, qPrintable(QString::number(status)));
            // The next start.
            to.conn->Open(to.file(QStringLiteral("ExpertKemb.mdb")));
            // The same call serves both sides of the commit. Before it, copies that wait for a
            // merge that did not happen have to go; after it, the photos still owed have to be put
            // in place.
            const Outcome completed = completePhotoMoves(*to.conn, to.photoFolder());
            QVERIFY2(completed.ok, qPrintable(completed.notice.text));
        }

        QStringList expectedFiles;
        if (committed) {
            QCOMPARE(to.conn->scalar(QStringLiteral("SELECT count(*) FROM A01 WHERE A00 IN %1").arg(keyListSql()),
                                     {keyListParameter(keys)})
                         .toInt(),
                     3);
            for (const QString& key : keys) {
                QCOMPARE(fileBytes(photoOf(key)), fileBytes(QDir(from.photoFolder()).filePath(key + QStringLiteral(".jpg"))));
                expectedFiles << key + QStringLiteral(".jpg");
            }
        } else {
            // Before the commit neither the records nor the visible photo may have changed. The
            // old photo is still there because the new ones were waiting under other names.
            QCOMPARE(fingerprint(*to.conn), before);
            QCOMPARE(fileBytes(photoOf(present)), QByteArray("old photo"));
            expectedFiles << present + QStringLiteral(".jpg");
        }
        // Nothing waits under a hidden name, and no move is owed.
        QStringList files = photos.entryList(QDir::Files | QDir::Hidden | QDir::System);
        // Both lists are sorted because the order of a folder listing is of no interest, only that
        // it has no file too many or too few.
        files.sort();
        expectedFiles.sort();
        QCOMPARE(files, expectedFiles);
        QVERIFY(!to.conn->tableExists(QStringLiteral("ZZPhotoMoves")));
    }

    // A photo that cannot be written refuses the import with the database as
    // it was; a photo that cannot be put in place after the commit is said,
    // and owed until the next start puts it there.
    void photoFailures()
    {
        Installation from(2, 0, 71, 1);
        const QStringList keys = from.report.personKeys;
        const QString package = exportPackage(from, keys, {}, kAllKinds, QStringLiteral("2024"));
        {
            Installation to;
            const QByteArray before = fingerprint(*to.conn);
            const QString folder = to.file(kImportFolderName);
            UnzipToFolder(package, folder);
            // Created after the package was unpacked, so the failure meets the photo copies and
            // not the members. It lasts to the end of this block and acts as a full disk.
            platform::InjectedWriteFailure full(ENOSPC);
            const Outcome outcome = ImportPersonData(*to.conn, folder, keys, {}, to.photoFolder());
            QVERIFY(!outcome.ok);
            QCOMPARE(outcome.notice.title, QStringLiteral("人员照片导入"));
            // The message names the place the photo was meant for, not the temporary name under
            // which it was being written.
            QCOMPARE(outcome.notice.text, QStringLiteral("无法写入照片文件“%1”：磁盘已满。")
                                              .arg(QDir(to.photoFolder()).filePath(keys.at(0) + QStringLiteral(".jpg"))));
            QCOMPARE(fingerprint(*to.conn), before);
            QCOMPARE(QDir(to.photoFolder()).entryList(QDir::Files | QDir::Hidden).size(), 0);
        }
        {
            // A folder stands where the second photo goes: it cannot be put there.
            Installation to;
            const QString blocked = QDir(to.photoFolder()).filePath(keys.at(1) + QStringLiteral(".jpg"));
            // The inner folder keeps the blocking folder from being empty, so it cannot simply
            // give way to a file of the same name.
            QVERIFY(QDir().mkpath(blocked + QStringLiteral("/x")));
            const Outcome outcome = receive(to, package, keys, {});
            // The records were committed before the photo failed, so the import counts as a
            // success and the trouble goes into the notice.
            QVERIFY(outcome.ok);
            QVERIFY(outcome.notice.text.startsWith(QStringLiteral("人员信息已导入，但照片没有全部导入！\n无法写入照片文件“%1”：")
                                                       .arg(blocked)));
            QCOMPARE(to.conn->scalar(QStringLiteral("SELECT count(*) FROM A01")).toInt(), 2);
            // The first person's photo was placed and its entry forgotten. The one that is left
            // names the second person, whose photo is still to come.
            QCOMPARE(to.conn->scalar(QStringLiteral("SELECT A00 FROM ZZPhotoMoves")).toString(), keys.at(1));
            // Still blocked at the next start: said again, still owed.
            Outcome next = completePhotoMoves(*to.conn, to.photoFolder());
            // A failed attempt keeps its entry, so a start at which the obstacle is still there
            // loses nothing.
            QVERIFY(!next.ok);
            QVERIFY(to.conn->tableExists(QStringLiteral("ZZPhotoMoves")));
            // Cleared: the next start puts it in place.
            QVERIFY(QDir(blocked).removeRecursively());
            next = completePhotoMoves(*to.conn, to.photoFolder());
            QVERIFY(next.ok);
            QCOMPARE(fileBytes(blocked), fileBytes(QDir(from.photoFolder()).filePath(keys.at(1) + QStringLiteral(".jpg"))));
            QVERIFY(!to.conn->tableExists(QStringLiteral("ZZPhotoMoves")));
        }
    }

    // A photo that cannot be put in place stays owed and is said at every
    // import, but it holds up only an import bringing a photo of that very
    // person: unrelated imports go on.
    void anOwedPhotoHoldsUpOnlyItself()
    {
        Installation from(3, 0, 81, 1);
        const QStringList keys = from.report.personKeys;
        // Makes a package and gives it a name of its own, because exportPackage writes to one
        // fixed path. The target is removed first since QFile::rename does not overwrite an
        // existing file.
        const auto packageOf = [&](const QStringList& persons, const QString& name) {
            const QString made = exportPackage(from, persons, {}, kAllKinds, QStringLiteral("2024"));
            const QString path = from.file(name);
            QFile::remove(path);
            QFile::rename(made, path);
            return path;
        };
        const QString first = packageOf({keys.at(0)}, QStringLiteral("first.arj"));
        const QString second = packageOf({keys.at(1)}, QStringLiteral("second.arj"));
        // Brings the person whose photo will be owed together with one who is new to the receiver.
        // This shows later that the whole import is held up, not just that one person.
        const QString again = packageOf({keys.at(0), keys.at(2)}, QStringLiteral("again.arj"));
        Installation to;
        const auto photoOf = [&](const QString& key) { return QDir(to.photoFolder()).filePath(key + QStringLiteral(".jpg")); };
        const auto sentPhoto = [&](const QString& key) {
            return fileBytes(QDir(from.photoFolder()).filePath(key + QStringLiteral(".jpg")));
        };
        const QString blocked = photoOf(keys.at(0));
        QVERIFY(QDir().mkpath(blocked + QStringLiteral("/x")));
        Outcome outcome = receive(to, first, {keys.at(0)}, {});
        QVERIFY(outcome.ok);
        // group_concat joins all keys in the table, so equality with one key also proves that no
        // other photo is owed.
        QCOMPARE(to.conn->scalar(QStringLiteral("SELECT group_concat(A00) FROM ZZPhotoMoves")).toString(), keys.at(0));

        // Another person's import goes on, its photo put in place; the owed
        // photo is said again and stays owed.
        outcome = receive(to, second, {keys.at(1)}, {});
        // The earlier photo does not make this import fail, but it may not pass in silence either:
        // the outcome is a success with a notice.
        QVERIFY2(outcome.ok, qPrintable(outcome.notice.text));
        QVERIFY2(outcome.notice.text.startsWith(
                     QStringLiteral("人员信息已导入。\n上次导入的人员照片没有全部放入照片文件夹！\n无法写入照片文件“%1”：")
                         .arg(blocked)),
                 qPrintable(outcome.notice.text));
        QCOMPARE(outcome.notice.title, QStringLiteral("人员照片导入"));
        QCOMPARE(to.conn->scalar(QStringLiteral("SELECT count(*) FROM A01 WHERE A00 = ?"), {keys.at(1)}).toInt(), 1);
        QCOMPARE(fileBytes(photoOf(keys.at(1))), sentPhoto(keys.at(1)));
        QCOMPARE(to.conn->scalar(QStringLiteral("SELECT group_concat(A00) FROM ZZPhotoMoves")).toString(), keys.at(0));
        QVERIFY(QFileInfo(blocked).isDir());

        // An import bringing a photo of the person whose photo is owed is
        // held up, nothing of it merged.
        const QByteArray before = fingerprint(*to.conn);
        // The copies of the first import are still waiting for this person, so a new photo for the
        // same name has to wait until that is settled.
        outcome = receive(to, again, {keys.at(0), keys.at(2)}, {});
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.notice.text.startsWith(QStringLiteral("上次导入的人员照片没有全部放入照片文件夹！\n")),
                 qPrintable(outcome.notice.text));
        QCOMPARE(fingerprint(*to.conn), before);

        // Once the folder is gone, that import goes through and nothing is owed.
        QVERIFY(QDir(blocked).removeRecursively());
        // The same package is tried again without a call to completePhotoMoves in between. The
        // import itself settles what is owed before it brings in the new photos.
        outcome = receive(to, again, {keys.at(0), keys.at(2)}, {});
        QVERIFY2(outcome.ok && outcome.notice.isEmpty(), qPrintable(outcome.notice.text));
        QCOMPARE(fileBytes(photoOf(keys.at(0))), sentPhoto(keys.at(0)));
        QCOMPARE(fileBytes(photoOf(keys.at(2))), sentPhoto(keys.at(2)));
        QVERIFY(!to.conn->tableExists(QStringLiteral("ZZPhotoMoves")));
    }

    void exportChecks()
    {
        Installation inst(6, 2, 71, 0);
        const QStringList persons = inst.report.personKeys;
        QVERIFY(personsWithoutProject(*inst.conn, persons).isEmpty());
        // A project row that exists but has no P0109 counts as having no project, and the person
        // is reported by name and not by key.
        inst.conn->Execute(QStringLiteral("UPDATE P01 SET P0109 = NULL WHERE A00 = ?"), {persons.at(0)});
        const QString name = inst.conn->scalar(QStringLiteral("SELECT A0101 FROM A01 WHERE A00 = ?"), {persons.at(0)}).toString();
        QCOMPARE(personsWithoutProject(*inst.conn, persons), QStringList{name.trimmed()});
        // Persons of two bureau-level units.
        const QStringList units = [&] {
            QStringList codes;
            db::Recordset rs;
            rs.Open(QStringLiteral("SELECT DmCod FROM RZQ93 ORDER BY DmCod LIMIT 2"), *inst.conn);
            for (; !rs.Eof(); rs.MoveNext())
                codes << rs.value(0).toString();
            return codes;
        }();
        // All six persons get the same code first, which is the consistent case. The second code
        // is not used in the checks that follow.
        inst.conn->Execute(QStringLiteral("UPDATE A01 SET A0130 = ? WHERE A00 IN %1").arg(keyListSql()),
                           {units.at(0), keyListParameter(persons)});
        QVERIFY(bureauUnitConsistency(*inst.conn, persons, kMultiUnitDeptCodeDefault).isEmpty());
        // One person without a unit is enough to break the agreement. The refusal then has two
        // groups, the five with the code and the one with none, which is why its phrase is counted
        // twice.
        inst.conn->Execute(QStringLiteral("UPDATE A01 SET A0130 = NULL WHERE A00 = ?"), {persons.at(1)});
        const QString refusal = bureauUnitConsistency(*inst.conn, persons, kMultiUnitDeptCodeDefault);
        QVERIFY(refusal.startsWith(QStringLiteral("人员局级单位信息填写错误！\r\n")));
        QVERIFY(refusal.endsWith(QStringLiteral("一套申报系统中人员的局级单位信息应是一致的 ！")));
        QCOMPARE(refusal.count(QStringLiteral(" 填写的局级单位是：")), 2);
        // The exempt own unit lets them pass.
        inst.conn->Execute(QStringLiteral("INSERT INTO TS_DeptInfo (DeptID, DeptName) VALUES ('x', '003034')"));
        QVERIFY(bureauUnitConsistency(*inst.conn, persons, kMultiUnitDeptCodeDefault).isEmpty());
        // The row just added also serves as the installation's own unit information. Once it is
        // deleted, the same check asks the user to fill it in.
        QVERIFY(checkBureauInfo(*inst.conn).isEmpty());
        inst.conn->Execute(QStringLiteral("DELETE FROM TS_DeptInfo"));
        QCOMPARE(checkBureauInfo(*inst.conn), QStringLiteral("请您填写局级单位信息，然后再上报数据 ！！"));

        // All four kinds shorten to "00", while a partial choice becomes a bracketed list of
        // quoted codes, ready to follow IN in a statement.
        QCOMPARE(kindText({true, true, true, true}), QStringLiteral("00"));
        QCOMPARE(kindText({false, true, true, false}), QStringLiteral("('02','03')"));
        // A single kind appears in the suggested name, and the date is written as two digits each
        // for year, month and day: 9 March 2026 gives 260309. With two kinds, as in the next
        // check, the name mentions none.
        QCOMPARE(suggestFileName({false, true, false, false}, QDate(2026, 3, 9), inst.path(), QStringLiteral("/")),
                 QDir(inst.path()).filePath(QStringLiteral("Corvessa计划数据上报260309.arj")));
        // The first folder does not exist, so the suggestion falls back to the second one.
        QCOMPARE(suggestFileName({true, true, false, false}, QDate(2026, 3, 9), QStringLiteral("/nonexistent"),
                                 QStringLiteral("/tmp")),
                 QStringLiteral("/tmp/Corvessa上报260309.arj"));
    }

    void eligibility()
    {
        Installation inst;
        // Inserts a person and the matching project row together, since eligibility is decided
        // from both tables. The last two characters of the key serve as the name.
        auto person = [&](const QString& key, int order, const QString& state, const QString& applied,
                          const QString& funded, const QString& completed) {
            inst.conn->Execute(QStringLiteral("INSERT INTO A01 (A00, A0199, A0101, A0137) VALUES (?, ?, ?, ?)"),
                               {key, order, key.right(2), applied});
            inst.conn->Execute(QStringLiteral("INSERT INTO P01 (A00, P0123, P0125, P0108) VALUES (?, ?, ?, ?)"),
                               {key, state, funded, completed});
        };
        // The last group is two characters short, and the suffix such as "01" completes it. The
        // tests then refer to persons by that suffix.
        const QString k = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000");
        person(k + "01", 1, "01", "2024", "", "");          // applied in the year
        person(k + "02", 2, "02", "", "2024", "");          // funded in the year
        person(k + "03", 3, "02", "", "2022", "");          // funded earlier, progress row for the year
        person(k + "04", 4, "02", "", "2021", "");          // funded earlier, no progress row
        person(k + "05", 5, "03", "", "2020", "2024");      // completed in the year
        // Person 03 gets a progress row for 2024, and this row is the difference from 04, who was
        // also funded in an earlier year.
        inst.conn->Execute(QStringLiteral("INSERT INTO E06 (A00, E0699, SHBYear) VALUES (?, 1, '2024')"), {k + "03"});
        // Runs the query for the kinds with 2024 as its one parameter and keeps the end of each
        // key, in the order the query returns them.
        auto listed = [&](const Kinds& kinds) {
            db::Recordset rs;
            rs.Open(eligiblePersonsSql(kindText(kinds)), *inst.conn, {QStringLiteral("2024")});
            QStringList ends;
            for (; !rs.Eof(); rs.MoveNext())
                ends << rs.value(QStringLiteral("A00")).toString().right(2);
            return ends;
        };
        QCOMPARE(listed({true, false, false, false}), (QStringList{"01"}));
        QCOMPARE(listed({false, true, true, false}), (QStringList{"02", "03"}));
        // Progress alone yields just the person with a progress row for the year. Person 02,
        // funded in the year itself, comes in with plan.
        QCOMPARE(listed({false, false, true, false}), (QStringList{"03"}));
        // Person 04 has no progress row, so the narrower choices above leave it out. It is listed
        // once application, plan and progress are ticked together.
        QCOMPARE(listed({true, true, true, false}), (QStringList{"01", "02", "03", "04"}));
        // With all four ticked kindText gives "00" and the completed person 05 joins the others.
        QCOMPARE(listed({true, true, true, true}), (QStringList{"01", "02", "03", "04", "05"}));
        QCOMPARE(listed({false, false, false, true}), (QStringList{"05"}));
    }
};

// The tests need an event loop and application object but no windows, so they run without a
// display.
QTEST_GUILESS_MAIN(TestExchangePackage)
#include "tst_exchange_package.moc"
