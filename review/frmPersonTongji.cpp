/*
 * Configures StatisticsWindow with titles, the applicant grid, a sheet number and a callback that
 * computes the figures.
 */
#include "review/frmPersonTongji.h"

#include "core/Clock.h"
#include "review/ReviewWidgets.h"
#include "winkit/Globals.h"

namespace quenby {

frmPersonTongji::frmPersonTongji(QWidget* parent)
    : StatisticsWindow(QStringLiteral("frmPersonTongji"), QStringLiteral("人员统计报表"),
                       QStringLiteral("年度申请Orvane人员统计表"), corv::review::applicantGrid(), 1,
                       [](const corv::review::StatisticsFilter& filter, QList<corv::review::Figure>& figures,
                          QStringList& unusable) {
                           figures = corv::review::applicantFigures(sharedConnection(), filter, corv::today(),
                                                                    &unusable);
                       })
{
    // The base constructor gets no parent. Passing the current flags matters, since setParent with
    // a parent alone would clear the window flag and embed this as a child widget.
    if (parent)
        setParent(parent, windowFlags());
    setFixedSize(860, 640);
}

} // namespace quenby
