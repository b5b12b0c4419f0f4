/*
 * Offers four buttons that open the user's lists and private messages. The constructor creates
 * them without frames, and layoutSubviews places them from the current bounds. A tap looks up the
 * visible screen and pushes onto that screen's navigation stack, so the view needs no link to its
 * owner. The three list buttons share pushList and differ in the type number they pass.
 */
#include "firna/account/FNPersonHemoHeadView.h"

#include "firna/account/FNFavoriteListController.h"
#include "firna/account/FNMyPrivateMsgVC.h"
#include "firna/common/ColorCategory.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/VisibleViewController.h"

namespace {

// Gives the buttons their common look. No frame is set here, since the positions depend on the
// header's size.
std::shared_ptr<ui::Button> entry(const std::string& identifier, const std::string& title)
{
    auto button = ui::Button::create();
    button->setIdentifier(identifier);
    button->setTitle(title);
    button->setTitleColor(colorWithHexString("#1D253D"));
    button->titleLabel().setFont(ui::Font::system(14));
    return button;
}

}

FNPersonHemoHeadView::FNPersonHemoHeadView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::whiteColor());
    storeButton = entry("storeButton", "我的收藏");
    storeButton->addTarget(this, &FNPersonHemoHeadView::StoreButtonClick, ui::ControlEvent::TouchUpInside);
    addSubview(storeButton);
    historyButton = entry("historyButton", "历史查看");
    historyButton->addTarget(this, &FNPersonHemoHeadView::historyButtonClick, ui::ControlEvent::TouchUpInside);
    addSubview(historyButton);
    favoriteButton = entry("favoriteButton", "喜欢");
    favoriteButton->addTarget(this, &FNPersonHemoHeadView::favoriteButtonClick, ui::ControlEvent::TouchUpInside);
    addSubview(favoriteButton);
    sixinButton = entry("sixinButton", "私信");
    sixinButton->addTarget(this, &FNPersonHemoHeadView::sixinButtonClickEvent, ui::ControlEvent::TouchUpInside);
    addSubview(sixinButton);
}

void FNPersonHemoHeadView::layoutSubviews()
{
    ui::View::layoutSubviews();
    // The three list buttons share the width equally. For a header 375 wide and 60 high, `third`
    // is 125 and `y` is 10, so they start at 0, 125 and 250 and end 6 points above the bottom
    // edge.
    const double third = bounds().width() / 3;
    const double y = bounds().height() - 50;
    storeButton->setFrame(ui::Rect(0, y, third, 44));
    historyButton->setFrame(ui::Rect(third, y, third, 44));
    favoriteButton->setFrame(ui::Rect(2 * third, y, third, 44));
    sixinButton->setFrame(ui::Rect(bounds().width() - 80, 10, 70, 32));
}

// The number decides both the title and the request of the list: 1 is "我的收藏", 2 is "历史查看" and 3 is
// "喜欢". It has to match the cases in FNFavoriteListController.
void FNPersonHemoHeadView::StoreButtonClick(ui::Button&) { pushList(1); }
void FNPersonHemoHeadView::historyButtonClick(ui::Button&) { pushList(2); }
void FNPersonHemoHeadView::favoriteButtonClick(ui::Button&) { pushList(3); }

void FNPersonHemoHeadView::sixinButtonClickEvent(ui::Button&)
{
    // There may be no visible screen, or one without a navigation stack; the tap then does
    // nothing.
    ui::ViewController* top = ui::visibleViewController();
    if (auto* navigation = top ? top->navigationController() : nullptr)
        navigation->pushViewController(std::make_shared<FNMyPrivateMsgVC>(), true);
}

void FNPersonHemoHeadView::pushList(int type)
{
    ui::ViewController* top = ui::visibleViewController();
    auto* navigation = top ? top->navigationController() : nullptr;
    if (!navigation)
        return;
    auto list = std::make_shared<FNFavoriteListController>();
    // Set before the push, because the list reads its type while its view loads to pick the title
    // and the request.
    list->setType(type);
    navigation->pushViewController(list, true);
}
