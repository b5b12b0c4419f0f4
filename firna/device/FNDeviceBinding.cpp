/*
 * Keeps the bound helmet's record and runs the requests that change it. Adding a helmet goes from
 * the checks in addDevice through the scanner to scanned, bindingCode and the bind request;
 * unbinding goes from a confirmation sheet to its own request. Both end by loading the record
 * again, so m_helmet changes only when the server's record arrives. Results and problems leave
 * through the Links callbacks, which are called without a check and so must all be set.
 */
#include "firna/device/FNDeviceBinding.h"

#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ZKTools.h"
#include "firna/common/widgets/FNAlertMessageView.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/device/FNBluetoothGuideView.h"
#include "firna/device/FNUnbindDeviceView.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/bluetooth/Bluetooth.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/net/UrlEncoding.h"
#include "platform/ui/Application.h"
#include "vistrel/CBVistrelVC.h"

#include <map>

FNDeviceBinding::FNDeviceBinding(Links links)
    : m_links(std::move(links))
{
}

// Has a side effect: when the user is not signed in it also starts the sign-in, so callers simply
// return on false. The interrupted action is not resumed afterwards.
bool FNDeviceBinding::signedIn() const
{
    if (core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus")))
        return true;
    m_links.signIn();
    return false;
}

// --- The helmet record and the profile

void FNDeviceBinding::requestgetUserHelmetWithParam(const std::string& RFID)
{
    apiClients().device.requestgetUserHelmetWithParam(core::Json::object(), core::whileAlive(this, [RFID](FNDeviceBinding& self, bool success, const core::Json& reply) {
        if (success)
            core::log("%s", core::dumpJson(reply).c_str());
        // Called before the failure check, so that the pull to refresh also ends when the request
        // fails.
        self.m_links.recordAnswered();
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.m_links.problem(*problem);
        // The record is stored here and in the shared holder before recordArrived is called, so
        // that its handler already finds the new one in helmet().
        self.m_helmet = FNUserHelmetModel::fromJson(NetResponseEnvelope::dataOf(reply));
        ZKTools::shareInstance().setHelmetModel(self.m_helmet);
        self.m_links.recordArrived(RFID);
    }));
}

void FNDeviceBinding::requestUserInfoWithParam()
{
    apiClients().account.requestUserInfoWithParam(core::Json::object(), core::whileAlive(this, [](FNDeviceBinding& self, bool success, const core::Json& reply) {
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.m_links.problem(*problem);
        auto profile = FNUserInfoModel::fromJson(NetResponseEnvelope::dataOf(reply));
        ZKTools::shareInstance().setUserInfo(profile);
        // The Bluetooth guide takes its pairing code from this saved number.
        LPUserDefaults::saveValue(profile.phone, "userPhone");
    }));
}

// --- Binding and unbinding

std::optional<std::pair<std::string, std::string>> FNDeviceBinding::bindingCode(const std::string& text)
{
    auto url = net::parseUrl(text);
    if (!url || url->query.empty())
        return std::nullopt;
    std::map<std::string, std::string> values;
    size_t start = 0;
    // The bound includes the size itself, so a query ending in "&" yields one last empty piece,
    // which is skipped for lack of "=", and the loop ends normally.
    while (start <= url->query.size()) {
        size_t end = url->query.find('&', start);
        std::string piece = url->query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Splits at the first "=", so "rfid=A=1" gives the value "A=1". A repeated key keeps its
        // last value, and a piece without "=" is dropped.
        if (size_t eq = piece.find('='); eq != std::string::npos)
            values[piece.substr(0, eq)] = piece.substr(eq + 1);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Looking up a missing key inserts an empty string, so missing and empty are refused alike
    // below. The second lookup may insert as well, but a std::map keeps earlier references valid.
    // "rfid=A1&blue_name=KV-07" gives the pair A1 and KV-07.
    const std::string& rfid = values["rfid"];
    const std::string& blueName = values["blue_name"];
    if (rfid.empty() || blueName.find("KV-") == std::string::npos)
        return std::nullopt;
    return std::make_pair(rfid, blueName);
}

void FNDeviceBinding::addDevice()
{
    if (!signedIn())
        return;
    // Only "0" lets the user go on; any other status is treated as a bound helmet.
    if (m_helmet.status != "0") {
        FNDropOutLineView::initTitle("提示", "检测已经绑定设备，请解除绑定后再添加新的设备。", "知道了", [](const std::string&) {})->show();
        return;
    }
    // Tested before the power check: an unauthorized state is also not PoweredOn, and the user
    // would otherwise be told to turn Bluetooth on instead of being sent to the settings.
    if (m_links.bluetoothStatus() == static_cast<long>(ble::ManagerState::Unauthorized)) {
        FNDropOutLineView::initTitle("提示", "检测到app没有获取蓝牙权限，请前往设置开启。", "前往", [](const std::string&) {
            ui::Application::shared().openURL(ui::Application::OpenSettingsURLString);
        })->show();
        return;
    }
    if (m_links.bluetoothStatus() != static_cast<long>(ble::ManagerState::PoweredOn)) {
        FNAlertMessageView::initFileModelbuttonClick("提示", "检测到蓝牙没有开启，请开启蓝牙。", "我知道了", [](const std::string&) {})->show();
        return;
    }
    auto scanner = std::make_shared<CBVistrelVC>();
    scanner->hiddenAlbumBtn(true);
    scanner->view()->setBackgroundColor(ui::Color::whiteColor());
    scanner->setComp(core::whileAlive(this, [](FNDeviceBinding& self, CBVistrelVC* reader, const std::optional<std::string>&, const std::string& text) {
        if (!reader)
            return;
        // The binding code is not logged: only how long the text was.
        core::log("content = (%zu characters)", text.size());
        // The text is handled once the scanner has been dismissed, so that the refusal sheet does
        // not compete with a screen that is still closing. The closure keeps its own copy of the
        // text for that later moment.
        reader->dismissViewController(true, core::whileAlive(&self, [text](FNDeviceBinding& binding) { binding.scanned(text); }));
    }));
    scanner->modalPresentationStyle = ui::ModalPresentationStyle::FullScreen;
    m_links.present(scanner);
}

void FNDeviceBinding::scanned(const std::string& text)
{
    auto code = bindingCode(text);
    if (!code) {
        FNAlertMessageView::initFileModelbuttonClick("无效二维码", "应用需要获取蓝牙权限连接和配置头盔。", "知道了", [](const std::string&) {})->show();
        return;
    }
    requestHelmetbindWithParam(code->first, code->second);
}

void FNDeviceBinding::requestHelmetbindWithParam(const std::string& rfid, const std::string& blueName)
{
    apiClients().device.requestHelmetbindWithParam(core::Json { { "uid", rfid } }, core::whileAlive(this, [rfid, blueName](FNDeviceBinding& self, bool success, const core::Json& reply) {
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.m_links.problem(*problem);
        // The server is sent only the rfid; the name travels in the closure to this callback. The
        // rfid then goes along with the record request, which lets recordArrived tell a fresh
        // binding from an ordinary reload.
        self.m_links.bound(blueName);
        self.requestgetUserHelmetWithParam(rfid);
    }));
}

void FNDeviceBinding::unbind()
{
    if (!signedIn())
        return;
    // Nothing is sent yet: the request starts from the sheet's block.
    FNUnbindDeviceView::initFileModel(m_helmet.matchCode,
        core::whileAlive(this, [](FNDeviceBinding& self, const std::string&) { self.requestHelmetRelieveWithParam(); }))
        ->show();
}

void FNDeviceBinding::requestHelmetRelieveWithParam()
{
    apiClients().device.requestHelmetRelieveWithParam(core::Json::object(), core::whileAlive(this, [](FNDeviceBinding& self, bool success, const core::Json& reply) {
        if (auto problem = NetResponseEnvelope::failureMessage(success, reply))
            return self.m_links.problem(*problem);
        // The empty code marks a reload without a binding. Until its reply arrives, helmet() still
        // returns the previous record, so the unbound handler must not expect a cleared one.
        self.requestgetUserHelmetWithParam("");
        self.m_links.unbound();
    }));
}

void FNDeviceBinding::bluetoothGuide()
{
    if (!signedIn())
        return;
    // The block does nothing but is still passed, because the sheet's confirm button is inert
    // without one.
    FNBluetoothGuideView::initFileModelbutton(m_helmet.matchCode, 0, [](const std::string&) {})->show();
}
