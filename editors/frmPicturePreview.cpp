/*
 * Shows a person's stored photo beside a newly picked one and copies the new file into the photo
 * folder on confirmation. The first show looks up the paths for m_PersonID, which must be set by
 * then; picking a file fills m_strNewPicture only after it has passed all checks, and OK copies
 * whatever that path names. m_ExitMode tells the caller the outcome: 0 after OK, 1 otherwise.
 */
#include "frmPicturePreview.h"

#include "error/Error.h"
#include "LibraryState.h"
#include "base/Twips.h"
#include "core/FileChoice.h"
#include "core/editors/PhotoStore.h"
#include "editors/LibraryWindows.h"
#include "ui/UiServices.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace velmora {

namespace {

using platform::twipsToPixels;

using platform::twipsRect;

const QString kPhotoShown = QStringLiteral("当前照片");
const QString kNoPhoto = QStringLiteral("当前没有照片");
const QString kPhotoNotFound = QStringLiteral("没有找到照片");
const QString kNewPicture = QStringLiteral("新照片");

QLabel* newImage(QWidget* parent, const QString& name, const QRect& place)
{
    auto* image = new QLabel(parent);
    image->setObjectName(name);
    image->setFrameShape(QFrame::Box);
    // The picture is stretched to fill the box, so one with other proportions appears distorted;
    // the file itself is not touched.
    image->setScaledContents(true);
    image->setGeometry(place);
    return image;
}

QLabel* newTitle(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    // A label paints no background of its own: it stands transparent.
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    return label;
}

QPushButton* newButton(QWidget* parent, const QString& name, const QString& caption, const QRect& place)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    return button;
}

} // namespace

frmPicturePreview::frmPicturePreview(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPicturePreview"));
    giveLibraryWindowKind(this, objectName());
    setWindowTitle(QStringLiteral("照片预览"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9.75);
    setFont(font);
    setFixedSize(twipsToPixels(5505), twipsToPixels(2685));

    // The titles end above the picture boxes' top borders.
    lblOldPicture = newTitle(this, QStringLiteral("lblOldPicture"), kPhotoShown, twipsRect(360, 45, 1455, 300));
    imgOld = newImage(this, QStringLiteral("imgOld"), twipsRect(120, 360, 1695, 2175));
    lblNewPicture = newTitle(this, QStringLiteral("lblNewPicture"), kNewPicture, twipsRect(2640, 45, 1335, 300));
    imgNew = newImage(this, QStringLiteral("imgNew"), twipsRect(2280, 360, 1695, 2175));
    cmdSelPic = newButton(this, QStringLiteral("cmdSelPic"), QStringLiteral("选择(&S)..."), twipsRect(4200, 960, 1245, 375));
    cmdOK = newButton(this, QStringLiteral("cmdOK"), QStringLiteral("确   定"), twipsRect(4200, 1560, 1245, 375));
    cmdCancel = newButton(this, QStringLiteral("cmdCancel"), QStringLiteral("取   消"), twipsRect(4200, 2160, 1245, 375));
    // Enter presses this button unless another button has the focus. With no new picture chosen it
    // merely closes the dialog.
    cmdOK->setDefault(true);

    connect(cmdSelPic, &QPushButton::clicked, this, &frmPicturePreview::cmdSelPic_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmPicturePreview::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPicturePreview::cmdCancel_Click);
}

frmPicturePreview::~frmPicturePreview() = default;

// Asked of the current record on each call rather than kept, so a lookup uses the folder in force
// at that moment.
QString frmPicturePreview::photoFolder() const
{
    return CurrentRecord().PhotoPath;
}

// Form_Load takes an empty result to mean that the person has no photo yet.
QString frmPicturePreview::GetOldPhotoPath(const QString& key) const
{
    return corv::PhotoStore(photoFolder()).existingPhotoPath(key);
}

// Gives the place where a first photo is written, used when there is no old file to replace.
QString frmPicturePreview::GetPhotoPath(const QString& key) const
{
    return corv::PhotoStore(photoFolder()).photoPath(key);
}

void frmPicturePreview::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void frmPicturePreview::Form_Load()
{
    // Starts as cancelled, so any ending other than a completed OK reads as 1.
    m_ExitMode = 1;
    try {
        m_strOldPicture = GetOldPhotoPath(m_PersonID);
        m_VirtualPhotoPath = GetPhotoPath(m_PersonID);
    } catch (const std::exception& error) {
        ui::msgBox(QStringLiteral("读取此人员的照片出错！原因是：") + platform::errorText(error), ui::Buttons::OK,
                   ui::Icon::Information, windowTitle(), this);
        // The first lookup may have succeeded before the second one failed, so its result is
        // dropped.
        m_strOldPicture.clear();
    }
    if (m_strOldPicture.isEmpty()) {
        lblOldPicture->setText(kNoPhoto);
        return;
    }
    QPixmap picture;
    // A failed load changes only the title. The old path is kept, so OK still asks before
    // replacing that file.
    if (picture.load(m_strOldPicture)) {
        imgOld->setPixmap(picture);
        lblOldPicture->setText(kPhotoShown);
    } else {
        lblOldPicture->setText(kPhotoNotFound);
    }
}

// Every refusal, and an empty answer from the file dialog, also drops a picture chosen earlier, so
// the preview and the remembered path stay in step.
void frmPicturePreview::cmdSelPic_Click()
{
    ui::FileDialogRequest request;
    request.directory = m_strOldPicture;
    request.filter = QStringLiteral("图片文件 (*.jpg)");
    QString chosen = ui::services().openFileName(request, this);
    // Tested before the size, which only makes sense for a file. Both refusals empty the path and
    // share the clearing code below.
    if (corv::IsFolder(chosen)) {
        ui::msgBox(corv::FolderNotFileText(chosen, QStringLiteral("照片文件")), ui::Buttons::OK, ui::Icon::Exclamation,
                   QStringLiteral("选择照片"), this);
        chosen.clear();
    } else if (!chosen.isEmpty() && !corv::PhotoStore::withinSizeLimit(chosen)) {
        // The limit is in bytes and shown in K by whole division: 102400 would read as 100.
        ui::msgBox(QStringLiteral("所选照片文件不能大于%1K,请重新选择").arg(corv::kPhotoSizeLimit / 1024), ui::Buttons::OK,
                   ui::Icon::Exclamation, QStringLiteral("选择照片"), this);
        chosen.clear();
    }
    if (chosen.isEmpty()) {
        lblNewPicture->setText(kNoPhoto);
        m_strNewPicture.clear();
        imgNew->clear();
        return;
    }
    QPixmap picture;
    if (!picture.load(chosen)) {
        // Not a picture that can be shown: it is not taken.
        lblNewPicture->setText(kPhotoNotFound);
        m_strNewPicture.clear();
        imgNew->clear();
        return;
    }
    imgNew->setPixmap(picture);
    lblNewPicture->setText(kNewPicture);
    m_strNewPicture = chosen;
}

void frmPicturePreview::cmdOK_Click()
{
    if (!m_strNewPicture.isEmpty()) {
        QString target = m_VirtualPhotoPath;
        if (!m_strOldPicture.isEmpty()) {
            // Answering no returns to the open dialog with the new picture still chosen.
            if (ui::msgBox(QStringLiteral("确定替换现有照片文件吗？"), ui::Buttons::YesNo, ui::Icon::Question,
                           windowTitle(), this)
                != ui::Answer::Yes)
                return;
            // The file found earlier is overwritten under its own path, even if that differs from
            // the path for a first photo.
            target = m_strOldPicture;
        }
        try {
            // Empty when the lookup at loading failed. It is tried again here, inside the try
            // block, so a second failure is reported too.
            if (target.isEmpty())
                target = GetPhotoPath(m_PersonID);
            corv::PhotoStore::copyPicture(m_strNewPicture, target);
        } catch (const std::exception& error) {
            ui::msgBox(QStringLiteral("更新此人员的照片出错！原因是：") + platform::errorText(error), ui::Buttons::OK,
                       ui::Icon::Information, windowTitle(), this);
            // The dialog stays open with the choice intact, so the user can try again or cancel.
            return;
        }
    }
    m_ExitMode = 0;
    accept();
}

void frmPicturePreview::cmdCancel_Click()
{
    m_strNewPicture.clear();
    m_ExitMode = 1;
    // The base method is named explicitly because this class's reject() calls this handler; an
    // unqualified call would recurse without end.
    QDialog::reject();
}

// QDialog sends Esc and the closing of the window here, so both get the same clean-up as the
// cancel button.
void frmPicturePreview::reject()
{
    cmdCancel_Click();
}

} // namespace velmora
