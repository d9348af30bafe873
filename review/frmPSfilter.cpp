/*
 * Collects the limits for an eligibility review, runs the review and opens the result window. Each
 * coded box is tied to its own field item, which holds the code, while the age limits live in the
 * digit boxes as text. criteria() gathers both into one value that is used first for the check and
 * then for the run. cmdOK_Click controls the sequence: check, run, notices, hide, result. A
 * failure before the hide leaves this window open for another try.
 */
#include "review/frmPSfilter.h"

#include "core/Clock.h"
#include "core/Keys.h"
#include "core/review/EligibilityReview.h"
#include "error/Error.h"
#include "review/ReviewWidgets.h"
#include "review/frmPSfilterResult.h"
#include "winkit/Globals.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"
#include "widgets/ButtonRow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quenby {

namespace {

const QString kNotice = QStringLiteral("注意");

// Code and caption are set side by side without a lookup, so a changed default needs both values
// changed to match.
void setCriterion(corv::cFieldItem& item, const QString& table, const QString& code, const QString& caption)
{
    item.CodeTable = table;
    item.Dmcod = code;
    item.Dmcpt = caption;
}

QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

// "或     者" written downwards beside the rows it joins.
QLabel* verticalLabel(const QString& text, QWidget* parent)
{
    // Puts each character on a line of its own and turns a space into an empty line. "或     者" has
    // five spaces and becomes seven lines; the final line break is cut off so that it adds no
    // eighth.
    QString downwards;
    for (QChar c : text)
        downwards += (c == QLatin1Char(' ') ? QString() : QString(c)) + QLatin1Char('\n');
    downwards.chop(1);
    auto* l = new QLabel(downwards, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The frame of one qualification group: age, then degree, title level and
// post level joined by "或者".
QGroupBox* qualificationFrame(QWidget* parent, const QString& title, QLineEdit* age, QLineEdit* degree,
                              QLineEdit* titleLevel, QLineEdit* postLevel)
{
    auto* frame = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(label(QStringLiteral("年龄："), frame), 0, 1, Qt::AlignRight);
    auto* ageRow = new QHBoxLayout;
    ageRow->addWidget(label(QStringLiteral("小于等于"), frame));
    ageRow->addWidget(age);
    ageRow->addWidget(label(QStringLiteral("岁"), frame));
    ageRow->addStretch();
    grid->addLayout(ageRow, 0, 2, 1, 2);
    // Spans grid rows 1 to 3 beside the three qualifications and leaves the age in row 0 outside
    // the "or". Another entry in the list below needs a larger span here.
    grid->addWidget(verticalLabel(QStringLiteral("或     者"), frame), 1, 0, 3, 1);
    const QList<QPair<QString, QLineEdit*>> rows{
        {QStringLiteral("学位："), degree}, {QStringLiteral("职称级别："), titleLevel}, {QStringLiteral("职务级别："), postLevel}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(label(rows.at(i).first, frame), i + 1, 1, Qt::AlignRight);
        grid->addWidget(rows.at(i).second, i + 1, 2);
        grid->addWidget(label(QStringLiteral("及以上"), frame), i + 1, 3);
    }
    grid->setColumnStretch(2, 1);
    return frame;
}

} // namespace

frmPSfilter::frmPSfilter(QWidget* parent) : Form(parent, QStringLiteral("frmPSfilter"))
{
    setWindowTitle(QStringLiteral("申报资格审查"));

    // The defaults must be in place before the boxes are made, because makeCodedBox copies the
    // caption at that moment.
    setCriterion(m_xueWei, QStringLiteral("GB6864"), QStringLiteral("2"), QStringLiteral("硕士"));
    setCriterion(m_zcjb, QStringLiteral("RZQ05"), QStringLiteral("2"), QStringLiteral("副高级"));
    setCriterion(m_zwjb, QStringLiteral("ZB09"), QStringLiteral("0242"), QStringLiteral("副处级"));
    // The D group has items of its own although its defaults equal those above, so a code picked
    // in one group does not change the other.
    setCriterion(m_xueWeiD, QStringLiteral("GB6864"), QStringLiteral("2"), QStringLiteral("硕士"));
    setCriterion(m_zcjbD, QStringLiteral("RZQ05"), QStringLiteral("2"), QStringLiteral("副高级"));
    setCriterion(m_zwjbD, QStringLiteral("ZB09"), QStringLiteral("0242"), QStringLiteral("副处级"));
    setCriterion(m_zyzg1, QStringLiteral("RZQ97"), QStringLiteral("03"), QStringLiteral("高级技工"));
    setCriterion(m_zyzg2, QStringLiteral("RZQ97"), QStringLiteral("02"), QStringLiteral("技师"));

    txtOld = makeDigitsBox(this, "txtOld", 3);
    txtXueWei = makeCodedBox(this, "txtXueWei", m_xueWei);
    txtZCJB = makeCodedBox(this, "txtZCJB", m_zcjb);
    txtZWJB = makeCodedBox(this, "txtZWJB", m_zwjb);
    txtOld_d = makeDigitsBox(this, "txtOld_d", 3);
    txtXueWei_d = makeCodedBox(this, "txtXueWei_d", m_xueWeiD);
    txtZCJB_d = makeCodedBox(this, "txtZCJB_d", m_zcjbD);
    txtZWJB_d = makeCodedBox(this, "txtZWJB_d", m_zwjbD);
    txtOldG_1 = makeDigitsBox(this, "txtOldG_1", 3);
    txtZYZG_1 = makeCodedBox(this, "txtZYZG_1", m_zyzg1);
    txtOldG_2 = makeDigitsBox(this, "txtOldG_2", 3);
    txtZYZG_2 = makeCodedBox(this, "txtZYZG_2", m_zyzg2);
    for (QLineEdit* age : {txtOld, txtOld_d, txtOldG_1, txtOldG_2})
        age->setFixedWidth(48);

    auto* frames = new QHBoxLayout;
    frames->addWidget(qualificationFrame(this, QStringLiteral("ABCE条件"), txtOld, txtXueWei, txtZCJB, txtZWJB));
    frames->addWidget(qualificationFrame(this, QStringLiteral("D类条件"), txtOld_d, txtXueWei_d, txtZCJB_d, txtZWJB_d));

    auto* frameG = new QGroupBox(QStringLiteral("G类条件"), this);
    auto* g = new QGridLayout(frameG);
    // Builds one condition of the G group in the given grid row. The reference captures are fine
    // because the lambda is called only inside this constructor.
    const auto conditionRow = [&](int row, const QString& caption, const QString& ageText, QLineEdit* age,
                                  QLineEdit* qualification) {
        g->addWidget(label(caption, frameG), row, 0);
        auto* ageRow = new QHBoxLayout;
        ageRow->addWidget(label(ageText, frameG));
        ageRow->addWidget(age);
        ageRow->addWidget(label(QStringLiteral("岁"), frameG));
        g->addLayout(ageRow, row, 1);
        g->addWidget(label(QStringLiteral("职业资格："), frameG), row, 2, Qt::AlignRight);
        g->addWidget(qualification, row, 3);
        g->addWidget(label(QStringLiteral("及以上"), frameG), row, 4);
    };
    conditionRow(0, QStringLiteral("条件1："), QStringLiteral("年龄小于等于"), txtOldG_1, txtZYZG_1);
    // Takes row 1 across all five columns, which is why the second condition goes into row 2.
    g->addWidget(label(QStringLiteral("或  者"), frameG), 1, 0, 1, 5, Qt::AlignLeft);
    conditionRow(2, QStringLiteral("条件2："), QStringLiteral("年龄大于"), txtOldG_2, txtZYZG_2);
    g->setColumnStretch(3, 1);

    cmdOK = makeButton(this, "cmdOK", QStringLiteral("确定"));
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("退出"));
    connect(cmdOK, &QPushButton::clicked, this, &frmPSfilter::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] { closeWindow(); });
    addExitButton(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addWidget(frameG);
    layout->addWidget(label(QStringLiteral("* 1 、不能同时申报其他人主持的项目。"), this));
    layout->addWidget(label(QStringLiteral("* 2 、 以往主持的项目未结题不能通过审查。"), this));
    layout->addStretch();
    layout->addLayout(platform::buttonRow({cmdOK, cmdExit}));
    setFixedSize(600, 420);
}

// Sets the age limits; the coded defaults come from the constructor. A further call would
// therefore reset the ages but keep the codes picked since.
void frmPSfilter::setUp()
{
    txtOld->setText(QStringLiteral("45"));
    txtOld_d->setText(QStringLiteral("40"));
    // With both limits at 45 the two G conditions meet without overlapping, going by their
    // captions: 45 belongs to the first, "小于等于", and 46 to the second, "年龄大于".
    txtOldG_1->setText(QStringLiteral("45"));
    txtOldG_2->setText(QStringLiteral("45"));
    applySkin(this, gSkinPathNoFrame);
}

// Takes a fresh snapshot of the boxes and items on each call. Ages are passed on as trimmed text,
// so an empty box arrives as an empty string and not as zero.
corv::review::ReviewCriteria frmPSfilter::criteria() const
{
    corv::review::ReviewCriteria c;
    // The values are matched by position: age, degree, title level, post level. The order must
    // follow the members of the criteria type, here and for the D group.
    c.abce = {txtOld->text().trimmed(), m_xueWei.DmcodText(), m_zcjb.DmcodText(), m_zwjb.DmcodText()};
    c.d = {txtOld_d->text().trimmed(), m_xueWeiD.DmcodText(), m_zcjbD.DmcodText(), m_zwjbD.DmcodText()};
    c.ageG1 = txtOldG_1->text().trimmed();
    c.qualificationG1 = m_zyzg1.DmcodText();
    c.ageG2 = txtOldG_2->text().trimmed();
    c.qualificationG2 = m_zyzg2.DmcodText();
    return c;
}

// An empty message from checkCriteria means that the criteria are accepted. Otherwise the reason
// is shown here, and the caller adds its own failure message after it.
bool frmPSfilter::CheckFilterCondition()
{
    const QString message = corv::review::checkCriteria(criteria());
    if (message.isEmpty())
        return true;
    ui::msgBox(message, ui::Buttons::OK, ui::Icon::Exclamation, kNotice, this);
    return false;
}

// Runs the review and moves on to the result window. Each failure before the window is hidden
// returns early, with the entries kept.
void frmPSfilter::cmdOK_Click()
{
    if (!CheckFilterCondition()) {
        ui::msgBox(QStringLiteral("审查失败！！"), ui::Buttons::OK, ui::Icon::Exclamation, kNotice, this);
        return;
    }
    corv::review::ReviewOutcome outcome;
    try {
        outcome = corv::review::runReview(sharedConnection(), criteria(), corv::today());
    } catch (const std::exception& error) {
        // The run is one transaction: nothing of it was kept.
        ui::msgBox(platform::errorText(error) + QStringLiteral("\n审查失败！！"), ui::Buttons::OK, ui::Icon::Critical,
                   kNotice, this);
        return;
    }
    // Persons passed over do not make the run a failure: they are named first, and the success
    // message follows.
    if (!outcome.passedOver.isEmpty())
        ui::msgBox(corv::RepeatedKeyNotice(corv::ListKind::Persons, outcome.passedOver, QStringLiteral("审查")),
                   ui::Buttons::OK, ui::Icon::Exclamation, kNotice, this);
    ui::msgBox(QStringLiteral("审查成功！！！"), ui::Buttons::OK, ui::Icon::Exclamation, kNotice, this);
    // Set before the window is hidden, and taken back below if the result cannot be loaded.
    m_reviewDone = true;
    hide();
    // Created without a parent, because this window is hidden by now. Until show() is reached this
    // function must delete it on failure; loading before showing means that a half-filled result
    // never appears.
    auto* result = new frmPSfilterResult;
    try {
        result->setUp();
    } catch (const std::exception& error) {
        delete result;
        // The message box gets no parent here, as this window is already hidden. The review itself
        // had finished, so the failure concerns just the display of its result.
        ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("初评管理"));
        // No result to show: closing goes back to the record list.
        m_reviewDone = false;
        closeWindow();
        return;
    }
    result->show();
}

void frmPSfilter::closingActions()
{
}

} // namespace quenby
