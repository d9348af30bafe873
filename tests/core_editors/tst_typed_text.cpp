// Typed and pasted text: control characters dropped (tab and line breaks
// kept, but blanks in a one-line box), cuts at a length limit only between
// whole characters.
#include "core/editors/TypedText.h"

#include <QTest>

namespace {

// Each emoji lies beyond the basic plane and takes two UTF-16 units, so emoji(60) is 120 long
// where a limit is concerned.
QString emoji(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString::fromUcs4(U"\U0001F600", 1);
    return text;
}

} // namespace

class TestTypedText : public QObject {
    Q_OBJECT

private slots:
    void clean_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");

        // Joined in as a QChar, since a plain C string literal would be read as ending at the NUL.
        const QChar nul(u'\0');
        QTest::newRow("plain") << "abc 中文" << 0 << "abc 中文";
        QTest::newRow("NUL inside") << (QStringLiteral("ab") + nul + QStringLiteral("cd")) << 0 << "abcd";
        QTest::newRow("tab and line breaks kept") << "a\tb\r\nc\nd" << 0 << "a\tb\r\nc\nd";
        // Only the escape character goes; the printable "[0m" after it stays. The literal is split
        // because "\x7fb" would be read as one hex escape.
        QTest::newRow("other controls dropped") << "a\x01\x1b[0m\x7f" "b" << 0 << "a[0mb";
        QTest::newRow("C1 control dropped") << QString(QStringLiteral("a") + QChar(0x85) + QStringLiteral("b")) << 0
                                            << "ab";
        QTest::newRow("emoji within the limit") << (QStringLiteral("a") + emoji(2)) << 5 << (QStringLiteral("a") + emoji(2));
        // One letter and 49 pairs make 99 units. The limit of 100 has room for just half of the
        // next pair, so the text ends one short.
        QTest::newRow("cut before a pair") << (QStringLiteral("a") + emoji(60)) << 100
                                           << (QStringLiteral("a") + emoji(49));
        // With two letters in front, 49 pairs end at exactly 100 and nothing is lost to rounding.
        QTest::newRow("cut at the limit exactly") << (QStringLiteral("ab") + emoji(60)) << 100
                                                  << (QStringLiteral("ab") + emoji(49));
        QTest::newRow("lone high half dropped") << (QStringLiteral("a") + QChar(0xD83D)) << 0 << "a";
        QTest::newRow("lone low half dropped") << (QChar(0xDE00) + QStringLiteral("a")) << 0 << "a";
        // Controls are dropped before the limit is applied; counted first, they would use up both
        // places and leave nothing.
        QTest::newRow("controls do not count") << (QStringLiteral("\x01\x02") + QStringLiteral("abc")) << 2 << "ab";
        QTest::newRow("no limit") << emoji(3) << 0 << emoji(3);
        QTest::newRow("empty") << "" << 10 << "";
    }

    void clean()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QCOMPARE(corv::TypedText(text, limit), expected);
    }

    // A one-line box's text: line breaks and tabs as the blanks it shows.
    void oneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("CR LF is one blank") << "a\r\nb" << 0 << "a b";
        QTest::newRow("LF") << "a\nb" << 0 << "a b";
        QTest::newRow("CR") << "a\rb" << 0 << "a b";
        // Only CR followed by LF counts as one break; in the reverse order each gives its own
        // blank.
        QTest::newRow("LF CR is two") << "a\n\rb" << 0 << "a  b";
        QTest::newRow("tab") << "a\tb" << 0 << "a b";
        // A break at the end becomes a blank too and is not trimmed.
        QTest::newRow("other controls dropped") << "a\x01" "b\r\n" << 0 << "ab ";
        // The limit counts the converted text: "ab cd" has five characters, so four leave "ab c".
        QTest::newRow("limit after the blanks") << "ab\r\ncd" << 4 << "ab c";
        QTest::newRow("line and paragraph separators")
            << (QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b")
                + QChar(QChar::ParagraphSeparator) + QStringLiteral("c"))
            << 0 << "a b c";
        QTest::newRow("plain") << "中文" << 0 << "中文";
    }

    void oneLine()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QCOMPARE(corv::OneLineText(text, limit), expected);
    }
};

QTEST_GUILESS_MAIN(TestTypedText)
#include "tst_typed_text.moc"
