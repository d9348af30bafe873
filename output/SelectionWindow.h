#pragma once
// What the three selection windows of the output share: the list of records
// with a tick box each, "全部" and the tick counter, the person and unit
// columns, the printer check, the key hand-off to an output run, and the
// way back to the record list when the window closes.
#include "core/Domain.h"
#include "core/output/OutputLists.h"
#include "winkit/Form.h"
#include "winkit/TickAllList.h"
#include "winkit/clsFillDataToListView.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace corv::output {
class FormOutputRun;
}

namespace quenby {

using corv::output::FormOutputRun;

class SelectionWindow : public Form {
    Q_OBJECT
    // Set by the opener before the set-up.
    Q_PROPERTY(QString strApplyType MEMBER strApplyType)
public:
    QString strApplyType;

    // The list's column tables, the same in every selection window.
    void SetPersonColumns();
    void SetUnitColumns();

    QTreeWidget* lvPerson = nullptr;
    QCheckBox* chkAllPerson = nullptr;
    QLabel* lblSta = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExit = nullptr;
    QRadioButton* optGr = nullptr; // shown in the bureau edition only, where a window offers units
    QRadioButton* optJt = nullptr;

    void activated() override;

protected:
    SelectionWindow(QWidget* parent, const QString& windowClass, const QString& caption);

    // Lays out the common controls; the window is width × height twips.
    void buildControls(int width, int height, bool personOrUnitOptions);
    // Lists the records of the output (persons or units) and ticks them all.
    void fillList(corv::output::OutputKind output, corv::ListKind kind, const QVariantList& params = {});
    corv::ListKind listKind() const { return m_kind; }
    // The output run for the ticked keys, its members but the key list and
    // the connection set.
    virtual std::unique_ptr<FormOutputRun> makeRun() = 0;
    // The window's caption while the run lasts (unchanged when empty).
    virtual QString printingCaption() const { return QString(); }

    void closingActions() override;

private:
    void print();

    ListColumns m_columns;
    clsFillDataToListView m_filler;
    corv::ListKind m_kind = corv::ListKind::Persons;
    std::unique_ptr<TickAllList> m_ticks;
    bool m_running = false; // an output run is under way
};

} // namespace quenby
