/*
 * Ties the helmet's positioning switch to the phone's own location. Turning the switch sends a
 * frame through the links and, shortly after, a query; turning it on also starts a new location
 * manager. The manager's delegate passes each fix to positionUpdated, which keeps it in
 * myLocation, and the first one also starts the address lookup and the upload. Later fixes only
 * replace myLocation, which the upload reads whenever it is next called.
 */
#include "firna/device/FNDevicePositioningPanel.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DataTimeTool.h"
#include "firna/device/FNDevicePanelKit.h"
#include "firna/device/FNHelmetFrames.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"

#include <cstdio>

namespace {

// Hands the location service's positions to the panel.
class PositionListener : public maps::GeoLocationManagerDelegate {
public:
    explicit PositionListener(std::weak_ptr<FNDevicePositioningPanel> panel)
        : m_panel(std::move(panel))
    {
    }
    void geoLocationManagerDidUpdateLocation(maps::GeoLocationManager&, const loc::Location& location,
        const std::optional<maps::ReGeocode>& address) override
    {
        if (auto panel = m_panel.lock())
            panel->positionUpdated(location, address);
    }
    void geoLocationManagerDidFailWithError(maps::GeoLocationManager&, const maps::GeoLocationError& error) override
    {
        // A failed fix is only logged: myLocation and the address on the panel stay as they were.
        core::log("reGeocode:%s", error.message.c_str());
    }

private:
    // Weak because the panel holds this listener in m_positionListener: a strong pointer back
    // would keep both alive for good. A fix that arrives after the panel is gone finds nothing to
    // lock and is dropped.
    std::weak_ptr<FNDevicePositioningPanel> m_panel;
};

}

FNDevicePositioningPanel::FNDevicePositioningPanel(ui::Rect frame, Links links)
    : ui::View(frame)
    , m_links(std::move(links))
{
    device_panels::lookAsPanel(*this, "GPSModeSelectView");
    const double width = frame.width();
    auto icon = ui::ImageView::create(ui::Rect(15, 15, 20, 20));
    icon->setImage(ui::Image::named("outline_gps"));
    addSubview(icon);
    auto title = ui::Label::create(ui::Rect(42, 13, 100, 24));
    title->setText("GPS定位");
    title->setTextColor(colorWithHexString("#1D253D"));
    addSubview(title);
    GPSSwitch = ui::Switch::create(ui::Rect(width - 66, 10, 51, 31));
    GPSSwitch->setIdentifier("GPSSwitch");
    GPSSwitch->onTintColor = baseColor();
    GPSSwitch->addTarget(this, &FNDevicePositioningPanel::switchChange, ui::ControlEvent::ValueChanged);
    addSubview(GPSSwitch);
    GPSStatus = ui::Label::create(ui::Rect(15, 45, width - 30, 20));
    GPSStatus->setIdentifier("GPSStatus");
    GPSStatus->setTextColor(colorWithHexString("#787C8B"));
    GPSStatus->setText("定位功能已开启");
    addSubview(GPSStatus);
    auto inner = ui::View::create(ui::Rect(15, 75, width - 30, 130));
    inner->setBackgroundColor(colorWithHexString("#F2F5F8"));
    inner->layer().cornerRadius = 10;
    auto last = ui::Label::create(ui::Rect(12, 10, 150, 20));
    last->setText("最近一次位置：");
    last->setTextColor(colorWithHexString("#1D253D"));
    inner->addSubview(last);
    // The text is inset by 12 on both sides of the inner box: for a panel 345 wide the box is 315
    // and the label 345 - 54 = 291, which is 315 - 24.
    GPSLocationAddress = ui::Label::create(ui::Rect(12, 34, width - 54, 60));
    GPSLocationAddress->setIdentifier("GPSLocationAddress");
    GPSLocationAddress->setNumberOfLines(3);
    GPSLocationAddress->setTextColor(colorWithHexString("#1D253D"));
    inner->addSubview(GPSLocationAddress);
    GPSLocationTime = ui::Label::create(ui::Rect(12, 100, width - 54, 20));
    GPSLocationTime->setIdentifier("GPSLocationTime");
    GPSLocationTime->setText("更新时间：");
    GPSLocationTime->setTextColor(colorWithHexString("#787C8B"));
    inner->addSubview(GPSLocationTime);
    addSubview(inner);
}

void FNDevicePositioningPanel::switchChange(ui::Switch& sender)
{
    if (sender.isOn()) {
        GPSStatus->setText("定位功能已开启");
        startLocation();
        m_links.send(FNHelmetFrames::PositioningOn);
    } else {
        GPSStatus->setText("定位功能已关闭");
        m_links.send(FNHelmetFrames::PositioningOff);
    }
    // The query follows both branches, 0.2 s later so that it comes behind the on or off frame and
    // asks for the state after the change.
    device_panels::later<FNDevicePositioningPanel>(this, 0.2, [](FNDevicePositioningPanel& self) { self.m_links.send(FNHelmetFrames::PositioningQuery); });
}

void FNDevicePositioningPanel::startLocation()
{
    // Runs again each time the switch is turned on, so the listener and the manager of an earlier
    // start are replaced here rather than reused.
    m_positionListener = std::make_shared<PositionListener>(device_panels::weakOf(this));
    locationManager = maps::GeoLocationManager::create();
    locationManager->setDelegate(m_positionListener);
    // The settings come before startUpdatingLocation so that they hold from the first fix on.
    locationManager->distanceFilter = 200;
    locationManager->locatingWithReGeocode = true;
    locationManager->locationTimeout = 10;
    locationManager->reGeocodeTimeout = 10;
    locationManager->desiredAccuracy = 100;
    locationManager->startUpdatingLocation();
}

void FNDevicePositioningPanel::positionUpdated(const loc::Location& location, const std::optional<maps::ReGeocode>& address)
{
    // Positions are logged to about a kilometre only.
    core::log("location:{lat:%.2f; lon:%.2f; accuracy:%f  海拔高度:%f}", location.coordinate.latitude, location.coordinate.longitude,
        location.horizontalAccuracy, location.altitude);
    // Must be read before the assignment below, which would make it false every time. A restart
    // does not clear myLocation, so the block under it runs once in the panel's life.
    bool first = !myLocation;
    myLocation = location;
    if (first) {
        showAddressOf(location.coordinate);
        requestgetUsermodifyGpsWithParam();
    }
    if (address)
        core::log("reGeocode:%s", address->district.c_str());
}

void FNDevicePositioningPanel::showAddressOf(loc::Coordinate point)
{
    // Called for the first fix and also by the tab with the position in the helmet's record;
    // whichever answer arrives last stays on the panel. Without an answer neither label is
    // touched, so an address and its time stay a pair.
    maps::GeoSearch::shared().reverseGeocode(point, core::whileAlive(this, [](FNDevicePositioningPanel& self, std::optional<maps::ReGeocode> answer) {
        if (!answer)
            return;
        core::log("response = %s  ", answer->city.c_str());
        self.GPSLocationAddress->setText(answer->formattedAddress);
        self.GPSLocationTime->setText("更新时间：" + DataTimeTool::stringFromDate(core::Clock::shared().now(), "yyyy-MM-dd HH:mm"));
    }));
}

void FNDevicePositioningPanel::requestgetUsermodifyGpsWithParam()
{
    // Before the first fix there is no position to send: nothing goes (never 0,0).
    if (!myLocation)
        return;
    // The coordinates travel as text with six decimals: 31.2304 becomes "31.230400". The longest
    // valid longitude, "-180.000000", takes 12 bytes with its terminator, well within 32.
    char latitude[32], longitude[32];
    std::snprintf(latitude, sizeof latitude, "%f", myLocation->coordinate.latitude);
    std::snprintf(longitude, sizeof longitude, "%f", myLocation->coordinate.longitude);
    apiClients().device.requestgetUsermodifyGpsWithParam(core::Json { { "latitude", latitude }, { "longitude", longitude } },
        core::whileAlive(this, [](FNDevicePositioningPanel& self, bool success, const core::Json& reply) {
            // Success changes nothing on the panel; only a failure is passed on to the tab.
            if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
                self.m_links.problem(*problem);
        }));
}
