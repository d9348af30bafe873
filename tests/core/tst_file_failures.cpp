// Every file failure of the documents, workbooks and the import names the
// file the user knows (never a work folder or a temporary name) and says the
// cause in words. Causes are made without file modes, which do not stop the
// root user the tests run as: an injected write failure (full disk,
// read-only disk, no rights), a missing file, a path through a regular file.
#include "../platform/CoreTestMain.h"

#include "FixtureGenerator.h"
#include "arj/ArjArchive.h"
#include "base/FileWriting.h"
#include "core/editors/PhotoStore.h"
#include "core/exchange/ExchangePackage.h"
#include "core/exchange/PackageReception.h"
#include "core/output/DocumentOutput.h"
#include "core/output/SetWord.h"
#include "core/output/SheetWriter.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "error/Error.h"
#include "ooxml/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

namespace ex = corv::exchange;
namespace out = corv::output;

namespace {

// Its base name also begins the names of the finished documents, so the expected texts below
// repeat it.
const QString kTemplate = QStringLiteral("Corvessa结题人员一览表.docx");

// The cause made for a row: a write failure of an error number, or what lies
// at a path.
enum class Cause { None, FullDisk, ReadOnly, NoRights, Missing, ThroughFile };

// Gives the error number to inject for a write failure. Causes that come from what lies at a path
// give 0, which the tests take as nothing to inject. A new write cause needs a case here, or its
// rows would run without any failure.
int errorNumberOf(Cause cause)
{
    switch (cause) {
    case Cause::FullDisk: return ENOSPC;
    case Cause::ReadOnly: return EROFS;
    case Cause::NoRights: return EACCES;
    default: return 0;
    }
}

// The words a user must read for each cause. They are spelled out here, not taken from the
// program, so a changed or untranslated message shows up as a difference. None gives an empty
// text.
QString wordsOf(Cause cause)
{
    switch (cause) {
    case Cause::FullDisk: return QStringLiteral("磁盘已满");
    case Cause::ReadOnly: return QStringLiteral("磁盘是只读的");
    case Cause::NoRights: return QStringLiteral("没有访问权限");
    case Cause::Missing: return QStringLiteral("文件或文件夹不存在");
    case Cause::ThroughFile: return QStringLiteral("路径中有一部分不是文件夹");
    case Cause::None: break;
    }
    return QString();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Missing parent folders are made first, because QFile creates the file but not the folders
    // above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// What a program folder holds for these outputs: the templates, the
// workbook, a database with two persons with photos, and a package of them.
class Folders {
public:
    // The order matters: the sender's database is filled, the package is exported from it, and
    // then the program's own database is opened. That one is a bare copy of the seed and holds no
    // persons, which the photo rows of causesInWords rely on.
    Folders()
    {
        QDir().mkpath(file(QStringLiteral("program/WordMod")));
        QDir().mkpath(file(QStringLiteral("program/ExpertPhotos")));
        QFile::copy(QStringLiteral(CORV_OSTREL_DIR "/WordMod/") + kTemplate, file(QStringLiteral("program/WordMod/") + kTemplate));
        QFile::copy(QStringLiteral(CORV_OSTREL_DIR "/StatX.xlsx"), file(QStringLiteral("program/StatX.xlsx")));
        QDir().mkpath(file(QStringLiteral("sender/ExpertPhotos")));
        QFile::copy(QStringLiteral(CORV_SEED_DB), file(QStringLiteral("sender/ExpertKemb.mdb")));
        QFile::copy(QStringLiteral(CORV_SEED_DB), file(QStringLiteral("program/ExpertKemb.mdb")));
        // QFile::copy carries the permissions of the source over, so a read-only seed would give
        // read-only copies. Both databases are made writable for their owner.
        for (const char* db : {"sender/ExpertKemb.mdb", "program/ExpertKemb.mdb"})
            QFile::setPermissions(file(QString::fromLatin1(db)), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        fixtures::FixtureOptions options;
        options.persons = 2;
        options.seed = 7;
        options.referenceYear = 2024;
        // The photo rows expect a picture named after the first person's key, so the persons need
        // photos of their own.
        options.photoFolder = file(QStringLiteral("sender/ExpertPhotos"));
        options.photoEvery = 1;
        persons = fixtures::FixtureGenerator(file(QStringLiteral("sender/ExpertKemb.mdb"))).generate(options).personKeys;
        // The sender's connection lives only in this constructor; later tests use just the package
        // and the person keys.
        db::Connection sender;
        sender.Open(file(QStringLiteral("sender/ExpertKemb.mdb")));
        // The package is made by the program's own export, so the tests unpack one of the real
        // shape and not an imitation.
        ex::ExportRequest request;
        request.packagePath = file(QStringLiteral("收到的数据包.arj"));
        request.persons = persons;
        request.kinds = {true, true, true, true};
        request.year = QStringLiteral("2024");
        request.programFolder = file(QStringLiteral("sender"));
        request.photoFolder = file(QStringLiteral("sender/ExpertPhotos"));
        ex::ExportPersonData(sender, request);
        package = request.packagePath;
        conn.Open(file(QStringLiteral("program/ExpertKemb.mdb")));
        // A regular file, for paths that run through it.
        writeFile(file(QStringLiteral("a-file")), "x");
    }
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QString program() const { return file(QStringLiteral("program")); }
    // Lies inside the program folder. A failed unpacking names the program folder to the user and
    // keeps this one out of the message.
    QString work() const { return file(QStringLiteral("program/inputTemp")); }
    QString photos() const { return file(QStringLiteral("program/ExpertPhotos")); }

    QStringList persons;
    QString package;
    db::Connection conn;

private:
    QTemporaryDir m_dir;
};

// Runs the work and gives the text of its failure, or "<no failure>".
QString failureOf(const std::function<void()>& work)
{
    // The exception becomes text through errorText, the same way the program shows it. Work that
    // succeeds gives a fixed text that no expected message begins with, so a failure that does not
    // happen is noticed too.
    try {
        work();
    } catch (const std::exception& error) {
        return platform::errorText(error);
    }
    return QStringLiteral("<no failure>");
}

out::OutputTarget targetIn(const QString& folder)
{
    // The callback answers true whatever it is given, so no output is refused on its account.
    return {folder, [](const QString&) { return true; }};
}

} // namespace

// Two data-driven tests share one set of folders: causesInWords checks the wording of each
// failure, and wholeOrNotAtAll checks what a failed or successful write leaves on disk.
class TestFileFailures : public QObject {
    Q_OBJECT

    std::unique_ptr<Folders> m_folders;

private slots:
    // Built once for the class, since it copies files, fills a database and exports a package. The
    // rows share it, so a row must not leave persons or photos in the program's folder.
    void initTestCase() { m_folders = std::make_unique<Folders>(); }

    // Qt Test calls this before each data row. It removes the documents and the work folder of the
    // row before, so the checks for leftovers see only what their own row made.
    void init()
    {
        QDir(m_folders->file(QStringLiteral("documents"))).removeRecursively();
        ex::removeWorkFolder(m_folders->work());
    }

    void causesInWords_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("cause");
        QTest::addColumn<QString>("expected"); // <docs>, <program>, <package>, <photo>, <cause> replaced
        // This text and the next are only beginnings: the finished file name goes on after the
        // underscore with a part the test does not know.
        const QString document = QStringLiteral("无法保存文件“<docs>/Corvessa结题人员一览表_2024_");
        const QString workbook = QStringLiteral("无法保存文件“<docs>/StatX_");
        const QString unpack = QStringLiteral("无法在文件夹“<program>”中解开数据包“<package>”：<cause>。");
        const QString photo = QStringLiteral("无法写入照片文件“<photo>”：<cause>。");
        // Three write failures times five kinds of work give 15 rows; the rows after the loop have
        // causes that need no injection.
        for (Cause c : {Cause::FullDisk, Cause::ReadOnly, Cause::NoRights}) {
            const QString name = wordsOf(c);
            QTest::addRow("document, %s", qPrintable(name)) << "document" << int(c) << document;
            QTest::addRow("workbook, %s", qPrintable(name)) << "workbook" << int(c) << workbook;
            QTest::addRow("working copy, %s", qPrintable(name))
                << "working copy" << int(c) << QStringLiteral("无法保存文件“<docs>/") + kTemplate + QStringLiteral("”：<cause>。");
            QTest::addRow("package unpacked, %s", qPrintable(name)) << "unpack" << int(c) << unpack;
            QTest::addRow("photo folder, %s", qPrintable(name)) << "photo" << int(c) << photo;
        }
        QTest::newRow("document folder through a file")
            << "document" << int(Cause::ThroughFile) << QStringLiteral("无法建立文件夹“<docs>”：<cause>。");
        QTest::newRow("workbook folder through a file")
            << "workbook" << int(Cause::ThroughFile) << QStringLiteral("无法建立文件夹“<docs>”：<cause>。");
        QTest::newRow("template missing")
            << "working copy" << int(Cause::Missing)
            << QStringLiteral("无法读取模板文件“<program>/WordMod/missing.docx”：<cause>。");
        // The one missing-file message here that states its cause in its own sentence, so it has
        // no <cause> to fill.
        QTest::newRow("workbook template missing")
            << "workbook" << int(Cause::Missing) << QStringLiteral("文件“<program>/missing.xlsx”不存在。");
        QTest::newRow("package missing")
            << "unpack" << int(Cause::Missing) << QStringLiteral("无法读取压缩文件“<package>”：<cause>！");
        QTest::newRow("package through a file")
            << "unpack" << int(Cause::ThroughFile) << QStringLiteral("无法读取压缩文件“<package>”：<cause>！");
        // The package is good and the place to unpack it is not: <program> stands for a-file here,
        // and a regular file cannot hold a work folder.
        QTest::newRow("work folder through a file") << "work folder" << int(Cause::ThroughFile) << unpack;
        QTest::newRow("member missing")
            << "member" << int(Cause::Missing) << QStringLiteral("数据包 <package> 中文件 TS_DeptInfo.xml 不存在！");
        // The cause is None because the file system does nothing wrong: the member is there and
        // can be read, but its content is broken.
        QTest::newRow("member damaged")
            << "member" << int(Cause::None)
            << QStringLiteral("数据包 <package> 中文件 Version.xml 无法读取，请确认是否为合法的数据文件或该文件已被破坏！");
    }

    void causesInWords()
    {
        QFETCH(QString, what);
        QFETCH(int, cause);
        QFETCH(QString, expected);
        Folders& f = *m_folders;
        const Cause c = Cause(cause);
        // Only the path a row is about is moved to an impossible or empty place; the others stay
        // good, so the failure can come from nothing but the row's cause. A folder below a-file
        // cannot be made, because a-file is a regular file.
        QString docs = f.file(QStringLiteral("documents"));
        if (c == Cause::ThroughFile && (what == QLatin1String("document") || what == QLatin1String("workbook")))
            docs = f.file(QStringLiteral("a-file/documents"));
        QString package = f.package;
        if (c == Cause::Missing && what == QLatin1String("unpack"))
            package = f.file(QStringLiteral("none.arj"));
        if (c == Cause::ThroughFile && what == QLatin1String("unpack"))
            package = f.file(QStringLiteral("a-file/x.arj"));
        QString work = f.work();
        QString program = f.program();
        if (what == QLatin1String("work folder")) {
            program = f.file(QStringLiteral("a-file"));
            work = f.file(QStringLiteral("a-file/inputTemp"));
        }
        const QString photo = QDir(f.photos()).filePath(f.persons.at(0) + QStringLiteral(".jpg"));

        // Writes fail only where the row's work writes; unpacking for a
        // photo row or a member row goes before.
        if (what == QLatin1String("photo") || what == QLatin1String("member"))
            ex::UnzipToFolder(f.package, f.work());
        // One member of the unpacked package is taken away, or replaced by the unfinished tag
        // <xml, which is not well-formed XML.
        if (what == QLatin1String("member")) {
            if (c == Cause::Missing)
                QFile::remove(QDir(f.work()).filePath(QStringLiteral("TS_DeptInfo.xml")));
            else
                writeFile(QDir(f.work()).filePath(QStringLiteral("Version.xml")), "<xml");
        }
        // The failure lasts as long as this object. It is created after the unpacking above, which
        // has to write, and only for causes with an error number.
        std::unique_ptr<platform::InjectedWriteFailure> injected;
        if (errorNumberOf(c))
            injected = std::make_unique<platform::InjectedWriteFailure>(errorNumberOf(c));

        QString text;
        if (what == QLatin1String("document")) {
            // The whole sequence from choosing the template to showing the document runs inside
            // failureOf, so the message is caught at whichever step it comes.
            text = failureOf([&] {
                out::SetWord word(targetIn(docs));
                word.setTemplateDoc(f.program() + QStringLiteral("/WordMod/") + kTemplate);
                word.OpenWord();
                word.OpenDoc(true);
                word.ReplaceBookmark(QStringLiteral("JTYear"), QStringLiteral("2024"));
                word.ShowDocument(QStringLiteral("2024"));
            });
        } else if (what == QLatin1String("workbook")) {
            text = failureOf([&] {
                out::SheetWriter writer(targetIn(docs));
                writer.OpenSheet(f.program() + (c == Cause::Missing ? QStringLiteral("/missing.xlsx") : QStringLiteral("/StatX.xlsx")), 3);
                writer.SetCell(3, 1, QStringLiteral("张三"));
                writer.Show();
            });
        } else if (what == QLatin1String("working copy")) {
            text = failureOf([&] {
                out::templateWorkingCopy(f.program() + QStringLiteral("/WordMod"), docs,
                                         c == Cause::Missing ? QStringLiteral("missing.docx") : kTemplate);
            });
        } else if (what == QLatin1String("unpack") || what == QLatin1String("work folder")) {
            text = failureOf([&] { ex::UnzipToFolder(package, work); });
        } else if (what == QLatin1String("photo")) {
            // The import does not throw here: it returns an outcome that carries a notice for the
            // user. The count of 0 shows that no person stays in the database when a photo could
            // not be written.
            const ex::Outcome outcome = ex::ImportPersonData(f.conn, f.work(), f.persons, {}, f.photos());
            QVERIFY(!outcome.ok);
            QCOMPARE(outcome.notice.title, QStringLiteral("人员照片导入"));
            text = outcome.notice.text;
            QCOMPARE(f.conn.scalar(QStringLiteral("SELECT count(*) FROM A01")).toInt(), 0);
        } else if (what == QLatin1String("member")) {
            const ex::UnpackedPackage unpacked{f.package, f.work()};
            // For a missing member the text comes straight from missingMemberText, without an
            // exception; a damaged Version.xml has to make versionAccepted throw.
            text = c == Cause::Missing ? ex::missingMemberText(unpacked, QStringLiteral("TS_DeptInfo.xml"))
                                       : failureOf([&] { ex::versionAccepted(unpacked); });
        }
        // Ends the injection before the checks, so neither they nor a later row meets a made
        // failure.
        injected.reset();

        // The placeholders get the very paths the work was given, so a message naming another path
        // does not match. For None the cause is empty, and that row's text holds no <cause>.
        expected.replace(QStringLiteral("<docs>"), docs)
            .replace(QStringLiteral("<program>"), program)
            .replace(QStringLiteral("<package>"), package)
            .replace(QStringLiteral("<photo>"), photo)
            .replace(QStringLiteral("<cause>"), wordsOf(c));
        // Only the beginning is compared, because some messages go on with a name not known
        // beforehand. On a mismatch both texts are printed.
        QVERIFY2(text.startsWith(expected), qPrintable(text + QStringLiteral("\nexpected: ") + expected));
        // In these messages the unknown part of the file name stands before the cause, so the end
        // is checked apart: for a full disk it must be “：磁盘已满。”.
        if (errorNumberOf(c) && (what == QLatin1String("document") || what == QLatin1String("workbook")))
            QVERIFY2(text.endsWith(QStringLiteral("：") + wordsOf(c) + QStringLiteral("。")), qPrintable(text));
        // Never a work folder, a temporary name or the system's English.
        for (const QString& hidden : {QStringLiteral("inputTemp"), QStringLiteral(".part"), QStringLiteral(".import"),
                                      QStringLiteral("Unknown error"), QStringLiteral("No space")})
            QVERIFY2(!text.contains(hidden), qPrintable(text));
        // Nothing half-written is left: no document, no work folder, no photo.
        QCOMPARE(QDir(docs).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Photo and member rows unpack on purpose and keep the folder; only rows whose unpacking
        // fails must leave none.
        if (what == QLatin1String("unpack") || what == QLatin1String("work folder"))
            QVERIFY(!QFileInfo::exists(work));
        // No row imports a photo successfully, so the folder stays empty, hidden copies included.
        QCOMPARE(QDir(f.photos()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Each writer that puts a file in place through a hidden copy: a failed
    // write leaves what was there as it was and nothing beside it; a whole
    // one is there under its name alone.
    void wholeOrNotAtAll_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("cause");
        // Four writers times three causes give 12 rows. The first pair names its type, and the
        // bare braces after it take the same one.
        for (const auto& [writer, target] : {std::pair{"photo", "p.jpg"}, {"archive", "pkg.arj"}, {"rows", "A01.xml"}, {"document", "d.docx"}}) {
            for (Cause c : {Cause::None, Cause::FullDisk, Cause::ReadOnly})
                QTest::addRow("%s, %s", writer, c == Cause::None ? "written" : qPrintable(wordsOf(c)))
                    << writer << target << int(c);
        }
    }

    void wholeOrNotAtAll()
    {
        QFETCH(QString, writer);
        QFETCH(QString, target);
        QFETCH(int, cause);
        const Cause c = Cause(cause);
        const QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("out"));
        const QString source = dir.filePath(QStringLiteral("source.jpg"));
        // Far larger than the three bytes of the old content, so the size alone tells a new photo
        // or document from the old file.
        const QByteArray bytes(300 * 1024, 'n');
        writeFile(source, bytes);
        // The column holds a bare file name; from here on target is the full path.
        target = QDir(folder).filePath(target);
        // The document writer makes new files only; the others write over one.
        const bool overwrites = writer != QLatin1String("document");
        const QByteArray old("old");
        QDir().mkpath(folder);
        if (overwrites) {
            writeFile(target, old);
            // The mode is set explicitly, so the archive check compares with a known value and not
            // with whatever the process gives new files.
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadGroup));
        }
        // The document has no file yet at this point; the value is used only for the archive.
        const QFileDevice::Permissions given = QFile::permissions(target);

        // Created after the source and the old file are written, because those writes would fail
        // as well.
        std::optional<platform::InjectedWriteFailure> injected;
        if (errorNumberOf(c))
            injected.emplace(errorNumberOf(c));
        const QString text = failureOf([&] {
            if (writer == QLatin1String("photo"))
                corv::PhotoStore::copyPicture(source, target);
            else if (writer == QLatin1String("archive"))
                arj::writeArchive(target, {{QStringLiteral("source.jpg"), source}});
            else if (writer == QLatin1String("rows")) {
                // This writer saves the result of a query, so it borrows the shared database; the
                // others work from the source file or the bytes.
                db::Recordset rows;
                rows.Open(QStringLiteral("SELECT * FROM A01"), m_folders->conn);
                rows.Save(target);
            }
            else
                QVERIFY(ooxml::writeFileAs(target, bytes));
        });
        injected.reset();

        // The names that may remain in the folder: the target alone, except after a failed write
        // of a new file, which must leave nothing.
        QStringList left{QFileInfo(target).fileName()};
        if (c == Cause::None) {
            QCOMPARE(text, QStringLiteral("<no failure>"));
            QVERIFY(QFileInfo(target).size() > old.size());
            // An archive written over keeps the mode the user gave it.
            if (writer == QLatin1String("archive"))
                QCOMPARE(QFile::permissions(target), given);
        } else {
            // The message has to hold the target's full path, not the name of a hidden copy,
            // together with the cause in words.
            QVERIFY2(text.contains(target) && text.contains(wordsOf(c)), qPrintable(text));
            if (overwrites) {
                QFile file(target);
                QVERIFY(file.open(QIODevice::ReadOnly));
                // The old content must still be there byte for byte, which shows that the target
                // is not replaced before the new file is complete.
                QCOMPARE(file.readAll(), old);
            } else {
                left.clear();
            }
        }
        // Hidden and system entries are listed too, so a temporary copy left beside the target
        // would appear as an extra name.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), left);
    }
};

CORV_CORE_TEST_MAIN(TestFileFailures)
#include "tst_file_failures.moc"
