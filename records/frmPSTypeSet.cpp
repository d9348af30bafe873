/*
 * Lists persons or units filtered by funding state and writes one chosen state to the ticked rows.
 * Choosing a kind or a filter sets the columns, queries the store and refills the list. Only a
 * fill that succeeds updates m_listKind, and the save goes by that field, not by the radio
 * buttons, to know whose keys it holds. Before writing, the save wants a target state, usable
 * ticked keys, project data for them and a confirmation; afterwards it loads the list again.
 */
#include "records/frmPSTypeSet.h"

#include "core/Domain.h"
#include "core/Keys.h"
#include "core/records/FundingStateStore.h"
#include "core/records/RecordList.h"
#include "error/Error.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"
#include "widgets/ButtonRow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quenby {

namespace {

const QString kCaption = QStringLiteral("资助状态管理");
const QString kNotice = QStringLiteral("注意");

// Radio buttons with the same parent exclude each other, so the parent given here decides which
// group an option joins. The two kinds and the target states therefore sit in frames of their own.
QRadioButton* makeOption(QWidget* parent, const char* name, const QString& caption)
{
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(QString::fromLatin1(name));
    return option;
}

} // namespace

frmPSTypeSet::frmPSTypeSet(QWidget* parent) : Form(parent, QStringLiteral("frmPSTypeSet"))
{
    setWindowTitle(kCaption);

    // Top line: persons or units, the state filter, "全部".
    auto* kindFrame = new QFrame(this);
    kindFrame->setObjectName(QStringLiteral("fraKind"));
    auto* kindRow = new QHBoxLayout(kindFrame);
    kindRow->setContentsMargins(0, 0, 0, 0);
    optGr = makeOption(kindFrame, "optGr", QStringLiteral("个人资助"));
    optJt = makeOption(kindFrame, "optJt", QStringLiteral("集体资助"));
    kindRow->addWidget(optGr);
    kindRow->addWidget(optJt);
    cboZZStyle = new QComboBox(this);
    cboZZStyle->setObjectName(QStringLiteral("cboZZStyle"));
    // Each entry carries its state code as item data, which fillList() passes to the store as the
    // filter. This entry must stay first, because setUp() selects index 0.
    cboZZStyle->addItem(QStringLiteral("全部"), corv::FundingState::Any);
    for (const corv::FundingStateName& state : corv::fundingStates())
        cboZZStyle->addItem(state.caption, state.code);
    chkAllPerson = new QCheckBox(QStringLiteral("全部"), this);
    chkAllPerson->setObjectName(QStringLiteral("chkAllPerson"));
    auto* top = new QHBoxLayout;
    top->addWidget(kindFrame);
    top->addSpacing(24);
    top->addWidget(new QLabel(QStringLiteral("资助状态："), this));
    top->addWidget(cboZZStyle);
    top->addStretch();
    top->addWidget(chkAllPerson);

    lvPerson = new QTreeWidget(this);
    lvPerson->setObjectName(QStringLiteral("lvPerson"));
    lvPerson->setRootIsDecorated(false);
    lvPerson->setAllColumnsShowFocus(true);
    setListCheckBoxes(lvPerson, true);

    // Under the list: the count, the target states and the buttons.
    lblSta = new QLabel(QStringLiteral("被选中的信息数："), this);
    lblSta->setObjectName(QStringLiteral("lblSta"));
    lblSta->setMinimumWidth(150);
    // Built only now because it is given the pointers of the list, the check box and the counter
    // label, which have to exist by then.
    m_ticks = std::make_unique<TickAllList>(lvPerson, chkAllPerson, lblSta, TickAllList::recordCounterText);
    auto* targetFrame = new QFrame(this);
    targetFrame->setObjectName(QStringLiteral("fraState"));
    auto* targetRow = new QHBoxLayout(targetFrame);
    targetRow->setContentsMargins(0, 0, 0, 0);
    // Makes the option for one state and files it together with its code, so cmdOK_Click() finds
    // the chosen state by walking m_targetStates. A further state needs only another call here.
    const auto targetOption = [&](const char* name, const QString& state) {
        QRadioButton* option = makeOption(targetFrame, name, QLatin1Char(' ') + corv::fundingStateCaption(state));
        m_targetStates.append({option, state});
        targetRow->addWidget(option);
        return option;
    };
    optShB = targetOption("optShB", corv::FundingState::Applied);
    optType02 = targetOption("optType02", corv::FundingState::Funded);
    optType03 = targetOption("optType03", corv::FundingState::Completed);
    cmdOK = makeButton(this, "cmdOK", QStringLiteral("确定"));
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("退出"));
    auto* commands = new QHBoxLayout;
    commands->addWidget(lblSta);
    commands->addWidget(new QLabel(QStringLiteral("勾选信息项，并设置其资助状态！"), this));
    commands->addSpacing(12);
    commands->addWidget(targetFrame);
    platform::addButtonsAtRight(commands, {cmdOK, cmdExit});

    auto* hints = new QLabel(QStringLiteral("提示：通过专家评审后，获得资助的人员即可将其资助状态改为资助，"
                                            "并通过人员维护填写项目计划和进展信息；\n"
                                            "            项目结题后，需要设置为结题状态后才可录入结题信息。"),
                             this);
    hints->setObjectName(QStringLiteral("lblHint"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lvPerson, 1);
    layout->addLayout(commands);
    layout->addWidget(hints);

    // "确定" comes first in the tab order, and holds the focus at the start.
    setTabOrder(cmdOK, cmdExit);
    setTabOrder(cmdExit, optGr);
    cmdOK->setFocus();
    setFixedSize(784, 591);

    // clicked and activated are sent for actions of the user, not for setChecked() or
    // setCurrentIndex(). That is why setUp() calls optGr_Click() itself after checking the option.
    connect(optGr, &QRadioButton::clicked, this, &frmPSTypeSet::optGr_Click);
    connect(optJt, &QRadioButton::clicked, this, &frmPSTypeSet::optJt_Click);
    connect(cboZZStyle, &QComboBox::activated, this, &frmPSTypeSet::cboZZStyle_Click);
    connect(chkAllPerson, &QCheckBox::clicked, this, &frmPSTypeSet::chkAllPerson_Click);
    connect(lvPerson, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* row, int column) { m_ticks->rowChanged(row, column); });
    connect(cmdOK, &QPushButton::clicked, this, &frmPSTypeSet::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(); });
    addExitButton(cmdExit);
}

void frmPSTypeSet::setUp()
{
    Occurerror = false;
    // While this is set, cboZZStyle_Click() returns at once, so the list is not loaded a second
    // time during the setup.
    m_loading = true;
    try {
        // The filter and the option come before optGr_Click(), which reads the filter through
        // fillList() and does nothing while optGr is unchecked.
        cboZZStyle->setCurrentIndex(0);
        optGr->setChecked(true);
        optGr_Click();
        // Outside the bureau edition both options disappear; optGr is already checked, so the
        // window stays with persons.
        if (gEditionType != corv::Edition::Bureau) {
            optGr->hide();
            optJt->hide();
        }
        applySkin(this, gSkinPath);
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
        Occurerror = true;
    }
    m_loading = false;
}

// Has to run before FillPersonList(), since fillList() hands m_columns to the filler.
void frmPSTypeSet::SetPersonColumns()
{
    m_columns = corv::RecordListSource::pickColumns(corv::ListKind::Persons);
}

void frmPSTypeSet::SetUnitColumns()
{
    m_columns = corv::RecordListSource::pickColumns(corv::ListKind::Units);
}

// Shows an error itself and returns false; the callers then leave m_listKind as it was.
bool frmPSTypeSet::fillList(corv::ListKind kind)
{
    try {
        // The query runs before the list is touched. When it throws, the old rows stay on screen
        // and m_listKind still describes them.
        const auto rs = corv::FundingStateStore(sharedConnection()).list(kind, cboZZStyle->currentData().toString());
        {
            // The inner block ends the life of this object before chkAllPerson_Click() works on
            // the new rows.
            TickAllList::Filling filling(*m_ticks);
            m_filler.FillLstvData1(*rs, lvPerson, m_columns, QStringLiteral("A00"));
        }
        chkAllPerson_Click();
        return true;
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
        return false;
    }
}

bool frmPSTypeSet::FillPersonList()
{
    return fillList(corv::ListKind::Persons);
}

bool frmPSTypeSet::FillUnitList()
{
    return fillList(corv::ListKind::Units);
}

// Runs for a click, from setUp() and after a save. The check makes it load only when persons are
// really the chosen kind.
void frmPSTypeSet::optGr_Click()
{
    if (!optGr->isChecked())
        return;
    SetPersonColumns();
    if (FillPersonList())
        m_listKind = QStringLiteral("Gr");
}

void frmPSTypeSet::optJt_Click()
{
    if (!optJt->isChecked())
        return;
    SetUnitColumns();
    if (FillUnitList())
        m_listKind = QStringLiteral("Jt");
}

// Loads the current kind again with the new filter. At most one of the two options is checked, so
// only one branch fills the list.
void frmPSTypeSet::cboZZStyle_Click()
{
    if (m_loading)
        return;
    if (optGr->isChecked()) {
        SetPersonColumns();
        if (!FillPersonList())
            return;
        m_listKind = QStringLiteral("Gr");
    }
    if (optJt->isChecked()) {
        SetUnitColumns();
        if (FillUnitList())
            m_listKind = QStringLiteral("Jt");
    }
}

void frmPSTypeSet::chkAllPerson_Click()
{
    m_ticks->allClicked();
}

// Joins what the store reports into one line for the message; an empty result lets cmdOK_Click()
// go on.
QString frmPSTypeSet::ListWithoutProject(corv::ListKind kind, const KeyCollection& keys)
{
    return corv::FundingStateStore(sharedConnection()).withoutProject(kind, keys.elements()).join(QLatin1Char(','));
}

void frmPSTypeSet::cmdOK_Click()
{
    QString state;
    // At most one option of the frame is checked, so the loop yields its code, or an empty text
    // when none was chosen.
    for (const auto& [option, code] : std::as_const(m_targetStates)) {
        if (option->isChecked())
            state = code;
    }
    if (state.isEmpty()) {
        ui::msgBox(QStringLiteral("请您选择评审状态！"), ui::Buttons::OK, ui::Icon::Exclamation, kNotice, this);
        return;
    }
    try {
        // Without a successful fill there are no rows of a known kind to change.
        if (m_listKind.isEmpty())
            return;
        // The kind is that of the rows shown. After a failed switch from persons to units, optJt
        // is checked while m_listKind is still "Gr".
        const bool persons = m_listKind == QLatin1String("Gr");
        const corv::ListKind kind = persons ? corv::ListKind::Persons : corv::ListKind::Units;
        // Rows without a key, and keys other records share, reach no one
        // project row: they are named and left out, the others go on.
        corv::RecordChoice ticked = m_ticks->ticked();
        // Has to come before ticked.keys() is read, so that the keys collected below are only
        // those of the remaining records.
        const QStringList setAside = ticked.setAside(sharedConnection(), kind, QStringLiteral("修改其资助状态"));
        KeyCollection keys;
        for (const QString& key : ticked.keys())
            keys.add(key);
        if (!keys.isEmpty()) {
            QString names;
            try {
                names = ListWithoutProject(kind, keys);
            } catch (const std::exception& error) {
                // A failed check is no proof that every record has project data.
                ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
                return;
            }
            // A single record without project data stops the whole change, unlike the rows set
            // aside, which are merely skipped.
            if (!names.isEmpty()) {
                ui::msgBox((persons ? QStringLiteral("人员 ") : QStringLiteral("单位 ")) + names
                               + QStringLiteral(" “项目信息集”尚未填写，不能修改其资助状态，请您取消选择。"),
                           ui::Buttons::OK, ui::Icon::Information,
                           persons ? QStringLiteral("选择人员") : QStringLiteral("选择单位"), this);
                return;
            }
        }
        // These notices wait until the project check has passed, so a change stopped there shows
        // only its own message.
        for (const QString& notice : setAside)
            ui::msgBox(notice, ui::Buttons::OK, ui::Icon::Exclamation, kCaption, this);
        // When rows were set aside, their notices already explain why nothing is left; the request
        // to choose someone appears only without them.
        if (keys.isEmpty()) {
            if (setAside.isEmpty())
                ui::msgBox(QStringLiteral("请选择人员或者单位！"), ui::Buttons::OK, ui::Icon::Information, kNotice,
                           this);
            return;
        }
        if (ui::msgBox(QStringLiteral("确定您当前的操作吗？"), ui::Buttons::YesNo, ui::Icon::Question, kNotice, this)
            != ui::Answer::Yes)
            return;
        corv::FundingStateStore(sharedConnection()).setState(keys.elements(), state);
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, kCaption, this);
        return;
    }
    ui::msgBox(QStringLiteral("资助状态修改成功！"), ui::Buttons::OK, ui::Icon::Exclamation, kNotice, this);
    // Reading the list again applies the filter to the new states: with the filter on Applied,
    // records just set to Funded drop out.
    if (m_listKind == QLatin1String("Gr"))
        optGr_Click();
    else
        optJt_Click();
}

void frmPSTypeSet::closingActions()
{
}

} // namespace quenby
