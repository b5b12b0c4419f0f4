#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

// One plan tile: "2G", "19.99元", "1年有效"; selected, it is filled with the accent colour.
class FNSelectDataRechargeView : public ui::View {
public:
    static std::shared_ptr<FNSelectDataRechargeView> initTitle(const std::string& title, std::function<void(const std::string&)> Click);
    void setIsSelect(bool selected);

private:
    void updateUI();

    std::shared_ptr<ui::Label> SizeLabel, MoneyLabel, TimeLabel;
    bool isSelect = false;
};
