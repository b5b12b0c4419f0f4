#pragma once

#include "platform/core/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

// The metric dropdown of the leaderboard: "累计落差" and "滑行里程" under an anchor; a row hands
// its title to the block and closes; a tap elsewhere closes.
class FNSelectTaxiMileageView : public ui::View {
public:
    static std::shared_ptr<FNSelectTaxiMileageView> initTitle(const core::Json& title, ui::View& superV,
        std::function<void(const std::string&)> Click);

    void show();
    void dismiss();

private:
    double superViewY = 0;
    std::function<void(const std::string&)> block;
    std::shared_ptr<ui::View> bgView, bottomBgView, alertView;

    void rowClick(ui::Button& sender);

    double panelHeight() const;
};
