/*
 * Supplies the shared statistics window with the tracking report's title, grid, sheet number and
 * calculation.
 */
#include "review/frmGenZongTongji.h"

#include "review/ReviewWidgets.h"
#include "winkit/Globals.h"

namespace quenby {

frmGenZongTongji::frmGenZongTongji(QWidget* parent)
    : StatisticsWindow(QStringLiteral("frmGenZongTongji"), QStringLiteral("跟踪统计报表"),
                       QStringLiteral("年Orvane人员调查、跟踪情况统计表"), corv::review::trackingGrid(), 2,
                       [](const corv::review::StatisticsFilter& filter, QList<corv::review::Figure>& figures,
                          QStringList& unusable) {
                           // The connection is fetched when the calculation runs, not when the
                           // window is built.
                           corv::review::trackingFigures(sharedConnection(), filter, figures, &unusable);
                       })
{
    // The base constructor takes no parent. Passing the flags again keeps this a window of its
    // own; setParent without them would embed it in the parent.
    if (parent)
        setParent(parent, windowFlags());
    setFixedSize(760, 300);
}

} // namespace quenby
