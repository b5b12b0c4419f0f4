/*
 * Builds the sign-in card with fixed frames and passes its two button taps on to blocks. create
 * makes the box and then fills it through loadSubViews, which measures the two texts from the top
 * down and places the buttons from the bottom up. The card does not close itself: whoever shows it
 * sets the blocks and dismisses it there.
 */
#include "firna/base/FNLoginAlertView.h"

#include "firna/common/ColorCategory.h"
#include "platform/ui/Font.h"

// Use this rather than the constructor, which makes the white rounded box without texts or
// buttons. It also puts the card in a shared_ptr, which shared_from_this in the click handlers
// needs.
std::shared_ptr<FNLoginAlertView> FNLoginAlertView::create()
{
    auto view = std::make_shared<FNLoginAlertView>();
    view->loadSubViews();
    return view;
}

FNLoginAlertView::FNLoginAlertView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::whiteColor());
    layer().cornerRadius = 10;
    setClipsToBounds(true);
}

void FNLoginAlertView::loadSubViews()
{
    const double w = bounds().width(), h = bounds().height();

    titleLabel = ui::Label::create();
    titleLabel->setIdentifier("titleLabel");
    titleLabel->setText("温馨提示");
    titleLabel->setFont(ui::Font::system(17, ui::FontWeight::Medium));
    titleLabel->setTextColor(colorWithHexString("#333333"));
    titleLabel->setTextAlignment(ui::TextAlignment::Center);
    // The height is measured, so the second text starts 15 points under the real end of the first:
    // a title 24 high ends at 39 and the content starts at 54.
    double titleHeight = titleLabel->sizeThatFits({ w, 100 }).height;
    titleLabel->setFrame({ 0, 15, w, titleHeight });
    addSubview(titleLabel);

    contentLabel = ui::Label::create();
    contentLabel->setIdentifier("contentLabel");
    contentLabel->setText("此操作需要登录后才能操作呢");
    contentLabel->setFont(ui::Font::system(15));
    contentLabel->setTextColor(colorWithHexString("#333333"));
    contentLabel->setTextAlignment(ui::TextAlignment::Center);
    double contentHeight = contentLabel->sizeThatFits({ w, 100 }).height;
    contentLabel->setFrame({ 0, 15 + titleHeight + 15, w, contentHeight });
    addSubview(contentLabel);

    const double buttonHeight = 45, buttonWidth = w / 2;
    noButton = ui::Button::create(ui::ButtonType::Custom, { 0, h - buttonHeight, buttonWidth, buttonHeight });
    noButton->setIdentifier("noButton");
    noButton->setTitle("再想想");
    noButton->setTitleColor(colorWithHexString("#999999"));
    noButton->titleLabel().setFont(ui::Font::system(15));
    noButton->addTarget(this, &FNLoginAlertView::noButtonClick, ui::ControlEvent::TouchUpInside);
    addSubview(noButton);

    yesButton = ui::Button::create(ui::ButtonType::Custom, { buttonWidth, h - buttonHeight, buttonWidth, buttonHeight });
    yesButton->setIdentifier("yesButton");
    yesButton->setTitle("去登录");
    yesButton->setTitleColor(colorWithHexString("#333333"));
    yesButton->titleLabel().setFont(ui::Font::system(15));
    yesButton->addTarget(this, &FNLoginAlertView::yesButtonClick, ui::ControlEvent::TouchUpInside);
    addSubview(yesButton);

    // Half a point high and ending where the buttons begin: from 104.5 to 105 on a card 150 high.
    horLine = ui::View::create({ 0, h - buttonHeight - 0.5, w, 0.5 });
    horLine->setIdentifier("horLine");
    horLine->setBackgroundColor(colorWithHexString("#E5E5E5"));
    addSubview(horLine);

    verLine = ui::View::create({ w / 2 - 0.25, h - buttonHeight, 0.5, buttonHeight });
    verLine->setIdentifier("verLine");
    verLine->setBackgroundColor(colorWithHexString("#E5E5E5"));
    addSubview(verLine);
}

// The blocks may replace the whole root screen, and with it the screen that owns this card:
// the card and the block stay alive until the block has returned.
void FNLoginAlertView::yesButtonClick()
{
    auto keep = shared_from_this();
    // The copy lets the block reassign `yesButtonBlock` while it runs. An unset block makes the
    // tap do nothing.
    auto block = yesButtonBlock;
    if (block)
        block();
}

void FNLoginAlertView::noButtonClick()
{
    auto keep = shared_from_this();
    auto block = noButtonBlock;
    if (block)
        block();
}
