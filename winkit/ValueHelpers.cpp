#include "winkit/ValueHelpers.h"

#include "base/Twips.h"
#include "widgets/WindowPlacement.h"
#include "winkit/FileHelpers.h"
#include "winkit/Globals.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quenby {

db::RecordsetPtr OpenRecordset(const QString& sql, const QVariantList& params)
{
    return corv::OpenRecordset(sharedConnection(), sql, params);
}

void ReleaseRecordset(db::RecordsetPtr& recordset)
{
    recordset.reset();
}

void setObjectEnabled(QObject* object, const QVariant& value)
{
    if (!object || object->metaObject()->indexOfProperty("enabled") < 0)
        throw std::invalid_argument("object has no Enabled property");
    bool on = false;
    if (value.metaType().id() == QMetaType::Bool) {
        on = value.toBool();
    } else {
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        if (!isNumber)
            throw std::invalid_argument("Enabled needs a Boolean or a number");
        on = number != 0.0;
    }
    object->setProperty("enabled", on);
}

QPoint centeredPosition(double screenWidth, double screenHeight, double windowWidth, double windowHeight,
                        bool nearCentre)
{
    return platform::centredTwips(screenWidth, screenHeight, windowWidth, windowHeight, nearCentre);
}

void CenterForm(QWidget* window, bool nearCentre)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->geometry().size() : QSize(0, 0);
    const QSize windowSize = window->frameGeometry().size();
    const QPoint twips = centeredPosition(platform::pixelsToTwips(screenSize.width()),
                                          platform::pixelsToTwips(screenSize.height()),
                                          platform::pixelsToTwips(windowSize.width()),
                                          platform::pixelsToTwips(windowSize.height()), nearCentre);
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    window->move(origin + QPoint(platform::twipsToPixels(twips.x()), platform::twipsToPixels(twips.y())));
}

} // namespace quenby
