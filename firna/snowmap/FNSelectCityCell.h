#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <string>

// A city row of the city panel: its name and a button that hands the name to `block`.
class FNSelectCityCell : public ui::TableViewCell {
public:
    FNSelectCityCell();
    std::function<void(const std::string&)> block;
    void setCityName(const std::string& city) { cityName->setText(city); }
    void layoutSubviews() override;

private:
    void TouchButton(ui::Button&);

    std::shared_ptr<ui::Label> cityName;
    std::shared_ptr<ui::Button> isSelButton;
};
