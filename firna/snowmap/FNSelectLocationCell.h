#pragma once

#include "firna/snowmap/FNSelectLocationModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A resort row of the position by city: its name and its address.
class FNSelectLocationCell : public ui::TableViewCell {
public:
    FNSelectLocationCell();
    std::shared_ptr<ui::Label> name, address;
    FNSelectLocationModel model;
    void setModel(const FNSelectLocationModel& resort);
    void layoutSubviews() override;
};
