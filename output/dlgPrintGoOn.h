#pragma once
// The go-on question window: the question and two buttons, no caption, no
// title-bar buttons, a fixed border and no skin. Closing it any other way
// than by "确定(&Y)" answers no.
#include <QDialog>

class QLabel;
class QPushButton;

namespace quenby {

class dlgPrintGoOn : public QDialog {
    Q_OBJECT
public:
    explicit dlgPrintGoOn(QWidget* parent = nullptr);

    // Places the window centred on a widget (on the screen when there is
    // none), wholly on the screen that shows it.
    void centreOn(const QWidget* owner);

    // The answer: true after "确定(&Y)", false after "放弃(&N)" and until a
    // button is pressed.
    bool blnOkOrCancel = false;

    QLabel* lblTitle = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
};

} // namespace quenby
