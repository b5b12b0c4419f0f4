#pragma once

#include "firna/base/FNBaseViewController.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/ui/TextField.h"

#include <cstdint>
#include <optional>

// "点亮的雪场": the signed-in user's lit and not-lit snow fields on two tabs whose titles carry the
// server's totals, with one search above both.
class FNLightedSnowFieldVC : public FNBaseViewController, public ui::TextFieldDelegate {
protected:
    void viewDidLoad() override;

private:
    bool textFieldShouldReturn(ui::TextField& field) override;
    void getLightSnowResortList();
    void getNotLightSnowResortList();
    void refreshTitleData();
    void getCount(int64_t type, bool loadingIndicator);

    std::shared_ptr<category::TitleBar> categoryView;
    std::shared_ptr<category::ListContainer> listContainerView;
    std::shared_ptr<ui::TextField> searchField;
    // The totals; none until their reply arrives (the tab then reads "--").
    std::optional<int64_t> lightCount, notLightCount;
};
