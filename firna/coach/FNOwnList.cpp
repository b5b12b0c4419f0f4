#include "firna/coach/FNOwnList.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "platform/ui/Screen.h"

#include <cmath>

FNOwnListLayout FNMakeOwnListLayout(ui::View& view, ui::TableViewDataSource* source, ui::TableViewDelegate* delegate, const std::string& addTitle,
    std::function<void()> add)
{
    const auto& screen = ui::Screen::main();
    const double buttonTop = screen.height - DeviceUtils::vg_safeDistanceBottom() - 20 - 48;
    FNOwnListLayout parts;
    parts.addButton = ui::Button::create(ui::ButtonType::Custom, { 15, buttonTop, screen.width - 30, 48 });
    parts.addButton->setIdentifier("addButton");
    parts.addButton->setTitle(addTitle);
    parts.addButton->setTitleColor(ui::Color::whiteColor());
    parts.addButton->setBackgroundColor(baseColor());
    parts.addButton->layer().cornerRadius = 24;
    parts.addButton->addTarget(ui::ControlEvent::TouchUpInside, [add = std::move(add)](ui::Control&) {
        if (add)
            add();
    });
    view.addSubview(parts.addButton);
    parts.table = FNListChrome::makeTable(view, { 0, 0, screen.width, buttonTop + std::ceil(-0.0267 * screen.width) });
    parts.table->setDataSource(source);
    parts.table->setDelegate(delegate);
    parts.table->setBackgroundColor(colorWithHexString("#F2F5F8"));
    return parts;
}
