/*
 * Lets the user choose one funding category and one application year and stores the two together.
 * A single table drives the window: it makes the radio buttons, leads from a stored number to its
 * button and supplies the number and name to save. setUp selects what was stored before.
 * Confirming stores the choice and closes the window, while closing it without a stored choice
 * sets IsUnload, by which the opener can tell the two apart.
 */
#include "records/frmZZStyle.h"

#include "core/Domain.h"
#include "core/Logging.h"
#include "error/Error.h"
#include "winkit/Globals.h"
#include "winkit/Session.h"
#include "winkit/ValueHelpers.h"
#include "winkit/WindowFrame.h"
#include "ui/UiServices.h"
#include "widgets/ButtonRow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quenby {

namespace {

// zzType is the number that is stored and typeName the name saved with it. name becomes the
// button's object name, by which option() finds it, so it must be unique in the window. collective
// puts the button into the second frame.
struct Category {
    const char* name;
    const char* caption;
    const char* zzType;
    const char* typeName;
    bool collective;
};

// Top to bottom as shown; the confirm command looks at them in letter order.
const Category kCategories[] = {
    {"optA", "A类 -- 资助赴国外有关机构进行专业培训，研修或做高级访问者", "1", "A类", false},
    {"optB", "B类 -- 资助赴国内有关机构进行研修，开展合作研修等", "2", "B类", false},
    {"optC", "C类 -- 资助参加国内外重要专业会议或交流研讨活动", "3", "C类", false},
    {"optD", "D类 -- 用于资助具有较高素质的青年人才承担研究项目", "4", "D类", false},
    {"optE", "E类 -- 资助出版具有较高学术价值和较好社会效果的著作", "5", "E类", false},
    {"optG", "G类 -- 用于资助青年技能人才参加技能学习或技能竞赛", "7", "G类", false},
    {"optF", "F类 -- 集体项目资助", "6", "F类", true},
};
// Years offered: from the scheme's first year to next year, so the list
// never ends before today.
constexpr int kFirstYear = 2006;
// Computed when asked for, not fixed at build time: during 2024 it gives 2025, so the list then
// runs from 2006 to 2025.
int lastYear()
{
    return QDate::currentDate().year() + 1;
}
const QString kNotice = QStringLiteral("注意");

} // namespace

frmZZStyle::frmZZStyle(QWidget* parent) : Form(parent, QStringLiteral("frmZZStyle"))
{
    setWindowTitle(QStringLiteral("申请资助类别设置"));
    // Radio buttons exclude each other by themselves just within one parent. This group spans both
    // frames, so that choosing F clears a choice among the personal categories.
    m_options = new QButtonGroup(this);
    auto* Frame1 = new QGroupBox(QStringLiteral("个人资助"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* Frame2 = new QGroupBox(QStringLiteral("集体资助"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* personal = new QVBoxLayout(Frame1);
    auto* collective = new QVBoxLayout(Frame2);
    for (const Category& category : kCategories) {
        auto* button = new QRadioButton(QString::fromUtf8(category.caption), category.collective ? Frame2 : Frame1);
        button->setObjectName(QString::fromLatin1(category.name));
        m_options->addButton(button);
        (category.collective ? collective : personal)->addWidget(button);
    }

    cboYear = new QComboBox(this);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    // An entry has a text to show and search by, and the bare year as its data: 2024年 carries
    // 2024, which is what confirming reads.
    for (int year = kFirstYear, last = lastYear(); year <= last; ++year)
        cboYear->addItem(QString::number(year) + QStringLiteral("年"), year);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(new QLabel(QStringLiteral("申报年份："), this));
    yearRow->addWidget(cboYear);
    yearRow->addWidget(new QLabel(QStringLiteral("注意 ：填写往年数据时申请年度应为获得资助的年份。"), this), 1);

    cmdOK = makeButton(this, "cmdOK", QStringLiteral("确定"));
    cmdExit = makeButton(this, "cmdExit", QStringLiteral("退出"));
    connect(cmdOK, &QPushButton::clicked, this, &frmZZStyle::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmZZStyle::cmdExit_Click);
    addExitButton(cmdExit);

    // Tab order: the options in letter order, confirm, leave, the year list.
    QWidget* previous = nullptr;
    // The names are written out because the table lists G before F, so following the table would
    // give the order shown instead.
    for (const char* name : {"optA", "optB", "optC", "optD", "optE", "optF", "optG"}) {
        QWidget* button = findChild<QRadioButton*>(QString::fromLatin1(name));
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    setTabOrder(previous, cmdOK);
    setTabOrder(cmdOK, cmdExit);
    setTabOrder(cmdExit, cboYear);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addLayout(yearRow);
    layout->addLayout(platform::buttonRow({cmdOK, cmdExit}));
    setFixedSize(458, 405);
}

// Returns null for a number that the table lacks. setUp checks for this, since a stored number may
// be unknown; the confirm command passes numbers from the table itself.
QRadioButton* frmZZStyle::option(const QString& zzType) const
{
    for (const Category& category : kCategories) {
        if (zzType == QLatin1String(category.zzType))
            return findChild<QRadioButton*>(QString::fromLatin1(category.name));
    }
    return nullptr;
}

void frmZZStyle::setUp()
{
    if (gEditionType == corv::Edition::Grassroots) {
        findChild<QGroupBox*>(QStringLiteral("Frame2"))->setEnabled(false);
        option(QStringLiteral("6"))->setEnabled(false);
    }
    IsUnload = false;
    const ZZStyleRow stored = ReadZZStyle();
    QString year = QString::number(QDate::currentDate().year());
    if (stored.exists) {
        if (QRadioButton* button = option(stored.zzType))
            button->setChecked(true);
        year = stored.zzYear;
    }
    // The search text needs the same suffix as the entries. A stored 2004 gives -1, because the
    // list begins with 2006.
    int index = cboYear->findText(year + QStringLiteral("年"));
    // A stored year outside the list selects the current year: confirming needs one.
    if (index < 0)
        index = cboYear->findData(QDate::currentDate().year());
    cboYear->setCurrentIndex(index);
    applySkin(this, gSkinPath);
}

void frmZZStyle::cmdOK_Click()
{
    try {
        // The first set option in letter order (A to G is "1" to "7").
        QString zzType;
        QString typeName;
        // The numbers lead, as the table is not in number order. With F chosen, 1 to 5 find
        // nothing, 6 sets the number and F类, and the loop ends before 7.
        for (int number = 1; number <= 7 && zzType.isEmpty(); ++number) {
            for (const Category& category : kCategories) {
                if (QString::number(number) == QLatin1String(category.zzType)
                    && option(QLatin1String(category.zzType))->isChecked()) {
                    zzType = QString::fromLatin1(category.zzType);
                    typeName = QString::fromUtf8(category.typeName);
                }
            }
        }
        // A new record needs a category: an empty one is not stored.
        if (zzType.isEmpty()) {
            ui::msgBox(QStringLiteral("请选择申请资助类别！"), ui::Buttons::OK, ui::Icon::Exclamation,
                       windowTitle(), this);
            return;
        }
        const QString year = cboYear->currentData().toString();
        // A false result ends the program after its message, whereas an exception is logged and
        // reported and leaves the window open. m_stored must be set before closeWindow, because
        // closingActions reads it.
        if (SaveZZStyle(zzType, typeName, year)) {
            m_stored = true;
            ui::msgBox(QStringLiteral("资助类型信息设置成功！"), ui::Buttons::OK, ui::Icon::Exclamation, kNotice, this);
            closeWindow();
        } else {
            ui::msgBox(QStringLiteral("资助类型信息设置失败！"), ui::Buttons::OK, ui::Icon::Exclamation, kNotice, this);
            EndProgram(0);
        }
    } catch (const std::exception& error) {
        qCWarning(corv::lcRecords).noquote() << "setting the funding category failed:" << platform::errorReport(error);
        ui::msgBox(QStringLiteral("资助类型设置错误！"), ui::Buttons::OK, ui::Icon::Exclamation, kNotice, this);
    }
}

void frmZZStyle::cmdExit_Click()
{
    IsUnload = true;
    closeWindow();
}

// After a stored choice IsUnload keeps the false that setUp gave it.
void frmZZStyle::closingActions()
{
    // The window has no close box, yet the window manager can close it
    // (Alt+F4): any close but the one after a stored choice leaves, as "退出" does.
    if (!m_stored)
        IsUnload = true;
}

} // namespace quenby
