/*
 * Runs the shared picker modally for one text box and writes the outcome back to item and box. The
 * picker's public values carry the data both ways: they are filled before exec and read after it,
 * and a scoped guard lends the picker its connection for just that time.
 */
#include "PickCode.h"

#include "fmGrpCod.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace velmora {

namespace {

// The picker reads on the caller's connection for this one showing only.
class PickerSource {
public:
    PickerSource(fmGrpCod& picker, db::Connection& connection, const QString& skinPath, PickerKind kind)
        : m_picker(picker)
    {
        m_picker.setSource(&connection, skinPath, kind);
    }
    // Runs on an exception from exec too, so the long-lived picker keeps no pointer to a
    // connection that may be gone later.
    ~PickerSource() { m_picker.setSource(nullptr); }
    PickerSource(const PickerSource&) = delete;
    PickerSource& operator=(const PickerSource&) = delete;

private:
    fmGrpCod& m_picker;
};

} // namespace

void PickCode(QWidget* box, corv::cFieldItem& item, db::Connection& connection, const QString& skinPath)
{
    PickCode(box, item, connection, skinPath, PickerKind::Program);
}

void PickCode(QWidget* box, corv::cFieldItem& item, db::Connection& connection, const QString& skinPath, PickerKind kind)
{
    auto* line = qobject_cast<QLineEdit*>(box);
    auto* lines = qobject_cast<QPlainTextEdit*>(box);
    if ((!line && !lines) || item.CodeTable.isEmpty())
        return;

    fmGrpCod& picker = fmGrpCod::instance();
    {
        PickerSource source(picker, connection, skinPath, kind);
        picker.l_sDmGrp = item.CodeTable;
        picker.l_SeachText.clear();
        picker.l_IsCancel = true;
        // The present code and caption go in first; a cancel leaves them alone, so the same pair
        // is stored again below.
        picker.l_GrpCod = item.DmcodText();
        picker.l_GrpCpt = item.Dmcpt;
        picker.exec();
    }

    const QString code = picker.l_GrpCod;
    const QString caption = picker.l_GrpCpt;
    // Half a pair counts as none: code "01" with an empty caption clears both values and the box.
    const bool empty = code.isEmpty() || caption.isEmpty();
    item.Dmcod = empty ? QString() : code;
    item.Dmcpt = empty ? QString() : caption;
    const QString shown = empty ? QString() : caption;
    if (line)
        line->setText(shown);
    else
        lines->setPlainText(shown);
}

} // namespace velmora
