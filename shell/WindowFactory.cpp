/*
 * Turns a class name into a new window through one table of creation functions, built on first use
 * and kept for the whole run. createWindow looks the name up and calls the function found;
 * setWindowFactory changes the same table, so a replacement affects later createWindow calls for
 * that name. Names must match exactly, capitals included.
 */
#include "shell/WindowFactory.h"

#include "exchange/FrmDataBackUp.h"
#include "exchange/frmDataEmport.h"
#include "exchange/frmDataImport.h"
#include "exchange/frmDataSend.h"
#include "output/frmDevApplyOut.h"
#include "output/frmListApplyOut.h"
#include "output/frmPersonApplyOut.h"
#include "output/frmPlanApplyOut.h"
#include "records/frmPSTypeSet.h"
#include "records/frmPersonOrder.h"
#include "records/frmPersonWh.h"
#include "records/frmUserUnitSet.h"
#include "review/frmAwoke.h"
#include "review/frmGenZongTongji.h"
#include "review/frmPSfilter.h"
#include "review/frmPSfilterResult.h"
#include "review/frmPersonTongji.h"
#include "shell/frmAbout.h"

#include <QHash>
#include <stdexcept>

namespace quenby {

namespace {

template <typename T>
WindowFactory make()
{
    // No parent is passed, so the caller takes over the new window; the cast makes a type not
    // related to Form fail to compile.
    return [] { return static_cast<Form*>(new T); };
}

QHash<QString, WindowFactory>& factories()
{
    static QHash<QString, WindowFactory> table = {
        {"frmPersonWh", make<frmPersonWh>()},
        {"frmPersonOrder", make<frmPersonOrder>()},
        {"frmPSTypeSet", make<frmPSTypeSet>()},
        {"frmUserUnitSet", make<frmUserUnitSet>()},
        {"frmDataSend", make<frmDataSend>()},
        {"FrmDataBackUp", make<FrmDataBackUp>()},
        {"frmDataEmport", make<frmDataEmport>()},
        {"frmDataImport", make<frmDataImport>()},
        {"frmAwoke", make<frmAwoke>()},
        {"frmPSfilter", make<frmPSfilter>()},
        {"frmPSfilterResult", make<frmPSfilterResult>()},
        {"frmPersonTongji", make<frmPersonTongji>()},
        {"frmGenZongTongji", make<frmGenZongTongji>()},
        {"frmPersonApplyOut", make<frmPersonApplyOut>()},
        {"frmPlanApplyOut", make<frmPlanApplyOut>()},
        {"frmDevApplyOut", make<frmDevApplyOut>()},
        {"frmListApplyOut", make<frmListApplyOut>()},
        {"frmAbout", make<frmAbout>()},
    };
    return table;
}

} // namespace

Form* createWindow(const QString& windowClass)
{
    // value() yields an empty function for an unknown name and, unlike operator[], adds no entry
    // to the table.
    const WindowFactory factory = factories().value(windowClass);
    if (!factory)
        throw std::invalid_argument("unknown window: " + windowClass.toStdString());
    return factory();
}

WindowFactory windowFactory(const QString& windowClass)
{
    return factories().value(windowClass);
}

WindowFactory setWindowFactory(const QString& windowClass, WindowFactory factory)
{
    // Read before the insert overwrites it; it is empty when the name was unknown, and putting
    // that back makes createWindow throw again.
    WindowFactory previous = factories().value(windowClass);
    factories().insert(windowClass, std::move(factory));
    return previous;
}

} // namespace quenby
