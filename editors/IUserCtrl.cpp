/*
 * Runs one modal data-entry session from the properties set beforehand and turns exceptions into a
 * false result with a stored description. The connection is handed to the library before the
 * window opens.
 */
#include "IUserCtrl.h"

#include "DataEntryWindow.h"
#include "core/Logging.h"
#include "error/Error.h"
#include "LibraryState.h"
#include "widgets/CutTextTips.h"
#include "widgets/EnterKey.h"
#include "widgets/PopupKeys.h"
#include "widgets/QtTranslations.h"

namespace velmora {

IUserCtrl::IUserCtrl(QObject* parent) : QObject(parent) {}

db::ConnectionPtr IUserCtrl::Connection()
{
    if (!m_connection)
        m_connection = std::make_shared<db::Connection>();
    return m_connection;
}

bool IUserCtrl::ShowPersonWh()
{
    // Cleared first because the client throws on a non-empty text, so a stale one would make a
    // later success look failed.
    m_errorDescription.clear();
    try {
        SetLibraryConnection(Connection());
        // Hosts other than the main program get these too; in the program
        // they are in place already.
        platform::enterPressesFocusedButton();
        platform::showCutTextAsToolTip();
        platform::escapeClosesPopupFirst();
        platform::installQtTranslations();
        DataEntryValues values;
        values.personID = m_personID;
        values.m_PersonType = m_personType;
        values.mDealType = m_operationType;
        values.m_PhotoPath = m_photoPath;
        values.m_ZZtype = m_zzType;
        values.m_UnitCode = m_unitCode;
        values.m_SkinPath = m_skinPath;
        return ShowDataEntryWindow(values);
    } catch (const std::exception& error) {
        m_errorDescription = platform::errorText(error);
    } catch (...) {
        qCWarning(corv::lcEditors) << "the data-entry window failed: no std::exception";
    }
    // Reached only after a catch. The text must not stay empty, since false with an empty
    // description means the window closed without storing anything.
    if (m_errorDescription.isEmpty())
        m_errorDescription = QStringLiteral("未知错误");
    return false;
}

} // namespace velmora
