/*
 * Builds a sheet of fixed instructions for pairing the helmet's audio in the phone's settings,
 * with the name to look for and the code to enter written into the steps. The factory only stores
 * its arguments in the view; setAlertView reads them when it lays out the sheet, so they have to
 * be set before it runs. It passes the stored helmet code through deviceName and the saved phone
 * number through pairingCode, then colours both results inside one attributed text.
 */
#include "firna/device/FNBluetoothGuideView.h"

#include "firna/common/ColorCategory.h"
#include "firna/foundation/LPUserDefaults.h"
#include "platform/ui/AttributedString.h"

#include "platform/ui/Button.h"
#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

std::shared_ptr<FNBluetoothGuideView> FNBluetoothGuideView::initFileModelbutton(std::string name, long DeviceType, Block Click)
{
    return makeSheet<FNBluetoothGuideView>([&](FNBluetoothGuideView& view) {
        view.devUID = std::move(name);
        view.devType = DeviceType;
        view.block = std::move(Click);
    });
}

// Replaces each "KV" wherever it stands, case-sensitively, and copies the other characters:
// "KV-07" becomes "ORVELA-07". At the last character compare sees a single character, which cannot
// equal "KV", so the lookahead stays within the string.
std::string FNBluetoothGuideView::deviceName(const std::string& matchCode)
{
    std::string out;
    for (size_t i = 0; i < matchCode.size();) {
        if (matchCode.compare(i, 2, "KV") == 0) {
            out += "ORVELA";
            i += 2;
        } else {
            out += matchCode[i++];
        }
    }
    return out;
}

std::string FNBluetoothGuideView::pairingCode(const std::string& storedPhone)
{
    // Takes the characters at index 7 to 10, so "01234567890" gives "7890". The length check also
    // keeps substr from throwing on a short or empty number.
    return storedPhone.size() < 11 ? std::string() : storedPhone.substr(7, 4);
}

void FNBluetoothGuideView::setAlertView()
{
    addAlertView(405);
    const double width = alertView->bounds().width();
    alertView->addSubview(makeTitleLabel("蓝牙连接指引"));
    auto subtitle = makeMessageLabel("连接蓝牙后可通过头盔播放音乐等操作", ui::TextAlignment::Center);
    subtitle->setIdentifier("subtitleLabel");
    alertView->addSubview(subtitle);

    auto box = ui::View::create(ui::Rect(scaled(26), scaled(116), width - 2 * scaled(26), scaled(214)));
    box->setBackgroundColor(colorWithHexString("#F2F5F8"));
    box->layer().cornerRadius = scaled(15);
    alertView->addSubview(box);

    auto phone = LPUserDefaults::valueWithKey("userPhone");
    const std::string name = deviceName(devUID);
    // The saved value may be absent or of another JSON type, and get would throw on it; such a
    // value counts as no number and leaves the quotes in step 5 empty.
    // FNDeviceBinding::requestUserInfoWithParam saves this key.
    const std::string code = pairingCode(phone.is_string() ? phone.get<std::string>() : std::string());
    const std::string steps = "1、打开手机的“设置功能”\n2、进入“蓝牙”选项\n3、开启蓝牙\n4、连接蓝牙设备“" + name + "〞\n5、输入配对码“" + code
        + "”\n6、若蓝牙连接不上，请点击 ";
    const ui::Font font = ui::Font::system(fontSize(15));
    const ui::Color ink = colorWithHexString("#1D253D"), red = colorWithHexString("#FF5029");
    // The code's first occurrence, then the name's, in red; runs of one colour each.
    std::vector<bool> marked(steps.size(), false);
    for (const std::string* part : { &code, &name })
        if (!part->empty())
            if (size_t at = steps.find(*part); at != std::string::npos)
                std::fill_n(marked.begin() + static_cast<long>(at), part->size(), true);
    ui::AttributedString text;
    // Cuts the text wherever the flag changes: flags 0 0 1 1 0 give runs of 2, 2 and 1 bytes. The
    // inner loop passes at least the byte at i, so the outer loop moves on each time.
    for (size_t i = 0; i < steps.size();) {
        size_t j = i;
        while (j < steps.size() && marked[j] == marked[i])
            ++j;
        ui::TextRun run;
        run.text = steps.substr(i, j - i);
        run.font = font;
        run.color = marked[i] ? red : ink;
        text.append(std::move(run));
        i = j;
    }
    ui::TextRun picture;
    // U+FFFC is the Unicode object replacement character, which holds the place of the inline
    // picture in the text.
    picture.text = "\uFFFC";
    picture.attachmentImage = "pskuaituo-photo";
    picture.attachmentSide = font.lineHeight();
    picture.attachmentLowered = 3;
    text.append(std::move(picture));
    ui::TextRun retry;
    retry.text = " 重新连接";
    retry.font = font;
    retry.color = ink;
    text.append(std::move(retry));
    text.lineSpacing = 10;
    stepsLabel = ui::Label::create(ui::Rect(scaled(20), scaled(15), box->bounds().width() - 2 * scaled(20), scaled(214) - scaled(15)));
    stepsLabel->setIdentifier("stepsLabel");
    stepsLabel->setNumberOfLines(0);
    stepsLabel->setAttributedText(text);
    box->addSubview(stepsLabel);

    auto ok = addConfirmButton("我知道了", alertView->bounds().height() - scaled(10) - scaled(55), block);
    ok->setBackgroundColor(std::nullopt);
    ok->setTitleColor(colorWithHexString("#2E6BE5"));
}
