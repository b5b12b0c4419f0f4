#pragma once

#include "firna/common/widgets/FNBasePopupView.h"
#include "platform/ui/ImageView.h"

#include <functional>
#include <string>

// The sheet shown while the device tab searches: a spinning "loading" picture and "停止搜索",
// which hands "" to the block (the tab stops the scan) and closes. The mask only closes it; the
// scan goes on.
class FNSearchDeviceView : public FNBasePopupView {
public:
    using Block = std::function<void(const std::string&)>;
    static std::shared_ptr<FNSearchDeviceView> initFileModelbuttonClick(Block block);

    void setAlertView() override;

private:
    Block block;
    std::shared_ptr<ui::ImageView> loadingImage;
};
