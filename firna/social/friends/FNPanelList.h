#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

// The list panels of the home page (friends, follows): a title 25 points below the panel's top,
// centred, 17-point medium "#1D253D", and under it (25 points below the title) a plain white
// table without separators, an empty footer and rows ceil(0.173333 W) high that fills the rest.
struct FNPanelList {
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::TableView> tableView;
};
FNPanelList FNBuildPanelList(ui::View& panel, const std::string& title);
// Sets the title's text and keeps it centred.
void FNSetPanelTitle(ui::Label& title, const std::string& text, double panelWidth);
