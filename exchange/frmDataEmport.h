#pragma once
// The export wizard: the clerk picks submission kinds and a year, ticks the
// eligible persons and units, names the package file, and Finish writes it.
#include "core/Domain.h"
#include "exchange/ExchangeWizard.h"

#include <optional>

class QCheckBox;
class QComboBox;

namespace quenby {

class frmDataEmport : public ExchangeWizard {
    Q_OBJECT
public:
    explicit frmDataEmport(QWidget* parent = nullptr);
    void setUp() override;

    KeyCollection PersonCollection;
    KeyCollection UnitCollection;
    QString filePath() const { return m_filePath; }

protected:
    void closingActions() override;
    bool leaveStep(int step) override;
    void finishClicked() override;

private:
    bool fillList(const QString& sql, QTreeWidget* list, const QString& year);
    void SuggestFileName();
    bool ValidateExportPath();
    void cmdBrowse_Click() override;
    // "是否覆盖现有文件": true for Yes.
    bool askReplace();
    // The ticked records a package can carry (a key of the minted shape);
    // with `tell`, those left out are named (no key, a key of another shape).
    std::optional<KeyCollection> exportable(QTreeWidget* list, corv::ListKind kind, bool tell);
    bool nextFromKinds();
    bool nextFromPersons();
    bool nextFromUnits();
    corv::exchange::Kinds tickedKinds() const;
    QString selectedYear() const;
    // The failure of a check is shown; the check then passes.
    template <typename F>
    auto guarded(F&& check, decltype(check()) passing) -> decltype(check());

    QCheckBox* chkType[4] = {};
    QComboBox* cboSHBYear = nullptr;
    QString m_filePath;
    // The path whose existing file the user agreed to replace.
    QString m_replaceAgreed;
};

} // namespace quenby
