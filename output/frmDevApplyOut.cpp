/*
 * Lists progress records of a chosen year for output, by persons or, in the bureau edition, also
 * by units. The year box and the two option buttons lead to listRecords, which reads their present
 * state and hands it to fillList. setUp makes the first listing itself with m_loading raised, so
 * that checking the option button does not list a second time. makeRun reads the same choices
 * again when the report is put together, so it follows what the controls show at that moment.
 */
#include "output/frmDevApplyOut.h"

#include "base/Twips.h"
#include "core/output/FormOutputRun.h"
#include "error/Error.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QRadioButton>

namespace quenby {

frmDevApplyOut::frmDevApplyOut(QWidget* parent)
    : SelectionWindow(parent, QStringLiteral("frmDevApplyOut"), QStringLiteral("进展表输出"))
{
    buildControls(11175, 7485, true);
    auto* label = new QLabel(QStringLiteral("请您选择进展信息的年度"), this);
    label->setObjectName(QStringLiteral("lblYear"));
    label->setGeometry(platform::twipsToPixels(3600), platform::twipsToPixels(60), platform::twipsToPixels(2400),
                       platform::twipsToPixels(255));
    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    cboYear->setGeometry(platform::twipsToPixels(6060), platform::twipsToPixels(15), platform::twipsToPixels(1400),
                         platform::twipsToPixels(330));
    const int thisYear = QDate::currentDate().year();
    // Offers 2006 up to next year: with the clock in 2024 the entries run from 2006年 to 2025年 and
    // 2024年 is selected. The bare number travels as item data, which chosenYear reads, so the
    // suffix in the caption does not reach the query.
    for (int year = 2006; year <= thisYear + 1; ++year)
        cboYear->addItem(QStringLiteral("%1年").arg(year), year);
    cboYear->setCurrentIndex(cboYear->findData(thisYear));

    auto relist = [this] {
        if (m_loading)
            return;
        try {
            listRecords();
        } catch (const std::exception& error) {
            ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, windowTitle(), this);
        }
    };
    // A switch fires toggled on both buttons; acting only on the one that goes on lists the
    // records once.
    connect(optGr, &QRadioButton::toggled, this, [relist](bool on) {
        if (on)
            relist();
    });
    connect(optJt, &QRadioButton::toggled, this, [relist](bool on) {
        if (on)
            relist();
    });
    connect(cboYear, &QComboBox::activated, this, relist);
}

QString frmDevApplyOut::chosenYear() const
{
    return cboYear->currentData().toString();
}

void frmDevApplyOut::listRecords()
{
    fillList(corv::output::OutputKind::Progress, optJt->isChecked() ? corv::ListKind::Units : corv::ListKind::Persons,
             {chosenYear()});
}

void frmDevApplyOut::setUp()
{
    Occurerror = false;
    m_loading = true;
    optGr->setChecked(true);
    m_loading = false;
    // Called outside the try block of relist, so an exception here goes to the caller of setUp and
    // not into a message box.
    listRecords();
    if (gEditionType != corv::Edition::Bureau) {
        optGr->hide();
        optJt->hide();
    }
    applySkin(this, gSkinPath);
    activated();
}

QString frmDevApplyOut::printingCaption() const
{
    return QStringLiteral("正在打印，请等候......");
}

std::unique_ptr<FormOutputRun> frmDevApplyOut::makeRun()
{
    auto run = std::make_unique<corv::output::clsReportDev>();
    run->ClsName = QStringLiteral("进展表输出");
    run->ProjectType = listKind() == corv::ListKind::Persons ? QStringLiteral("Gr") : QStringLiteral("Jt");
    run->DevYear = chosenYear();
    return run;
}

} // namespace quenby
