/*
 * Selects persons or units whose application forms or completion surveys are to be printed.
 * strApplyType decides between the two through outputKind, which both the listing and makeRun
 * consult, so it must be set before setUp and stay unchanged afterwards. The option buttons refill
 * the list through onOption, which shows errors in a box, while setUp fills the first list
 * directly.
 */
#include "output/frmPersonApplyOut.h"

#include "core/output/FormOutputRun.h"
#include "error/Error.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"

#include <QRadioButton>

namespace quenby {

frmPersonApplyOut::frmPersonApplyOut(QWidget* parent)
    : SelectionWindow(parent, QStringLiteral("frmPersonApplyOut"), QStringLiteral("申报表输出"))
{
    buildControls(11175, 7485, true);
    auto onOption = [this](corv::ListKind kind) {
        try {
            listRecords(kind);
        } catch (const std::exception& error) {
            ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, windowTitle(), this);
        }
    };
    connect(optGr, &QRadioButton::toggled, this, [onOption](bool on) {
        if (on)
            onOption(corv::ListKind::Persons);
    });
    connect(optJt, &QRadioButton::toggled, this, [onOption](bool on) {
        if (on)
            onOption(corv::ListKind::Units);
    });
}

corv::output::OutputKind frmPersonApplyOut::outputKind() const
{
    // Only the exact text "JT" selects completion; any other value, an empty one or "jt" included,
    // falls to application forms.
    return strApplyType == QLatin1String("JT") ? corv::output::OutputKind::Completion
                                               : corv::output::OutputKind::Application;
}

void frmPersonApplyOut::listRecords(corv::ListKind kind)
{
    fillList(outputKind(), kind);
}

void frmPersonApplyOut::setUp()
{
    Occurerror = false;
    // The first list is filled here, so that its failure reaches the opener.
    QSignalBlocker block(optGr);
    // The blocker holds until setUp returns, so checking the button does not also fill the list
    // through onOption, where a failure would end in a message box.
    optGr->setChecked(true);
    listRecords(corv::ListKind::Persons);
    if (gEditionType != corv::Edition::Bureau) {
        optGr->hide();
        optJt->hide();
    }
    applySkin(this, gSkinPath);
    activated();
}

std::unique_ptr<FormOutputRun> frmPersonApplyOut::makeRun()
{
    std::unique_ptr<FormOutputRun> run;
    if (outputKind() == corv::output::OutputKind::Completion) {
        run = std::make_unique<corv::output::clsReportJT>();
        run->ClsName = QStringLiteral("结题表输出");
    } else {
        run = std::make_unique<corv::output::clsReportShB>();
        run->ClsName = QStringLiteral("申报表输出");
    }
    // The report is told the kind through listKind, so it matches the list and needs no look at
    // the option buttons, which are hidden outside the bureau edition.
    run->ProjectType = listKind() == corv::ListKind::Persons ? QStringLiteral("Gr") : QStringLiteral("Jt");
    return run;
}

} // namespace quenby
