#pragma once
// The import wizard: the clerk names a received package; it is unpacked and
// checked, its persons (and in the bureau edition its units) are listed for
// ticking, and Finish merges the ticked records and copies their photos.
#include "core/exchange/PackageReception.h"
#include "exchange/ExchangeWizard.h"

class QLabel;

namespace quenby {

class frmDataImport : public ExchangeWizard {
    Q_OBJECT
public:
    explicit frmDataImport(QWidget* parent = nullptr);
    void activated() override;

    KeyCollection PersonCollection;
    KeyCollection UnitCollection;
    // The work folder the package is unpacked into.
    QString filePath() const { return m_filePath; }

protected:
    void closingActions() override;
    bool leaveStep(int step) override;
    void finishClicked() override;

private:
    bool nextFromPath();
    bool nextFromPersons();
    bool nextFromUnits();
    bool ValidateImportPath();
    bool CheckPackageVersion();
    bool IsBureauPackage();
    bool LoadPackagePersonList();
    bool LoadPackageUnitList();
    void ShowPackageYear();
    QString ListExistingPersons(const KeyCollection& keys);
    QString ListExistingUnits(const KeyCollection& keys);
    QString listExisting(const KeyCollection& keys, const QStringList& stageMembers, const QString& table,
                         const QString& nameColumn);
    bool loadList(const QString& member, QTreeWidget* list);
    QString missingMemberText(const QString& member) const;
    void missingMember(const QString& member);
    void cmdBrowse_Click() override;
    void removeWorkFolder();
    // A package refused at Finish: its files go, and the clerk starts again
    // from the package path, which Next unpacks anew.
    void refusedAtFinish();
    // The ticked records of a list that the merge can take: a key that
    // several records of this database share is named and left out. False
    // when the check itself failed (shown).
    bool importable(QTreeWidget* list, corv::ListKind kind, KeyCollection& keys, bool& setAside);

    QLabel* lblDevYear = nullptr;
    QString m_filePath;
    // The package being received and the work folder it is unpacked into.
    corv::exchange::UnpackedPackage m_package;
    QString m_rememberedPath;
};

} // namespace quenby
