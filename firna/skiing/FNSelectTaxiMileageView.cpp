/*
 * Builds a dropdown panel with two metric rows under an anchor view and hands the tapped row's
 * title to a callback. initTitle lays out the screen-sized view, its masks and its panel, but the
 * panel opens only when show is called. A row tap and the callback given to the masks both end in
 * dismiss, which closes through the same motion helper.
 */
#include "firna/skiing/FNSelectTaxiMileageView.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/widgets/FNDropdownMotion.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/VisibleViewController.h"
#include "platform/ui/Window.h"

std::shared_ptr<FNSelectTaxiMileageView> FNSelectTaxiMileageView::initTitle(const core::Json&, ui::View& superV,
    std::function<void(const std::string&)> Click)
{
    auto view = std::make_shared<FNSelectTaxiMileageView>();
    view->setFrame(ui::Screen::bounds());
    view->block = std::move(Click);
    ui::Rect anchor = superV.convertRectTo(superV.bounds(), nullptr);
    view->superViewY = anchor.maxY();
    auto masks = FNDropdownMotion::addMasks(*view, view->superViewY, std::nullopt, core::whileAlive(view.get(), &FNSelectTaxiMileageView::dismiss));
    view->bgView = masks.bgView;
    view->bottomBgView = masks.bottomBgView;
    // The panel starts 6 above the anchor's bottom edge, as much as its corner radius: an anchor
    // ending at 100 puts its top at 94.
    view->alertView = ui::View::create(ui::Rect(anchor.minX(), view->superViewY - 6, anchor.width(), view->panelHeight()));
    view->alertView->setBackgroundColor(colorWithHexString("#F2F5F8"));
    view->alertView->layer().cornerRadius = 6;
    view->alertView->setClipsToBounds(true);
    const double row = FNScaledLength(38);
    int index = 0;
    // The tags reach only the log in rowClick; the caller tells the rows apart by title, so
    // rewording one changes what the block receives.
    for (auto [title, tag] : { std::pair { "累计落差", 1000 }, std::pair { "滑行里程", 1002 } }) {
        auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, row * index++, anchor.width(), row));
        button->setTitle(title);
        button->setTag(tag);
        button->setTitleColor(colorWithHexString("#1D253D"));
        button->titleLabel().setFont(ui::Font::system(FNScaledFontSize(15)));
        button->addTarget(view.get(), &FNSelectTaxiMileageView::rowClick, ui::ControlEvent::TouchUpInside);
        view->alertView->addSubview(button);
    }
    view->addSubview(view->alertView);
    return view;
}

double FNSelectTaxiMileageView::panelHeight() const
{
    // Two rows of 38 take 76 of these 80 before scaling; a third would be clipped.
    return FNScaledLength(80);
}

void FNSelectTaxiMileageView::rowClick(ui::Button& sender)
{
    core::log("sendet.tag = %ld", static_cast<long>(sender.tag()));
    if (block)
        block(sender.currentTitle());
    dismiss();
}

void FNSelectTaxiMileageView::show()
{
    // shared_from_this needs a shared_ptr owner, which initTitle provides.
    FNDropdownMotion::open(shared_from_this(), bgView.get(), *alertView, panelHeight());
}

void FNSelectTaxiMileageView::dismiss()
{
    if (alertView)
        FNDropdownMotion::close(shared_from_this(), bgView.get(), alertView);
    else
        removeFromSuperview();
}
