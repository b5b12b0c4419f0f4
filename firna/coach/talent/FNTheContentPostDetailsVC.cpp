/*
 * Shows a single post as one scrolling page. viewDidLoad creates the views empty, lays them out
 * once and requests the post; the reply goes to setModel, which fills the views, builds the
 * picture pager if there are pictures and calls layout again, since text and pictures change the
 * heights. `type` and either `itemId` or `tmodel` must therefore be set before the view loads.
 * Later, scrollViewDidScroll keeps the page dots in step with the pager, and a tap on the header
 * opens the poster's profile.
 */
#include "firna/coach/talent/FNTheContentPostDetailsVC.h"

#include "firna/coach/talent/FNPostTimeText.h"
#include "firna/coach/talent/FNSkiingPersonalDetailsVC.h"
#include "firna/coach/talent/FNTalentServiceType.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNSexIcon.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Model.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <cmath>

namespace {

// Left margin of the page's content; layout takes it off on both sides, so a screen 375 wide
// leaves 345.
constexpr double kLeft = 15;

// Creates a label without a frame and adds it to `parent`; unless the caller sets one, layout
// places it.
std::shared_ptr<ui::Label> line(ui::View& parent, const std::string& identifier, double size, const char* colour)
{
    auto label = ui::Label::create();
    label->setIdentifier(identifier);
    label->setFont(ui::Font::system(size));
    label->setTextColor(colorWithHexString(colour));
    parent.addSubview(label);
    return label;
}

}

void FNTheContentPostDetailsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    setTitle("内容详情");
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    const auto& screen = ui::Screen::main();
    // The page starts below the status bar and a 44-point title bar: with a status bar of 44 on a
    // screen 812 high, it starts at 88 and is 724 high.
    const double W = screen.width, top = DeviceUtils::StatusBarHeight() + 44;
    page = ui::ScrollView::create({ 0, top, W, screen.height - top });
    page->setIdentifier("detailsPage");
    view()->addSubview(page);

    headerView = ui::View::create({ 0, 0, W, 0 });
    headerView->setIdentifier("headerView");
    headerView->setBackgroundColor(ui::Color::whiteColor());
    // Clipping is what hides the header outside mode 1: its children have fixed frames and would
    // still be drawn when its height is 0.
    headerView->setClipsToBounds(true);
    page->addSubview(headerView);
    userIcon = ui::ImageView::create({ kLeft, 9, 44, 44 });
    userIcon->setIdentifier("userIcon");
    headerView->addSubview(userIcon);
    userName = line(*headerView, "userName", 16, "#1D253D");
    userName->setFrame({ kLeft + 56, 20, W - 120, 22 });
    userGenderImg = ui::ImageView::create({ W - kLeft - 16, 23, 16, 16 });
    userGenderImg->setIdentifier("userGenderImg");
    headerView->addSubview(userGenderImg);
    headerView->addGestureRecognizer(ui::TapGestureRecognizer::create(
        core::whileAlive(this, [](FNTheContentPostDetailsVC& self, ui::GestureRecognizer&) { self.talnetPersonalCenterClickEvent(); })));

    titleLabel = line(*page, "titleLabel", 18, "#1D253D");
    titleLabel->setFont(ui::Font::system(18, ui::FontWeight::Semibold));
    typeView = ui::View::create();
    typeView->setIdentifier("typeView");
    page->addSubview(typeView);
    timeLabel = line(*page, "timeLabel", 14, "#787C8B");
    snowView = ui::View::create();
    snowView->setIdentifier("snowView");
    page->addSubview(snowView);
    // Each value after its caption, as the composer asks for them.
    maxPersonCaption = line(*page, "maxPersonCaption", 14, "#787C8B");
    maxPersonCaption->setText("最大人数");
    maxPerson = line(*page, "maxPerson", 14, "#1D253D");
    phoneCaption = line(*page, "phoneCaption", 14, "#787C8B");
    phoneCaption->setText("联系电话");
    phoneLabel = line(*page, "phoneLabel", 14, "#1D253D");
    pictureView = ui::View::create();
    pictureView->setIdentifier("pictureView");
    page->addSubview(pictureView);
    contentLabel = line(*page, "contentLabel", 15, "#1D253D");
    // Zero lines means no limit, so the label can fill the full height that layout measures for
    // the text.
    contentLabel->setNumberOfLines(0);

    if (type == 1) {
        // The header needs only the list item, so it is filled before the request is answered. The
        // 62 points hold the avatar, which runs from 9 to 53.
        headerViewHeight = 62;
        userIcon->setImageWithURL(tmodel.userUrl, ui::Image::named("DefaultAvatar"));
        // Half of the 44-point side, which makes the avatar a circle once it is clipped.
        userIcon->layer().cornerRadius = 22;
        userIcon->setClipsToBounds(true);
        userName->setText(tmodel.userName);
        userGenderImg->setImage(FNSexIcon(tmodel.sex));
        // Must come before the request below, which sends `itemId`; in mode 1 the list item's id
        // replaces whatever the caller put there.
        itemId = tmodel.itemId;
    } else {
        headerViewHeight = 0;
    }
    layout();
    apiClients().coach.serveRoleFindDetail(core::Json { { "id", itemId } },
        core::whileAlive(this, [](FNTheContentPostDetailsVC& self, bool success, const core::Json& reply) {
            // On a failed request the page stays as first laid out, with its captions and, in mode
            // 1, its header, but no post.
            if (self.toastRequestProblem(success, reply))
                return;
            self.setModel(FNExpertDetailModel::fromJson(NetResponseEnvelope::dataOf(reply)));
        }));
}

// Stacks the views from top to bottom, with `y` as the running position. It can be repeated at
// will, because each frame is computed afresh from the header height, the content text and the
// presence of `scrollView`.
void FNTheContentPostDetailsVC::layout()
{
    const double W = ui::Screen::main().width, width = W - 2 * kLeft;
    headerView->setFrame({ 0, 0, W, headerViewHeight });
    double y = headerViewHeight + 15;
    // Puts a view at `y` and moves on by its height plus the gap. With a 62-point header `y`
    // starts at 77, so the title takes 77 to 103 and the tags start at 113.
    auto place = [&](ui::View& v, double height, double gap = 10) {
        v.setFrame({ kLeft, y, width, height });
        y += height + gap;
    };
    place(*titleLabel, 26);
    place(*typeView, 22);
    place(*timeLabel, 20);
    place(*snowView, 24);
    // Caption and value share one line and advance `y` once: on a screen 375 wide the caption
    // starts at 15 and the value at 87, with 273 points left for it.
    auto placeCaptioned = [&](ui::Label& caption, ui::View& value) {
        constexpr double kCaptionWidth = 72;
        caption.setFrame({ kLeft, y, kCaptionWidth, 20 });
        value.setFrame({ kLeft + kCaptionWidth, y, width - kCaptionWidth, 20 });
        y += 20 + 10;
    };
    placeCaptioned(*maxPersonCaption, *maxPerson);
    placeCaptioned(*phoneCaption, *phoneLabel);
    // `scrollView` is null until setModel has met a post with pictures, so the area has no height
    // before that, though its gap of 10 remains.
    place(*pictureView, scrollView ? 220 : 0);
    // Rounded up so that a fractional height does not cut the last line: 53.7 becomes 54.
    const double text = contentLabel->text().empty() ? 0 : std::ceil(ui::TextMetrics::measure(contentLabel->text(), contentLabel->font(), width).height);
    place(*contentLabel, text, 30);
    page->setContentSize({ W, y });
}

void FNTheContentPostDetailsVC::setModel(const FNExpertDetailModel& post)
{
    model = post;
    titleLabel->setText(post.title);
    if (auto time = FNPostTimeText(post.typeTime, post.startTime, post.endTime))
        timeLabel->setText(*time);
    FNFillServiceTypeTags(*typeView, post.type);

    // The loop runs over a copy of the child list, because removing a child changes the list
    // itself.
    for (auto& child : std::vector(snowView->subviews()))
        child->removeFromSuperview();
    const ui::Font font = ui::Font::system(15, ui::FontWeight::Medium);
    double x = 0;
    for (const auto& resort : post.listVOS) {
        // Each name takes its measured width plus 10: names 40 and 60 wide start at 0 and 50, and
        // a third would start at 110.
        const double width = ui::TextMetrics::measure(resort.name, font, 0).width;
        auto label = ui::Label::create({ x, 0, width, 24 });
        label->setText(resort.name);
        label->setFont(font);
        label->setTextColor(colorWithHexString("#1D253D"));
        snowView->addSubview(label);
        x += width + 10;
    }
    maxPerson->setText(std::to_string(post.maxNumber));
    phoneLabel->setText(post.phone);
    contentLabel->setText(post.content);

    const auto pictures = photopicker::splitUrls(post.url);
    if (!pictures.empty()) {
        const double W = ui::Screen::main().width, width = W - 30;
        // Replacing the pointers alone would leave the earlier pager and dots among the children
        // of `pictureView`, under the new ones.
        if (scrollView)
            scrollView->removeFromSuperview();
        if (pageControl)
            pageControl->removeFromSuperview();
        scrollView = ui::ScrollView::create({ 0, 0, width, 220 });
        scrollView->setIdentifier("pictureScroll");
        scrollView->pagingEnabled = true;
        scrollView->showsHorizontalScrollIndicator = false;
        scrollView->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
        // One page per picture: on a screen 375 wide, three pictures make a content width of 1035,
        // with images at 0, 345 and 690. scrollViewDidScroll divides by the same width, so the two
        // must change together.
        scrollView->setContentSize({ width * static_cast<double>(pictures.size()), 220 });
        scrollView->setDelegate(this);
        for (size_t i = 0; i < pictures.size(); ++i) {
            auto image = ui::ImageView::create({ width * static_cast<double>(i), 0, width, 220 });
            image->setIdentifier("picture");
            image->setBackgroundColor(ui::Color::whiteColor());
            image->setContentMode(ui::ContentMode::ScaleAspectFit);
            image->setImageWithURL(pictures[i], nullptr);
            scrollView->addSubview(image);
        }
        pictureView->addSubview(scrollView);
        pageControl = ui::PageControl::create({ (W - 150) / 2, 184, 150, 20 });
        pageControl->setIdentifier("pageControl");
        pageControl->pageIndicatorTintColor = ui::Color::whiteColor();
        pageControl->currentPageIndicatorTintColor = colorWithHexString("#A0C728");
        pageControl->setNumberOfPages(static_cast<long>(pictures.size()));
        pageControl->setCurrentPage(0);
        // Added beside the pager and after it, so the dots lie above the pictures and stay put
        // while these scroll.
        pictureView->addSubview(pageControl);
    }
    // Has to come last: layout measures the new text and checks whether `scrollView` exists.
    layout();
}

void FNTheContentPostDetailsVC::scrollViewDidScroll(ui::ScrollView& scroll)
{
    // The delegate is set before the dots are created, so a scroll reported in between finds no
    // `pageControl`.
    if (&scroll != scrollView.get() || !pageControl)
        return;
    const double width = ui::Screen::main().width - 30;
    // Rounds down, so going forward the dot moves only once the next picture has fully arrived:
    // with pages of 345, offset 344 is still page 0 and 345 is page 1.
    pageControl->setCurrentPage(static_cast<long>(std::floor(scroll.contentOffset().x / width)));
}

void FNTheContentPostDetailsVC::talnetPersonalCenterClickEvent()
{
    auto profile = std::make_shared<FNSkiingPersonalDetailsVC>();
    // The user id comes from the loaded post, not from `tmodel`.
    profile->userUid = model.userUid;
    if (auto* navigation = navigationController())
        navigation->pushViewController(profile, true);
}
