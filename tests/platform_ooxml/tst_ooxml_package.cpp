// Packages in memory, new output files that never replace anything, and the
// texts made fit for XML and for file names.
#include "../platform/PlatformTestMain.h"

#include "fixtures/OoxmlFixture.h"
#include "ooxml/OoxmlError.h"
#include "ooxml/OutputFile.h"
#include "ooxml/Package.h"
#include "ooxml/XmlText.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as empty, so a comparison with the expected content fails by
// itself and no separate open check is needed.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder)
{
    // Hidden files count too; otherwise a leftover temporary file whose name starts with a dot
    // would go unnoticed.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot named with _data.
// Q_OBJECT in a .cpp file also needs the .moc include after the class.
class TestOoxmlPackage : public QObject {
    Q_OBJECT

private slots:
    void changedPartsAreWrittenAndTheRestCopied()
    {
        ooxml::Package original;
        original.setPart(QStringLiteral("[Content_Types].xml"), "<Types/>");
        original.setPart(QStringLiteral("word/document.xml"), "<doc>old</doc>");
        original.setPart(QStringLiteral("word/media/image1.png"), QByteArray(5000, 'x'));
        // The round trip through bytes makes these parts come from an archive, so the later write
        // has to carry over parts that were read and not set.
        const ooxml::Package stored = ooxml::Package::fromBytes(original.toBytes());

        ooxml::Package changed = stored;
        changed.setPart(QStringLiteral("Word/Document.xml"), "<doc>new</doc>"); // part names ignore case
        changed.removePart(QStringLiteral("word/media/image1.png"));
        changed.setPart(QStringLiteral("customXml/item1.xml"), "<item/>");

        const ooxml::Package reread = ooxml::Package::fromBytes(changed.toBytes());
        // Order and spelling count here: the replaced part keeps its place and its first spelling
        // although it was set as Word/Document.xml, the image is gone, and the added part comes
        // last.
        QCOMPARE(reread.partNames(), QStringList({QStringLiteral("[Content_Types].xml"), QStringLiteral("word/document.xml"),
                                                  QStringLiteral("customXml/item1.xml")}));
        QCOMPARE(reread.part(QStringLiteral("word/document.xml")), QByteArray("<doc>new</doc>"));
        QCOMPARE(reread.part(QStringLiteral("[Content_Types].xml")), QByteArray("<Types/>"));
        // The copy it was made from keeps its own parts.
        QCOMPARE(stored.part(QStringLiteral("word/document.xml")), QByteArray("<doc>old</doc>"));
        QCOMPARE(stored.part(QStringLiteral("word/media/image1.png")), QByteArray(5000, 'x'));
    }

    void unreadablePackagesAreReported_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        // This row and the next have the same content; only the second column tells a missing file
        // from an empty one.
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("empty file") << QByteArray() << true;
        // The content begins with the signature of a real zip entry, so looking at the first four
        // bytes is not enough to refuse it.
        QTest::newRow("not a zip archive") << QByteArray("PK\x03\x04 this is no archive at all") << true;
        // A zip archive keeps its directory at the end, so the first half of a good document has
        // valid entries but no directory.
        const QByteArray good = fixture::DocxBuilder().paragraph(fixture::run(QStringLiteral("x"))).bytes();
        QTest::newRow("cut off archive") << good.left(good.size() / 2) << true;
    }
    void unreadablePackagesAreReported()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("表.docx"));
        if (exists)
            QVERIFY(fixture::saveBytes(path, content));
        try {
            ooxml::Package::load(path);
            QFAIL("no error");
        } catch (const ooxml::OoxmlError& error) {
            QVERIFY2(error.description().contains(path), qPrintable(error.description()));
            // This checks both ways: the words for "does not exist" must appear for the missing
            // file and must be absent for the three files that are there but unreadable.
            QCOMPARE(error.description().contains(QStringLiteral("不存在")), !exists);
        }
    }

    void newFilesNeverReplaceAnything()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("文档/输出")); // created when absent
        const QString base = QStringLiteral("申请表_张三_20240102-030405");
        QVERIFY(!QFileInfo::exists(folder));

        const QString first = ooxml::writeNewFile(folder, base, QStringLiteral(".docx"), "one");
        // The user's file takes number 3 before the third write. That write then finds the plain
        // name, _2 and _3 in use and has to go on to _4.
        QVERIFY(fixture::saveBytes(QDir(folder).filePath(base + QStringLiteral("_3.docx")), "the user's"));
        const QString second = ooxml::writeNewFile(folder, base, QStringLiteral(".docx"), "two");
        const QString third = ooxml::writeNewFile(folder, base, QStringLiteral(".docx"), "three");

        QCOMPARE(QFileInfo(first).fileName(), base + QStringLiteral(".docx"));
        QCOMPARE(QFileInfo(second).fileName(), base + QStringLiteral("_2.docx"));
        QCOMPARE(QFileInfo(third).fileName(), base + QStringLiteral("_4.docx"));
        QCOMPARE(readFile(first), QByteArray("one"));
        QCOMPARE(readFile(second), QByteArray("two"));
        QCOMPARE(readFile(third), QByteArray("three"));
        QCOMPARE(readFile(QDir(folder).filePath(base + QStringLiteral("_3.docx"))), QByteArray("the user's"));
        // No temporary file is left behind.
        QCOMPARE(filesIn(folder).size(), 4);
        // Made like any file the user saves (the umask decides), not owner-only.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        // The umask can only be read by setting it, so the lines above set a value and put the old
        // one back at once.
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(second).constData(), &status), 0);
        // With a umask of 022 this expects 0644. A file left with the 0600 of a typical temporary
        // file would fail.
        QCOMPARE(int(status.st_mode & 0777), int(0666 & ~mask));
    }

    void fileNameParts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("张三") << QStringLiteral("张三");
        QTest::newRow("refused characters") << QStringLiteral("a/b\\c:d*e?f\"g<h>i|j") << QStringLiteral("a_b_c_d_e_f_g_h_i_j");
        // Blanks and dots are mixed at both ends. Stripping dots first and blanks afterwards would
        // leave ".名字.", so neither may shield the other.
        QTest::newRow("surrounding blanks and dots") << QStringLiteral("  .名字. ") << QStringLiteral("名字");
        QTest::newRow("line break inside") << QStringLiteral("\t上\n下\r\n") << QStringLiteral("上_下");
        // The result can be empty, so a caller joining parts into a name must cope with that.
        QTest::newRow("only dots") << QStringLiteral("..") << QString();
        // The limit counts characters, not bytes: these 60 take 180 bytes in UTF-8.
        QTest::newRow("cut to 60") << QString(70, QChar(u'长')) << QString(60, QChar(u'长'));
    }
    void fileNameParts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ooxml::fileNamePart(text), expected);
    }

    void xmlSafeTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kept") << QStringLiteral("a\tb\nc\rd 中文") << QStringLiteral("a\tb\nc\rd 中文");
        // The literals are split because a hex escape takes every hex digit that follows: "\x01b"
        // would be one character, not two.
        QTest::newRow("control characters") << QStringLiteral("a\x01" "b\x0b" "c\x1f" "d") << QStringLiteral("abcd");
        QTest::newRow("non-characters") << QStringLiteral("a\uFFFE" "b\uFFFF" "c") << QStringLiteral("abc");
        // This character takes two UTF-16 units, a high and a low surrogate, which must be judged
        // as a pair; a check of single units would drop both.
        QTest::newRow("surrogate pair kept") << QString::fromUtf8("x\xF0\x9F\x98\x80y") << QString::fromUtf8("x\xF0\x9F\x98\x80y");
        // The first surrogate is a high one followed by a letter, the second a low one with
        // nothing before it that it could complete.
        QTest::newRow("lone surrogates") << (QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b") + QChar(0xdc00))
                                         << QStringLiteral("ab");
    }
    void xmlSafeTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ooxml::xmlSafe(text), expected);
    }
};

CORV_PLATFORM_TEST_MAIN(TestOoxmlPackage)
#include "tst_ooxml_package.moc"
