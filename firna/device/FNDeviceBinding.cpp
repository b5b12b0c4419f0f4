// The device tab's helmet record and profile, binding by the helmet's QR code and unbinding (the
// rest of FNDeviceVC is in FNDeviceVC.cpp).
#include "firna/device/FNDeviceVC.h"

#include "firna/common/FNUserInfoModel.h"
#include "firna/common/LPUserDefaults.h"
#include "firna/common/ZKTools.h"
#include "firna/common/widgets/FNAlertMessageView.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/device/FNBluetoothGuideView.h"
#include "firna/device/FNDeviceCardView.h"
#include "firna/device/FNDevicePositioningPanel.h"
#include "firna/device/FNDeviceTeamPanel.h"
#include "firna/device/FNUnbindDeviceView.h"
#include "firna/net/NetApiManager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/net/UrlEncoding.h"
#include "platform/sdk/refresh/RefreshHeader.h"
#include "platform/ui/Application.h"
#include "vistrel/CBVistrelVC.h"

#include <cstdlib>
#include <map>

// --- The helmet record and the profile

void FNDeviceVC::requestgetUserHelmetWithParam(const std::string& RFID)
{
    NetApiManager::requestgetUserHelmetWithParam(core::Json::object(), core::whileAlive(this, [RFID](FNDeviceVC& self, bool success, const core::Json& reply) {
        if (success)
            core::log("%s", core::dumpJson(reply).c_str());
        if (auto* header = refresh::RefreshHeader::of(*self.scrollView))
            header->endRefreshing();
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.showRequestProblem(*problem);
        self.helmetModel = FNUserHelmetModel::fromJson(NetResponseEnvelope::dataOf(reply));
        if (self.session)
            self.session->setMatchCode(self.helmetModel.matchCode);
        ZKTools::shareInstance().setHelmetModel(self.helmetModel);
        self.helmetRecordArrived(RFID);
    }));
}

// A bound helmet shows the card, loads the team and searches for what is not connected yet.
void FNDeviceVC::helmetRecordArrived(const std::string& RFID)
{
    const bool bound = helmetModel.status != "0";
    scrollView->setHidden(!bound);
    NorDeviceView->setHidden(bound);
    if (!bound)
        return;
    UpdateDeviceConnectionState();
    requestgetUserTeamWithParam();
    DeviceView->showHelmet(helmetModel.matchCode, helmetModel.typePic);
    core::log("self.peripheral.state =%ld", helmetState());
    if (helmetState() == 0)
        searchDevice(helmetModel.matchCode, RFID);
    else if (buttonState() == 0)
        searchDevice("", "");
    GPSModeSelectView->showAddressOf(loc::Coordinate { static_cast<double>(std::strtof(helmetModel.lat.c_str(), nullptr)),
        static_cast<double>(std::strtof(helmetModel.lon.c_str(), nullptr)) });
}

void FNDeviceVC::requestUserInfoWithParam()
{
    NetApiManager::requestUserInfoWithParam(core::Json::object(), core::whileAlive(this, [](FNDeviceVC& self, bool success, const core::Json& reply) {
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.showRequestProblem(*problem);
        auto profile = FNUserInfoModel::fromJson(NetResponseEnvelope::dataOf(reply));
        ZKTools::shareInstance().setUserInfo(profile);
        LPUserDefaults::saveValue(profile.phone, "userPhone");
    }));
}

// --- Binding and unbinding

std::optional<std::pair<std::string, std::string>> FNDeviceVC::bindingCode(const std::string& text)
{
    auto url = net::parseUrl(text);
    if (!url || url->query.empty())
        return std::nullopt;
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start <= url->query.size()) {
        size_t end = url->query.find('&', start);
        std::string piece = url->query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (size_t eq = piece.find('='); eq != std::string::npos)
            values[piece.substr(0, eq)] = piece.substr(eq + 1);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const std::string& rfid = values["rfid"];
    const std::string& blueName = values["blue_name"];
    if (rfid.empty() || blueName.find("KV-") == std::string::npos)
        return std::nullopt;
    return std::make_pair(rfid, blueName);
}

void FNDeviceVC::ToouchAddDeviceButton(ui::Button&)
{
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    if (helmetModel.status != "0") {
        FNDropOutLineView::initTitle("提示", "检测已经绑定设备，请解除绑定后再添加新的设备。", "知道了", [](const std::string&) {})->show();
        return;
    }
    if (bluetoothStatus() == static_cast<long>(ble::ManagerState::Unauthorized)) {
        FNDropOutLineView::initTitle("提示", "检测到app没有获取蓝牙权限，请前往设置开启。", "前往", [](const std::string&) {
            ui::Application::shared().openURL(ui::Application::OpenSettingsURLString);
        })->show();
        return;
    }
    if (bluetoothStatus() != static_cast<long>(ble::ManagerState::PoweredOn)) {
        FNAlertMessageView::initFileModelbuttonClick("提示", "检测到蓝牙没有开启，请开启蓝牙。", "我知道了", [](const std::string&) {})->show();
        return;
    }
    auto scanner = std::make_shared<CBVistrelVC>();
    scanner->hiddenAlbumBtn(true);
    scanner->view()->setBackgroundColor(ui::Color::whiteColor());
    scanner->setComp(core::whileAlive(this, [](FNDeviceVC& self, CBVistrelVC* reader, const std::optional<std::string>&, const std::string& text) {
        if (!reader)
            return;
        // The binding code is not logged: only how long the text was.
        core::log("content = (%zu characters)", text.size());
        reader->dismissViewController(true, core::whileAlive(&self, [text](FNDeviceVC& screen) { screen.scanned(text); }));
    }));
    scanner->modalPresentationStyle = ui::ModalPresentationStyle::FullScreen;
    presentViewController(scanner, true);
}

void FNDeviceVC::scanned(const std::string& text)
{
    auto code = bindingCode(text);
    if (!code) {
        FNAlertMessageView::initFileModelbuttonClick("无效二维码", "应用需要获取蓝牙权限连接和配置头盔。", "知道了", [](const std::string&) {})->show();
        return;
    }
    requestHelmetbindWithParam(code->first, code->second);
}

void FNDeviceVC::requestHelmetbindWithParam(const std::string& rfid, const std::string& blueName)
{
    NetApiManager::requestHelmetbindWithParam(core::Json { { "uid", rfid } }, core::whileAlive(this, [rfid, blueName](FNDeviceVC& self, bool success, const core::Json& reply) {
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.showRequestProblem(*problem);
        if (self.session)
            self.session->setBoundBlueName(blueName);
        self.requestgetUserHelmetWithParam(rfid);
    }));
}

void FNDeviceVC::ToouchUnbindButton(ui::Button&)
{
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    FNUnbindDeviceView::initFileModel(helmetModel.matchCode,
        core::whileAlive(this, [](FNDeviceVC& self, const std::string&) { self.requestHelmetRelieveWithParam(); }))
        ->show();
}

void FNDeviceVC::requestHelmetRelieveWithParam()
{
    NetApiManager::requestHelmetRelieveWithParam(core::Json::object(), core::whileAlive(this, [](FNDeviceVC& self, bool success, const core::Json& reply) {
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.showRequestProblem(*problem);
        self.requestgetUserHelmetWithParam("");
        // The captain's unbinding disbands the team, a member's leaves it.
        if (core::truthyOf(self.teamModel().captain))
            self.requestdisbandHelmetTeamWithParam();
        else
            self.requestleaveHelmetTeamWithParam();
        // Both devices are released: an unbound button no longer drives anything.
        if (self.session) {
            self.session->forget(DeviceSession::Device::Helmet);
            self.session->forget(DeviceSession::Device::Button);
        }
        DeviceSession::forgetTrustedHelmet();
        self.UpdateDeviceConnectionState();
        self.updateSmartButtonStatus();
    }));
}

void FNDeviceVC::TouchBluetoothGuide(ui::Button&)
{
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return showLoginAlertView();
    FNBluetoothGuideView::initFileModelbutton(helmetModel.matchCode, 0, [](const std::string&) {})->show();
}
