/*
 * Selects funded persons for the plan form. There is no choice of kind here: setUp fills one list
 * of persons, and makeRun builds a report with the matching fixed project type.
 */
#include "output/frmPlanApplyOut.h"

#include "core/output/FormOutputRun.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"

namespace quenby {

frmPlanApplyOut::frmPlanApplyOut(QWidget* parent)
    : SelectionWindow(parent, QStringLiteral("frmPlanApplyOut"), QStringLiteral("计划表输出"))
{
    buildControls(11175, 7485, false);
}

void frmPlanApplyOut::setUp()
{
    Occurerror = false;
    // Not caught here, so a failure to list reaches the caller of setUp before the skin is
    // applied.
    fillList(corv::output::OutputKind::Plan, corv::ListKind::Persons);
    applySkin(this, gSkinPath);
    activated();
}

QString frmPlanApplyOut::printingCaption() const
{
    return QStringLiteral("正在打印，请等候......");
}

std::unique_ptr<FormOutputRun> frmPlanApplyOut::makeRun()
{
    auto run = std::make_unique<corv::output::clsReportPlan>();
    run->ClsName = QStringLiteral("计划表输出");
    run->ProjectType = QStringLiteral("Gr");
    return run;
}

} // namespace quenby
