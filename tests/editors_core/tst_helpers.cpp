// The library's data and control helpers: new keys, name look-ups, photo
// files (only keys of the minted shape name a file), hosted-editor helpers
// and recordsets on the library connection.
#include "CoreFixture.h"
#include "LibraryState.h"
#include "db/Connection.h"
#include "error/Error.h"
#include "core/fields/cWhInfo.h"
#include "modCtrlMain.h"
#include "modPersonWh.h"
#include "ui/ScriptedUiServices.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>

using namespace velmora;

namespace {

// An editor control as the window sees it: a widget with a state record.
class FakeEditor : public QWidget, public corv::WhInfoHolder {
public:
    // The object name is what GetCtrlIsChange matches and the flag is what it reads. The parent
    // owns the widget, so tests create editors with a bare new and never delete them.
    FakeEditor(const QString& name, bool changed, QWidget* parent) : QWidget(parent)
    {
        setObjectName(name);
        m_info.IsChange = changed;
    }
    // Returns the record itself, not a copy. The reference is good only while the widget lives.
    corv::cWhInfo& whInfo() override { return m_info; }

private:
    corv::cWhInfo m_info;
};

// The parent takes ownership, so the returned pointer must not be deleted by the caller and is
// dead once the parent goes or the control is removed.
QWidget* child(QWidget* parent, const QString& name)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    return widget;
}

// QVERIFY leaves the function it stands in, so this has to return void: a failed open marks the
// test as failed and skips the write. The file is closed when the function returns, so its content
// is on disk before the test goes on.
void writeFile(const QString& path, const QByteArray& content = "x")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// The slots that query the database each set the library connection first, because it outlives a
// slot and would otherwise be whatever the previous one left. The file and control slots do
// without it.
class TestHelpers : public QObject {
    Q_OBJECT

private slots:
    void getGuidMintsDistinctKeysAndKeepsOneRow()
    {
        coretest::Db d;
        SetLibraryConnection(d.conn);
        const QString first = GetGuid(LibraryConnection());
        const QString second = GetGuid(LibraryConnection());
        // 36 characters are 32 hex digits and 4 hyphens, without braces. This is the bare form
        // that PhotoFilePath accepts as a key.
        QCOMPARE(first.size(), 36);
        QCOMPARE(second.size(), 36);
        QVERIFY(IsGuidKey(first));
        QVERIFY(IsGuidKey(second));
        QVERIFY(first != second);
        QCOMPARE(d.conn->scalar(QStringLiteral("SELECT count(*) FROM S_GUID")).toInt(), 1);
        // The single row holds the latest key, so each call replaces the one before. The table
        // keeps the key in braces, 38 characters, while the caller gets it without them.
        QCOMPARE(d.conn->scalar(QStringLiteral("SELECT id FROM S_GUID")).toString(), QLatin1Char('{') + second + QLatin1Char('}'));
    }

    void getGuidOnAnUnopenedConnectionFails()
    {
        SetLibraryConnection(nullptr);
        // Handing over a null pointer leaves a closed connection object behind the reference, so
        // reading its state is allowed and only a query throws.
        QCOMPARE(LibraryConnection().State(), db::ObjectState::Closed);
        QVERIFY_THROWS_EXCEPTION(db::DbError, GetGuid(LibraryConnection()));
    }

    void nameLookups()
    {
        coretest::Db d;
        SetLibraryConnection(d.conn);
        QVERIFY(corv::PersonNameExists(QStringLiteral("张三"), LibraryConnection()));
        // This is the beginning of a stored name. Only the whole name may match.
        QVERIFY(!corv::PersonNameExists(QStringLiteral("张"), LibraryConnection()));
        // The quotes must be compared as part of the name. Pasted into the statement, this text
        // would make the condition true for each row.
        QVERIFY(!corv::PersonNameExists(QStringLiteral("x' OR '1'='1"), LibraryConnection()));
        QVERIFY(corv::UnitNameExists(QStringLiteral("测试单位"), LibraryConnection()));
        QVERIFY(!corv::UnitNameExists(QStringLiteral("张三"), LibraryConnection()));
    }

    void photoPathOnlyFromMintedKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("minted") << "0A1B2C3D-0000-4000-8000-00000000000A" << true;
        // Both cases of hex digits pass, and the path keeps the key exactly as given: file names
        // can be case-sensitive, so folding the case could point to another file.
        QTest::newRow("lower case hex") << "0a1b2c3d-0000-4000-8000-00000000000a" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent folder") << "../0A1B2C3D-0000-4000-8000-00000000000A" << false;
        QTest::newRow("braces") << "{0A1B2C3D-0000-4000-8000-00000000000A}" << false;
        // Still 36 characters, with the last hyphen turned into a slash. A check of the length
        // alone would let this through and put the photo in a subfolder.
        QTest::newRow("slash inside") << "0A1B2C3D-0000-4000-8000/00000000000A" << false;
        QTest::newRow("36 characters, no hyphens") << "0A1B2C3D00004000800000000000000000AA" << false;
        QTest::newRow("not hex") << "0A1B2C3D-0000-4000-8000-00000000000G" << false;
        // In many pattern dialects a dollar sign also matches before a final newline, so the
        // pattern has to be tied to the real end of the text.
        QTest::newRow("trailing newline") << "0A1B2C3D-0000-4000-8000-00000000000A\n" << false;
    }

    void photoPathOnlyFromMintedKeys()
    {
        QFETCH(QString, key);
        QFETCH(bool, accepted);
        if (accepted)
            QCOMPARE(corv::PhotoFilePath(QStringLiteral("/photos"), key), QStringLiteral("/photos/") + key + QStringLiteral(".jpg"));
        else
            QVERIFY_THROWS_EXCEPTION(platform::Error, corv::PhotoFilePath(QStringLiteral("/photos"), key));
    }

    void deletePhotoFile()
    {
        ui::ScopedScriptedUi ui;
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("ExpertPhotos"));
        QVERIFY(QDir().mkpath(folder));
        const QString key = QString::fromLatin1(coretest::kKey1);
        const QString photo = folder + QLatin1Char('/') + key + QStringLiteral(".jpg");
        writeFile(photo);
        QFile::setPermissions(photo, QFile::ReadOwner); // read-only goes too

        // The key comes first and the folder second, the reverse of PhotoFilePath. Both are
        // QString, so the compiler accepts a swap.
        DeletePhotoFile(key, folder);
        QVERIFY(!QFile::exists(photo));
        // No photo: nothing happens and nothing is shown.
        DeletePhotoFile(key, folder);
        QVERIFY(ui.services.messageBoxes().isEmpty());
    }

    void deletePhotoFileRefusesOtherKeys()
    {
        ui::ScopedScriptedUi ui;
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("ExpertPhotos"));
        QVERIFY(QDir().mkpath(folder));
        // Joined to the photo folder, the key ../victim would lead to exactly this file one level
        // up. It exists so that a key passed through unchecked would really delete it.
        const QString victim = dir.filePath(QStringLiteral("victim.jpg"));
        writeFile(victim);

        DeletePhotoFile(QStringLiteral("../victim"), folder);
        QVERIFY(QFile::exists(victim));
        const QList<ui::LoggedCall> boxes = ui.services.messageBoxes();
        // Unlike PhotoFilePath, which throws, DeletePhotoFile reports a bad key in a message box.
        // The count is checked first because first() may not be called on an empty list.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, QStringLiteral("人员照片删除"));
        QCOMPARE(boxes.first().icon, ui::Icon::Exclamation);
        QCOMPARE(boxes.first().text, QStringLiteral("无效的人员编号：../victim"));
    }

    void loadPhotoToImage()
    {
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("p.jpg"));
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        // Writing JPEG depends on an image plugin that may be absent, which says nothing about the
        // code under test.
        if (!image.save(photo, "JPG"))
            QSKIP("no JPEG writer");

        QLabel other;
        other.setObjectName(QStringLiteral("imgOther"));
        // The same file is offered to two labels that differ in object name. imgOther stays empty
        // and imgPerson is filled, so the name decides whether a label takes a photo.
        LoadPhotoToImage(&other, photo);
        QVERIFY(other.pixmap().isNull());

        QLabel img;
        img.setObjectName(QStringLiteral("imgPerson"));
        LoadPhotoToImage(&img, photo);
        // The pixmap has the picture's own 4 by 3 size, so it is not scaled to the label. JPEG is
        // lossy, which makes the size a steadier check than the colour.
        QCOMPARE(img.pixmap().size(), QSize(4, 3));
        // A missing file leaves the old picture.
        LoadPhotoToImage(&img, dir.filePath(QStringLiteral("missing.jpg")));
        QCOMPARE(img.pixmap().size(), QSize(4, 3));
        // A file that is no picture is an error.
        const QString junk = dir.filePath(QStringLiteral("junk.jpg"));
        writeFile(junk, "not a picture");
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, LoadPhotoToImage(&img, junk));
    }

    void fileExists()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("f.txt"));
        writeFile(file);
        QVERIFY(FileExists(file));
        QVERIFY(!FileExists(dir.path())); // a folder is no file
        QVERIFY(!FileExists(dir.filePath(QStringLiteral("none"))));
        QVERIFY(!FileExists(QString()));
    }

    void removeCtrlsByPrefix()
    {
        QWidget window;
        // One match sits inside this frame and one directly in the window, so the search must go
        // down through nested containers.
        QWidget* frame = child(&window, QStringLiteral("frmCtrl"));
        child(frame, QStringLiteral("A1ctrlUserA01"));
        child(&window, QStringLiteral("A1CTRLUSERA02"));
        child(&window, QStringLiteral("A1ctrl"));
        child(&window, QStringLiteral("xA1ctrlUser"));
        // The prefix is given in lower case and must match both spellings. A1ctrl is too short to
        // match, and xA1ctrlUser contains the prefix but does not start with it.
        RemoveCtrlsByPrefix(&window, QStringLiteral("a1ctrluser"));
        QStringList left;
        // The controls must be gone from the tree when the call returns. No event loop runs here,
        // so ones only queued with deleteLater would still be listed.
        for (QWidget* w : window.findChildren<QWidget*>())
            left << w->objectName();
        left.sort();
        QCOMPARE(left, QStringList({"A1ctrl", "frmCtrl", "xA1ctrlUser"}));
    }

    void getCtrlIsChange()
    {
        QWidget window;
        // With no matching control there is nothing changed, and the answer is false.
        QCOMPARE(GetCtrlIsChange(&window, QStringLiteral("A1ctrlUser")), false);
        QWidget* frame = child(&window, QStringLiteral("frmCtrl"));
        new FakeEditor(QStringLiteral("A1ctrlUserA01"), true, frame);
        QCOMPARE(GetCtrlIsChange(&window, QStringLiteral("A1ctrlUser")), true);
        // The later of two matching controls decides.
        new FakeEditor(QStringLiteral("A1ctrlUserA02"), false, frame);
        // The first editor still reports a change, so the answer is not an "any of them" test. The
        // order in which controls are created therefore matters to callers.
        QCOMPARE(GetCtrlIsChange(&window, QStringLiteral("a1ctrluser")), false);
        // A matching control that is no editor is an error.
        child(&window, QStringLiteral("A1ctrlUserX"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, GetCtrlIsChange(&window, QStringLiteral("A1ctrlUser")));
    }
};

QTEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
