#pragma once
// The record list window: the persons, or the units while the collective
// category is current, with their number in the main window's status bar.
// Its record commands open one record in the library's data-entry window.
#include "core/Domain.h"
#include "db/Recordset.h"
#include "shell/Form.h"
#include "shell/clsFillDataToListView.h"

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace quenby {

class frmPersonWh : public Form {
    Q_OBJECT
public:
    explicit frmPersonWh(QWidget* parent = nullptr);
    void setUp() override;
    void activated() override;

    // Operation codes handed to the library as OperationType.
    using Operation = corv::Operation;
    using enum corv::Operation;

    // The record toolbar's commands by button key ("AddNew", "ModEdit", "Close").
    void tbRecordSelect_ButtonClick(const QString& key);
    // Row click: the row becomes the selected row and its key the current key.
    void lstvPerson_ItemClick(QTreeWidgetItem* item);
    // Double click on a row: modify that record.
    void lstvPerson_DblClick();

    // Opens the current record in the library's data-entry window and waits
    // for it; false (after its error box) when the library call failed.
    bool ShowPersonEditor();
    // A new record key, or an empty text.
    QString GetGuid();

    QString currentKey() const { return m_currentKey; }
    qint16 currentOperation() const { return m_operation; }

    QTreeWidget* lstvPerson = nullptr;

protected:
    void closingActions() override;

private:
    void fillList();
    void commandAdd();
    void commandModify();
    // Refills the list and, after add or modify, selects the row of K0 again.
    void endCommand(const QString& previousKey);
    // The existence check of a current record (shared by the modify commands).
    bool currentRecordExists() const;
    void reselect(const QString& key);
    void showError(const std::exception& error);

    clsFillDataToListView m_filler;
    // The list is filled once per reason: at set-up and at the end of a
    // command that may have changed data. An activation refills it only
    // when such a command ended before its refill.
    bool m_refillOnActivation = false;
    db::RecordsetPtr m_rsPerson;
    QString m_currentKey;
    qint16 m_operation = OpNone;
    // Handed to the library as PersonType: 2 while adding, else 0.
    qint16 m_personType = 0;
};

} // namespace quenby
