/*
 * Builds and fills one row of the list of posts. awakeFromNib creates the subviews and has to run
 * before setModel, which writes through their pointers; layoutSubviews then gives them fixed
 * frames. Both buttons work from the post that setModel copied: one opens a
 * FNTheContentPostDetailsVC for it, the other only hands its id to `block`, so the deletion itself
 * is left to whoever set that callback.
 */
#include "firna/coach/talent/FNTheContentPostCell.h"

#include "firna/coach/talent/FNPostTimeText.h"
#include "firna/coach/talent/FNTalentServiceType.h"
#include "firna/coach/talent/FNTeachingAssistantPostsVC.h"
#include "firna/coach/talent/FNTheContentPostDetailsVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/widgets/FNListKit.h"
#include "firna/common/widgets/FNPictureStrip.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetPager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>

void FNTheContentPostCell::awakeFromNib()
{
    addCard();
    titleLabel = addContentLabel("titleLabel", 17, "#1D253D");
    titleLabel->setFont(ui::Font::system(17, ui::FontWeight::Semibold));
    typeView = ui::View::create();
    typeView->setIdentifier("typeView");
    contentView().addSubview(typeView);
    timeLabel = addContentLabel("timeLabel", 14, "#787C8B");
    imgContentView = ui::ScrollView::create();
    imgContentView->setIdentifier("imgContentView");
    imgContentView->setClipsToBounds(true);
    contentView().addSubview(imgContentView);
    contentLabel = addContentLabel("contentLabel", 14, "#1D253D");
    contentLabel->setNumberOfLines(3);
    detailsButton = ui::Button::create(ui::ButtonType::Custom);
    detailsButton->setIdentifier("detailsButton");
    detailsButton->setTitle("查看详情");
    detailsButton->setTitleColor(baseColor());
    detailsButton->addTarget(this, &FNTheContentPostCell::TouchToContentDetailsVC, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(detailsButton);
    deleteButton = ui::Button::create(ui::ButtonType::Custom);
    deleteButton->setIdentifier("deleteButton");
    deleteButton->setTitle("删除");
    deleteButton->setTitleColor(colorWithHexString("#FF4D4F"));
    deleteButton->addTarget(this, &FNTheContentPostCell::TouchToDeleteBtn, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(deleteButton);
}

void FNTheContentPostCell::setModel(const FNExpertInfoModel& post)
{
    // The button handlers read the id from this copy later, so a reused row must replace it
    // together with the labels.
    model = post;
    titleLabel->setText(post.title);
    FNFillServiceTypeTags(*typeView, post.type);
    // A post of another time kind shows no time rather than the time of the row reused.
    timeLabel->setText(FNPostTimeText(post.typeTime, post.startTime, post.endTime).value_or(""));
    FNFillPictureStrip(*imgContentView, post.url);
    // The field is typed as a plain view, so the cast is what reaches setContentSize. Each picture
    // counts for 102 points, so three give 306. The size is set again for each post, or a reused
    // row would keep the scroll range of the one before.
    if (auto* strip = dynamic_cast<ui::ScrollView*>(imgContentView.get()))
        strip->setContentSize({ 102 * static_cast<double>(photopicker::splitUrls(post.url).size()), 90 });
    contentLabel->setText(post.content);
    deleteButton->setTag(static_cast<int>(post.itemId)); // the runner reaches a post's button by its id
    setNeedsLayout();
}

void FNTheContentPostCell::layoutSubviews()
{
    FNBaseViewCell::layoutSubviews();
    placeCard(6);
    // The frames are fixed steps down the row and end at 280 + 36 = 316, inside the 330 that
    // FNTheContentPostVC gives a row; a taller part means changing both. With a content view 375
    // wide, `width` is 315 and the delete button spans 285 to 345.
    const double left = 30, width = contentView().bounds().width() - 60;
    titleLabel->setFrame({ left, 20, width, 24 });
    typeView->setFrame({ left, 52, width, 22 });
    timeLabel->setFrame({ left, 82, width, 20 });
    imgContentView->setFrame({ left, 110, width, 90 });
    contentLabel->setFrame({ left, 210, width, 60 });
    detailsButton->setFrame({ left, 280, 90, 36 });
    deleteButton->setFrame({ left + width - 60, 280, 60, 36 });
}

void FNTheContentPostCell::TouchToContentDetailsVC(ui::Button&)
{
    auto details = std::make_shared<FNTheContentPostDetailsVC>();
    // Only the id is passed on. `type` stays 0, which makes the details page hide the poster's
    // header.
    details->itemId = model.itemId;
    ui::ViewController* top = ui::visibleViewController();
    if (auto* navigation = top ? top->navigationController() : nullptr)
        navigation->pushViewController(details, true);
}

void FNTheContentPostCell::TouchToDeleteBtn(ui::Button&)
{
    // Calling an empty std::function throws, so a cell without a callback ignores the tap.
    if (block)
        block(model.itemId);
}
