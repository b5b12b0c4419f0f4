#pragma once

#include "firna/snowmap/FNSelectLocationModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A resort row of the position by city: its name and its address.
class FNSelectLocationCell : public ui::TableViewCell {
public:
    FNSelectLocationCell();
    void setModel(const FNSelectLocationModel& resort);
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> name, address;
    FNSelectLocationModel model;
};
