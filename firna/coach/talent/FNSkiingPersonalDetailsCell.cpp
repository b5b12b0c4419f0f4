/*
 * Shows one post as a card with fixed rows. awakeFromNib creates the views without frames,
 * setModel fills them and rebuilds the resort chips and the picture strip for each post, and
 * layoutSubviews places everything from the current cell width. awakeFromNib has to run first,
 * because setModel uses the views without checking them.
 */
#include "firna/coach/talent/FNSkiingPersonalDetailsCell.h"

#include "firna/coach/talent/FNPostTimeText.h"
#include "firna/coach/talent/FNTalentServiceType.h"
#include "firna/coach/talent/FNTheContentPostDetailsVC.h"
#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/FNSexIcon.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/common/widgets/FNPictureStrip.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Json.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <cmath>

namespace {

// The post's time kind, sent as text.
int64_t personalPostTimeType(const std::string& text) { return core::integerOf(core::Json(text), 0); }

}

void FNSkiingPersonalDetailsCell::awakeFromNib()
{
    addCard();
    titleLabel = addContentLabel("titleLabel", 17, "#1D253D");
    titleLabel->setFont(ui::Font::system(17, ui::FontWeight::Semibold));
    timeLabel = addContentLabel("timeLabel", 14, "#787C8B");
    typeView = ui::View::create();
    typeView->setIdentifier("typeView");
    contentView().addSubview(typeView);
    contentLabel = addContentLabel("contentLabel", 14, "#1D253D");
    contentLabel->setNumberOfLines(2);
    snowView = ui::View::create();
    snowView->setIdentifier("snowView");
    // The chips are laid out in one line that may be wider than the row; clipping hides what runs
    // past its edge.
    snowView->setClipsToBounds(true);
    contentView().addSubview(snowView);
    pictureView = ui::View::create();
    pictureView->setIdentifier("pictureView");
    contentView().addSubview(pictureView);
}

void FNSkiingPersonalDetailsCell::setModel(const FNTalentCenterInfoModel& post)
{
    model = post;
    titleLabel->setText(post.title);
    // A reused cell keeps nothing of the post it showed before: a post of another time kind
    // shows no time, one without resorts or pictures none.
    timeLabel->setText(FNPostTimeText(personalPostTimeType(post.typeTime), post.startTime, post.endTime).value_or(""));
    FNFillServiceTypeTags(*typeView, post.type);
    contentLabel->setText(post.content);

    // Names are gathered first, so a resort without one leaves neither an empty chip nor a gap.
    std::vector<std::string> names;
    for (const auto& resort : post.listVOS)
        if (!resort.name.empty())
            names.push_back(resort.name);
    // The loop runs over a copy of the subview list, because removing a child changes the list
    // itself.
    for (auto& child : std::vector(snowView->subviews()))
        child->removeFromSuperview();
    if (!names.empty()) {
        const ui::Font font = ui::Font::system(15, ui::FontWeight::Medium);
        double x = 0;
        for (const auto& name : names) {
            // 24 points are added to the text width and 10 separate the chips: a name measuring 60
            // gives a chip of 84, and the next one starts at 94.
            const double width = ui::TextMetrics::measure(name, font, 0).width + 24;
            auto chip = ui::Button::create(ui::ButtonType::Custom, { x, 0, width, 37 });
            chip->setIdentifier("resortChip");
            chip->setTitle(name);
            chip->titleLabel().setFont(font);
            chip->setTitleColor(colorWithHexString("#1D253D"));
            chip->setBackgroundColor(colorWithHexString("#F2F5F8"));
            chip->layer().cornerRadius = 5;
            chip->setClipsToBounds(true);
            snowView->addSubview(chip);
            x += width + 10;
        }
    }

    // The old strip goes even when the new post has no pictures, or a reused cell would show those
    // of another post.
    for (auto& child : std::vector(pictureView->subviews()))
        child->removeFromSuperview();
    const auto pictures = photopicker::splitUrls(post.url);
    if (!pictures.empty()) {
        // The bounds may still be empty before the first layout; layoutSubviews gives the strip
        // its real size later.
        auto strip = ui::ScrollView::create(pictureView->bounds());
        strip->setIdentifier("pictureStrip");
        strip->showsHorizontalScrollIndicator = false;
        strip->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
        // Each picture takes 102 points of width, so three make 306, which scrolls once the row is
        // narrower. The height of 90 matches the row's, leaving nothing to scroll vertically.
        strip->setContentSize({ 102 * static_cast<double>(pictures.size()), 90 });
        FNFillPictureStrip(*strip, post.url);
        pictureView->addSubview(strip);
    }
    setNeedsLayout();
}

void FNSkiingPersonalDetailsCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    placeCard(6);
    // In a cell 375 wide the rows are 315 wide: the time ends at 175 and the tags start at 193, so
    // the two cannot overlap.
    const double left = 30, width = contentView().bounds().width() - 60;
    titleLabel->setFrame({ left, 18, width, 24 });
    timeLabel->setFrame({ left, 46, width - 170, 20 });
    typeView->setFrame({ left + width - 152, 45, 152, 22 });
    contentLabel->setFrame({ left, 72, width, 40 });
    snowView->setFrame({ left, 118, width, 37 });
    // The offsets do not depend on the content, so a post without resorts keeps that row blank.
    // The pictures end at 255, which the cell's height has to cover.
    pictureView->setFrame({ left, 165, width, 90 });
    // The strip does not follow its parent by itself here, so it is resized with it.
    for (const auto& child : pictureView->subviews())
        child->setFrame(pictureView->bounds());
}
