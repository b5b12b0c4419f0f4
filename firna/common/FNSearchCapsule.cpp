/*
 * Builds the search bar for a list screen and adds it to the given parent. The box holds the icon
 * and the field, the button is its sibling, and the caller gets all three back to place or read
 * them later.
 */
#include "firna/common/FNSearchCapsule.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "platform/ui/ImageView.h"

FNSearchCapsule FNSearchCapsule::make(ui::View& parent, double top, const std::string& fieldIdentifier, ui::TextFieldDelegate* delegate)
{
    const double W = FNScreenWidth();
    auto s = [](double x) { return FNScaledLength(x); };
    const ui::Font font = ui::Font::system(FNScaledFontSize(15));
    FNSearchCapsule c;
    c.box = ui::View::create(ui::Rect(s(15), top, W - s(15) - s(62), s(36)));
    c.box->setIdentifier("searchBar");
    c.box->setBackgroundColor(colorWithHexString("#F2F5F8"));
    // Half the height of 36, which makes the ends fully round.
    c.box->layer().cornerRadius = s(18);
    auto icon = ui::ImageView::create(ui::Rect(s(15), (c.box->bounds().height() - s(15)) / 2, s(15), s(15)));
    icon->setImage(ui::Image::named("sousuo"));
    c.box->addSubview(icon);
    c.field = ui::TextField::create(ui::Rect(s(40), 0, c.box->bounds().width() - s(40) - s(8), c.box->bounds().height()));
    c.field->setIdentifier(fieldIdentifier);
    c.field->setPlaceholder("请输入要搜索的内容");
    c.field->setFont(font);
    c.field->returnKeyType = ui::ReturnKeyType::Search;
    c.field->setDelegate(delegate);
    c.box->addSubview(c.field);
    parent.addSubview(c.box);
    // Starts at the box's right edge, so the box must have its frame first. With a width of 375
    // and unscaled lengths, the box spans 15 to 313 and the button is 54 wide.
    c.button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(c.box->frame().maxX(), top, W - s(8) - c.box->frame().maxX(), s(36)));
    c.button->setIdentifier("searchButton");
    c.button->setTitle("搜索");
    c.button->setTitleColor(colorWithHexString("#1D253D"));
    c.button->titleLabel().setFont(font);
    parent.addSubview(c.button);
    return c;
}
