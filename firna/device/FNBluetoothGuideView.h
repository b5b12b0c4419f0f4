#pragma once

#include "firna/common/widgets/FNBasePopupView.h"
#include "platform/ui/Label.h"

#include <functional>
#include <string>

// How to pair the helmet's audio in the phone's settings: the name to pick (the helmet's name
// with "KV" read as "ORVELA") and the pairing code (the last four digits of the stored phone
// number), both in "#FF5029" in the steps.
class FNBluetoothGuideView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;
    static std::shared_ptr<FNBluetoothGuideView> initFileModelbutton(std::string name, long DeviceType, Block Click);

    // The name the phone lists and the code it asks for.
    static std::string deviceName(const std::string& matchCode);
    static std::string pairingCode(const std::string& storedPhone);

    void setAlertView() override;

private:
    Block block;
    std::string devUID;
    long devType = 0;
    std::shared_ptr<ui::Label> stepsLabel;
};
