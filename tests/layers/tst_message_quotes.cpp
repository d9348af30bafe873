// The quotation marks of every message of the system: in each source's
// string literals, taken in order, an opening mark “ comes before its
// closing mark ”, so no message quotes a name the wrong way round ("文件”x“").
// A mark standing alone between blanks is a mark named, not a quotation.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace {

constexpr char16_t kOpen = u'“';
constexpr char16_t kClose = u'”';

// The string literals of a C++ source, comments and character literals
// skipped, each with the line it starts on.
QList<std::pair<int, QString>> cppLiterals(const QString& source)
{
    QList<std::pair<int, QString>> literals;
    int line = 1;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
        } else if (c == QLatin1Char('/') && i + 1 < source.size() && source.at(i + 1) == QLatin1Char('/')) {
            while (i < source.size() && source.at(i) != QLatin1Char('\n'))
                ++i;
            --i;
        } else if (c == QLatin1Char('/') && i + 1 < source.size() && source.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = source.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? source.size() : end + 2;
            line += int(QStringView(source).mid(i, stop - i).count(QLatin1Char('\n')));
            i = stop - 1;
        } else if (c == QLatin1Char('\'')) {
            ++i;
            while (i < source.size() && source.at(i) != QLatin1Char('\'') && source.at(i) != QLatin1Char('\n'))
                i += source.at(i) == QLatin1Char('\\') ? 2 : 1;
        } else if (c == QLatin1Char('"')) {
            QString text;
            const int start = line;
            ++i;
            while (i < source.size() && source.at(i) != QLatin1Char('"') && source.at(i) != QLatin1Char('\n')) {
                if (source.at(i) == QLatin1Char('\\') && i + 1 < source.size())
                    text += source.at(++i);
                else
                    text += source.at(i);
                ++i;
            }
            literals.append({start, text});
        }
    }
    return literals;
}

// The string values of a JSON source, each with its line.
QList<std::pair<int, QString>> jsonStrings(const QString& source)
{
    QList<std::pair<int, QString>> strings;
    int line = 1;
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source.at(i) == QLatin1Char('\n')) {
            ++line;
            continue;
        }
        if (source.at(i) != QLatin1Char('"'))
            continue;
        QString text;
        for (++i; i < source.size() && source.at(i) != QLatin1Char('"'); ++i) {
            if (source.at(i) == QLatin1Char('\\') && i + 1 < source.size())
                ++i;
            text += source.at(i);
        }
        strings.append({line, text});
    }
    return strings;
}

bool blank(const QString& text, qsizetype at)
{
    return at < 0 || at >= text.size() || text.at(at).isSpace();
}

// The faults of one source: a closing mark with no quotation open, an
// opening mark while one is open, a quotation still open at the end.
QStringList quoteFaults(const QString& path, const QList<std::pair<int, QString>>& literals)
{
    QStringList faults;
    bool open = false;
    int openedAt = 0;
    for (const auto& [line, text] : literals) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            if ((c != kOpen && c != kClose) || (blank(text, i - 1) && blank(text, i + 1)))
                continue;
            if (c == kOpen && open)
                faults << QStringLiteral("%1:%2: “ opens a quotation while the one of line %3 is open: %4")
                              .arg(path).arg(line).arg(openedAt).arg(text);
            else if (c == kClose && !open)
                faults << QStringLiteral("%1:%2: ” closes no quotation (reversed marks?): %3").arg(path).arg(line).arg(text);
            open = c == kOpen;
            openedAt = line;
        }
    }
    if (open)
        faults << QStringLiteral("%1:%2: a quotation opened here is never closed").arg(path).arg(openedAt);
    return faults;
}

} // namespace

class TestMessageQuotes : public QObject {
    Q_OBJECT

private slots:
    void everyMessageQuotesTheRightWayRound_data()
    {
        QTest::addColumn<QString>("folder");
        for (const char* folder : {"platform", "core", "editors", "entry", "winkit", "records", "output", "exchange",
                                   "review", "shell", "data"})
            QTest::newRow(folder) << QString::fromLatin1(folder);
    }

    void everyMessageQuotesTheRightWayRound()
    {
        QFETCH(QString, folder);
        const QDir root(QStringLiteral(CORV_SOURCE_DIR));
        QDirIterator it(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.json")},
                        QDir::Files, QDirIterator::Subdirectories);
        QStringList faults;
        int read = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QString source = QString::fromUtf8(file.readAll());
            const QString shown = root.relativeFilePath(path);
            faults << quoteFaults(shown, path.endsWith(QLatin1String(".json")) ? jsonStrings(source) : cppLiterals(source));
            ++read;
        }
        QVERIFY2(read > 0, qPrintable(folder));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The scan finds the faults it is meant to find.
    void reversedMarksAreFound()
    {
        QVERIFY(!quoteFaults(QStringLiteral("x"), cppLiterals(QStringLiteral("f(\"上报文件”\" + a + \"“无法打开\");"))).isEmpty());
        QVERIFY(quoteFaults(QStringLiteral("x"), cppLiterals(QStringLiteral("f(\"上报文件“\" + a + \"”无法打开\");"))).isEmpty());
        QVERIFY(quoteFaults(QStringLiteral("x"), cppLiterals(QStringLiteral("// 文件”x“\nf(\"a\");"))).isEmpty());
        QVERIFY(quoteFaults(QStringLiteral("x"), cppLiterals(QStringLiteral("f(\"字符 ” ' “，改为 “ ‘ ”，或去掉\");"))).isEmpty());
        QVERIFY(!quoteFaults(QStringLiteral("x"), jsonStrings(QStringLiteral("{\"m\": \"文件”x“\"}"))).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMessageQuotes)
#include "tst_message_quotes.moc"
