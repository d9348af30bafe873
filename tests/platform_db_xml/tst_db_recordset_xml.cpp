// Recordsets saved to files in the XML rowset format and opened from them
// without a connection: round trips, documents of other installations, and
// documents that must be refused.

#include "db/Connection.h"
#include "db/Recordset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using db::CommandType;
using db::DataType;
using db::DbError;
using db::Recordset;

Q_DECLARE_METATYPE(db::DataType)

namespace {

// One table with a column for each kind of value, so that a round trip row needs to name just one
// column. c_dec declares a scale and c_plaindec does not, which covers both ways of describing a
// decimal.
const char* const kSchema = R"sql(
CREATE TABLE Kinds (
  id INTEGER PRIMARY KEY,
  c_text VARCHAR(50), c_memo MEMO, c_small SMALLINT, c_int INTEGER, c_big BIGINT,
  c_double DOUBLE, c_money CURRENCY, c_dec DECIMAL(10,2), c_plaindec DECIMAL, c_date DATETIME,
  c_bit BIT, c_blob BLOB);
)sql";

// Each test builds its own folder and database, so no test sees the files of another. Members are
// destroyed in reverse order, so conn goes before dir deletes the folder with the database in it;
// keep dir first.
struct Fixture {
    QTemporaryDir dir;
    db::Connection conn;

    Fixture()
    {
        conn.Open(dir.filePath(QStringLiteral("test.mdb")), false);
        // SQLite then does not wait for the disk after each write. The database lives as long as
        // one test, so durability does not matter.
        conn.Execute(QStringLiteral("PRAGMA synchronous=OFF"));
        conn.executeScript(QString::fromUtf8(kSchema));
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    // An existing file is truncated, so a test can call this twice to replace a document. The file
    // is closed when f goes out of scope, so its bytes are written out before the caller opens it.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A file that cannot be opened gives an empty array, which then fails the caller's comparison.
    QByteArray read(const QString& name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A document as the original provider lays it out, around the given columns and rows.
QByteArray document(const QByteArray& columns, const QByteArray& rows)
{
    // The columns go in front of the extends element and the rows inside the data element, and
    // both must bring their own line breaks. Several cases in refused_data replace exact pieces of
    // this text. If quotes or line breaks change here, such a replacement finds nothing and the
    // document stays a good one.
    return "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
           "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
           "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
           "\txmlns:z='#RowsetSchema'>\n"
           "<s:Schema id='RowsetSchema'>\n"
           "\t<s:ElementType name='row' content='eltOnly'>\n"
        + columns
        + "\t\t<s:extends type='rs:rowbase'/>\n"
          "\t</s:ElementType>\n"
          "</s:Schema>\n"
          "<rs:data>\n"
        + rows
        + "</rs:data>\n"
          "</xml>\n";
}

// This column has number 1 and the date column number 2, so the two can be joined as they are. The
// cases about repeated numbers and names change these numbers by text replacement.
const QByteArray kTextColumn = "\t\t<s:AttributeType name='A00' rs:number='1' rs:nullable='true' rs:writeunknown='true'>\n"
                               "\t\t\t<s:datatype dt:type='string' dt:maxLength='36'/>\n"
                               "\t\t</s:AttributeType>\n";
const QByteArray kDateColumn = "\t\t<s:AttributeType name='A0106' rs:number='2' rs:nullable='true' rs:writeunknown='true'>\n"
                               "\t\t\t<s:datatype dt:type='dateTime' rs:dbtype='variantdate' dt:maxLength='16' rs:fixedlength='true'/>\n"
                               "\t\t</s:AttributeType>\n";

// Every value of every row, compared with the recordset read from the database.
void compareRecordsets(Recordset& file, Recordset& base)
{
    // The description of the columns is compared before the rows, so a type or size lost on the
    // way is reported even when the recordsets hold no rows.
    QCOMPARE(file.fieldCount(), base.fieldCount());
    for (int i = 0; i < base.fieldCount(); ++i) {
        const db::Field& f = file.Fields(i);
        const db::Field& b = base.Fields(i);
        QCOMPARE(f.Name(), b.Name());
        QCOMPARE(f.Type(), b.Type());
        QCOMPARE(f.DefinedSize(), b.DefinedSize());
        QCOMPARE(f.info().scale, b.info().scale);
    }
    QCOMPARE(file.RecordCount(), base.RecordCount());
    // Without rows there is no first row to move to and no value to compare.
    if (base.RecordCount() == 0)
        return;
    base.MoveFirst();
    file.MoveFirst();
    // Both recordsets move in step and both end past their last row. A caller that wants to look
    // at a row afterwards has to position the recordset again.
    while (!base.Eof()) {
        for (int i = 0; i < base.fieldCount(); ++i) {
            const QVariant a = file.value(i);
            const QVariant b = base.value(i);
            QCOMPARE(a.isNull(), b.isNull());
            if (!b.isNull()) {
                // QVariant would accept an int for an equal qlonglong, so the type is checked
                // before the value.
                QCOMPARE(a.typeId(), b.typeId());
                QCOMPARE(a, b);
            }
        }
        base.MoveNext();
        file.MoveNext();
    }
    QVERIFY(file.Eof());
}

} // namespace

// Most tests save a recordset from the database or write a document by hand, then open the file
// with CommandType::File and look at what comes back. The remaining ones check that a bad document
// or a failed save raises DbError and leaves the recordset or the earlier file in a known state.
// Files are created in the folder of the test's own Fixture.
class TstDbRecordsetXml : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void emptyRecordsetKeepsItsSchema();
    void nullIsAnAbsentAttribute();
    void rowOrderIsTheCurrentOrder();
    void namesThatAreNoXmlNames();
    void documentOfAnotherInstallation();
    void encodingsAndQuotes_data();
    void encodingsAndQuotes();
    void refused_data();
    void refused();
    void tooLargeIsRefused();
    void entityReferencesAreNotExpanded();
    void failedSaveLeavesNothing();
    void fileRecordsetOpensOnlyItsFileAndRereadsIt();
};

// Stored and expected differ where the column type changes the value on reading. The text
// 1990-03-05 in c_date is expected as a QDate, and the number 1 in c_bit as true.
void TstDbRecordsetXml::roundTrip_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored"); // bound as given
    QTest::addColumn<QVariant>("expected"); // as the database and the file give it

    const QVariant null;
    // Four characters repeated 5000 times plus four more make 20004 characters, or 60004 bytes in
    // UTF-8, with a line break near the end.
    const QString memo = QStringLiteral("长文本，").repeated(5000) + QStringLiteral("\nend");
    QTest::newRow("text") << "c_text" << QVariant(QStringLiteral("abc")) << QVariant(QStringLiteral("abc"));
    // Empty text and null are separate rows because the file has to keep them apart: one is an
    // attribute with no characters, the other no attribute.
    QTest::newRow("empty text") << "c_text" << QVariant(QStringLiteral("")) << QVariant(QStringLiteral(""));
    QTest::newRow("null text") << "c_text" << null << null;
    QTest::newRow("chinese") << "c_text" << QVariant(QStringLiteral("张三（北京）")) << QVariant(QStringLiteral("张三（北京）"));
    // Both kinds of quote are included, so the value cannot be written plainly whichever quote
    // surrounds the attribute.
    QTest::newRow("markup characters") << "c_text" << QVariant(QStringLiteral("a'b\"c&d<e>f]]>"))
                                       << QVariant(QStringLiteral("a'b\"c&d<e>f]]>"));
    // XML turns raw line breaks and tabs within an attribute into blanks when it is parsed. This
    // value survives if they are written as character references.
    QTest::newRow("line breaks and tabs") << "c_text" << QVariant(QStringLiteral("one\r\ntwo\tthree\n"))
                                          << QVariant(QStringLiteral("one\r\ntwo\tthree\n"));
    QTest::newRow("outer blanks") << "c_text" << QVariant(QStringLiteral("  x  ")) << QVariant(QStringLiteral("  x  "));
    // XML 1.0 does not allow this character, not even as a reference, yet it has to come back. The
    // z also ends the hex escape; a hex digit in its place would be read as part of it.
    QTest::newRow("control character") << "c_text" << QVariant(QStringLiteral("a\x01z")) << QVariant(QStringLiteral("a\x01z"));
    // Each of these characters takes two UTF-16 units, a surrogate pair that must not be split or
    // escaped as two separate characters.
    QTest::newRow("outside the basic plane") << "c_text" << QVariant(QStringLiteral("𠀀😀")) << QVariant(QStringLiteral("𠀀😀"));
    QTest::newRow("memo") << "c_memo" << QVariant(memo) << QVariant(memo);
    QTest::newRow("smallint low") << "c_small" << QVariant(-32768) << QVariant(-32768);
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int, so
    // negating that literal would give a wider type.
    QTest::newRow("integer low") << "c_int" << QVariant(qlonglong(-2147483648LL)) << QVariant(int(-2147483647 - 1));
    QTest::newRow("integer zero") << "c_int" << QVariant(0) << QVariant(0);
    // This is 2^53 + 1, the first whole number a double cannot hold. A detour through double would
    // bring back 9007199254740992.
    QTest::newRow("big integer") << "c_big" << QVariant(qlonglong(9007199254740993LL)) << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("big integer low") << "c_big" << QVariant(std::numeric_limits<qlonglong>::min())
                                     << QVariant(std::numeric_limits<qlonglong>::min());
    // 0.1 has no exact binary form, so the file needs enough digits to lead back to the same
    // double.
    QTest::newRow("double tenth") << "c_double" << QVariant(0.1) << QVariant(0.1);
    QTest::newRow("double tiny") << "c_double" << QVariant(1e-300) << QVariant(1e-300);
    // This is the largest finite double. Writing it with fewer digits could round it up beyond the
    // range.
    QTest::newRow("double huge") << "c_double" << QVariant(1.7976931348623157e308) << QVariant(1.7976931348623157e308);
    QTest::newRow("double negative") << "c_double" << QVariant(-123456789.123456789) << QVariant(-123456789.123456789);
    QTest::newRow("currency") << "c_money" << QVariant(12.3456) << QVariant(12.3456);
    QTest::newRow("decimal") << "c_dec" << QVariant(3.14) << QVariant(3.14);
    QTest::newRow("decimal negative") << "c_dec" << QVariant(-0.01) << QVariant(-0.01);
    // The column declares no scale, and the fraction must survive all the same.
    QTest::newRow("decimal without scale") << "c_plaindec" << QVariant(2.5) << QVariant(2.5);
    QTest::newRow("date") << "c_date" << QVariant(QStringLiteral("1990-03-05")) << QVariant(QDate(1990, 3, 5));
    QTest::newRow("date and time") << "c_date" << QVariant(QStringLiteral("1990-03-05 10:20:30"))
                                   << QVariant(QDateTime(QDate(1990, 3, 5), QTime(10, 20, 30)));
    QTest::newRow("milliseconds") << "c_date" << QVariant(QStringLiteral("2001-02-03 04:05:06.789"))
                                  << QVariant(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6, 789)));
    // The year needs its leading zeros in the file, because the reader refuses a year of three
    // digits, as the short year case in refused_data shows.
    QTest::newRow("first year") << "c_date" << QVariant(QStringLiteral("0001-01-01")) << QVariant(QDate(1, 1, 1));
    QTest::newRow("last day") << "c_date" << QVariant(QStringLiteral("9999-12-31 23:59:59"))
                              << QVariant(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    QTest::newRow("null date") << "c_date" << null << null;
    QTest::newRow("yes") << "c_bit" << QVariant(1) << QVariant(true);
    QTest::newRow("no") << "c_bit" << QVariant(0) << QVariant(false);
    QTest::newRow("null yes/no") << "c_bit" << null << null;
    // The length is given because the bytes begin with a zero, at which a constructor working on a
    // plain C string would stop.
    QTest::newRow("binary") << "c_blob" << QVariant(QByteArray("\x00\xff\x10z", 4)) << QVariant(QByteArray("\x00\xff\x10z", 4));
    QTest::newRow("empty binary") << "c_blob" << QVariant(QByteArray("")) << QVariant(QByteArray(""));
}

// The value goes from the database into a file and back. The file is first compared with the
// database recordset and then with the expected value, since the first comparison alone would miss
// a mistake that both sides share.
void TstDbRecordsetXml::roundTrip()
{
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);
    Fixture fx;
    // The value in the middle row, between rows that hold nothing but their key.
    fx.conn.Execute(QStringLiteral("INSERT INTO Kinds (id) VALUES (1)"));
    // A placeholder can stand for a value but not for a column name, so the name is put into the
    // text and the value is bound.
    fx.conn.Execute(QStringLiteral("INSERT INTO Kinds (id, %1) VALUES (2, ?)").arg(column), {stored});
    fx.conn.Execute(QStringLiteral("INSERT INTO Kinds (id) VALUES (3)"));

    Recordset base;
    // The order by id makes the row with the value the second one in the file, which the position
    // set below depends on.
    base.Open(QStringLiteral("SELECT * FROM Kinds ORDER BY id"), fx.conn);
    base.Save(fx.file(QStringLiteral("Kinds.xml")));

    Recordset file;
    file.Open(fx.file(QStringLiteral("Kinds.xml")), CommandType::File);
    compareRecordsets(file, base);
    // The comparison left the recordset past its end. Positions count from 1, so 2 is the middle
    // row.
    QVERIFY(file.setAbsolutePosition(2));
    const QVariant v = file.value(column);
    QCOMPARE(v.isNull(), expected.isNull());
    if (!expected.isNull()) {
        QCOMPARE(v.typeId(), expected.typeId());
        QCOMPARE(v, expected);
    }
    // The table's name and column travel with each field.
    QCOMPARE(file.Fields(column).sourceTable(), QStringLiteral("Kinds"));
    QCOMPARE(file.Fields(column).sourceColumn(), column);
}

void TstDbRecordsetXml::emptyRecordsetKeepsItsSchema()
{
    Fixture fx;
    Recordset base;
    // The table is empty, so no id matches and the recordset has columns but no rows.
    base.Open(QStringLiteral("SELECT * FROM Kinds WHERE id = ?"), fx.conn, {42});
    base.Save(fx.file(QStringLiteral("empty.xml")));

    Recordset file;
    file.Open(fx.file(QStringLiteral("empty.xml")), CommandType::File);
    QCOMPARE(file.RecordCount(), 0);
    // A recordset without rows is at its end and at its beginning at the same time.
    QVERIFY(file.Eof());
    QVERIFY(file.Bof());
    compareRecordsets(file, base);
    // The upper case name finds c_dec, so the lookup by name ignores case. The size of 19 and the
    // scale of 2 come from the column description alone, as there is no row to infer them from.
    QCOMPARE(file.Fields(QStringLiteral("C_DEC")).DefinedSize(), 19);
    QCOMPARE(file.Fields(QStringLiteral("c_dec")).info().scale, 2);
    QCOMPARE(file.Fields(QStringLiteral("c_text")).DefinedSize(), 50);
    QCOMPARE(file.Fields(QStringLiteral("c_memo")).Type(), DataType::LongVarWChar);
}

void TstDbRecordsetXml::nullIsAnAbsentAttribute()
{
    Fixture fx;
    fx.conn.Execute(QStringLiteral("INSERT INTO Kinds (id, c_text, c_memo) VALUES (1, '', NULL)"));
    Recordset base;
    base.Open(QStringLiteral("SELECT id, c_text, c_memo FROM Kinds"), fx.conn);
    base.Save(fx.file(QStringLiteral("n.xml")));
    const QByteArray text = fx.read(QStringLiteral("n.xml"));
    // The exact text matters here: c_text is present with nothing between its quotes, while
    // c_memo, which is null, does not appear in the row.
    QVERIFY2(text.contains("<z:row id='1' c_text=''/>"), text.constData());
}

void TstDbRecordsetXml::rowOrderIsTheCurrentOrder()
{
    Fixture fx;
    // The remainder gives the texts n1, n2, n0, n1, n2 for the ids 1 to 5, so two of the texts
    // occur twice and the sort has ties to settle.
    for (int i = 1; i <= 5; ++i)
        fx.conn.Execute(QStringLiteral("INSERT INTO Kinds (id, c_text) VALUES (?, ?)"), {i, QStringLiteral("n%1").arg(i % 3)});
    Recordset base;
    base.Open(QStringLiteral("SELECT id, c_text FROM Kinds ORDER BY id"), fx.conn);
    // The sort is set after opening, so the file has to follow the order shown by the recordset
    // and not that of the query.
    base.setSort(QStringLiteral("c_text DESC"));
    base.Save(fx.file(QStringLiteral("s.xml")));

    Recordset file;
    file.Open(fx.file(QStringLiteral("s.xml")), CommandType::File);
    QList<int> ids;
    while (!file.Eof()) {
        ids << file.value(QStringLiteral("id")).toInt();
        file.MoveNext();
    }
    // Descending, n2 gives the ids 2 and 5, n1 gives 1 and 4, and n0 gives 3. Rows with equal text
    // keep their earlier order by id.
    QCOMPARE(ids, (QList<int>{2, 5, 1, 4, 3}));
}

void TstDbRecordsetXml::namesThatAreNoXmlNames()
{
    Fixture fx;
    fx.conn.Execute(QStringLiteral("INSERT INTO Kinds (id, c_text) VALUES (1, 'v')"));
    Recordset base;
    base.Open(QStringLiteral("SELECT id AS \"Last Name\", c_text AS \"1st\", 2 AS \"xmlns\", 3 AS \"a:b\", "
                             "4 AS c0, 5 AS \"单位名称\", 6 AS \"c0\" FROM Kinds"),
              fx.conn);
    base.Save(fx.file(QStringLiteral("names.xml")));
    const QByteArray text = fx.read(QStringLiteral("names.xml"));
    // A name that cannot be an attribute name is kept in rs:name, from which the reader restores
    // it.
    QVERIFY(text.contains("rs:name='Last Name'"));
    QVERIFY(text.contains("name='单位名称'"));

    Recordset file;
    file.Open(fx.file(QStringLiteral("names.xml")), CommandType::File);
    QStringList names;
    for (int i = 0; i < file.fieldCount(); ++i)
        names << file.Fields(i).Name();
    QCOMPARE(names, (QStringList{"Last Name", "1st", "xmlns", "a:b", "c0", "单位名称", "c0"}));
    QCOMPARE(file.value(QStringLiteral("last name")), QVariant(1));
    QCOMPARE(file.value(QStringLiteral("1st")), QVariant(QStringLiteral("v")));
    // Read by position because the last two checks concern columns whose names are awkward or
    // repeated: index 3 is the column with the colon and index 6 the second c0.
    QCOMPARE(file.value(3), QVariant(3));
    QCOMPARE(file.value(6), QVariant(6));
}

void TstDbRecordsetXml::documentOfAnotherInstallation()
{
    // As another installation wrote it: attributes in another order, double
    // quotes here and there, extra whitespace, CRLF lines, an alias for a
    // name with a blank, a column numbered out of document order.
    const QByteArray doc =
        "\xEF\xBB\xBF<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\r\n"
        "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\r\n"
        "\txmlns:rs='urn:schemas-microsoft-com:rowset'\r\n"
        "\txmlns:z='#RowsetSchema'>\r\n"
        "<s:Schema id='RowsetSchema'>\r\n"
        "\t<s:ElementType name='row' content='eltOnly' rs:CommandTimeout='30' rs:updatable='true'>\r\n"
        "\t\t<s:AttributeType name='A00' rs:number='1' rs:writeunknown='true' rs:basetable='A01' rs:basecolumn='A00'\r\n"
        "\t\t\t rs:nullable='true' rs:maydefer='true'>\r\n"
        "\t\t\t<s:datatype dt:type='string' dt:maxLength='36'/>\r\n"
        "\t\t</s:AttributeType>\r\n"
        "\t\t<s:AttributeType rs:number=\"3\" name=\"A0199\" rs:nullable=\"true\">\r\n"
        "\t\t\t<s:datatype rs:fixedlength='true' rs:precision='10' dt:maxLength='4' dt:type='int'/>\r\n"
        "\t\t</s:AttributeType>\r\n"
        "\t\t<s:AttributeType name='A0101' rs:number='2' rs:nullable='true'>\r\n"
        "\t\t\t<s:datatype dt:type='string' dt:maxLength='20'/>\r\n"
        "\t\t</s:AttributeType>\r\n"
        "\t\t<s:AttributeType name='c3' rs:name='Birth Date' rs:number='4' rs:nullable='true'>\r\n"
        "\t\t\t<s:datatype dt:type='dateTime' rs:dbtype='variantdate' dt:maxLength='16' rs:fixedlength='true'/>\r\n"
        "\t\t</s:AttributeType>\r\n"
        "\t\t<s:AttributeType name='A0141' rs:number='5' rs:nullable='true'>\r\n"
        "\t\t\t<s:datatype dt:type='number' rs:dbtype='numeric' dt:maxLength='19' rs:scale='1' rs:precision='4'\r\n"
        "\t\t\t rs:fixedlength='true'/>\r\n"
        "\t\t</s:AttributeType>\r\n"
        "\t\t<s:AttributeType name='A0150' rs:number='6'>\r\n"
        "\t\t\t<s:datatype dt:type='boolean' dt:maxLength='2' rs:fixedlength='true' rs:maybenull='false'/>\r\n"
        "\t\t</s:AttributeType>\r\n"
        "\t\t<s:AttributeType name='A0160' rs:number='7' rs:nullable='true'>\r\n"
        "\t\t\t<s:datatype dt:type='string' dt:maxLength='536870910' rs:long='true'/>\r\n"
        "\t\t</s:AttributeType>\r\n"
        "\t\t<s:AttributeType name='A0170' rs:number='8' rs:nullable='true'>\r\n"
        "\t\t\t<s:datatype dt:type='number' rs:dbtype='currency' dt:maxLength='8' rs:precision='19' rs:fixedlength='true'/>\r\n"
        "\t\t</s:AttributeType>\r\n"
        "\t\t<s:extends type='rs:rowbase'/>\r\n"
        "\t</s:ElementType>\r\n"
        "</s:Schema>\r\n"
        "<rs:data>\r\n"
        "\t<z:row A00='{6F9619FF-8B86-D011-B42D-00C04FC964FF}' A0101='张三' A0199='1' c3='1970-01-02T00:00:00'\r\n"
        "\t\t A0141='12.5' A0150='True' A0160='第一行&#x0D;&#x0A;第二行' A0170='1234.5678'/>\r\n"
        "\t<z:row   c3 = \"1980-05-06T08:30:00\"  A0199=\"2\" A0150=\"False\" A00=\"{00000000-0000-0000-0000-000000000002}\"\r\n"
        "\t\t A0101=\"O&apos;Brien &amp; 李四\" />\r\n"
        "\t<z:row A00='k3' A0101='' A0150='0'/>\r\n"
        "</rs:data>\r\n"
        "</xml>";
    // The fixture serves for its folder here; its database takes no part in the test.
    Fixture fx;
    fx.write(QStringLiteral("A01.xml"), doc);

    Recordset rs;
    rs.Open(fx.file(QStringLiteral("A01.xml")), CommandType::File);
    QCOMPARE(rs.RecordCount(), 3);
    QStringList names;
    for (int i = 0; i < rs.fieldCount(); ++i)
        names << rs.Fields(i).Name();
    // The fields follow rs:number and not their place in the document. A0199 is declared second
    // but has number 3, so it comes after A0101. The fourth field goes by its rs:name and not by
    // the alias c3 used in the rows.
    QCOMPARE(names, (QStringList{"A00", "A0101", "A0199", "Birth Date", "A0141", "A0150", "A0160", "A0170"}));
    QCOMPARE(rs.Fields(QStringLiteral("a0101")).Type(), DataType::VarWChar);
    QCOMPARE(rs.Fields(QStringLiteral("a0101")).DefinedSize(), 20);
    QCOMPARE(rs.Fields(QStringLiteral("A0199")).Type(), DataType::Integer);
    QCOMPARE(rs.Fields(QStringLiteral("birth date")).Type(), DataType::Date);
    // A0141 and A0170 are both declared with the type number, and rs:dbtype tells Numeric from
    // Currency.
    QCOMPARE(rs.Fields(QStringLiteral("A0141")).Type(), DataType::Numeric);
    QCOMPARE(rs.Fields(QStringLiteral("A0141")).info().scale, 1);
    QCOMPARE(rs.Fields(QStringLiteral("A0150")).Type(), DataType::Boolean);
    // This column has no rs:nullable and says that it may not be null, unlike the others in the
    // document.
    QVERIFY(rs.Fields(QStringLiteral("A0150")).info().notNull);
    QCOMPARE(rs.Fields(QStringLiteral("A0160")).Type(), DataType::LongVarWChar);
    QCOMPARE(rs.Fields(QStringLiteral("A0170")).Type(), DataType::Currency);
    QCOMPARE(rs.Fields(QStringLiteral("A00")).sourceTable(), QStringLiteral("A01"));

    QVERIFY(!rs.Eof());
    QCOMPARE(rs.value(QStringLiteral("A00")), QVariant(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")));
    QCOMPARE(rs.value(QStringLiteral("A0101")), QVariant(QStringLiteral("张三")));
    QCOMPARE(rs.value(QStringLiteral("A0199")), QVariant(1));
    // The file writes every date with a time. Midnight gives back a plain QDate, while 08:30 in
    // the second row gives a QDateTime.
    QCOMPARE(rs.value(QStringLiteral("Birth Date")), QVariant(QDate(1970, 1, 2)));
    QCOMPARE(rs.value(QStringLiteral("A0141")), QVariant(12.5));
    // The document spells yes/no as True, False and 0 in its three rows, and the words are
    // accepted with a capital letter.
    QCOMPARE(rs.value(QStringLiteral("A0150")), QVariant(true));
    // The line break was written as character references and so comes back as CR and LF, while the
    // raw breaks between attributes are mere separators.
    QCOMPARE(rs.value(QStringLiteral("A0160")), QVariant(QStringLiteral("第一行\r\n第二行")));
    QCOMPARE(rs.value(QStringLiteral("A0170")), QVariant(1234.5678));
    rs.MoveNext();
    QCOMPARE(rs.value(QStringLiteral("A0101")), QVariant(QStringLiteral("O'Brien & 李四")));
    QCOMPARE(rs.value(QStringLiteral("Birth Date")), QVariant(QDateTime(QDate(1980, 5, 6), QTime(8, 30))));
    QCOMPARE(rs.value(QStringLiteral("A0150")), QVariant(false));
    // The second row has no A0141 attribute, so the field must be null and must not keep the 12.5
    // of the row before.
    QVERIFY(rs.value(QStringLiteral("A0141")).isNull());
    rs.MoveNext();
    // The third row has A0101 with no characters and no A0199 at all: the first is an empty text,
    // the second null.
    QCOMPARE(rs.value(QStringLiteral("A0101")), QVariant(QStringLiteral("")));
    QVERIFY(rs.value(QStringLiteral("A0199")).isNull());
    rs.MoveNext();
    QVERIFY(rs.Eof());

    // Saved again and re-read, it gives the same.
    rs.Save(fx.file(QStringLiteral("again.xml")));
    Recordset again;
    again.Open(fx.file(QStringLiteral("again.xml")), CommandType::File);
    // rs stood past its last row when it was saved, so this also checks that saving writes all
    // rows and not just those from the current one on.
    compareRecordsets(again, rs);
}

// Each document says the same thing in another form, so one check with a single row and a single
// value serves them all.
void TstDbRecordsetXml::encodingsAndQuotes_data()
{
    QTest::addColumn<QByteArray>("doc");
    const QByteArray columns = kTextColumn;
    QTest::newRow("utf-8, single quotes") << document(columns, "\t<z:row A00='王五'/>\n");
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + document(columns, "\t<z:row A00='王五'/>\n");
    QTest::newRow("declaration, double quotes")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + document(columns, "\t<z:row A00=\"王五\"/>\n");
    // The first character is given in hex and the second in decimal: 20116 is hex 4E94.
    QTest::newRow("character reference") << document(columns, "\t<z:row A00='&#x738B;&#20116;'/>\n");
    QTest::newRow("comment and blank lines") << document(columns, "\n\n\t<!-- one row -->\n\t<z:row\n A00='王五'\n/>\n\n");
    // A prefix is just a local name for a namespace, so the reader has to go by the declared
    // address. The row is written with its new prefix at once, and the replacements below rename
    // the declarations and the schema elements to match.
    QByteArray prefixes = document(columns, "\t<row:row A00='王五'/>\n");
    // The opening bracket is part of the pattern, so elements with the prefix rs are left alone
    // although their prefix also ends in s.
    prefixes.replace("xmlns:s=", "xmlns:xdr=").replace("<s:", "<xdr:").replace("</s:", "</xdr:");
    prefixes.replace("xmlns:z=", "xmlns:row=");
    QTest::newRow("other prefixes") << prefixes;
    QString utf16 = QString::fromUtf8(document(columns, "\t<z:row A00='王五'/>\n"));
    QByteArray utf16Bytes("\xFF\xFE");
    // The mark announces little-endian units, which is the order utf16() gives on a little-endian
    // machine. The length is in bytes, two for each unit.
    utf16Bytes.append(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
    QTest::newRow("utf-16 with mark") << utf16Bytes;
}

void TstDbRecordsetXml::encodingsAndQuotes()
{
    QFETCH(QByteArray, doc);
    Fixture fx;
    fx.write(QStringLiteral("doc.xml"), doc);
    Recordset rs;
    rs.Open(fx.file(QStringLiteral("doc.xml")), CommandType::File);
    QCOMPARE(rs.RecordCount(), 1);
    QCOMPARE(rs.value(QStringLiteral("A00")), QVariant(QStringLiteral("王五")));
}

// Most cases start from a good document and break one thing, and the fault column holds a piece of
// the message that this one thing must cause. The piece keeps a case from passing because the
// document was refused for some other reason.
void TstDbRecordsetXml::refused_data()
{
    QTest::addColumn<QByteArray>("doc");
    QTest::addColumn<QString>("fault"); // part of the description

    const QByteArray columns = kTextColumn + kDateColumn;
    const QByteArray good = document(columns, "\t<z:row A00='k1' A0106='1990-03-05T00:00:00'/>\n");
    // The document has no rows, so a refusal must come from reading the added column.
    auto withColumn = [&](const QByteArray& datatype) {
        return document(kTextColumn + "\t\t<s:AttributeType name='X' rs:number='2'>\n\t\t\t" + datatype
                            + "\n\t\t</s:AttributeType>\n",
                        "");
    };
    // The columns are good here, so a refusal must come from the value of the date.
    auto withValue = [&](const QByteArray& value) {
        return document(columns, "\t<z:row A00='k1' A0106='" + value + "'/>\n");
    };

    QTest::newRow("empty file") << QByteArray() << "不是格式正确的 XML";
    QTest::newRow("not xml") << QByteArray("ARJ\x60\xea garbage") << "不是格式正确的 XML";
    QTest::newRow("truncated") << good.left(good.size() / 2) << "不是格式正确的 XML";
    // The schema has A0106 in quotes, so the name followed by an equals sign first occurs in the
    // row. Ten characters are kept: the name, the sign, the opening quote and 199, which cuts the
    // document off within a value.
    QTest::newRow("truncated in a row") << good.left(good.indexOf("A0106=") + 10) << "不是格式正确的 XML";
    // good is const and replace changes its object, hence the copy. Start and end tag are both
    // renamed so that the document stays well formed and just its root is wrong.
    QTest::newRow("wrong root") << QByteArray(good).replace("<xml ", "<root ").replace("</xml>", "</root>") << "根元素应为 xml";
    QTest::newRow("two roots") << good + "<xml/>" << "根元素之外";
    QTest::newRow("namespace missing") << QByteArray(good).replace("xmlns:rs='urn:schemas-microsoft-com:rowset'", "")
                                       << "没有声明命名空间";
    // The number sign limits the replacement to the namespace; the schema id, which lacks it,
    // stays as it was.
    QTest::newRow("foreign namespace") << QByteArray(good).replace("#RowsetSchema", "#Other") << "没有声明命名空间";
    QTest::newRow("data before schema") << document("", "").replace("<s:Schema", "<rs:data/><s:Schema") << "不认识的内容";
    // The pattern must match the data element with its row and line breaks exactly as document()
    // and good build them.
    QTest::newRow("schema only") << QByteArray(good).replace("<rs:data>\n\t<z:row A00='k1' A0106='1990-03-05T00:00:00'/>\n</rs:data>\n", "")
                                 << "缺少数据部分";
    QTest::newRow("schema id") << QByteArray(good).replace("id='RowsetSchema'", "id='Other'") << "RowsetSchema";
    QTest::newRow("undeclared column") << document(columns, "\t<z:row A00='k1' A0199='5'/>\n") << "没有声明的字段“A0199”";
    QTest::newRow("column twice") << document(columns, "\t<z:row A00='k1' A00='k2'/>\n") << "A00";
    QTest::newRow("pending changes") << document(columns, "\t<rs:update><z:row A00='k1'/></rs:update>\n") << "不认识的内容";
    QTest::newRow("text in data") << document(columns, "\thello\n") << "不认识的内容";
    QTest::newRow("child of a row") << document(columns, "\t<z:row A00='k1'><z:row/></z:row>\n") << "不认识的内容";
    QTest::newRow("invalid date") << withValue("2009-02-30T00:00:00") << "不是有效的日期";
    QTest::newRow("date as text") << withValue("yesterday") << "不是有效的日期";
    QTest::newRow("invalid time") << withValue("2009-02-03T25:00:00") << "不是有效的日期";
    QTest::newRow("short year") << withValue("209-02-03") << "不是有效的日期";
    // 99999999999 does not fit 32 bits, so the length must be checked and not cut down.
    QTest::newRow("huge length") << withColumn("<s:datatype dt:type='string' dt:maxLength='99999999999'/>") << "dt:maxLength";
    QTest::newRow("negative length") << withColumn("<s:datatype dt:type='string' dt:maxLength='-1'/>") << "dt:maxLength";
    QTest::newRow("unknown type") << withColumn("<s:datatype dt:type='variant'/>") << "数据类型“variant”";
    QTest::newRow("huge precision") << withColumn("<s:datatype dt:type='number' rs:precision='1000000'/>") << "rs:precision";
    QTest::newRow("undeclared prefix") << withColumn("<s:datatype dt:type='int' xx:type='int'/>") << "前缀没有声明";
    QTest::newRow("unknown schema element") << withColumn("<s:datatype dt:type='int'/><s:description/>") << "不认识的内容";
    QTest::newRow("column without name") << document("\t\t<s:AttributeType rs:number='1'/>\n", "") << "没有名称";
    // The names differ and the numbers are equal, so the number is what must be refused. The next
    // case turns this round, with equal names and different numbers.
    QTest::newRow("column numbers repeat") << document(kTextColumn + QByteArray(kDateColumn).replace("rs:number='2'", "rs:number='1'"), "")
                                           << "序号 1 重复";
    QTest::newRow("same column twice") << document(kTextColumn + QByteArray(kTextColumn).replace("rs:number='1'", "rs:number='2'"), "")
                                       << "字段“A00”重复";
    QTest::newRow("integer with letters")
        << document("\t\t<s:AttributeType name='N' rs:number='1'><s:datatype dt:type='int'/></s:AttributeType>\n",
                    "\t<z:row N='12a'/>\n")
        << "不是有效的整数";
    // Twenty digits exceed 9223372036854775807, the largest 64-bit integer.
    QTest::newRow("integer out of range")
        << document("\t\t<s:AttributeType name='N' rs:number='1'><s:datatype dt:type='i8'/></s:AttributeType>\n",
                    "\t<z:row N='99999999999999999999'/>\n")
        << "不是有效的整数";
    // Qt's conversion from text to double accepts inf, so a successful conversion is not enough to
    // take a value.
    QTest::newRow("number not finite")
        << document("\t\t<s:AttributeType name='N' rs:number='1'><s:datatype dt:type='float'/></s:AttributeType>\n",
                    "\t<z:row N='inf'/>\n")
        << "不是有效的数字";
    QTest::newRow("yes/no as words")
        << document("\t\t<s:AttributeType name='B' rs:number='1'><s:datatype dt:type='boolean'/></s:AttributeType>\n",
                    "\t<z:row B='yes'/>\n")
        << "不是有效的是/否值";
    // Three hex digits make one byte and a half.
    QTest::newRow("odd hex")
        << document("\t\t<s:AttributeType name='H' rs:number='1'><s:datatype dt:type='bin.hex'/></s:AttributeType>\n",
                    "\t<z:row H='abc'/>\n")
        << "不是有效的二进制数据";

    // Entities of a document type are never expanded: the declaration itself is refused.
    const QByteArray laughs =
        "<!DOCTYPE xml [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
        "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'><!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'>]>\n";
    // Each level repeats the one before ten times: a is 10 characters, b 100, c 1000 and d 10000.
    // Further levels would grow the same way, which is why the declaration itself is refused.
    QTest::newRow("entity expansion") << laughs + document(columns, "\t<z:row A00='&d;'/>\n") << "文档类型声明";
    QTest::newRow("external entity")
        << QByteArray("<!DOCTYPE xml [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>\n") + document(columns, "\t<z:row A00='&x;'/>\n")
        << "文档类型声明";
    // Apart from the declaration this is the good document, so nothing else can cause the refusal.
    QTest::newRow("external document type")
        << QByteArray("<!DOCTYPE xml SYSTEM 'http://example.invalid/rowset.dtd'>\n") + good << "文档类型声明";
}

void TstDbRecordsetXml::refused()
{
    QFETCH(QByteArray, doc);
    QFETCH(QString, fault);
    Fixture fx;
    fx.write(QStringLiteral("bad.xml"), doc);
    Recordset rs;
    try {
        rs.Open(fx.file(QStringLiteral("bad.xml")), CommandType::File);
        QFAIL("the document was accepted");
    } catch (const DbError& e) {
        // The message must name both the fault and, in the next check, the file with the
        // separators of the platform, since a user may be opening many files.
        QVERIFY2(e.description().contains(fault), qPrintable(e.description()));
        QVERIFY2(e.description().contains(QDir::toNativeSeparators(fx.file(QStringLiteral("bad.xml")))),
                 qPrintable(e.description()));
    }
    // A failed open must leave the recordset closed and not half filled.
    QCOMPARE(rs.State(), db::ObjectState::Closed);
}

void TstDbRecordsetXml::tooLargeIsRefused()
{
    // Many columns times many empty rows: refused before the cells are built.
    QByteArray columns;
    // Numbers start at 1, so c0 has number 1 and c1023 number 1024.
    for (int i = 0; i < 1024; ++i)
        columns += "<s:AttributeType name='c" + QByteArray::number(i) + "' rs:number='" + QByteArray::number(i + 1) + "'/>";
    Fixture fx;
    // 1024 columns are still within the limit that the second part tests, but with 20000 rows they
    // would make 20480000 cells from a rather small file.
    fx.write(QStringLiteral("wide.xml"), document(columns, QByteArray("<z:row/>").repeated(20000)));
    Recordset rs;
    QVERIFY_THROWS_EXCEPTION(DbError, rs.Open(fx.file(QStringLiteral("wide.xml")), CommandType::File));

    // One more column makes 1025, and there are no rows, so the number of columns is what must be
    // refused.
    fx.write(QStringLiteral("wider.xml"), document(columns + "<s:AttributeType name='x' rs:number='2000'/>", ""));
    try {
        rs.Open(fx.file(QStringLiteral("wider.xml")), CommandType::File);
        QFAIL("accepted");
    } catch (const DbError& e) {
        QVERIFY2(e.description().contains(QStringLiteral("字段多于 1024 个")), qPrintable(e.description()));
    }
}

void TstDbRecordsetXml::entityReferencesAreNotExpanded()
{
    // Without a document type a reference to an unknown entity stays as written.
    Fixture fx;
    // No declaration precedes this document, so it is accepted, unlike the documents with entities
    // in refused_data.
    fx.write(QStringLiteral("e.xml"), document(kTextColumn, "\t<z:row A00='&xxe;'/>\n"));
    Recordset rs;
    rs.Open(fx.file(QStringLiteral("e.xml")), CommandType::File);
    QCOMPARE(rs.value(QStringLiteral("A00")), QVariant(QStringLiteral("&xxe;")));
}

void TstDbRecordsetXml::failedSaveLeavesNothing()
{
    Fixture fx;
    // A date column holding text that is no date cannot be saved as a date.
    fx.conn.Execute(QStringLiteral("INSERT INTO Kinds (id, c_date) VALUES (1, '1990-01-01'), (2, 'not a date')"));
    // The target already exists, to show that a failed save does not touch it. The first row can
    // be saved and the second cannot, so the fault turns up after a good row.
    fx.write(QStringLiteral("Kinds.xml"), "earlier contents");
    Recordset rs;
    rs.Open(QStringLiteral("SELECT id, c_date FROM Kinds ORDER BY id"), fx.conn);
    try {
        rs.Save(fx.file(QStringLiteral("Kinds.xml")));
        QFAIL("saved");
    } catch (const DbError& e) {
        // The message names the field and the value, so a user can find and correct the row.
        QCOMPARE(e.description(), QStringLiteral("字段 c_date 的值“not a date”不能保存为日期。"));
    }
    QCOMPARE(fx.read(QStringLiteral("Kinds.xml")), QByteArray("earlier contents"));
    // The pattern would also find a temporary file whose name starts like the target, so none may
    // be left behind.
    QCOMPARE(QDir(fx.dir.path()).entryList({QStringLiteral("Kinds*")}, QDir::Files), QStringList{"Kinds.xml"});

    // A folder that does not exist.
    QVERIFY_THROWS_EXCEPTION(DbError, rs.Save(fx.file(QStringLiteral("missing/Kinds.xml"))));

    // A good save replaces the earlier file.
    Recordset ok;
    // The query leaves out c_date, so the row that stopped the earlier save no longer matters.
    ok.Open(QStringLiteral("SELECT id FROM Kinds ORDER BY id"), fx.conn);
    ok.Save(fx.file(QStringLiteral("Kinds.xml")));
    Recordset back;
    back.Open(fx.file(QStringLiteral("Kinds.xml")), CommandType::File);
    QCOMPARE(back.RecordCount(), 2);
}

void TstDbRecordsetXml::fileRecordsetOpensOnlyItsFileAndRereadsIt()
{
    Fixture fx;
    fx.write(QStringLiteral("r.xml"), document(kTextColumn, "\t<z:row A00='k1'/>\n"));
    Recordset rs;
    QVERIFY_THROWS_EXCEPTION(DbError, rs.Open(fx.file(QStringLiteral("absent.xml")), CommandType::File));
    // The file exists, but a text command needs a connection, and none is given.
    QVERIFY_THROWS_EXCEPTION(DbError, rs.Open(fx.file(QStringLiteral("r.xml")), CommandType::Text));
    // The same recordset opens normally after two refused attempts.
    rs.Open(fx.file(QStringLiteral("r.xml")), CommandType::File);
    // Requery reads the file again.
    fx.write(QStringLiteral("r.xml"), document(kTextColumn, "\t<z:row A00='k1'/>\n\t<z:row A00='k2'/>\n"));
    // The recordset still knows its file. The count goes from 1 to 2 because the document was
    // replaced after the first opening.
    rs.Requery();
    QCOMPARE(rs.RecordCount(), 2);
}

// A QCoreApplication exists while the tests run, but no graphical interface is needed.
QTEST_GUILESS_MAIN(TstDbRecordsetXml)
#include "tst_db_recordset_xml.moc"
