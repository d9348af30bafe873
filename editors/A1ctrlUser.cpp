/*
 * Builds one record editor widget from a layout description: captions, fields and units on the
 * left, help texts on the right, and optionally a row grid, a photo area and child-row frames.
 * Object names made of a field key and a two-character suffix tie the widgets to the dictionary
 * items that fill and check them. When a set is listed, each move of the recordset loads a row's
 * items and writes them into the fields. Signals relayed by m_items then track edits, validate,
 * show help and open the code picker. m_loading keeps a fill from counting as an edit, and
 * m_gridActive decides whether moves are acted on.
 */
#include "A1ctrlUser.h"

#include "CaptionLabel.h"
#include "ClassRegistration.h"
#include "core/editors/EditorGridQuery.h"
#include "error/Error.h"
#include "FieldKinds.h"
#include "LibraryPickCode.h"
#include "LibraryState.h"
#include "RecordsetModel.h"
#include "base/Twips.h"
#include "base/MessageText.h"
#include "core/fields/FieldDictionary.h"
#include "loader/ClassFactory.h"
#include "ui/UiServices.h"
#include "widgets/ElidingHeader.h"
#include "widgets/FitColumns.h"
#include "widgets/MaskedEdit.h"

#include <QApplication>
#include <QDateTime>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>
#include <stdexcept>
#include <utility>

namespace velmora {

using platform::twipsToPixels;

namespace {

// Each of these suffixes must stay two characters long: itemOf, setCtrl and onValidate get the
// field key back by cutting two characters off the object name.
const QString kFieldSuffix = QStringLiteral("_v");
const QString kCaptionSuffix = QStringLiteral("_c");
const QString kUnitSuffix = QStringLiteral("_u");
const QString kEditLabel = QStringLiteral("当前操作：修改 ");
const QString kRowMoveQuestion = QStringLiteral("数据已被修改并未保存，是否继续？");
const QString kErrorTitle = QStringLiteral("错误信息");
const QString kInterfaceText =
    QStringLiteral("\r\n加粗标题为必填项\r\n蓝色文本框可双击鼠标左键选择代码\r\n");
// The system colour &H8000000C& (application workspace) behind the help texts.
const QColor kHelpBackground(0xAB, 0xAB, 0xAB);

// P03 measures its frames in a horizontal scale of its own: one unit is
// 1.023052 twips; in view a frame stands at 234.592 units, out of view at -10000.
constexpr double kP03TwipsPerUnit = 1.023052;
// 234.592 units come to about 239.9998 twips, which placeControls rounds to 240, the left edge
// childFramePlaces gives both P03 frames.
constexpr double kP03InView = 234.592;
constexpr double kP03OutOfView = -10000.0;

// Pixels of the arrangement.
constexpr int kMargin = 8;
// The title strip ends at 28 (6 + 22), the rule stands at 32 and the fields begin at 40; moving
// one of these means moving the ones below it.
constexpr int kTitleTop = 6;
constexpr int kTitleHeight = 22;
constexpr int kLineTop = 32;
constexpr int kBodyTop = 40;
constexpr int kHelpWidth = 190;
constexpr int kInterfaceHeight = 140;
constexpr int kOperationWidth = 170;
constexpr int kCaptionMaxWidth = 130;
// Compared with the width left for the fields, not with the editor's width. With neither photo nor
// child rows an editor needs 694 pixels for two columns: 694 - 8 - 190 puts the help column at
// 496, and two margins of 8 leave 480.
constexpr int kTwoColumnMinWidth = 480;
constexpr int kWholeRowGridHeight = 64; // above a grid: the grid keeps the room

QFont songFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// A caption stays on one line unless it is long; a long one wraps within
// a fixed width. Bold (a required field) is allowed for.
void fitCaption(QLabel* caption)
{
    // Measured in bold because setCtrl later makes captions of required fields bold without
    // fitting them again; measured in the normal weight, such a caption could outgrow its width.
    const int natural = CaptionLabel::boldWidth(caption->text(), caption->font()) + 2;
    if (natural <= kCaptionMaxWidth) {
        caption->setMinimumWidth(natural);
    } else {
        caption->setWordWrap(true);
        caption->setFixedWidth(kCaptionMaxWidth);
    }
}

void reportError(QWidget* parent, const std::exception& error)
{
    ui::msgBox(platform::errorText(error), ui::Buttons::OK, ui::Icon::Critical, QString(), parent);
}

// Places of the child-row parts, in twips (left, top, width, height).
struct Place {
    int left, top, width, height;
};
// The frame's place is relative to the editor, the grid's place relative to the frame that holds
// it.
struct ChildFramePlace {
    QString frame;
    Place place;
    QString grid;
    Place gridPlace;
    QString buttonSuffix;
};
// Relative to the child frame and the same in each of them: one button every 600 twips down the
// strip left of the grid.
const Place kAddButton{120, 600, 735, 330};
const Place kModifyButton{120, 1200, 735, 330};
const Place kDeleteButton{120, 1800, 735, 330};

// Any other table yields an empty list, and the editor then gets no child-row parts. The two P03
// frames share one place on purpose, since placeControls keeps just one of them in view; the "_q"
// suffix keeps the button names of the second apart from those of the first.
QList<ChildFramePlace> childFramePlaces(const QString& childTable)
{
    if (childTable == QLatin1String("P02"))
        return {{QStringLiteral("Frame1"), {240, 1320, 9135, 7455}, QStringLiteral("DGItems_1"),
                 {975, 270, 7920, 6975}, QString()}};
    if (childTable == QLatin1String("P03"))
        return {{QStringLiteral("frmABCE"), {240, 1440, 9015, 7095}, QStringLiteral("DGItems_1"),
                 {960, 360, 7920, 6615}, QString()},
                {QStringLiteral("frmDG"), {240, 1440, 9015, 6855}, QStringLiteral("DGItems_q"),
                 {960, 240, 7920, 6495}, QStringLiteral("_q")}};
    if (childTable == QLatin1String("C04"))
        return {{QStringLiteral("Frame1"), {240, 2280, 10095, 6255}, QStringLiteral("DGItems_1"),
                 {960, 360, 8940, 5730}, QString()}};
    return {};
}

QRect pixels(const Place& p)
{
    return platform::twipsRect(p.left, p.top, p.width, p.height);
}

void setupGrid(QTableView* grid)
{
    // A caption longer than the widest column shows shortened, not cut.
    grid->setHorizontalHeader(new platform::ElidingHeader(Qt::Horizontal, grid));
    // The header has to be replaced before the header settings below, or they would go to the
    // header that is thrown away.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->verticalHeader()->setMinimumWidth(24);
    grid->horizontalHeader()->setHighlightSections(false);
}

} // namespace

// ---------------------------------------------------------------------------
// Creation

A1ctrlUser::A1ctrlUser(const EditorLayout& layout, QWidget* parent)
    : QWidget(parent), m_layout(layout)
{
    // The order in this constructor matters: the size is set before the arrangement reads it, the
    // controls exist before the category hides or renames some, and the category is applied before
    // placeControls, which skips hidden fields and reads the child frame to show.
    setObjectName(layout.className);
    // The stored font property starts as the container's font, not as the font the editor sets for
    // itself on the next line.
    m_fontValue = parent ? parent->font() : QApplication::font();
    setFont(songFont(9));
    resize(twipsToPixels(layout.width), twipsToPixels(layout.height));

    buildControls();
    // Connected after the controls are built, so signals raised while they are set up do not reach
    // the handlers.
    connect(&m_items, &ControlItems::Change, this, &A1ctrlUser::onChange);
    connect(&m_items, &ControlItems::Dblclick, this, &A1ctrlUser::onDblclick);
    connect(&m_items, &ControlItems::GotFocus, this, &A1ctrlUser::onGotFocus);
    connect(&m_items, &ControlItems::LostFocus, this, &A1ctrlUser::onLostFocus);
    connect(&m_items, &ControlItems::Validate, this, &A1ctrlUser::onValidate);
    // Stays set until the first setCtrl ends, so that changes before the first fill do not mark
    // the record as edited.
    m_loading = true;
    // The category is read once, here. prepareRefill does not apply it again, so a refilled editor
    // keeps the hidden fields and captions it was made with.
    applyCategoryLayout(CurrentRecord().FundingType);
    placeControls();
}

A1ctrlUser::~A1ctrlUser()
{
    // The signals are cut before closing, so that nothing the recordset emits on the way can reach
    // an editor that is being destroyed.
    if (m_rs) {
        disconnect(m_rs.get(), nullptr, this, nullptr);
        if (m_rs->State() == db::ObjectState::Open)
            m_rs->Close();
    }
}

// Registers a control twice: in m_controls, whose order setCtrl and firstFieldControl follow, and
// in m_items, which relays its events to the handlers. A control left out here is neither filled
// nor heard.
void A1ctrlUser::addControl(QWidget* control)
{
    m_controls.append(control);
    m_items.AddControl(control);
}

void A1ctrlUser::buildControls()
{
    m_title = new QLabel(m_layout.title, this);
    m_title->setObjectName(QStringLiteral("Title"));
    m_title->setFont(songFont(10.5, true));
    addControl(m_title);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_line = line;
    addControl(line);

    m_labOpt = new QLabel(this);
    m_labOpt->setObjectName(QStringLiteral("labOpt"));
    m_labOpt->setFont(songFont(10.5));
    m_labOpt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette blue = m_labOpt->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    m_labOpt->setPalette(blue);
    addControl(m_labOpt);

    // A bare container, not registered with addControl: it has no events of interest and no value
    // to fill. placeControls gives it its layout.
    m_fieldArea = new QWidget(this);
    for (int i = 0; i < m_layout.frames.size(); ++i) {
        auto* frame = new QGroupBox(m_layout.frames.at(i), m_fieldArea);
        frame->setObjectName(QStringLiteral("Frame%1").arg(i + 1));
        m_frames.append(frame);
        addControl(frame);
    }

    QWidget* previous = nullptr;
    for (const FieldLayout& field : m_layout.fields) {
        // The key joins the parts of a field: caption, control and unit carry it with their own
        // suffix, and lookups by column build the same name again.
        const QString key = m_layout.fieldKey(field.column);
        // Frames are found by their title. A field whose frame is not in the list gets index -1
        // and sits directly in the field area.
        const int frameIndex = m_layout.frames.indexOf(field.frame);
        QWidget* holder = frameIndex >= 0 ? static_cast<QWidget*>(m_frames.at(frameIndex)) : m_fieldArea;

        FieldParts& parts = m_fieldParts.emplace_back();
        // Points into the layout's own field list, so that list must not be changed while the
        // editor lives.
        parts.layout = &field;
        auto* caption = new CaptionLabel(field.caption, holder);
        caption->setObjectName(key + kCaptionSuffix);
        fitCaption(caption);
        addControl(caption);
        parts.caption = caption;

        parts.kind = &FieldKindFor(field.kind);
        QWidget* control = parts.kind->build(field, holder);
        control->setObjectName(key + kFieldSuffix);
        if (field.readOnly)
            control->setEnabled(false);
        caption->setBuddy(control);
        addControl(control);
        parts.control = control;
        // Chains the fields in layout order, the same order in which they enter m_controls;
        // firstFieldControl relies on the two agreeing.
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;

        if (!field.unit.isEmpty()) {
            auto* unit = new QLabel(field.unit, holder);
            unit->setObjectName(key + kUnitSuffix);
            addControl(unit);
            parts.unit = unit;
        }
    }

    m_frm1 = new QGroupBox(QStringLiteral("填表说明"), this);
    m_frm1->setObjectName(QStringLiteral("Frm1"));
    addControl(m_frm1);
    m_labExplain = new QLabel(m_frm1);
    m_labExplain->setObjectName(QStringLiteral("labExplain"));
    addControl(m_labExplain);
    m_frm2 = new QGroupBox(QStringLiteral("界面说明"), this);
    m_frm2->setObjectName(QStringLiteral("Frm2"));
    addControl(m_frm2);
    m_labInterface = new QLabel(kInterfaceText, m_frm2);
    m_labInterface->setObjectName(QStringLiteral("LabInterFace"));
    addControl(m_labInterface);
    // The help labels are in no layout, so the filter is what makes them follow their frame when
    // its size or inner margins change.
    for (QGroupBox* frame : {m_frm1, m_frm2})
        frame->installEventFilter(this);
    for (QLabel* help : {m_labExplain, m_labInterface}) {
        QFont font(QStringLiteral("楷体_GB2312"));
        font.setPointSizeF(10.5);
        help->setFont(font);
        help->setWordWrap(true);
        help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        help->setFrameShape(QFrame::Box);
        help->setMargin(4);
        help->setAutoFillBackground(true);
        QPalette palette = help->palette();
        palette.setColor(QPalette::Window, kHelpBackground);
        palette.setColor(QPalette::WindowText, Qt::white);
        help->setPalette(palette);
    }

    // A small grid shows only for a set of several rows: it is made when
    // such a set is listed, not for every single-row editor.
    if (m_layout.grid == GridKind::Large)
        ensureGrid();

    buildPhotoArea();
    buildChildRowParts();
}

// Makes the grid on first need and returns the same one afterwards; the result is null for a
// layout without a grid, which callers have to check.
QTableView* A1ctrlUser::ensureGrid()
{
    if (m_grid || m_layout.grid == GridKind::None)
        return m_grid;
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DGItems"));
    setupGrid(m_grid);
    m_grid->installEventFilter(this);
    addControl(m_grid);
    // A grid made late still comes right after the last field in the tab order.
    if (!m_fieldParts.empty())
        QWidget::setTabOrder(m_fieldParts.back().control, m_grid);
    // Hidden until setDGItems has listed a set and shows or hides it by WhInfo.IsMult.
    if (m_layout.grid == GridKind::Small)
        m_grid->hide();
    // While the controls are being built no place is known yet and placeControls sets it later. A
    // grid made after that takes the place already worked out, because no new arrangement need
    // follow.
    if (!m_gridPlace.isNull())
        m_grid->setGeometry(m_gridPlace);
    return m_grid;
}

// The photo area of the person editors (image, label, button); what the
// button does comes with the photo dialog.
void A1ctrlUser::buildPhotoArea()
{
    if (!m_layout.photo)
        return;
    // In the G01 editor the three photo parts stand 120 twips further left than in the other photo
    // editors.
    const bool g01 = m_layout.code.compare(QLatin1String("G01"), Qt::CaseInsensitive) == 0;
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("imgPerson"));
    image->setFrameShape(QFrame::Box);
    image->setScaledContents(true);
    // Below the title line, level with the fields.
    image->setGeometry(pixels(g01 ? Place{9000, 600, 1815, 2385} : Place{9120, 600, 1815, 2385}));
    addControl(image);
    auto* caption = new QLabel(QStringLiteral("照 片"), this);
    caption->setObjectName(QStringLiteral("lblPhoto"));
    caption->setFont(songFont(15.75));
    caption->setWordWrap(true);
    caption->setGeometry(pixels(g01 ? Place{9720, 1440, 495, 855} : Place{9840, 1440, 495, 855}));
    addControl(caption);
    // Behind the image: it shows through the empty frame, and a photo covers it.
    caption->stackUnder(image);
    auto* button = new QPushButton(QStringLiteral("更新照片"), this);
    button->setObjectName(QStringLiteral("cmdAddPhoto"));
    // Wide enough for its caption with the skin's button padding.
    button->setGeometry(pixels(g01 ? Place{11040, 2520, 1230, 360} : Place{11160, 2520, 1230, 360}));
    addControl(button);
    // The rectangle around all three parts; placeControls starts the help column below it and no
    // further right than its left edge, less a margin. It stays null without a photo, which is how
    // placeControls tells the cases apart.
    m_rightParts = m_rightParts.united(image->geometry()).united(caption->geometry()).united(button->geometry());
}

// The frames, buttons and sub-grids of the child rows; their commands come
// with the child-row dialog.
void A1ctrlUser::buildChildRowParts()
{
    for (const ChildFramePlace& place : childFramePlaces(m_layout.childRows.table)) {
        auto* frame = new QGroupBox(this);
        frame->setObjectName(place.frame);
        frame->setGeometry(pixels(place.place));
        addControl(frame);
        m_childFrames.append(frame);
        const QList<std::pair<QString, Place>> buttons{{QStringLiteral("增加"), kAddButton},
                                                       {QStringLiteral("修改"), kModifyButton},
                                                       {QStringLiteral("删除"), kDeleteButton}};
        // Matched to the buttons above by index, so both lists must keep the same order and
        // length. With the frame's suffix the first becomes cmdAdd, or cmdAdd_q in the second P03
        // frame.
        const QStringList names{QStringLiteral("cmdAdd"), QStringLiteral("cmdModify"), QStringLiteral("cmdDel")};
        for (int i = 0; i < buttons.size(); ++i) {
            auto* button = new QPushButton(buttons.at(i).first, frame);
            button->setObjectName(names.at(i) + place.buttonSuffix);
            button->setGeometry(pixels(buttons.at(i).second));
            addControl(button);
        }
        auto* grid = new QTableView(frame);
        grid->setObjectName(place.grid);
        setupGrid(grid);
        grid->setGeometry(pixels(place.gridPlace));
        addControl(grid);
    }
}

void A1ctrlUser::applyCategoryLayout(int category)
{
    // Set before the early return, so that a category without changes of its own still has a child
    // frame to show.
    m_childFrameInView = m_layout.childRows.defaultFrame;
    const CategoryChange* change = m_layout.changeFor(category);
    if (!change)
        return;
    for (const QString& column : change->hide) {
        const QString key = m_layout.fieldKey(column);
        // A field need not have a unit label, so a name that finds nothing is simply passed over.
        // Hiding the control is also what makes fillFieldGrid leave the field out.
        for (const QString& suffix : {kFieldSuffix, kCaptionSuffix, kUnitSuffix}) {
            if (QWidget* part = findChild<QWidget*>(key + suffix))
                part->hide();
        }
    }
    if (!change->title.isEmpty())
        m_title->setText(change->title);
    for (auto it = change->captions.cbegin(); it != change->captions.cend(); ++it) {
        if (QLabel* caption = captionLabel(it.key())) {
            caption->setText(it.value());
            fitCaption(caption);
        }
    }
    if (!change->childFrame.isEmpty())
        m_childFrameInView = change->childFrame;
}

// ---------------------------------------------------------------------------
// Arrangement: title and operation label on top over a rule; the help
// frames at the right; the fields at the left, caption beside field, two
// pairs a row where the width allows; the grid below the fields.

namespace {

// A field with its unit label, as one cell: a field of a width of its own
// stands at the cell's left, any other fills the cell.
QLayout* fieldCell(QWidget* control, QLabel* unit, int width)
{
    // A positive width fixes the control, and the closing stretch takes the rest of the cell. With
    // zero or less neither happens and the control spreads over the cell.
    auto* cell = new QHBoxLayout;
    cell->setContentsMargins(0, 0, 0, 0);
    cell->setSpacing(4);
    if (width > 0)
        control->setFixedWidth(width);
    cell->addWidget(control);
    if (unit)
        cell->addWidget(unit);
    if (width > 0)
        cell->addStretch(1);
    return cell;
}

} // namespace

void A1ctrlUser::fillFieldGrid(QGridLayout* grid, const QList<const FieldParts*>& fields, bool twoColumns,
                               bool stretchWholeRows)
{
    // Lays the fields out in order. The grid columns are caption 0, field 1, gap 2, caption 3 and
    // field 4; with a single pair a row just 0 and 1 are used. In two columns, three plain fields
    // followed by a whole-row one give row 0 left, row 0 right, row 1 left, then row 2 across.
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    // Also serves as the column span of a whole-row field that starts at column 1: a span of 4
    // covers columns 1 to 4, a span of 1 covers column 1 alone.
    const int lastColumn = twoColumns ? 4 : 1;
    int row = 0;
    int slot = 0; // 0 left pair, 1 right pair
    for (const FieldParts* parts : fields) {
        const FieldLayout* field = parts->layout;
        QWidget* control = parts->control;
        QLabel* caption = parts->caption;
        QLabel* unit = parts->unit;
        // isHidden and not isVisible: the first placing runs in the constructor, where no field is
        // visible yet, and testing visibility would drop them all.
        if (control->isHidden())
            continue; // hidden for the funding category: the others close up
        if (parts->kind->placement() == FieldPlacement::WholeRow) {
            // A left pair without a partner has already used this row, so the whole-row field
            // moves down to the next one.
            if (slot == 1) {
                ++row;
                slot = 0;
            }
            grid->addWidget(caption, row, 0, Qt::AlignLeft | Qt::AlignTop);
            grid->addWidget(control, row, 1, 1, lastColumn);
            // Without a grid below, whole-row fields share the spare height. Above a large grid
            // each gets a fixed height, raised where its wrapped caption needs more.
            if (stretchWholeRows)
                grid->setRowStretch(row, 1);
            else
                control->setFixedHeight(std::max(kWholeRowGridHeight, caption->heightForWidth(kCaptionMaxWidth)));
            ++row;
            continue;
        }
        // Slot 0 starts at column 0 and slot 1 at column 3, past the gap column.
        const int column = slot * 3;
        grid->addWidget(caption, row, column, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addLayout(fieldCell(control, unit, parts->kind->width(*field, control)), row, column + 1);
        if (twoColumns && slot == 0) {
            slot = 1;
        } else {
            slot = 0;
            ++row;
        }
    }
    grid->setColumnStretch(1, 1);
    if (twoColumns) {
        grid->setColumnMinimumWidth(2, 10);
        grid->setColumnStretch(4, 1);
    }
}

// A help text fills its frame inside a small margin. It is placed by hand,
// not by a layout: a layout would measure the long text again on every show
// and on every change of the field explained.
void A1ctrlUser::fitHelpText(QGroupBox* frame)
{
    // Any frame other than m_frm1 is taken to be the interface help frame.
    if (QLabel* text = frame == m_frm1 ? m_labExplain : m_labInterface)
        text->setGeometry(frame->contentsRect().marginsRemoved(QMargins(6, 4, 6, 6)));
}

void A1ctrlUser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The constructor has already arranged the controls for the initial size, so a resize event
    // that brings that same size is not worth a second pass.
    if (size() != m_placedFor)
        placeControls();
}

// Works out the whole arrangement from the current size. The help column comes first, because its
// left edge fixes the width of the fields; the height of the fields then fixes where a large grid
// begins. It may run again at any size, as the old layouts are removed first.
void A1ctrlUser::placeControls()
{
    const int width = this->width();
    const int height = this->height();
    m_placedFor = size();
    // Placed again for a new size: the layouts of the last placing go (the
    // widgets they arranged stay).
    delete m_fieldArea->layout();
    // A widget takes a new layout only when it has none, so the old ones have to go before the
    // grids below are installed on the frames.
    for (QGroupBox* frame : std::as_const(m_frames))
        delete frame->layout();

    // Right column: the help frames, below the photo where there is one,
    // clear of the child-row frames.
    int helpLeft = width - kMargin - kHelpWidth;
    int helpTop = kBodyTop;
    // A photo pulls the help column left to line up with it and pushes it down below the photo
    // parts.
    if (!m_rightParts.isNull()) {
        helpLeft = std::min(helpLeft, m_rightParts.left() - kMargin);
        helpTop = m_rightParts.bottom() + kMargin;
    }
    int fieldBottomLimit = height - kMargin;
    for (QGroupBox* frame : std::as_const(m_childFrames)) {
        const QRect r = frame->geometry();
        // Applied after the photo's limit, so clearing a child frame wins over lining up with the
        // photo. A P03 frame parked out of view has a negative right edge and does not move the
        // column.
        helpLeft = std::max(helpLeft, r.right() + kMargin);
        fieldBottomLimit = std::min(fieldBottomLimit, r.top() - kMargin);
    }
    // The column always runs to the right margin, so it widens or narrows as its left edge moves.
    const int helpWidth = width - kMargin - helpLeft;
    const int interfaceTop = height - kMargin - kInterfaceHeight;
    m_frm1->setGeometry(helpLeft, helpTop, helpWidth, interfaceTop - kMargin - helpTop);
    m_frm2->setGeometry(helpLeft, interfaceTop, helpWidth, kInterfaceHeight);
    fitHelpText(m_frm1);
    fitHelpText(m_frm2);

    m_title->setGeometry(kMargin, kTitleTop, width - 3 * kMargin - kOperationWidth, kTitleHeight);
    m_labOpt->setGeometry(width - kMargin - kOperationWidth, kTitleTop, kOperationWidth, kTitleHeight);
    m_line->setGeometry(kMargin, kLineTop, width - 2 * kMargin, 2);

    // Left part: the fields, in frames where the layout has them.
    const int areaWidth = helpLeft - 2 * kMargin;
    const bool twoColumns = areaWidth >= kTwoColumnMinWidth;
    const bool largeGrid = m_layout.grid == GridKind::Large;
    const bool fillHeight = !largeGrid;
    auto* area = new QVBoxLayout(m_fieldArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(kMargin);
    if (m_frames.isEmpty()) {
        // Pointers to the stored parts, so fillFieldGrid sees the same controls on each placing
        // and nothing is copied.
        QList<const FieldParts*> fields;
        for (const FieldParts& parts : m_fieldParts)
            fields.append(&parts);
        auto* grid = new QGridLayout;
        fillFieldGrid(grid, fields, twoColumns, fillHeight);
        area->addLayout(grid, 1);
    } else {
        for (int i = 0; i < m_frames.size(); ++i) {
            QList<const FieldParts*> fields;
            for (const FieldParts& parts : m_fieldParts) {
                if (parts.layout->frame == m_layout.frames.at(i))
                    fields.append(&parts);
            }
            auto* grid = new QGridLayout(m_frames.at(i));
            fillFieldGrid(grid, fields, twoColumns, fillHeight);
            // fillFieldGrid clears the margins, so the frame's inner margins can be set only after
            // it.
            grid->setContentsMargins(8, 6, 8, 8);
            area->addWidget(m_frames.at(i));
        }
    }
    // Without a large grid a whole-row field in an unframed area can grow into the spare height.
    // In the other cases a stretch at the end takes up height below the fields.
    bool anyWholeRow = false;
    for (const FieldParts& parts : m_fieldParts)
        anyWholeRow = anyWholeRow || parts.kind->placement() == FieldPlacement::WholeRow;
    if (!fillHeight || !anyWholeRow || !m_frames.isEmpty())
        area->addStretch(1);

    int areaHeight = fieldBottomLimit - kBodyTop;
    if (largeGrid) {
        // Above a grid the fields take only the height they need.
        const int needed = area->hasHeightForWidth() ? area->totalHeightForWidth(areaWidth) : area->sizeHint().height();
        // At least the layout's minimum, but the limit set by the editor's bottom and the child
        // frames comes before both.
        areaHeight = std::min(areaHeight, std::max(needed, area->minimumSize().height()));
    }
    m_fieldArea->setGeometry(kMargin, kBodyTop, areaWidth, areaHeight);

    // The place is kept even when no grid exists yet, for ensureGrid to use. A large grid takes
    // what is left below the fields; a small one is a strip of 60 pixels at the bottom.
    if (largeGrid) {
        const int top = kBodyTop + areaHeight + kMargin;
        m_gridPlace = QRect(kMargin, top, areaWidth, height - kMargin - top);
    } else if (m_layout.grid == GridKind::Small) {
        m_gridPlace = QRect(kMargin, height - kMargin - 60, areaWidth, 60);
    }
    if (m_grid)
        m_grid->setGeometry(m_gridPlace);

    // P03: one of its two frames in view, the other out of view at the left.
    if (m_childFrames.size() > 1) {
        // The frame out of view is moved away, not hidden, so hidden-state tests do not tell the
        // two apart; the object name compared with m_childFrameInView does.
        for (QGroupBox* frame : std::as_const(m_childFrames)) {
            const bool inView = frame->objectName() == m_childFrameInView;
            const double units = inView ? kP03InView : kP03OutOfView;
            QRect r = frame->geometry();
            // The cast cuts toward zero, so half a unit is added away from zero to round: 239.9998
            // + 0.5 gives 240 twips, and -10230.52 - 0.5 gives -10231.
            r.moveLeft(twipsToPixels(static_cast<int>(units * kP03TwipsPerUnit + (units < 0 ? -0.5 : 0.5))));
            frame->setGeometry(r);
        }
    }
}

// ---------------------------------------------------------------------------
// Appearance values and the property store

void A1ctrlUser::setBackColor(qint32 value)
{
    // These setters store the value and note that the properties changed. They do not touch the
    // widget: its palette, font, enabled state and frame stay as they are.
    m_backColor = value;
    m_propertiesChanged = true;
}

void A1ctrlUser::setForeColor(qint32 value)
{
    m_foreColor = value;
    m_propertiesChanged = true;
}

void A1ctrlUser::setEnabledProperty(bool value)
{
    m_enabledValue = value;
    m_propertiesChanged = true;
}

void A1ctrlUser::setFontProperty(const QFont& value)
{
    m_fontValue = value;
    m_propertiesChanged = true;
}

void A1ctrlUser::setBackStyle(qint16 value)
{
    m_backStyle = value;
    m_propertiesChanged = true;
}

void A1ctrlUser::setBorderStyle(qint16 value)
{
    m_borderStyle = value;
    m_propertiesChanged = true;
}

void A1ctrlUser::WriteProperties(QVariantMap& store) const
{
    // Writes the six values whether or not they were changed, and leaves m_propertiesChanged as it
    // is. The keys must match those in ReadProperties.
    store.insert(QStringLiteral("BackColor"), m_backColor);
    store.insert(QStringLiteral("ForeColor"), m_foreColor);
    store.insert(QStringLiteral("Enabled"), m_enabledValue);
    store.insert(QStringLiteral("Font"), m_fontValue);
    store.insert(QStringLiteral("BackStyle"), m_backStyle);
    store.insert(QStringLiteral("BorderStyle"), m_borderStyle);
}

void A1ctrlUser::ReadProperties(const QVariantMap& store)
{
    // A key missing from the store gives the default named here, not the value held before:
    // colours and styles become 0, Enabled false, and the font that of the container at this
    // moment. The members are set directly, so reading does not raise m_propertiesChanged.
    const QFont containerFont = parentWidget() ? parentWidget()->font() : QApplication::font();
    m_backColor = store.value(QStringLiteral("BackColor"), 0).toInt();
    m_foreColor = store.value(QStringLiteral("ForeColor"), 0).toInt();
    m_enabledValue = store.value(QStringLiteral("Enabled"), false).toBool();
    m_fontValue = store.value(QStringLiteral("Font"), containerFont).value<QFont>();
    m_backStyle = static_cast<qint16>(store.value(QStringLiteral("BackStyle"), 0).toInt());
    m_borderStyle = static_cast<qint16>(store.value(QStringLiteral("BorderStyle"), 0).toInt());
}

// ---------------------------------------------------------------------------
// Parts

EditorHost* A1ctrlUser::host() const
{
    // A host set explicitly comes first; otherwise the nearest ancestor that is an EditorHost is
    // taken. The result can be null, for instance for an editor without a parent, so callers check
    // it.
    if (m_host)
        return m_host;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* found = dynamic_cast<EditorHost*>(w))
            return found;
    }
    return nullptr;
}

QWidget* A1ctrlUser::fieldControl(const QString& column) const
{
    return findChild<QWidget*>(m_layout.fieldKey(column) + kFieldSuffix);
}

QLabel* A1ctrlUser::captionLabel(const QString& column) const
{
    return findChild<QLabel*>(m_layout.fieldKey(column) + kCaptionSuffix);
}

corv::cFieldItem* A1ctrlUser::itemOf(const QWidget* control) const
{
    // There are no items before the first fill or after prepareRefill, and events can arrive in
    // between, so the null result has to be handled. The last two characters of the name are the
    // suffix.
    if (!FieldItems)
        return nullptr;
    const QString name = control->objectName();
    return FieldItems->find(name.left(name.size() - 2));
}

// ---------------------------------------------------------------------------
// Fill

void A1ctrlUser::setCtrl(corv::cFieldItems& Fitems)
{
    // Writes one set of items into the captions and fields, for a blank record as well as for a
    // loaded row. The guard ends the loading state even if an item is missing or a write throws;
    // otherwise later edits would go unnoticed.
    m_loading = true;
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    for (QWidget* control : std::as_const(m_controls)) {
        const QString name = control->objectName();
        const bool isCaption = name.endsWith(kCaptionSuffix);
        const bool isField = name.endsWith(kFieldSuffix);
        // Titles, frames, units, buttons and grids are in m_controls too; the suffix picks out the
        // captions and fields.
        if (!isCaption && !isField)
            continue;
        const corv::ControlKind kind = KindOfControl(control);
        auto* label = qobject_cast<QLabel*>(control);
        if ((isCaption && !label) || (isField && kind == corv::ControlKind::None))
            continue;
        const corv::cFieldItem& item = Fitems.Item(name.left(name.size() - 2));

        if (isCaption) {
            QFont font = label->font();
            // Bold marks a field that must not be empty, as the interface help text tells the
            // user.
            font.setBold(!item.IsNUll);
            label->setFont(font);
            continue;
        }
        fieldKindOf(control).write(control, item);
    }
    // What has just been written counts as unedited. afterFill runs before the guard ends the
    // loading state, so changes it makes to the fields are not taken for the user's.
    WhInfo.IsChange = false;
    afterFill();
}

void A1ctrlUser::prepareRefill()
{
    // Like a new editor, it counts as loading until its first fill.
    m_loading = true;
    // From here on moves of the old recordset are ignored; m_loading, set above, likewise makes
    // onValidate pass when the focus is taken away.
    m_gridActive = false;
    // A new editor starts without the focus; where to put it is the first
    // focus rule's business (startFocusAsNew).
    giveUpFocus();
    // Taken apart from the outside in: signals, recordset, the grid's hold on the model, then the
    // model, and last the recordset it was built on. Releasing the recordset first would leave the
    // model referring to an object that may be gone.
    if (m_rs) {
        disconnect(m_rs.get(), nullptr, this, nullptr);
        if (m_rs->State() == db::ObjectState::Open)
            m_rs->Close();
    }
    if (m_grid)
        m_grid->setModel(nullptr);
    m_model.reset();
    m_rs.reset();
    WhInfo = corv::cWhInfo();
    FieldItems.reset();
    m_labOpt->clear();
    m_labExplain->clear();
    beforeRefill();
    // The fields keep their text until the fill: every fill sets every field.
}

const FieldKindControl& A1ctrlUser::fieldKindOf(const QWidget* control) const
{
    // A control that is not among the fields is treated as plain text, so callers always get a
    // usable kind.
    for (const FieldParts& parts : m_fieldParts) {
        if (parts.control == control)
            return *parts.kind;
    }
    return FieldKindFor(FieldKind::Text);
}

// ---------------------------------------------------------------------------
// Grid

void A1ctrlUser::showNewRow()
{
    if (!m_gridActive || !m_grid->selectionModel())
        return;
    // While this is set, the selection model is told row -1 instead of the recordset's row. The
    // recordset itself does not move, and the next completed move clears the flag.
    m_newRowShown = true;
    if (auto* selection = qobject_cast<RecordsetSelectionModel*>(m_grid->selectionModel()))
        selection->followRecordset();
}

void A1ctrlUser::setDGItems()
{
    // Lists the set named by WhInfo in the grid and fills the fields from its first row, or blank
    // when there is none. The grid stays inactive until the new recordset is connected, so nothing
    // in between is taken for a move to a row.
    m_gridActive = false;
    m_newRowShown = false;
    // With no table or a layout without a grid, the method ends here and leaves the fields
    // untouched.
    if (WhInfo.TabId.isEmpty() || !ensureGrid())
        return;

    db::Connection& conn = LibraryConnection();
    const corv::GridQuery query = corv::EditorGridQuery(conn).build(WhInfo);

    if (m_rs) {
        disconnect(m_rs.get(), nullptr, this, nullptr);
        m_rs->Close();
    }
    // The grid lets go of the model before the model is destroyed, and the model goes before m_rs
    // is replaced, since it was built on the old recordset.
    m_grid->setModel(nullptr);
    m_model.reset();
    m_rs = std::make_shared<db::Recordset>();
    if (query.isEmpty()) {
        // No grid column in the dictionary: nothing to list; blank fields.
        FieldItems = corv::GetFieldItems(WhInfo.TabId, conn);
        setCtrl(*FieldItems);
        m_grid->setVisible(WhInfo.IsMult);
        return;
    }
    m_rs->Open(query.sql, conn, query.params);
    m_model = std::make_unique<RecordsetModel>(*m_rs);
    // Ties the grid's selection to the recordset in both directions. Rows count from 0 and
    // recordset positions from 1, so choosing row 4 moves to position 5, and position 5 is
    // reported back as row 4. The model owns the selection and takes it along when it is reset.
    auto* selection = new RecordsetSelectionModel(
        m_model.get(), [this](int row) { return m_rs->setAbsolutePosition(row + 1); },
        [this] { return m_newRowShown ? -1 : m_rs->AbsolutePosition() - 1; }, m_model.get());
    m_grid->setModel(m_model.get());
    // Must follow setModel, which gives the view a standard selection model of its own and would
    // replace this one.
    m_grid->setSelectionModel(selection);
    // Connected once the recordset is open, so whatever it does while opening does not ask the
    // user or fill the fields.
    connect(m_rs.get(), &db::Recordset::willMove, this, &A1ctrlUser::onWillMove);
    connect(m_rs.get(), &db::Recordset::moveComplete, this, &A1ctrlUser::onMoveComplete);
    // Has to come before MoveFirst: onMoveComplete does nothing while the grid is inactive, and
    // the first row would not be filled.
    m_gridActive = true;

    if (m_rs->RecordCount() == 0) {
        FieldItems = corv::GetFieldItems(WhInfo.TabId, conn);
        setCtrl(*FieldItems);
    } else {
        // The first row is filled by the move; its failure is the caller's.
        m_fillError = nullptr;
        // Tells onMoveComplete to store a failure in m_fillError and not to show it. It is thrown
        // again here, after the move has returned, so the exception does not pass through the
        // signal; the grid's columns and visibility are then left as they were.
        m_fillingFirstRow = true;
        m_rs->MoveFirst();
        m_fillingFirstRow = false;
        if (m_fillError)
            std::rethrow_exception(std::exchange(m_fillError, nullptr));
    }
    // Columns as wide as their captions and values need (the dictionary's
    // widths cut long captions off).
    platform::fitColumnsToContents(m_grid);
    // A set of a single row fills the fields through the same path, but its grid stays out of
    // sight.
    m_grid->setVisible(WhInfo.IsMult);
}

void A1ctrlUser::onWillMove(db::MoveReason, bool* cancel)
{
    // An unedited row is left without a question. Any answer but Yes stops the move; after Yes the
    // change mark stays until setCtrl fills the new row and clears it.
    if (!WhInfo.IsChange)
        return;
    if (ui::msgBox(kRowMoveQuestion, ui::Buttons::YesNo, ui::Icon::None, QString(), this) != ui::Answer::Yes)
        *cancel = true;
}

void A1ctrlUser::onMoveComplete(db::MoveReason)
{
    if (!m_gridActive)
        return;
    // A real move ends the new-row state. This must precede followRecordset, which would otherwise
    // still be told row -1.
    m_newRowShown = false;
    if (auto* selection = qobject_cast<RecordsetSelectionModel*>(m_grid->selectionModel()))
        selection->followRecordset();
    try {
        // An empty set or a position before the first or after the last row has no values to read;
        // the fields then keep what they show.
        if (m_rs->RecordCount() > 0 && !m_rs->Eof() && !m_rs->Bof()) {
            db::Connection& conn = LibraryConnection();
            const QString caption = corv::EditorGridQuery(conn).rowNumberCaption(WhInfo.TabId);
            // Stays 0 when the dictionary names no row-number column or the value is null, and
            // both cases lead to blank fields below.
            qint16 rowNumber = 0;
            if (!caption.isEmpty()) {
                const QVariant value = m_rs->value(caption);
                bool ok = value.isNull();
                const qlonglong number = value.isNull() ? 0 : value.toLongLong(&ok);
                // The number must fit 16 bits: 40000 is reported as an error, where the cast below
                // would turn it into -25536. A value that is not a number is refused in the same
                // way.
                if (!ok || number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
                    throw platform::Error(QStringLiteral("序号“%1”超出整数范围")
                                              .arg(platform::shortForMessage(corv::ValueText(value))));
                rowNumber = static_cast<qint16>(number);
            }
            // Zero or a negative number stands for no stored row: the fields are filled blank,
            // while WhInfo.id and the operation label keep their values.
            if (rowNumber <= 0) {
                FieldItems = corv::GetFieldItems(WhInfo.TabId, conn);
            } else {
                WhInfo.id = rowNumber;
                FieldItems = corv::GetFieldItemsWithValue(WhInfo.TabId, WhInfo.personID, rowNumber, conn);
                m_labOpt->setText(kEditLabel);
                // Adding and deleting are switched on once a stored row has been loaded. An editor
                // without a host simply skips this.
                if (EditorHost* window = host()) {
                    window->setToolbarButtonEnabled(QStringLiteral("Add"), true);
                    window->setToolbarButtonEnabled(QStringLiteral("Delete"), true);
                }
            }
            setCtrl(*FieldItems);
        }
    } catch (const std::exception& error) {
        // setDGItems is waiting for this failure and passes it to its caller. On any other move
        // the user gets a message, and the focus rule below still runs.
        if (m_fillingFirstRow) {
            m_fillError = std::current_exception();
            return;
        }
        reportError(this, error);
    }
    runFocusRoutine();
}

// ---------------------------------------------------------------------------
// Relay events

void A1ctrlUser::onChange(QWidget* control)
{
    // Writes made by a fill arrive here as well, and m_loading keeps them from marking the record.
    // Controls other than fields never count as an edit.
    if (m_loading || !control->objectName().endsWith(kFieldSuffix))
        return;
    if (KindOfControl(control) != corv::ControlKind::None)
        WhInfo.IsChange = true;
}

void A1ctrlUser::onGotFocus(QWidget* control)
{
    // Cleared first, so that the help of the last field does not stay when this control is no
    // field or has no item.
    m_labExplain->clear();
    if (!control->objectName().endsWith(kFieldSuffix))
        return;
    if (const corv::cFieldItem* item = itemOf(control))
        m_labExplain->setText(item->FldExplain);
    // Typing in a masked box then starts at its first position, not where the cursor was left.
    if (auto* masked = qobject_cast<platform::MaskedEdit*>(control))
        masked->setCursorPosition(0);
}

void A1ctrlUser::onLostFocus(QWidget*)
{
    m_labExplain->clear();
}

void A1ctrlUser::onValidate(QWidget* control, bool& cancel)
{
    // Checks a field only when the record has been edited, so a user can walk through an unchanged
    // record whatever it holds.
    if (!WhInfo.IsChange || m_loading || !control->objectName().endsWith(kFieldSuffix))
        return;
    try {
        const QString name = control->objectName();
        // Thrown inside the try, so missing items end in a message like other failures. Such a
        // failure leaves cancel as it came; a failed check sets it.
        if (!FieldItems)
            throw platform::Error(QStringLiteral("%1 没有字段项").arg(name));
        const corv::cFieldItem& item = FieldItems->Item(name.left(name.size() - 2));
        if (const std::optional<QString> message = fieldKindOf(control).check(control, item)) {
            ui::msgBox(*message, ui::Buttons::OK, ui::Icon::None, kErrorTitle, this);
            cancel = true;
        }
    } catch (const std::exception& error) {
        reportError(this, error);
    }
}

void A1ctrlUser::onDblclick(QWidget* control)
{
    // Picking a code applies to single-line and multi-line text fields whose item is coded; a
    // double click elsewhere passes without a message.
    const corv::ControlKind kind = KindOfControl(control);
    if ((kind != corv::ControlKind::TextBox && kind != corv::ControlKind::MultiLineTextBox)
        || !control->objectName().endsWith(kFieldSuffix))
        return;
    corv::cFieldItem* item = itemOf(control);
    if (!item || !item->isCoded())
        return;
    try {
        PickCode(control, *item);
    } catch (const std::exception& error) {
        reportError(this, error);
    }
}

// ---------------------------------------------------------------------------
// Focus

bool A1ctrlUser::eventFilter(QObject* watched, QEvent* event)
{
    // Focus alone makes the grid active, even after setDGItems left it inactive for want of a grid
    // query. That is why showNewRow still tests what kind of selection model it has.
    if (watched == m_grid && event->type() == QEvent::FocusIn)
        m_gridActive = true;
    // A frame's inside changes with its size and with the style's margins
    // for its title.
    if ((watched == m_frm1 || watched == m_frm2)
        && (event->type() == QEvent::Resize || event->type() == QEvent::ContentsRectChange))
        fitHelpText(static_cast<QGroupBox*>(watched));
    return QWidget::eventFilter(watched, event);
}

void A1ctrlUser::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a minimised window being restored;
    // the focus then stays where the user had it.
    if (!event->spontaneous())
        runFocusRoutine();
}

QWidget* A1ctrlUser::firstFieldControl() const
{
    // Field controls are listed in tab order.
    for (QWidget* control : m_controls) {
        // The first field counts even if it is hidden or disabled; the focus rules do not go on to
        // the next one.
        if (control->objectName().endsWith(kFieldSuffix))
            return control;
    }
    return nullptr;
}

void A1ctrlUser::giveUpFocus()
{
    // Asks the window, not the application, so a focus remembered by an inactive window is found
    // too. A focus outside this editor is left alone.
    if (QWidget* focus = window()->focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
}

void A1ctrlUser::startFocusAsNew()
{
    giveUpFocus();
    m_labExplain->clear();
    // An editor that is not visible waits: showEvent runs the focus rule when it appears.
    if (isVisible())
        runFocusRoutineAsNew();
}

void A1ctrlUser::runFocusRoutineAsNew()
{
    // A new editor's fields are blank when it shows, but for the prompts of
    // a masked box.
    QWidget* first = firstFieldControl();
    // Decides by what the first field would hold in a new editor, not by its present text, which
    // may come from an earlier record. A mask made of blanks around a dash trims to the dash and
    // so counts as not blank, and IfEmpty then leaves the focus alone.
    const auto* masked = qobject_cast<const platform::MaskedEdit*>(first);
    const bool blank = !masked || masked->emptyMaskText().trimmed().isEmpty();
    if (m_layout.firstFocus == FirstFocus::Always || (m_layout.firstFocus == FirstFocus::IfEmpty && blank))
        setFirstFocus();
}

void A1ctrlUser::runFocusRoutine()
{
    // Runs on each show and after each handled move, so with Always the focus returns to the first
    // field at every row change.
    switch (m_layout.firstFocus) {
    case FirstFocus::Always:
        setFirstFocus();
        break;
    case FirstFocus::IfEmpty:
        setFirstFocusIfEmpty();
        break;
    case FirstFocus::Never:
        break;
    }
}

// A field that cannot take the focus (hidden, disabled, or its window not
// shown yet) is passed over: the request never fails a fill or a move.
void A1ctrlUser::setFirstFocus()
{
    QWidget* first = firstFieldControl();
    if (first && first->isEnabled() && first->isVisibleTo(window()) && first->focusPolicy() != Qt::NoFocus)
        first->setFocus(Qt::OtherFocusReason);
}

void A1ctrlUser::setFirstFocusIfEmpty()
{
    QWidget* first = firstFieldControl();
    // The text is read through the field's kind, since the control may be something other than a
    // text box.
    if (first && fieldKindOf(first).text(first).trimmed().isEmpty())
        setFirstFocus();
}

// ---------------------------------------------------------------------------

A1ctrlUser* CreateEditor(const QString& code, QWidget* parent)
{
    // The classes must be registered before the lookup by name. The result is null when the code
    // gives no editor; an object of another type is deleted here, as nobody else would receive it.
    registerClasses();
    QObject* object =
        platform::ClassRegistry::instance().create(QString::fromLatin1(kEditorProgIdPrefix) + code, parent);
    auto* editor = qobject_cast<A1ctrlUser*>(object);
    if (!editor) {
        delete object;
        return nullptr;
    }
    return editor;
}

void RegisterEditors(platform::ClassRegistry& registry)
{
    for (const EditorLayout& layout : EditorLayouts()) {
        // The factory keeps this pointer and uses it whenever an editor is made, so the list
        // EditorLayouts returns has to outlive the registry's entries.
        const EditorLayout* data = &layout;
        // Prefix and code are joined just as in CreateEditor; a change to one side must be made on
        // the other, or editors are no longer found.
        registry.add(QString::fromLatin1(kEditorProgIdPrefix) + layout.code,
                     [data](QWidget* parent) { return new A1ctrlUser(*data, parent); });
    }
}

} // namespace velmora
