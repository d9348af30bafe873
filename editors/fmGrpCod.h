#pragma once
// The code picker: a modal window in which the user chooses a code of a code
// table from a tree of its levels or by a search over captions and pinyin
// initials. The caller hands over the table and the field's code and caption
// in the public values and reads the outcome from them after the window has
// closed. Program and library share it; each says which kind of picker it
// shows (PickerKind).
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace db {
class Connection;
}

namespace corv {
class CodeTableReader;
}

namespace velmora {

// How the picker behaves for its caller. The library's picker passes over a
// failing set-up step and clears its cancel flag when a code is chosen; the
// main program's lets a failing step reach the caller and clears the flag
// only when clearing.
enum class PickerKind { Library, Program };

class fmGrpCod : public QDialog {
    Q_OBJECT
public:
    explicit fmGrpCod(QWidget* parent = nullptr);
    ~fmGrpCod() override;

    // The protocol with the caller; every caller sets all five before showing.
    QString l_sDmGrp;       // code table
    QString l_SeachText;    // a search to run at once, or empty for the tree
    bool l_IsCancel = true; // set false by choosing (library picker) and by clearing
    QString l_GrpCod;       // in: the field's code; out: the chosen code, empty after clearing
    QString l_GrpCpt;       // in: the field's caption; out: the chosen caption, empty after clearing

    // The one picker of this program, created on first use and kept, so
    // that its values can be read after it has closed.
    static fmGrpCod& instance();

    // Where the picker reads its code tables, the skin it applies (none when
    // empty) and its kind. Without a connection every read fails.
    void setSource(db::Connection* connection, const QString& skinPath = QString(),
                   PickerKind kind = PickerKind::Program);

    // Set-up, run by exec each time the window opens: caption, the tree of
    // the table's levels, and the search of l_SeachText. The library's picker
    // passes over a failing step; the main program's throws it.
    void setUp();
    int exec() override;

    // Runs the search of the search box (Enter in the box does this).
    void Search();
    void cmdOK_Click();
    void cmdDel_Click();
    void cmdCancel_Click();

    // Roles of a tree node: the code when it may be chosen, else empty; its key "G<code>".
    static constexpr int TagRole = Qt::UserRole;
    static constexpr int KeyRole = Qt::UserRole + 1;

    QTabWidget* Tab1 = nullptr;
    QTreeWidget* tvGrpCod = nullptr;
    QLineEdit* txtDm = nullptr;
    QListWidget* lstDmCpt = nullptr;
    QListWidget* lstDmCod = nullptr; // hidden: the codes of the results, position by position
    QLabel* Label1 = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    db::Connection& connection() const;
    void addNode(QTreeWidgetItem* parent, const QString& code, const QString& caption, bool choosable);
    void markChosen();
    void showListTip(const QPoint& position);

    db::Connection* m_connection = nullptr;
    QString m_skinPath;
    PickerKind m_kind = PickerKind::Program;
    QList<int> m_levelLengths;        // code length of each level, top first
    QStringList m_initials;           // pinyin initials of the results, parallel to lstDmCpt
    QHash<QString, QTreeWidgetItem*> m_nodes; // by key "G<code>"
};

} // namespace velmora
