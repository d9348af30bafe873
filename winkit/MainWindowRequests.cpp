/*
 * Finds the main window through a function pointer asked again on each call, so no window pointer
 * is kept here that could outlive it.
 */
#include "winkit/MainWindowRequests.h"

#include <QAction>

namespace quenby {

namespace {
MainWindowRequests* (*g_lookup)() = nullptr;
} // namespace

MainWindowRequests* mainWindow()
{
    return g_lookup ? g_lookup() : nullptr;
}

void setMainWindowLookup(MainWindowRequests* (*lookup)())
{
    g_lookup = lookup;
}

void ReturnToPersonWh()
{
    if (MainWindowRequests* main = mainWindow())
        main->requestReturnToPersonWh();
}

void enableMainMenuItem(const QString& name)
{
    // An item hidden in this edition stays as it is.
    MainWindowRequests* main = mainWindow();
    if (!main)
        return;
    // A name the bar does not know gives nullptr and is passed over too.
    if (QAction* item = main->menuItem(name); item && item->isVisible())
        item->setEnabled(true);
}

} // namespace quenby
