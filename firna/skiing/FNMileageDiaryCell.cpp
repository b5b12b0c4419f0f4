/*
 * Builds a diary row in code, fills it from one ski record and opens that record's trajectory.
 * awakeFromNib creates the labels and the button that setModel writes to, so it has to run before
 * setModel. The row keeps its own copy of the record, which the detail button later hands to the
 * trajectory screen. The address comes later from a reverse geocode, and a shared token ties the
 * answer to the record that asked for it.
 */
#include "firna/skiing/FNMileageDiaryCell.h"

#include "firna/common/ColorCategory.h"
#include "firna/skiing/FNMotionTrajectoryVC.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/maps/GeoLocation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/VisibleViewController.h"

void FNMileageDiaryCell::awakeFromNib()
{
    FNBaseViewCell::awakeFromNib();
    addCard();
    auto label = [&](const std::string& id, const ui::Font& font, const ui::Color& color) {
        auto l = ui::Label::create();
        l->setIdentifier(id);
        l->setFont(font);
        l->setTextColor(color);
        contentView().addSubview(l);
        return l;
    };
    snowNameLabel = label("snowNameLabel", ui::Font::named("Arial-BoldMT", 17), colorWithHexString("#1D253D"));
    snowLocationLabel = label("snowLocationLabel", ui::Font::system(13), colorWithHexString("#787C8B"));
    startTimeLabel = label("startTimeLabel", ui::Font::system(13), colorWithHexString("#787C8B"));
    endTimeLabel = label("endTimeLabel", ui::Font::system(13), colorWithHexString("#787C8B"));
    detailButton = ui::Button::create(ui::ButtonType::Custom);
    detailButton->setIdentifier("detailButton");
    detailButton->setTitle("查看详情");
    detailButton->setTitleColor(ui::Color::whiteColor());
    detailButton->titleLabel().setFont(ui::Font::system(13));
    detailButton->setBackgroundColor(baseColor());
    detailButton->layer().cornerRadius = 14;
    detailButton->addTarget(this, &FNMileageDiaryCell::detailButtonClickEvent, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(detailButton);
}

void FNMileageDiaryCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    // A layout pass before awakeFromNib finds no labels yet; the first one created stands for them
    // all.
    if (!snowNameLabel)
        return;
    const ui::Rect b = contentView().bounds();
    placeCard(8);
    // Leaves 30 at each side. The name gives up 90 more for the button: in a row 375 wide it ends
    // at 255 and the button starts at 265.
    const double w = b.width() - 60;
    snowNameLabel->setFrame(ui::Rect(30, 22, w - 90, 24));
    detailButton->setFrame(ui::Rect(b.width() - 30 - 80, 20, 80, 28));
    snowLocationLabel->setFrame(ui::Rect(30, 56, w, 18));
    startTimeLabel->setFrame(ui::Rect(30, 84, w, 18));
    endTimeLabel->setFrame(ui::Rect(30, 110, w, 18));
}

void FNMileageDiaryCell::setModel(const FNUserSkiingRecordDataModel& model)
{
    m_model = model;
    snowNameLabel->setText(model.snowResorts);
    startTimeLabel->setText("开始滑行：" + model.createTime);
    endTimeLabel->setText("结束滑行：" + model.endTime);
    snowLocationLabel->setText("");
    // Replacing the token drops its one strong reference, so the weak pointers held by earlier
    // requests expire. Its value is not read; only its lifetime matters. The callback must hold it
    // weakly, or it would not expire.
    search = std::make_shared<int>(0);
    std::weak_ptr<int> request = search;
    maps::GeoSearch::shared().reverseGeocode(loc::Coordinate { model.lat, model.lon },
        core::whileAlive(this, [request](FNMileageDiaryCell& self, std::optional<maps::ReGeocode> answer) {
            // The answer of a request the row has since replaced is not this row's.
            if (request.expired() || !answer)
                return;
            core::log("response = %s  ", answer->formattedAddress.c_str());
            self.snowLocationLabel->setText(answer->formattedAddress);
        }));
}

void FNMileageDiaryCell::detailButtonClickEvent(ui::Button&)
{
    auto trajectory = std::make_shared<FNMotionTrajectoryVC>();
    trajectory->setDataModel(m_model);
    // Marks the screen as opened from the diary. Set before the push, like the record, because the
    // screen builds its card from both when its view loads.
    trajectory->type = 1;
    trajectory->locationValue = m_model.snowResorts;
    auto* top = ui::visibleViewController();
    if (auto* navigation = top ? top->navigationController() : nullptr)
        navigation->pushViewController(trajectory, true);
}
