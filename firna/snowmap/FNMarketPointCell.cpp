/*
 * Shows one market point as a row and opens its map from the locate button. awakeFromNib creates
 * the views, layoutSubviews places them and setModel fills them, so setModel must come after
 * awakeFromNib. The row keeps its own copy of the point, which the button's tap hands to the map
 * screen.
 */
#include "firna/snowmap/FNMarketPointCell.h"

#include "firna/common/ColorCategory.h"
#include "firna/snowmap/FNMarketPointMapController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/VisibleViewController.h"

void FNMarketPointCell::awakeFromNib()
{
    FNBaseViewCell::awakeFromNib();
    setBackgroundColor(colorWithHexString("#F2F5F8"));
    nameLabel = ui::Label::create();
    nameLabel->setIdentifier("nameLabel");
    nameLabel->setFont(ui::Font::boldSystem(16));
    nameLabel->setTextColor(colorWithHexString("#1D253D"));
    contentView().addSubview(nameLabel);
    descriptionLabel = ui::Label::create();
    descriptionLabel->setIdentifier("descriptionLabel");
    descriptionLabel->setFont(ui::Font::system(13, ui::FontWeight::Medium));
    descriptionLabel->setTextColor(colorWithHexString("#787C8B"));
    descriptionLabel->setNumberOfLines(0);
    contentView().addSubview(descriptionLabel);
    locationButton = ui::Button::create(ui::ButtonType::Custom);
    locationButton->setIdentifier("locationButton");
    locationButton->setTitle("定位");
    locationButton->setTitleColor(ui::Color::whiteColor());
    locationButton->setBackgroundColor(baseColor());
    locationButton->addTarget(this, &FNMarketPointCell::locationButtonClickEvent, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(locationButton);
}

void FNMarketPointCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    // A layout pass may come before awakeFromNib has made the views.
    if (!nameLabel)
        return;
    const ui::Rect b = contentView().bounds();
    // In a row 375 wide the name runs from 19 to 285 and the button starts at 292, so a long name
    // cannot run under it.
    nameLabel->setFrame(ui::Rect(19, 15, b.width() - 19 - 90, 24));
    locationButton->setFrame(ui::Rect(b.width() - 19 - 64, 11, 64, 32));
    // The width less 38 and the medium 13 font are also what FNMarketPointController measures the
    // text with; change them in both places or descriptions get cut off.
    descriptionLabel->setFrame(ui::Rect(19, 50, b.width() - 38, std::max(0.0, b.height() - 60)));
}

void FNMarketPointCell::setModel(const FNMarketPointModel& point)
{
    model = point;
    nameLabel->setText(model.name);
    descriptionLabel->setText(model.descriptionStr);
    // Half the button's height of 32, which gives it round ends.
    locationButton->layer().cornerRadius = 16;
    locationButton->setClipsToBounds(true);
}

void FNMarketPointCell::locationButtonClickEvent(ui::Button&)
{
    auto map = std::make_shared<FNMarketPointMapController>();
    // The map screen reads the point in its viewDidLoad, so it is set before the push.
    map->setModel(model);
    // The cell knows no controller, so it pushes onto the navigation of whichever screen is
    // visible; without one the tap does nothing.
    if (auto* top = ui::visibleViewController())
        if (auto* navigation = top->navigationController())
            navigation->pushViewController(map, true);
}
