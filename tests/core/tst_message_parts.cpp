// Keys, values and names quoted in messages: a long one keeps its start and
// its end around "…", in every message that quotes one, so the message's
// own words stay in sight; a key of the usual shape stays whole.
#include "../platform/CoreTestMain.h"

#include "arj/ArjArchive.h"
#include "base/MessageText.h"
#include "core/Keys.h"
#include "core/editors/ChildRowStore.h"
#include "core/exchange/ExchangePackage.h"
#include "core/exchange/ExportSelection.h"
#include "core/exchange/PackageReception.h"
#include "core/review/Statistics.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RecordsetXml.h"
#include "error/Error.h"

#include <QUuid>
#include <functional>

namespace {

// A text far longer than a message can show, its start and end told apart.
const QString kLong = QStringLiteral("START") + QString(10000, QLatin1Char('x')) + QStringLiteral("THEEND");

// The message a failure or a notice shows.
using MessageOf = std::function<QString(db::Connection&, const QString& folder)>;

// The text of the failure the step throws.
QString thrown(const std::function<void()>& step)
{
    // Only exceptions derived from std::exception are turned into text; anything else passes
    // through and ends the test.
    try {
        step();
    } catch (const std::exception& error) {
        return platform::errorText(error);
    }
    // A step that throws nothing yields this text, which holds neither START nor THEEND, so
    // everyMessageShortensALongText fails on it instead of passing in silence.
    return QStringLiteral("(no failure)");
}

} // namespace

// Lets a std::function travel through a test data column. The macro has to stand outside any
// namespace and before the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(MessageOf)

class TestMessageParts : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void shortening_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // A UUID without braces has 36 characters, well under the 60 that still fit, so it must
        // come back unchanged.
        const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QTest::newRow("a key of the usual shape") << key << key;
        QTest::newRow("short") << "张三" << "张三";
        QTest::newRow("just fits") << QString(60, QLatin1Char('a')) << QString(60, QLatin1Char('a'));
        // 61 characters, one over. The mark takes a place of its own, so 29 from the start, "…"
        // and 30 from the end make 60 again.
        QTest::newRow("one too many") << QString(30, QLatin1Char('a')) + QString(31, QLatin1Char('b'))
                                      << QString(29, QLatin1Char('a')) + QStringLiteral("…")
                                             + QString(30, QLatin1Char('b'));
        // The same split seen on the long text: START and 24 x make the 29 in front, 24 x and
        // THEEND the 30 behind.
        QTest::newRow("very long") << kLong << QStringLiteral("START") + QString(24, QLatin1Char('x')) + QStringLiteral("…")
                                                   + QString(24, QLatin1Char('x')) + QStringLiteral("THEEND");
        // A character beyond the basic plane stays whole at either cut.
        const QString wide = QStringLiteral("𠀀");
        // Each wide character takes two UTF-16 units. A cut after 29 units would split the first
        // pair and a tail of 30 would begin inside the second, so both are left out whole and the
        // result has 58 units, not 60.
        QTest::newRow("wide characters") << QString(28, QLatin1Char('a')) + wide + QString(40, QLatin1Char('b')) + wide
                                                + QString(29, QLatin1Char('c'))
                                         << QString(28, QLatin1Char('a')) + QStringLiteral("…")
                                                + QString(29, QLatin1Char('c'));
    }

    void shortening()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(platform::shortForMessage(text), shown);
        // The length counts UTF-16 units with the mark included; it may fall below the limit when
        // a pair is dropped at a cut.
        QVERIFY(platform::shortForMessage(text).size() <= platform::kQuotedTextLength);
    }

    void everyMessageShortensALongText_data()
    {
        QTest::addColumn<MessageOf>("message");
        // The lambda is wrapped in MessageOf by hand because a data row accepts only the exact
        // type its column was declared with.
        QTest::newRow("records without a key") << MessageOf([](db::Connection&, const QString&) {
            return corv::KeylessNotice(corv::ListKind::Persons, {kLong}, QStringLiteral("上报"));
        });
        QTest::newRow("keys of another shape") << MessageOf([](db::Connection&, const QString&) {
            return corv::exchange::unfitKeyNotice(corv::ListKind::Units, {kLong});
        });
        QTest::newRow("a package's key") << MessageOf([](db::Connection& conn, const QString& folder) {
            return corv::exchange::ImportPersonData(conn, folder, {kLong}, {}).notice.text;
        });
        QTest::newRow("a key listed twice") << MessageOf([](db::Connection& conn, const QString& folder) {
            return thrown([&] {
                db::Recordset list;
                // UNION ALL keeps both rows; a plain UNION would merge the equal keys and leave no
                // duplicate to complain of. The list is saved into the work folder because the
                // check reads it back from there.
                list.Open(QStringLiteral("SELECT ? AS A00 UNION ALL SELECT ?"), conn, {kLong, kLong});
                list.Save(QDir(folder).filePath(QStringLiteral("PersonLst.xml")));
                corv::exchange::requireDistinctListKeys({QStringLiteral("p.arj"), folder}, QStringLiteral("PersonLst.xml"));
            });
        });
        QTest::newRow("names already stored") << MessageOf([](db::Connection& conn, const QString&) {
            const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
            // The row has a short key and a long name, so the long text in the message can only
            // come from the stored name.
            conn.Execute(QStringLiteral("INSERT INTO A01 (A00, A0101) VALUES (?, ?)"), {key, kLong});
            return corv::exchange::existingNames(conn, {key}, QStringLiteral("A01"), QStringLiteral("A0101"));
        });
        QTest::newRow("a value a column cannot take") << MessageOf([](db::Connection&, const QString&) {
            return thrown([] { db::toStorage(kLong, db::DataType::Date, QStringLiteral("A0106")); });
        });
        QTest::newRow("an amount typed") << MessageOf([](db::Connection&, const QString&) {
            return corv::AmountError(kLong).userText();
        });
        QTest::newRow("an amount stored") << MessageOf([](db::Connection& conn, const QString&) {
            const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
            // Name and amount are both long, so the message stays within the size bound only if
            // each one it quotes is cut.
            conn.Execute(QStringLiteral("INSERT INTO A01 (A00, A0101) VALUES (?, ?)"), {key, kLong});
            conn.Execute(QStringLiteral("INSERT INTO P01 (A00, P0102) VALUES (?, ?)"), {key, kLong});
            QStringList unusable;
            // The figures themselves are ignored; the call is made for the list it fills through
            // the last argument, which the next line turns into text.
            corv::review::applicantFigures(conn, {}, QDate(2024, 6, 1), &unusable);
            return corv::review::unusableAmountsText(unusable);
        });
        QTest::newRow("a value of a rowset file") << MessageOf([](db::Connection&, const QString&) {
            // The schema declares N as a four-byte int, which the long text cannot be read as. The
            // literal stops just inside the attribute's opening quote, and the next line adds the
            // value and closes it.
            QByteArray xml = R"(<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'><s:AttributeType name='N' rs:number='1'><s:datatype dt:type='int' dt:maxLength='4'/></s:AttributeType></s:ElementType></s:Schema><rs:data><z:row N=')";
            xml += kLong.toUtf8() + "'/></rs:data></xml>";
            return thrown([&] { db::readRowsetXml(xml.data(), size_t(xml.size())); });
        });
        QTest::newRow("a file name an archive cannot hold") << MessageOf([](db::Connection&, const QString& folder) {
            const QString file = QDir(folder).filePath(QStringLiteral("a.xml"));
            // The temporary closes at the end of the statement and leaves an empty file behind.
            // The source therefore exists, and the failure comes from the entry's name.
            QFile(file).open(QIODevice::WriteOnly);
            return thrown([&] {
                arj::writeArchive(QDir(folder).filePath(QStringLiteral("out.arj")), {{kLong + QStringLiteral("/"), file}});
            });
        });
    }

    void everyMessageShortensALongText()
    {
        QFETCH(MessageOf, message);
        // Declared before the connection, so the connection is destroyed first and the folder is
        // removed after it. Each row gets a fresh copy of the seed, so the records one row inserts
        // never reach another.
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("ExpertKemb.mdb"));
        QVERIFY(QFile::copy(QStringLiteral(CORV_SEED_DB), path));
        // QFile::copy carries the permissions over, so a read-only seed would give a copy the
        // inserts could not write to.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        db::Connection conn;
        conn.Open(path);
        const QString work = QDir(folder.path()).filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(work));
        // A shortened text has at most 24 x in a row on either side of the mark, so a run of 100
        // shows that the text was quoted uncut.
        const QString text = message(conn, work);
        // Its start and its end, not the whole of it.
        QVERIFY2(!text.contains(kLong.mid(1000, 100)), qPrintable(text.left(200)));
        QVERIFY2(text.contains(QStringLiteral("START")) && text.contains(QStringLiteral("…"))
                     && text.contains(QStringLiteral("THEEND")),
                 qPrintable(text.left(300)));
        // Leaves room for the message's own words around a few quotes of 60, while one uncut text
        // alone has 10011 characters.
        QVERIFY2(text.size() < 400, qPrintable(text.left(300)));
    }
};

CORV_CORE_TEST_MAIN(TestMessageParts)
#include "tst_message_parts.moc"
