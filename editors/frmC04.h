#pragma once
// The child-row dialog: one layout per kind of child row (a collective
// project's fund use, a budget item, a fund-use item, a schedule stage).
// It checks what the user typed and writes the row at once when the user
// saves it; it closes itself after a save and on cancel, and has no close
// button of its own.
#include "core/editors/ChildRowStore.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class MaskedEdit;
}

namespace velmora {

class frmC04 : public QDialog {
    Q_OBJECT
public:
    explicit frmC04(QWidget* parent = nullptr);
    ~frmC04() override;

    // Public values, set by the editor before it shows the dialog.
    corv::ChildRowKind iType = corv::ChildRowKind::C04; // the layout, the kind of row
    QString iCaption;     // caption of the dialog
    qint16 iState = 0;    // 1 add a row, 2 modify a row
    QString strPersonID;  // key A00 of the record
    QString iP0299;       // row number of the P02 row being modified
    QString iP0399;       // row number of the P03 row being modified
    QString iC0499;       // row number of the C04 row being modified

    // The frames, one per layout; the layout's frame is in view.
    QFrame* frameC04 = nullptr;
    QFrame* frameP03ABCE = nullptr;
    QFrame* frameP03DG = nullptr;
    QFrame* frameP02 = nullptr;

    // Schedule stage (P02).
    platform::MaskedEdit* txtP0201 = nullptr;
    platform::MaskedEdit* txtP0202 = nullptr;
    QPlainTextEdit* txtP0203 = nullptr;
    QPlainTextEdit* txtP0204 = nullptr;
    QPushButton* cmdOK_1 = nullptr;
    QPushButton* cmdExit_1 = nullptr;
    // Budget item (P03).
    QLineEdit* txtP0301_t = nullptr;
    QLineEdit* txtP0302_t = nullptr;
    QPushButton* cmdOK_t = nullptr;
    QPushButton* cmdExit_t = nullptr;
    // Fund-use item (P03).
    QLineEdit* txtP0301_q = nullptr;
    QLineEdit* txtP0302_q = nullptr;
    QLineEdit* txtP0303_q = nullptr;
    QPushButton* cmdOK_q = nullptr;
    QPushButton* cmdExit_q = nullptr;
    // Collective project's fund use (C04).
    QLineEdit* txtC0401 = nullptr;
    QLineEdit* txtC0402 = nullptr;
    QLineEdit* txtC0403 = nullptr;
    QLineEdit* txtC0404 = nullptr;
    QLineEdit* txtC0405 = nullptr;
    platform::MaskedEdit* txtC0406 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdExit = nullptr;

    // Sets the caption and brings the layout's frame into view; runs when
    // the dialog is first shown.
    void Form_Load();

    // Save handlers of the four layouts.
    void cmdOK_Click();    // C04
    void cmdOK_t_Click();  // P03 budget
    void cmdOK_q_Click();  // P03 fund use
    void cmdOK_1_Click();  // P02"
    // Cancel handlers: close without writing.
    void cmdExit_Click();
    void cmdExit_t_Click();
    void cmdExit_q_Click();
    void cmdExit_1_Click();

    // The dialog field of a name ("txtP0201"), or null.
    QWidget* field(const QString& name) const;
    // Whether a row was written.
    bool saved() const { return m_saved; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The cancel button of the layout in view.
    QPushButton* shownCancelButton() const;
    void buildControls();
    QFrame* addFrame(const QString& name, int top);
    QLabel* addLabel(QFrame* frame, const QString& name, const QString& text, bool bold, int left, int top,
                     int width);
    QLineEdit* addTextBox(QFrame* frame, const QString& name, int maxLength, int left, int top, int width);
    platform::MaskedEdit* addMaskedBox(QFrame* frame, const QString& name, const QString& mask, int left, int top,
                                       int width);
    QPushButton* addButton(QFrame* frame, const QString& name, const QString& caption, int left, int top, int width,
                           int height);
    void addAmountUnit(QFrame* frame, QLineEdit* box);

    // The checks and the write of one layout; the dialog closes after a
    // write, stays open after a failed check or a failure.
    void saveLayout(corv::ChildRowKind kind);
    corv::ChildRowValues fieldValues() const;
    QString modifiedRowNumber(corv::ChildRowKind kind) const;
    void showSaveError(corv::ChildRowKind kind, const std::exception& error);
    void closeDialog(DialogCode code);

    QList<QLineEdit*> m_amountBoxes;
    bool m_loaded = false;
    bool m_closing = false;
    bool m_saved = false;
};

// "<source>(<number>) 发生错误 " + line break + description: the form some of
// the library's commands report failures in.
QString ErrorWithSourceText(const std::exception& error);

} // namespace velmora
