/*
 * Carries one editor from its controls to the stored row: choose the case, prepare a plan, ask
 * about a duplicate, list errors, write. A declined question, listed errors or an exception gives
 * false, and the exception ends here as a message.
 */
#include "SaveEditorRecord.h"

#include "A1ctrlUser.h"
#include "error/Error.h"
#include "entry/FieldControls.h"
#include "ui/UiServices.h"

#include <QLabel>

namespace velmora {

bool SaveEditorRecord(A1ctrlUser& editor, qint32 dealType, const QString& unitCode, QLabel* nameLabel,
                      db::Connection& conn)
{
    QWidget* parent = editor.window();
    try {
        // True without a write, so callers go on as they do after a save.
        if (corv::ChooseSaveCase(editor.WhInfo.TabId, dealType) == corv::SaveCase::NothingToSave)
            return true;
        corv::SaveContext context;
        context.dealType = dealType;
        context.unitCode = unitCode;
        context.fundingType = CurrentRecord().FundingType;
        context.fundingYear = CurrentRecord().FundingYear;

        const corv::PersonWhSave save(conn);
        const corv::SavePlan plan = save.Prepare(editor.WhInfo, editor.FieldItems.get(), ReadFieldControls(editor), context);
        const QString question = save.DuplicateQuestion(plan);
        // Asked ahead of the error list: a user who declines here is not shown the plan's errors.
        if (!question.isEmpty()
            && ui::msgBox(question, ui::Buttons::YesNo, ui::Icon::None, QStringLiteral("提示"), parent) != ui::Answer::Yes)
            return false;
        if (plan.hasErrors()) {
            ui::msgBox(plan.errors, ui::Buttons::OK, ui::Icon::None, QStringLiteral("错误信息"), parent);
            return false;
        }
        const std::optional<QString> name = save.Write(plan, context);
        // Without a returned name the label keeps its text.
        if (name && nameLabel)
            nameLabel->setText(*name);
        return true;
    } catch (const std::exception& error) {
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::None, QStringLiteral("信息保存"), parent);
        return false;
    }
}

} // namespace velmora
