// The photo dialog and the photo area of the person editors: the 300 KB
// limit, files that are no picture, replacing a photo only after Yes, the
// byte copy under the key, and failures that keep the dialog open.
#include "CapturedLog.h"
#include "ChildRowsFixture.h"
#include "PhotoArea.h"
#include "core/editors/PhotoStore.h"
#include "modPersonWh.h"
#include "frmPicturePreview.h"
#include "ui/ScriptedUiServices.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace velmora;

namespace {

// Photos in these tests lie at this key plus ".jpg" in the workspace's photo folder. The grouped
// hex shape matters: a key such as "../escape" is refused further down, so a replacement has to
// keep the form.
const QString kKey = QStringLiteral("0A1B2C3D-3333-4000-8000-00000000000A");

// A picture that loads, padded with trailing bytes to the exact size.
QByteArray pictureOfSize(qint64 size, const char* format = "JPG", QRgb colour = qRgb(200, 40, 40))
{
    // A small single-colour image encodes to few bytes, which leaves room to pad up to the sizes
    // asked for. The colour sets the old, new and linked pictures apart when their bytes are
    // compared.
    QImage image(48, 64, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save needs an open device. The buffer writes straight into bytes, so bytes.size() is
    // the encoded length afterwards.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    // A size of 0, or one below the encoded length, leaves the picture unpadded. For 307200 the
    // zeros fill the gap between the encoded length and 307200; they follow the end of the image
    // data, so the picture still loads.
    if (size > bytes.size())
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// QVERIFY and QCOMPARE return from this helper alone: a failed write marks the test as failed, but
// the caller runs on. The file is closed on return, so its bytes are on disk before a dialog reads
// them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A missing or unreadable file gives the same empty array as an empty file, so compare the result
// with bytes known not to be empty, or check for existence separately.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A label that was never given a picture, or was cleared, holds a null pixmap.
bool showsPicture(const QLabel* image)
{
    return !image->pixmap().isNull();
}

} // namespace

// QTest columns travel through QVariant, so the type needs a metatype before addColumn and QFETCH
// can use it.
Q_DECLARE_METATYPE(ui::Answer)

class TestPhoto : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The template is made once and each test builds its own Workspace from it. If this fails,
        // QtTest runs none of the test functions, so the reason is passed on as the message.
        QVERIFY2(m_template.make(1, 0), qPrintable(m_template.error()));
    }

    // What the dialog shows of the current photo.
    void currentPhoto_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("shown");
        QTest::newRow("none") << QByteArray() << "当前没有照片" << false;
        QTest::newRow("picture") << pictureOfSize(0) << "当前照片" << true;
        // Here the file exists but does not load. The label differs from the one for no file at
        // all, and m_strOldPicture still names the file.
        QTest::newRow("not a picture") << QByteArray("no picture at all") << "没有找到照片" << false;
    }

    void currentPhoto()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, label);
        QFETCH(bool, shown);
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        const QString path = ws.photos + QStringLiteral("/") + kKey + QStringLiteral(".jpg");
        if (!content.isEmpty())
            writeFile(path, content);
        frmPicturePreview dialog;
        // The key has to be set before show(): the photo is looked up by then, as the checks right
        // after show() find the label and the image filled in.
        dialog.m_PersonID = kKey;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("照片预览"));
        QCOMPARE(dialog.lblOldPicture->text(), label);
        QCOMPARE(showsPicture(dialog.imgOld), shown);
        // The old picture's path is empty without a file, while m_VirtualPhotoPath names the place
        // for the photo whether or not a file is there.
        QCOMPARE(dialog.m_strOldPicture, content.isEmpty() ? QString() : path);
        QCOMPARE(dialog.m_VirtualPhotoPath, path);
        // The exit mode starts at 1 and turns 0 once OK goes through, so a dialog closed in
        // another way reads as cancelled.
        QCOMPARE(dialog.m_ExitMode, 1);
        QVERIFY(scripted.services.messageBoxes().isEmpty());
    }

    // Choosing: the size limit, pictures of any content that can be shown,
    // and files that cannot.
    void choosing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("refusedForSize");
        // The limit is 300 * 1024 = 307200 bytes and is inclusive: this size is taken and the next
        // row, one byte larger, is refused. Both files are loadable pictures, so size alone
        // decides.
        QTest::newRow("307200 bytes") << pictureOfSize(307200) << true << "新照片" << false;
        QTest::newRow("307201 bytes") << pictureOfSize(307201) << false << "当前没有照片" << true;
        // The bytes are written to chosen.jpg all the same, so this row shows that the content is
        // what gets loaded and that the extension does not have to match it.
        QTest::newRow("PNG content") << pictureOfSize(0, "PNG") << true << "新照片" << false;
        // A file that does not load is turned down by the label alone, without a message box. An
        // oversized one gets a box, and its label goes back to the text for no photo.
        QTest::newRow("not a picture") << QByteArray(2000, 'x') << false << "没有找到照片" << false;
    }

    void choosing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, taken);
        QFETCH(QString, label);
        QFETCH(bool, refusedForSize);
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        const QString chosen = ws.file(QStringLiteral("chosen.jpg"));
        writeFile(chosen, content);
        frmPicturePreview dialog;
        dialog.m_PersonID = kKey;
        dialog.show();
        // The path is queued before the click because the click asks for it and handles the answer
        // before returning.
        scripted.services.enqueuePath(chosen);
        dialog.cmdSelPic->click();
        // calls() also logs the file dialog, which messageBoxes() leaves out. That the first call
        // is "open" shows too that show() asked nothing.
        const QList<ui::LoggedCall> calls = scripted.services.calls();
        QCOMPARE(calls.first().kind, QStringLiteral("open"));
        QCOMPARE(calls.first().filter, QStringLiteral("图片文件 (*.jpg)"));
        // m_strNewPicture is what OK copies later, so it has to be empty after a refusal.
        QCOMPARE(dialog.m_strNewPicture, taken ? chosen : QString());
        QCOMPARE(dialog.lblNewPicture->text(), label);
        QCOMPARE(showsPicture(dialog.imgNew), taken);
        const QList<ui::LoggedCall> boxes = scripted.services.messageBoxes();
        QCOMPARE(boxes.size(), refusedForSize ? 1 : 0);
        if (refusedForSize) {
            QCOMPARE(boxes.first().text, QStringLiteral("所选照片文件不能大于300K,请重新选择"));
            QCOMPARE(boxes.first().title, QStringLiteral("选择照片"));
            QCOMPARE(boxes.first().icon, ui::Icon::Exclamation);
        }
    }

    // A folder chosen for the photo is named as a folder, and nothing is
    // taken; a picture chosen before is dropped, as after a refused size.
    void choosingAFolder()
    {
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        const QString folder = ws.file(QStringLiteral("photos.jpg"));
        // The folder's name ends in .jpg and so matches the file filter. Just the check for a
        // folder can turn it away.
        QVERIFY(QDir().mkpath(folder));
        frmPicturePreview dialog;
        dialog.m_PersonID = kKey;
        dialog.show();
        scripted.services.enqueuePath(folder);
        dialog.cmdSelPic->click();
        QVERIFY(dialog.m_strNewPicture.isEmpty());
        QCOMPARE(dialog.lblNewPicture->text(), QStringLiteral("当前没有照片"));
        const QList<ui::LoggedCall> boxes = scripted.services.messageBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, QStringLiteral("您所选择的“%1”是文件夹，不是照片文件！").arg(folder));
        QCOMPARE(boxes.first().title, QStringLiteral("选择照片"));
        QCOMPARE(boxes.first().icon, ui::Icon::Exclamation);
    }

    // Cancelling the file dialog drops a picture chosen before.
    void cancellingTheFileDialogDropsTheChoice()
    {
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        const QString chosen = ws.file(QStringLiteral("chosen.jpg"));
        writeFile(chosen, pictureOfSize(0));
        frmPicturePreview dialog;
        dialog.m_PersonID = kKey;
        dialog.show();
        scripted.services.enqueuePath(chosen);
        dialog.cmdSelPic->click();
        QCOMPARE(dialog.m_strNewPicture, chosen);
        // An empty path stands for a cancelled file dialog.
        scripted.services.enqueuePath(QString());
        dialog.cmdSelPic->click();
        QVERIFY(dialog.m_strNewPicture.isEmpty());
        QCOMPARE(dialog.lblNewPicture->text(), QStringLiteral("当前没有照片"));
        QVERIFY(!showsPicture(dialog.imgNew));
        // With the choice dropped, OK has nothing to copy but still closes with exit mode 0. Exit
        // mode 0 therefore means confirmed, not that a photo was written.
        dialog.cmdOK->click();
        QCOMPARE(dialog.m_ExitMode, 0);
        QVERIFY(!QFile::exists(dialog.m_VirtualPhotoPath));
    }

    // Confirming: a person without photo gets the file without a question;
    // with a photo, only Yes replaces it, No keeps the dialog open.
    void confirming_data()
    {
        QTest::addColumn<bool>("hasPhoto");
        QTest::addColumn<ui::Answer>("answer");
        QTest::addColumn<bool>("copied");
        // Answer::None marks the row where no question is expected; the test then queues no
        // answer.
        QTest::newRow("no photo yet") << false << ui::Answer::None << true;
        QTest::newRow("replace: Yes") << true << ui::Answer::Yes << true;
        QTest::newRow("replace: No") << true << ui::Answer::No << false;
    }

    void confirming()
    {
        QFETCH(bool, hasPhoto);
        QFETCH(ui::Answer, answer);
        QFETCH(bool, copied);
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        const QString photo = ws.photos + QStringLiteral("/") + kKey + QStringLiteral(".jpg");
        // The old photo is blue and unpadded, the new one red and padded to 5000 bytes, so the two
        // files cannot have equal bytes.
        const QByteArray old = pictureOfSize(0, "JPG", qRgb(10, 10, 200));
        if (hasPhoto)
            writeFile(photo, old);
        const QString chosen = ws.file(QStringLiteral("new.jpg"));
        const QByteArray fresh = pictureOfSize(5000);
        writeFile(chosen, fresh);

        frmPicturePreview dialog;
        dialog.m_PersonID = kKey;
        dialog.show();
        scripted.services.enqueuePath(chosen);
        dialog.cmdSelPic->click();
        // The answer must wait in the queue before OK is clicked, as the question is asked during
        // the click.
        if (answer != ui::Answer::None)
            scripted.services.enqueue(answer);
        dialog.cmdOK->click();

        const QList<ui::LoggedCall> boxes = scripted.services.messageBoxes();
        // The question depends on a photo being there: one box with an old photo, none without.
        QCOMPARE(boxes.size(), hasPhoto ? 1 : 0);
        if (hasPhoto) {
            QCOMPARE(boxes.first().text, QStringLiteral("确定替换现有照片文件吗？"));
            QCOMPARE(boxes.first().title, QStringLiteral("照片预览"));
            QCOMPARE(boxes.first().icon, ui::Icon::Question);
            QCOMPARE(boxes.first().buttons, ui::Buttons::YesNo);
        }
        // Comparing all bytes, padding included, shows that the file is copied as it is. Loading
        // the picture and saving it again would lose the trailing zeros.
        QCOMPARE(readFile(photo), copied ? fresh : old);
        QCOMPARE(dialog.isVisible(), !copied);
        QCOMPARE(dialog.m_ExitMode, copied ? 0 : 1);
        // After No both previews and the chosen path stay, so OK can be pressed again without
        // choosing anew.
        if (!copied) {
            QVERIFY(showsPicture(dialog.imgOld));
            QVERIFY(showsPicture(dialog.imgNew));
            QCOMPARE(dialog.m_strNewPicture, chosen);
        }
    }

    void confirmingWithoutChoiceCopiesNothing()
    {
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        frmPicturePreview dialog;
        dialog.m_PersonID = kKey;
        dialog.show();
        dialog.cmdOK->click();
        // OK without a choice counts as confirmed: the dialog closes with 0, asks nothing and
        // creates no file.
        QCOMPARE(dialog.m_ExitMode, 0);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!QFile::exists(dialog.m_VirtualPhotoPath));
        QVERIFY(scripted.services.messageBoxes().isEmpty());
    }

    // Failures while copying keep the dialog open, m_ExitMode 1, the photo
    // as it was: a chosen file that has vanished, a write-protected photo, a
    // missing photo folder.
    void copyFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("chosen file vanished") << "vanished";
        QTest::newRow("photo write-protected") << "readonly";
        QTest::newRow("photo folder missing") << "nofolder";
    }

    void copyFailures()
    {
        QFETCH(QString, failure);
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        const QString photo = ws.photos + QStringLiteral("/") + kKey + QStringLiteral(".jpg");
        const QByteArray old = pictureOfSize(0, "JPG", qRgb(10, 10, 200));
        if (failure == QLatin1String("readonly")) {
            writeFile(photo, old);
            // Without write permission the old photo is still readable, so the dialog can show it
            // and ask about replacing it before the copy fails.
            QFile::setPermissions(photo, QFile::ReadOwner | QFile::ReadUser);
            // Some users, such as root, may write whatever the permission bits say. The copy would
            // then succeed, so the row is skipped instead of failing.
            if (QFileInfo(photo).isWritable())
                QSKIP("this user may write to write-protected files");
        }
        // The dialog takes its photo folder from this shared record, so the path is changed before
        // the dialog is built.
        if (failure == QLatin1String("nofolder"))
            CurrentRecord().PhotoPath = ws.file(QStringLiteral("no such folder"));
        const QString chosen = ws.file(QStringLiteral("new.jpg"));
        writeFile(chosen, pictureOfSize(3000));

        frmPicturePreview dialog;
        dialog.m_PersonID = kKey;
        dialog.show();
        scripted.services.enqueuePath(chosen);
        dialog.cmdSelPic->click();
        // The file goes after it was chosen and previewed, so the choice itself succeeds and the
        // failure can come up no sooner than the copy.
        if (failure == QLatin1String("vanished"))
            QVERIFY(QFile::remove(chosen));
        // Just the write-protected row has an old photo and asks. In the other two rows this
        // answer stays in the queue unused.
        scripted.services.enqueue(ui::Answer::Yes); // the replace question, where asked
        dialog.cmdOK->click();

        // The last box is taken because the write-protected row shows the replace question first
        // and the failure after it.
        const ui::LoggedCall* box = scripted.services.lastMessageBox();
        QVERIFY(box);
        const QString prefix = QStringLiteral("更新此人员的照片出错！原因是：");
        // The reason's wording comes from the failure at hand, so the test asks for the fixed
        // prefix and at least one character after it.
        QVERIFY2(box->text.startsWith(prefix) && box->text.size() > prefix.size(), qPrintable(box->text));
        QCOMPARE(box->title, QStringLiteral("照片预览"));
        QCOMPARE(box->icon, ui::Icon::Information);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.m_ExitMode, 1);
        if (failure == QLatin1String("readonly"))
            QCOMPARE(readFile(photo), old);
        else
            QVERIFY(!QFile::exists(photo));
        dialog.cmdCancel->click();
    }

    // A link in a photo's place: never written or deleted through, and a
    // link whose file lies outside the photo folder is no photo.
    void linksAreNeverFollowed_data()
    {
        QTest::addColumn<QString>("link"); // out, dangling, inside
        QTest::addColumn<bool>("isPhoto");
        QTest::newRow("to a file outside the folder") << "out" << false;
        QTest::newRow("dangling") << "dangling" << false;
        QTest::newRow("to another file in the folder") << "inside" << true;
    }

    void linksAreNeverFollowed()
    {
        QFETCH(QString, link);
        QFETCH(bool, isPhoto);
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        const QString photo = ws.photos + QStringLiteral("/") + kKey + QStringLiteral(".jpg");
        const QByteArray victimBytes = pictureOfSize(0, "JPG", qRgb(10, 200, 10));
        // For "inside" the link points to another picture in the photo folder, otherwise to a file
        // outside it. In the dangling row that file is never created.
        const QString victim = link == QLatin1String("inside") ? ws.photos + QStringLiteral("/other.jpg")
                                                                 : ws.file(QStringLiteral("outside.jpg"));
        if (link != QLatin1String("dangling")) {
            writeFile(victim, victimBytes);
            // Owner-only permissions give a known starting point: the check after deleting can
            // tell whether they were widened through the link.
            QFile::setPermissions(victim, QFile::ReadOwner | QFile::WriteOwner);
        }
        // The first argument is the target and the second the link made in the photo's place. A
        // symbolic link can be made without its target, which the dangling row relies on.
        QVERIFY(QFile::link(victim, photo));

        const corv::PhotoStore store(ws.photos);
        // A link within the folder counts as a photo and gives a path; a link leading out, or to
        // nothing, gives an empty one.
        QCOMPARE(store.existingPhotoPath(kKey).isEmpty(), !isPhoto);

        const QByteArray fresh = pictureOfSize(2000);
        const QString chosen = ws.file(QStringLiteral("new.jpg"));
        writeFile(chosen, fresh);
        // The copy is called directly, without the dialog. It must put a regular file in the
        // link's place; writing into the opened link would change the victim instead.
        corv::PhotoStore::copyPicture(chosen, photo);
        QVERIFY(!QFileInfo(photo).isSymLink());
        QCOMPARE(readFile(photo), fresh);
        // Writing through a dangling link would have created its target, so here the victim's
        // absence is the proof. In the other rows its unchanged bytes are.
        if (link == QLatin1String("dangling"))
            QVERIFY(!QFileInfo::exists(victim));
        else
            QCOMPARE(readFile(victim), victimBytes);
        // No hidden copy is left beside the photo.
        QCOMPARE(QDir(ws.photos).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());

        // Deleting a link removes the link alone and leaves its file as it was.
        QVERIFY(QFile::remove(photo));
        // The copy above left a regular file at this path, so that was removed and the link is
        // made again for the deletion.
        QVERIFY(QFile::link(victim, photo));
        DeletePhotoFile(kKey, ws.photos);
        // QFileInfo::exists follows links and is false for a dangling one even while the link is
        // still there, so isSymLink is asked as well.
        QVERIFY(!QFileInfo(photo).isSymLink() && !QFileInfo::exists(photo));
        if (link != QLatin1String("dangling")) {
            QCOMPARE(readFile(victim), victimBytes);
            // The victim started with owner rights alone. A group or other write bit here would
            // mean that deleting the link had changed its target's permissions.
            QCOMPARE(QFile::permissions(victim) & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
            QCOMPARE(QFile::permissions(victim) & QFile::WriteOwner, QFile::WriteOwner);
        }
        QCOMPARE(scripted.services.messageBoxes().size(), 0);
    }

    // Cancel and Esc: nothing copied, m_ExitMode 1, no picture kept.
    void cancelling_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("button") << false;
        QTest::newRow("Esc") << true;
    }

    void cancelling()
    {
        QFETCH(bool, escape);
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        const QString chosen = ws.file(QStringLiteral("new.jpg"));
        writeFile(chosen, pictureOfSize(0));
        frmPicturePreview dialog;
        dialog.m_PersonID = kKey;
        dialog.show();
        scripted.services.enqueuePath(chosen);
        dialog.cmdSelPic->click();
        // Esc goes to the dialog as a key press and has to end the same way as the button.
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.cmdCancel->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.m_ExitMode, 1);
        // A picture had been chosen, so an empty path shows that cancelling clears it for a caller
        // who reads the dialog afterwards.
        QVERIFY(dialog.m_strNewPicture.isEmpty());
        QVERIFY(!QFile::exists(dialog.m_VirtualPhotoPath));
    }

    // A key not of the minted shape names no file: nothing is read or written.
    void keyOfAnotherShapeNamesNoFile()
    {
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        const QString chosen = ws.file(QStringLiteral("new.jpg"));
        writeFile(chosen, pictureOfSize(0));
        frmPicturePreview dialog;
        // Joined to the folder and ".jpg", this key would lead to a file one level above the
        // photos. The check for escape.jpg near the end looks for such a file.
        dialog.m_PersonID = QStringLiteral("../escape");
        dialog.show();
        // The key is refused twice: here while show() looks for the old photo, and again when OK
        // tries to copy.
        const ui::LoggedCall* box = scripted.services.lastMessageBox();
        QVERIFY(box);
        QVERIFY(box->text.startsWith(QStringLiteral("读取此人员的照片出错！原因是：")));
        QCOMPARE(box->title, QStringLiteral("照片预览"));
        QCOMPARE(dialog.lblOldPicture->text(), QStringLiteral("当前没有照片"));
        scripted.services.enqueuePath(chosen);
        dialog.cmdSelPic->click();
        dialog.cmdOK->click();
        // The log is asked again, because the failed copy adds a later box than the one fetched
        // above.
        QVERIFY(scripted.services.lastMessageBox()->text.startsWith(QStringLiteral("更新此人员的照片出错！原因是：")));
        QCOMPARE(dialog.m_ExitMode, 1);
        QVERIFY(!QFile::exists(ws.file(QStringLiteral("escape.jpg"))));
        dialog.cmdCancel->click();
    }

    // The photo area: no key, a confirmed new photo shown in the image, a
    // cancelled dialog leaving the image as it was.
    void photoAreaCommand()
    {
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        QWidget editor;
        auto* image = new QLabel(&editor);
        image->setObjectName(QStringLiteral("imgPerson"));
        auto* button = new QPushButton(QStringLiteral("更新照片"), &editor);
        QString key;
        // The area gets the key through a callback that holds a reference, so setting the variable
        // later takes effect at the next click or showPhoto(). The variable has to outlive the
        // area.
        PhotoArea area(image, button, [&key] { return key; });

        // The key is still empty, so the command stops at a message and opens no dialog.
        button->click();
        const ui::LoggedCall* box = scripted.services.lastMessageBox();
        QVERIFY(box);
        QCOMPARE(box->text, QStringLiteral("请选择需要更新照片的人员！"));
        QCOMPARE(box->title, QStringLiteral("更新照片"));
        QCOMPARE(box->icon, ui::Icon::Information);

        key = kKey;
        // A valid key without a photo file leaves the image empty.
        area.showPhoto();
        QVERIFY(!showsPicture(image));
        const QString chosen = ws.file(QStringLiteral("new.jpg"));
        writeFile(chosen, pictureOfSize(0));
        // The handler is set up before the click, since the click runs the modal dialog and comes
        // back once it is closed.
        childrows::onModal<frmPicturePreview>([](frmPicturePreview* dialog) { dialog->cmdCancel->click(); });
        button->click();
        QVERIFY(!showsPicture(image));

        // The path waits in the queue until the handler's click on cmdSelPic asks for it.
        scripted.services.enqueuePath(chosen);
        childrows::onModal<frmPicturePreview>([](frmPicturePreview* dialog) {
            QCOMPARE(dialog->m_PersonID, kKey);
            dialog->cmdSelPic->click();
            dialog->cmdOK->click();
        });
        button->click();
        // After a confirmed dialog the area loads the stored photo by itself; the test does not
        // call showPhoto() again.
        QVERIFY(showsPicture(image));
        QCOMPARE(readFile(ws.photos + QStringLiteral("/") + kKey + QStringLiteral(".jpg")), readFile(chosen));
    }

    // The editor's command reports its own failures: here the stored photo,
    // loaded again after confirming, is no picture.
    void photoAreaCommandFailure()
    {
        childrows::Workspace ws(m_template);
        ui::ScopedScriptedUi scripted;
        writeFile(ws.photos + QStringLiteral("/") + kKey + QStringLiteral(".jpg"), QByteArray("broken"));
        QLabel image;
        image.setObjectName(QStringLiteral("imgPerson"));
        QPushButton button;
        PhotoArea area(&image, &button, [] { return kKey; });
        childrows::onModal<frmPicturePreview>([](frmPicturePreview* dialog) {
            QCOMPARE(dialog->lblOldPicture->text(), QStringLiteral("没有找到照片"));
            // Nothing is chosen, so OK closes with exit mode 0 and leaves the broken file in
            // place. The area then loads it again, and that is the failure reported.
            dialog->cmdOK->click();
        });
        button.click();
        const ui::LoggedCall* box = scripted.services.lastMessageBox();
        QVERIFY(box);
        const QString prefix = QStringLiteral("更新照片出错！原因是：");
        QVERIFY2(box->text.startsWith(prefix) && box->text.size() > prefix.size(), qPrintable(box->text));
        QCOMPARE(box->title, QStringLiteral("更新照片"));
        QCOMPARE(box->icon, ui::Icon::Information);
        QVERIFY(!showsPicture(&image));
    }

    // A photo file that is no picture leaves the image empty and fails
    // nothing; the log says why.
    void brokenPhotoShowsNothing()
    {
        childrows::Workspace ws(m_template);
        writeFile(ws.photos + QStringLiteral("/") + kKey + QStringLiteral(".jpg"), QByteArray("broken"));
        QLabel image;
        image.setObjectName(QStringLiteral("imgPerson"));
        // The area can be built without a button and still show photos.
        PhotoArea area(&image, nullptr, [] { return kKey; });
        // The capture has to exist before showPhoto(), or the line would be missed. Showing a
        // broken photo is logged here, whereas the same file met by the button's command brings up
        // a message box.
        fixtures::CapturedLog log;
        area.showPhoto();
        QVERIFY(!showsPicture(&image));
        const QStringList lines = log.of(QStringLiteral("corv.editors"));
        // Exactly one line is expected, and it names the key so that the broken file can be found.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(kKey), qPrintable(lines.first()));
    }

private:
    // Shared by all tests of the class and filled in initTestCase; the tests change their own
    // Workspace instead.
    childrows::Template m_template;
};

// Widgets need a QApplication, which this macro creates along with main(). The moc include after
// it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPhoto)
#include "tst_childrow_photo.moc"
