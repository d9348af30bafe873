#pragma once
// The photo dialog: shows a person's current photo and a newly chosen
// picture side by side and, when the user confirms, copies the chosen file
// into the photo folder under the person's key.
#include <QDialog>

class QLabel;
class QPushButton;

namespace velmora {

class frmPicturePreview : public QDialog {
    Q_OBJECT
public:
    explicit frmPicturePreview(QWidget* parent = nullptr);
    ~frmPicturePreview() override;

    // Public values.
    QString m_PersonID;          // in: the person's key
    qint32 m_ExitMode = 1;       // out: 0 confirmed, 1 cancelled
    QString m_strOldPicture;     // the current photo's full path, empty when none
    QString m_VirtualPhotoPath;  // the full path the person's photo has
    QString m_strNewPicture;     // the chosen picture's path, empty while none is taken

    QLabel* lblOldPicture = nullptr;
    QLabel* imgOld = nullptr;
    QLabel* lblNewPicture = nullptr;
    QLabel* imgNew = nullptr;
    QPushButton* cmdSelPic = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The photo folder: the open record's.
    QString photoFolder() const;

    // Looks for the current photo and shows it; runs when the dialog is
    // first shown.
    void Form_Load();
    void cmdSelPic_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // Esc cancels.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString GetOldPhotoPath(const QString& key) const;
    QString GetPhotoPath(const QString& key) const;

    bool m_loaded = false;
};

} // namespace velmora
