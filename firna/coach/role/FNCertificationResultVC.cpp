/*
 * Shows one submitted role application as a read-only page, with a button that opens the form
 * again. The record arrives through the constructor; viewDidLoad builds the views and then fills
 * them from it. Filling ends in showPictures, which splits the record's picture string into tiles
 * and calls layoutCard whether or not there are any. layoutCard stacks the rows from the top and
 * sets the card's height, so texts and pictureViews have to be in place before it runs. It finds
 * the captions by index, which ties it to the order in which viewDidLoad creates them.
 */
#include "firna/coach/role/FNCertificationResultVC.h"

#include "firna/coach/FNRoleLook.h"
#include "firna/coach/role/FNIdentityAuthenticVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <sstream>

FNCertificationResultVC::FNCertificationResultVC(FNUserCertificateModel record)
    : model(std::move(record))
{
}

void FNCertificationResultVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("身份认证");
    FNApplyRoleLook(*this, "F0F2FA", "CEE6FC");
    const double width = view()->bounds().width();
    // Rounded up to a whole number: a view 375 wide gives an inset of 15 and so a card 345 wide.
    const double inset = std::ceil(0.04 * width);
    const double top = DeviceUtils::StatusBarHeight() + 44 + 16;
    resultLabel = ui::Label::create(ui::Rect(inset, top, width - 2 * inset, 29));
    resultLabel->setIdentifier("resultLabel");
    resultLabel->setFont(ui::Font::system(18, ui::FontWeight::Medium));
    resultLabel->setTextColor(colorWithHexString("#1D253D"));
    resultLabel->setText("认证内容审核中");
    view()->addSubview(resultLabel);

    // What was sent, on a white card: each value under its caption.
    card = ui::View::create(ui::Rect(inset, top + 45, width - 2 * inset, 0));
    card->setIdentifier("applicationCard");
    card->setBackgroundColor(ui::Color::whiteColor());
    card->layer().cornerRadius = 10;
    view()->addSubview(card);
    // Leaves 15 free on both sides, so a card 345 wide has 315 for its content. The card's height
    // is still 0 here; layoutCard sets it once the content is known.
    const double inner = card->bounds().width() - 30;
    auto caption = [&](const char* text, const char* identifier) {
        // The y of 0 is provisional, since layoutCard moves the captions into their rows. It
        // addresses them as captions[0] to captions[3], so a caption added in the middle would
        // shift the later ones.
        auto label = ui::Label::create(ui::Rect(15, 0, 80, 22));
        label->setIdentifier(identifier);
        label->setText(text);
        label->setFont(ui::Font::system(14));
        label->setTextColor(colorWithHexString("#787C8B"));
        card->addSubview(label);
        captions.push_back(label);
        return label;
    };
    auto value = [&](const char* identifier, double x) {
        // The width makes the label end 15 before the card's right edge: with inner at 315, x = 95
        // gives 235 and x = 15 gives the full 315.
        auto label = ui::Label::create(ui::Rect(x, 0, inner + 15 - x, 22));
        label->setIdentifier(identifier);
        label->setFont(ui::Font::system(15));
        label->setTextColor(colorWithHexString("#1D253D"));
        card->addSubview(label);
        return label;
    };
    caption("申请身份", "roleCaption");
    roleLabel = value("roleLabel", 95);
    caption("真实姓名", "nameCaption");
    nameLabel = value("nameLabel", 95);
    caption("申请说明", "contentCaption");
    contentLabel = value("contentLabel", 15);
    contentLabel->setFont(ui::Font::system(14));
    // The description may wrap, so layoutCard measures it instead of giving it the fixed height of
    // 22.
    contentLabel->setNumberOfLines(0);
    caption("认证资料", "pictureCaption");
    pictureArea = ui::View::create(ui::Rect(15, 0, inner, 0));
    pictureArea->setIdentifier("pictureArea");
    card->addSubview(pictureArea);
    reAuthButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(inset, view()->bounds().height() - 90, width - 2 * inset, 50));
    reAuthButton->setIdentifier("reAuthButton");
    reAuthButton->setTitle("重新提交");
    reAuthButton->setTitleColor(ui::Color::whiteColor());
    reAuthButton->setBackgroundColor(baseColor());
    reAuthButton->layer().cornerRadius = 15;
    reAuthButton->addTarget(this, &FNCertificationResultVC::reAuthButtonClick, ui::ControlEvent::TouchUpInside);
    view()->addSubview(reAuthButton);

    if (model.status == FNApplicationStatusReview) {
        resultLabel->setText("认证内容审核中");
        reAuthButton->setHidden(true);
    } else if (model.status == FNApplicationStatusRejected) {
        resultLabel->setText("认证内容未通过，请重新提交");
        reAuthButton->setHidden(false);
    }
    // The texts go in before showPictures, because layoutCard measures contentLabel with whatever
    // it holds at that moment.
    roleLabel->setText(FNPersonaRoleName(model.roleType));
    nameLabel->setText(model.name);
    contentLabel->setText(model.text);
    showPictures();
}

void FNCertificationResultVC::layoutCard()
{
    // Rows of caption and value, then the text under its caption, then the pictures under theirs
    // (that caption only when there are pictures).
    const double inner = card->bounds().width() - 30;
    // place reads y by reference and changes only y and height, so a row's caption and value must
    // both be placed before y moves on. With no description and no pictures, y runs 15, 49, 83,
    // 111 and the card becomes 126 high.
    double y = 15;
    auto place = [&](ui::View& view, double height) {
        ui::Rect frame = view.frame();
        frame.origin.y = y;
        frame.size.height = height;
        view.setFrame(frame);
    };
    place(*captions[0], 22);
    place(*roleLabel, 22);
    y += 22 + 12;
    place(*captions[1], 22);
    place(*nameLabel, 22);
    y += 22 + 12;
    place(*captions[2], 22);
    y += 22 + 6;
    // An empty description gets height 0 without being measured. Other text is measured at the
    // card's inner width under a height limit too large to matter, and rounded up so the last line
    // is not cut.
    const double textHeight = model.text.empty() ? 0 : std::ceil(contentLabel->sizeThatFits(ui::Size { inner, 1e6 }).height);
    place(*contentLabel, textHeight);
    y += textHeight;
    const bool pictures = !pictureViews.empty();
    captions[3]->setHidden(!pictures);
    if (pictures) {
        y += 12;
        place(*captions[3], 22);
        y += 22 + 6;
        place(*pictureArea, pictureArea->frame().height());
        y += pictureArea->frame().height();
    }
    ui::Rect frame = card->frame();
    frame.size.height = y + 15;
    card->setFrame(frame);
}

void FNCertificationResultVC::showPictures()
{
    // Earlier tiles must leave the view tree before the vector forgets them; otherwise a second
    // call would draw new tiles over the old ones.
    for (auto& old : pictureViews)
        old->removeFromSuperview();
    pictureViews.clear();
    std::vector<std::string> urls;
    std::stringstream in(model.data);
    std::string url;
    // Empty pieces are dropped, so "a,,b" gives two tiles and an empty string gives none.
    while (std::getline(in, url, ','))
        if (!url.empty())
            urls.push_back(url);
    if (urls.empty())
        return layoutCard();
    const double width = ui::Screen::bounds().width();
    const double side = std::ceil(0.24 * width);
    const double step = std::ceil(0.2667 * width);
    // Three tiles to a row. On a screen 375 wide, side is 90 and step is 101, so the fifth picture
    // (i = 4) sits at x 101, y 101.
    for (size_t i = 0; i < urls.size(); ++i) {
        auto picture = ui::ImageView::create(ui::Rect(static_cast<double>(i % 3) * step, std::floor(static_cast<double>(i) / 3) * step, side, side));
        picture->setIdentifier("certificatePicture");
        picture->layer().cornerRadius = 6;
        picture->setClipsToBounds(true);
        picture->setImageWithURL(urls[i]);
        pictureArea->addSubview(picture);
        pictureViews.push_back(picture);
    }
    ui::Rect area = pictureArea->frame();
    // A started row counts as a full one: four pictures need two rows, which is 202 high with a
    // step of 101. layoutCard reads this height, so it is set before the call.
    area.size.height = step * std::ceil(static_cast<double>(urls.size()) / 3);
    pictureArea->setFrame(area);
    layoutCard();
}

void FNCertificationResultVC::reAuthButtonClick(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNIdentityAuthenticVC>(model), true);
}

void FNCertificationResultVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    FNClearNavigationBar(*this);
}
