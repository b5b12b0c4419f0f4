/*
 * Shows one picture post: a top bar with the author and the follow button, a table whose header
 * holds the pictures, text, co-creators and time, and a bottom bar to comment, like and collect.
 * viewDidLoad builds the views empty and asks for the post; the answer goes to setModel, which
 * fills them, lays the header out and hands the post to m_comments, the FNCommentThread that
 * serves the table's rows and the comment field. A follow, like or collect changes no button by
 * itself: once it succeeds the post is asked for again and setModel redraws from the answer. Sent
 * and deleted comments come back through Links and reload the post too.
 */
#include "firna/circle/FNImageCircleDetailsVC.h"

#include "firna/circle/FNPostScreens.h"
#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNUserInfoModel.h"
#include "firna/common/ImageAddressPolicy.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/ZKTools.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/banner/CycleScrollView.h"
#include "platform/sdk/keyboard/KeyboardManager.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

double detailDp(double length) { return FNScaledLength(length); }
const char* kDetailInk = "#1D253D";
const char* kDetailGrey = "#787C8B";

// The address the carousel may load: the picture policy's, else nothing (the picture stays blank).
std::string carouselAddress(const std::string& address)
{
    // A refused address becomes an empty entry instead of being left out, so the others keep their
    // places: three addresses with the second refused still give three entries.
    return image_address::allowed(address) ? address : std::string();
}

// A post shows at most this many pictures; further addresses in a reply are not shown (nor
// fetched).
constexpr size_t kMostPictures = 9;

// Cuts the text at its commas without trimming and keeps empty pieces: "a,,b" gives "a", "" and
// "b". At least one entry comes back, a single empty one for an empty text.
std::vector<std::string> splitPictureAddresses(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        // This test has to come before the limit's. With exactly nine addresses the ninth piece
        // finds no further comma and returns here without a log line; only a comma after the ninth
        // reaches the limit.
        if (comma == std::string::npos)
            return out;
        if (out.size() == kMostPictures) {
            core::log("a post lists more than %zu pictures: the rest are not shown", kMostPictures);
            return out;
        }
        start = comma + 1;
    }
}

}

// MARK: - Building

void FNImageCircleDetailsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(ui::Color::whiteColor());
    // m_comments is used from here on without a null check, so it has to exist before the view
    // loads.
    m_comments->setBusy(false);
    // The builders run before the table is made because it needs what they leave behind: the
    // header view, the comment field for attachComments, and the frames of both bars for its own
    // height.
    buildTopBar();
    buildInputBar();
    buildHeader();

    tableview = ui::TableView::create();
    tableview->setIdentifier("commentTable");
    tableview->setBackgroundColor(ui::Color::clear());
    tableview->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tableview->keyboardDismissMode = ui::ScrollViewKeyboardDismissMode::OnDrag;
    tableview->rowHeight = ui::AutomaticDimension;
    tableview->estimatedRowHeight = std::ceil(detailDp(100));
    tableview->setTableHeaderView(headerView);
    tableview->setTableFooterView(ui::View::create());
    attachComments();
    // The table goes under the input bar because the bar slides up over it with the keyboard. The
    // table's own frame is set once below and does not shrink then.
    view()->insertSubviewBelow(tableview, *inputView);
    const double top = topView->frame().maxY();
    tableview->setFrame(ui::Rect(0, top, view()->bounds().width(), std::max(0.0, inputView->frame().minY() - top)));

    auto& center = core::NotificationCenter::defaultCenter();
    // A notification without an end frame falls back to the height the shared keyboard reports.
    // Both observers capture this, so neither may outlive the screen.
    m_keyboardShow = center.addObserver(ui::Keyboard::WillShowNotification, [this](const core::Notification& n) {
        const auto* end = n.info<ui::Rect>(ui::Keyboard::FrameEndKey);
        keyboardWillShow(end ? end->height() : ui::Keyboard::shared().height());
    });
    m_keyboardHide = center.addObserver(ui::Keyboard::WillHideNotification, [this](const core::Notification&) { keyboardWillHide(); });

    // Asked for last: setModel writes to the labels, buttons and carousel without null checks, so
    // they all have to be there before an answer can arrive.
    requestcirclefindOneWithParam();
}

void FNImageCircleDetailsVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    auto& keyboard = keyboard::KeyboardManager::shared();
    m_keyboardManagerWasOn = keyboard.enable();
    // keyboardWillShow lifts the input bar itself, so the shared manager is switched off while
    // this screen shows; otherwise both would answer the same keyboard.
    keyboard.setEnable(false);
}

void FNImageCircleDetailsVC::viewWillDisappear(bool animated)
{
    FNBaseViewController::viewWillDisappear(animated);
    keyboard::KeyboardManager::shared().setEnable(true);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void FNImageCircleDetailsVC::buildTopBar()
{
    const ui::ScreenMetrics& screen = ui::Screen::main();
    // Both sides have to reach the limit for the taller status bar: 390 × 844 gives 44, while 414
    // × 736 is wide enough but too short and gives 20.
    const double statusBar = screen.width >= 375 && screen.height >= 812 ? 44 : 20;
    topView = ui::View::create(ui::Rect(0, statusBar, screen.width, 60));
    topView->setIdentifier("postTopBar");
    topView->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(topView);

    backButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, 0, 44, 60));
    backButton->setIdentifier("postBackButton");
    backButton->setImage(ui::Image::named("fanhui_black"));
    backButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) {
        if (auto* navigation = navigationController())
            navigation->popViewController(true);
    });
    topView->addSubview(backButton);

    userIconButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(44, 11, 38, 38));
    userIconButton->setIdentifier("postAuthorButton");
    userIconButton->layer().cornerRadius = 19;
    userIconButton->setClipsToBounds(true);
    userIconButton->setBackgroundImage(ui::Image::named("DefaultAvatar"));
    userIconButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchToPersonalHomeVC(); });
    topView->addSubview(userIconButton);

    followButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(screen.width - 20 - 74, 17, 74, 26));
    followButton->setIdentifier("postFollowButton");
    followButton->layer().cornerRadius = 13;
    followButton->setClipsToBounds(true);
    followButton->titleLabel().setFont(ui::Font::system(13));
    followButton->setTitle("关注");
    followButton->setTitleColor(ui::Color::whiteColor());
    followButton->setBackgroundColor(baseColor());
    followButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { followButtonClickEvent(); });
    topView->addSubview(followButton);

    // The name takes what is left between the avatar and the follow button, so both are placed
    // first. On a screen 375 wide it starts at 44 + 38 + 14 = 96 and the button at 281, which
    // leaves 281 - 10 - 96 = 175. A hidden follow button does not widen it.
    const double nameLeft = userIconButton->frame().maxX() + 14;
    userNameLabel = ui::Label::create(ui::Rect(nameLeft, 0, std::max(0.0, followButton->frame().minX() - 10 - nameLeft), 60));
    userNameLabel->setIdentifier("postAuthorName");
    userNameLabel->setFont(ui::Font::system(15));
    userNameLabel->setTextColor(colorWithHexString(kDetailInk));
    topView->addSubview(userNameLabel);
}

void FNImageCircleDetailsVC::buildHeader()
{
    const double width = ui::Screen::main().width;
    // The height starts at 0 and is set by layoutHeader, which stacks everything from the
    // carousel's bottom edge; the other parts need no frames until then.
    headerView = ui::View::create(ui::Rect(0, 0, width, 0));
    headerView->setIdentifier("postHeader");
    headerView->setBackgroundColor(ui::Color::whiteColor());

    // Three wide to four high, rounded up: 375 wide gives 500 high. Pictures of another shape are
    // fitted inside, not cropped.
    cycleScrollView = banner::CycleScrollView::create(ui::Rect(0, 0, width, std::ceil(width * 4 / 3)));
    // A picture that does not come (or a post without any) shows a drawn placeholder.
    cycleScrollView->placeholderImage = ui::Image::named("picture_placeholder");
    cycleScrollView->setIdentifier("postPictures");
    cycleScrollView->setBackgroundColor(ui::Color::whiteColor());
    cycleScrollView->setPageControlStyle(banner::PageControlStyle::Classic);
    cycleScrollView->setBannerImageViewContentMode(ui::ContentMode::ScaleAspectFit);
    cycleScrollView->setPagingEnabled(true);
    cycleScrollView->didSelect = [](long) {};
    headerView->addSubview(cycleScrollView);

    titleLabel = ui::Label::create();
    titleLabel->setIdentifier("postTitle");
    titleLabel->setFont(ui::Font::boldSystem(FNScaledFontSize(18)));
    titleLabel->setTextColor(colorWithHexString(kDetailInk));
    titleLabel->setNumberOfLines(1);
    headerView->addSubview(titleLabel);

    contentLabel = ui::Label::create();
    contentLabel->setIdentifier("postText");
    contentLabel->setFont(ui::Font::system(FNScaledFontSize(14)));
    contentLabel->setTextColor(colorWithHexString(kDetailInk));
    contentLabel->setNumberOfLines(0);
    headerView->addSubview(contentLabel);

    friendsView = ui::View::create();
    friendsView->setIdentifier("postCoCreators");
    headerView->addSubview(friendsView);

    timeLabel = ui::Label::create();
    timeLabel->setIdentifier("postTime");
    timeLabel->setFont(ui::Font::system(FNScaledFontSize(12)));
    timeLabel->setTextColor(colorWithHexString(kDetailGrey));
    headerView->addSubview(timeLabel);

    lineView = ui::View::create();
    lineView->setBackgroundColor(colorWithHexString("#F0F0F0"));
    headerView->addSubview(lineView);

    commentCountLabel = ui::Label::create();
    commentCountLabel->setIdentifier("postCommentCount");
    commentCountLabel->setFont(ui::Font::system(FNScaledFontSize(13)));
    commentCountLabel->setTextColor(colorWithHexString(kDetailInk));
    commentCountLabel->setText("共0条评论");
    headerView->addSubview(commentCountLabel);
    // This first layout runs before the table exists, which is why layoutHeader checks tableview;
    // viewDidLoad hands the finished header to the table afterwards.
    layoutHeader();
}

// The header's parts stacked from the carousel down; the header takes their height.
void FNImageCircleDetailsVC::layoutHeader()
{
    const double width = ui::Screen::main().width;
    const double inner = width - 2 * detailDp(15);
    const ui::Rect pictures = cycleScrollView->frame();
    const double titleHeight = titleLabel->font().lineHeight();
    titleLabel->setFrame(ui::Rect(detailDp(15), pictures.maxY() + detailDp(15), inner, titleHeight));
    // The text wraps at the label's own width, so the measuring width and the frame's width must
    // stay the same. Rounding up keeps the last line from being cut by a fraction.
    const double textHeight = std::ceil(ui::TextMetrics::measure(contentLabel->text(), contentLabel->font(), inner).height);
    contentLabel->setFrame(ui::Rect(detailDp(15), titleLabel->frame().maxY() + detailDp(8), inner, textHeight));
    // m_friendsHeight comes from createFriendButton, which has to run before this layout whenever
    // the post's users change.
    friendsView->setFrame(ui::Rect(detailDp(15), contentLabel->frame().maxY() + 8, inner, m_friendsHeight));
    const double timeHeight = model.createTime.empty() ? 0 : timeLabel->font().lineHeight();
    // Without chips the co-creators' view has no height and the time sits just 8 below the text;
    // with chips this gap sets it apart from them.
    const double timeGap = m_friendsHeight > 0 ? detailDp(20) : 0;
    timeLabel->setFrame(ui::Rect(detailDp(15), friendsView->frame().maxY() + timeGap, inner, timeHeight));
    lineView->setFrame(ui::Rect(detailDp(15), timeLabel->frame().maxY() + detailDp(13), inner, 1));
    const double countHeight = commentCountLabel->font().lineHeight();
    commentCountLabel->setFrame(ui::Rect(detailDp(15), lineView->frame().maxY() + detailDp(13), inner, countHeight));
    const double height = commentCountLabel->frame().maxY() + detailDp(13);
    // A header whose height has not really changed is not set on the table again. This matters
    // because each follow, like or collect that succeeds ends in another layout.
    if (std::abs(headerView->frame().height() - height) > 0.01) {
        headerView->setFrame(ui::Rect(0, 0, width, height));
        // The table places its rows under the header's new height.
        if (tableview)
            tableview->setTableHeaderView(headerView);
    }
}

void FNImageCircleDetailsVC::buildInputBar()
{
    const double width = ui::Screen::main().width;
    const double height = std::ceil(detailDp(58));
    // The bar stands on the bottom safe distance, not on the view's edge. keyboardWillHide works
    // out the same place again, so a change here has to be made there too.
    const double bottom = view()->bounds().height() - DeviceUtils::vg_safeDistanceBottom();
    inputView = ui::View::create(ui::Rect(0, bottom - height, width, height));
    inputView->setIdentifier("postInputBar");
    inputView->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(inputView);

    const double fieldHeight = detailDp(36);
    const double top = (height - fieldHeight) / 2;
    commentTF = ui::TextField::create(ui::Rect(detailDp(15), top, std::ceil(detailDp(160)), fieldHeight));
    commentTF->setIdentifier("commentTF");
    commentTF->layer().cornerRadius = std::ceil(detailDp(18));
    commentTF->setClipsToBounds(true);
    commentTF->setBackgroundColor(colorWithHexString("#F2F5F8"));
    commentTF->setPlaceholder("说点什么...");
    commentTF->setFont(ui::Font::system(FNScaledFontSize(16)));
    commentTF->returnKeyType = ui::ReturnKeyType::Send;
    FNAddCommentPen(*commentTF);
    inputView->addSubview(commentTF);

    // Makes one of the three buttons, which stand side by side with no gap. Before scaling, the
    // row adds up to 15 + 160 + 15 + 3 × 60 = 370. A null selected image, as for the comment
    // button, leaves the selected state without a picture of its own.
    auto makeButton = [&](const char* identifier, const char* image, const char* selected, double x) {
        auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(x, top, detailDp(60), fieldHeight));
        button->setIdentifier(identifier);
        button->setTitleColor(colorWithHexString(kDetailInk));
        button->titleLabel().setFont(ui::Font::system(FNScaledFontSize(14)));
        button->setImage(ui::Image::named(image));
        if (selected)
            button->setImage(ui::Image::named(selected), ui::ControlState::Selected);
        // The button has no title yet. setModel and commentSent repeat this call after they change
        // one, and new code that sets a title here has to do the same.
        layoutButtonTitleImageEdgeInsetsWithStyle(*button, 1, 4);
        inputView->addSubview(button);
        return button;
    };
    likeButton = makeButton("postLikeButton", "like_black_nor", "like_sel", commentTF->frame().maxX() + detailDp(15));
    likeButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { likeButtonClickEvent(); });
    collectButton = makeButton("postCollectButton", "Collect_black_nor", "Collect_sel", likeButton->frame().maxX());
    collectButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { collectButtonClickEvent(); });
    commentButton = makeButton("postCommentButton", "Comment_black_icon", nullptr, collectButton->frame().maxX());
    // Only brings up the keyboard. It chooses no target, so the comment typed next still answers
    // whatever the thread last had chosen.
    commentButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { commentTF->becomeFirstResponder(); });
}

// MARK: - The post

void FNImageCircleDetailsVC::toast(const std::string& text)
{
    if (!text.empty())
        showLoadingMeg(*view(), text, 1);
}

// Dresses the button for a follow state: 2 for followed, 3 for mutual, and any other value, 0 and
// 1 included, as not followed. Each branch sets the title, its colour, the border colour and the
// background, so nothing of an earlier look stays when the state changes.
void FNApplyFollowLook(ui::Button& button, int64_t concern)
{
    button.layer().borderWidth = 1;
    if (concern == 2) {
        button.setTitle("已关注");
        button.setTitleColor(colorWithHexString("#676769"));
        button.layer().borderColor = colorWithHexString("#676769");
        button.setBackgroundColor(ui::Color::whiteColor());
    } else if (concern == 3) {
        button.setTitle("互相关注");
        button.setTitleColor(baseColor());
        button.layer().borderColor = baseColor();
        button.setBackgroundColor(ui::Color::whiteColor());
    } else {
        button.setTitle("关注");
        button.setTitleColor(ui::Color::whiteColor());
        button.layer().borderColor = baseColor();
        button.setBackgroundColor(baseColor());
    }
}

bool FNImageCircleDetailsVC::refused(bool success, const core::Json& reply)
{
    return toastRequestProblem(success, reply);
}

// Serves the first load and every reload after a toggle, a sent comment or a deleted one. It asks
// by itemId, the id the screen holds, not by the loaded model's. A failed answer, or one whose
// data is not an object, leaves the model and the views as they were.
void FNImageCircleDetailsVC::requestcirclefindOneWithParam()
{
    // Without a post id the body is empty, as the request's own rule has it.
    const core::Json body = itemId.empty() ? core::Json::object() : core::Json { { "type", itemId } };
    apiClients().circle.requestcirclefindOneWithParam(body, core::whileAlive(this, [](FNImageCircleDetailsVC& self, bool success, const core::Json& reply) {
        if (self.refused(success, reply))
            return;
        const core::Json& data = NetResponseEnvelope::dataOf(reply);
        if (data.is_object())
            self.setModel(FNCircleOneModel::fromJson(data), data);
    }));
}

// Turns the reply's time into month, day, hour and minute at a fixed UTC+8 (28800 seconds),
// whatever zone the device is in: 18:30 at +00:00 shows as 02:30 of the next day. An empty or
// unreadable time gives an empty text.
std::string FNImageCircleDetailsVC::postTime(const std::string& createTime)
{
    if (createTime.empty())
        return {};
    const core::DateFormatter reader("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", core::TimeZone::gmt());
    const auto moment = reader.dateFromString(createTime);
    if (!moment)
        return {};
    return core::DateFormatter("MM-dd HH:mm", core::TimeZone::fixed(28800)).stringFromDate(*moment);
}

void FNImageCircleDetailsVC::setModel(const FNCircleOneModel& post, const core::Json& raw)
{
    model = post;

    // The follow button: hidden on the user's own post, else by the follow state.
    auto user = ZKTools::shareInstance().UserInfo();
    // With nobody signed in user is null and the button stays visible.
    followButton->setHidden(user && user->userUid == model.userUid);
    FNApplyFollowLook(*followButton, model.concern);

    userNameLabel->setText(model.userName);
    // The default picture is set outright in the other branch because this also runs on reloads,
    // when the button may still show an avatar from an earlier answer.
    if (image_address::allowed(model.userUrl))
        userIconButton->setBackgroundImageWithURL(model.userUrl, ui::ControlState::Normal, ui::Image::named("DefaultAvatar"));
    else
        userIconButton->setBackgroundImage(ui::Image::named("DefaultAvatar"));

    likeButton->setSelected(model.love == 2);
    likeButton->setTitle(std::to_string(model.thumbs));
    collectButton->setTitle(std::to_string(model.collection));
    collectButton->setSelected(model.collectionStatus == 2);
    commentButton->setTitle(std::to_string(model.comments));
    for (auto* button : { likeButton.get(), collectButton.get(), commentButton.get() })
        layoutButtonTitleImageEdgeInsetsWithStyle(*button, 1, 4);

    // The pictures: the content's addresses, or the cover alone when there is no content.
    const core::Json& content = core::member(raw, "content");
    std::vector<std::string> pictures;
    // The raw reply is asked, not the model, because the model's content is a plain string that
    // gets split, and an empty string would not tell a null content from an empty one.
    if (content.is_null()) {
        pictures.push_back(carouselAddress(model.cover));
    } else {
        for (const auto& address : splitPictureAddresses(model.content))
            pictures.push_back(carouselAddress(address));
    }
    cycleScrollView->setImageURLStringsGroup(pictures);

    titleLabel->setText(model.title);
    contentLabel->setText(model.text);
    timeLabel->setText(postTime(model.createTime));
    // Has to come before layoutHeader, which reads the chips' block height that this call works
    // out.
    createFriendButton();
    commentCountLabel->setText("共" + std::to_string(model.comments) + "条评论");
    layoutHeader();
    // Each reload of the post passes here, so a like or a follow also loads the comments again and
    // turns the next comment back to the post itself, dropping a chosen reply target. The author's
    // id goes along because the post's author may delete its comments.
    m_comments->setPost(model.itemId, model.userUid);
}

// Places chips from left to right, 10 apart, and starts a new row 26 lower when one no longer
// fits. Widths 60, 80 and 90 in a width of 200: the first sits at x 0, the second at 70, and the
// third finds only 40 left and goes to x 0, y 26. blockHeight is then 26 + 20 + 6 = 52.
std::vector<ui::Rect> FNImageCircleDetailsVC::chipFrames(const std::vector<double>& widths, double width, double& blockHeight)
{
    std::vector<ui::Rect> frames;
    double x = 0;
    double rowTop = 0;
    const double chipHeight = 20;
    for (double chip : widths) {
        // The gap after a chip is not counted against it, so one that exactly fills the row still
        // fits. A first chip wider than the whole width would leave the top row empty;
        // createFriendButton caps its chips so that this does not happen.
        if (chip <= width - x) {
            frames.emplace_back(x, rowTop, chip, chipHeight);
            x += chip + 10;
        } else {
            rowTop += chipHeight + 6;
            frames.emplace_back(0, rowTop, chip, chipHeight);
            x = chip + 10;
        }
    }
    // The 6 under the last row is included, so a single row takes 26. No chips take no height.
    blockHeight = widths.empty() ? 0 : rowTop + chipHeight + 6;
    return frames;
}

void FNImageCircleDetailsVC::createFriendButton()
{
    // The chips are rebuilt on every setModel, so the old ones leave the view first; otherwise
    // each reload would stack another set on top.
    for (auto& chip : m_chips)
        chip->removeFromSuperview();
    m_chips.clear();
    // Without users there is no block at all, not even the leading chip, whatever model.creation
    // says.
    if (model.users.empty()) {
        m_friendsHeight = 0;
        return;
    }
    const ui::Font font = ui::Font::system(FNScaledFontSize(12));
    auto makeChip = [&](const std::string& name, bool cocreation, const std::string& avatar) {
        // A long name takes a row of the chips' block at most and ends with an ellipsis.
        const double labelWidth = std::min(std::ceil(ui::TextMetrics::width(name, font)), std::max(0.0, ui::Screen::main().width - 30 - 26));
        // The picture takes 20 and the gap 6, hence 26. On a screen 375 wide the label is at most
        // 319 and the chip 345, which is exactly the blockWidth used below.
        auto chip = ui::View::create(ui::Rect(0, 0, 26 + labelWidth, 20));
        chip->setIdentifier(cocreation ? "coCreationChip" : "coCreatorChip");
        auto picture = ui::ImageView::create(cocreation ? ui::Rect(2, 4, 16, 12) : ui::Rect(0, 0, 20, 20));
        if (cocreation) {
            picture->setImage(ui::Image::named("MutualFriend_black"));
        } else {
            picture->setContentMode(ui::ContentMode::ScaleAspectFill);
            picture->setClipsToBounds(true);
            picture->layer().cornerRadius = 10;
            image_address::load(*picture, avatar, ui::Image::named("DefaultAvatar"));
        }
        chip->addSubview(picture);
        auto label = ui::Label::create(ui::Rect(26, (20 - font.lineHeight()) / 2, labelWidth, font.lineHeight()));
        label->setText(name);
        label->setFont(font);
        label->setTextColor(colorWithHexString(cocreation ? "#2A3956" : kDetailGrey));
        chip->addSubview(label);
        return chip;
    };
    m_chips.push_back(makeChip("共创", true, ""));
    m_chips.front()->setHidden(model.creation != 2); // hidden, it keeps its place
    for (const auto& user : model.users)
        m_chips.push_back(makeChip(user.name, false, user.avator));
    std::vector<double> widths;
    for (auto& chip : m_chips)
        widths.push_back(chip->frame().width());
    const double blockWidth = ui::Screen::main().width - 30;
    // One frame comes back per width in the same order, the hidden first chip included, so the
    // loop below can pair them by index. The call also sets m_friendsHeight.
    const auto frames = chipFrames(widths, blockWidth, m_friendsHeight);
    for (size_t i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setFrame(frames[i]);
        friendsView->addSubview(m_chips[i]);
    }
}

// model.itemId is empty until an answer with a post has arrived. True tells the caller to stop,
// and the user has already been told why.
bool FNImageCircleDetailsVC::refusedWithoutPost()
{
    if (!model.itemId.empty())
        return false;
    toast(kNoPostYet);
    return true;
}

// Common path of follow, like and collect. The busy test comes first, so a second tap during a
// request is ignored without a message. The flag is the thread's own, so these buttons and the
// comment likes hold each other back.
void FNImageCircleDetailsVC::toggleThenReload(const std::function<void(const core::Json&, NetResponseHandle)>& send, const core::Json& body)
{
    if (m_comments->busy() || refusedWithoutPost())
        return;
    // Set before sending, so that an answer arriving at once clears it and not the other way
    // round. The handler clears it before looking at success, because a failed request must not
    // leave the buttons dead.
    m_comments->setBusy(true);
    send(body, core::whileAlive(this, [](FNImageCircleDetailsVC& self, bool success, const core::Json& reply) {
        self.m_comments->setBusy(false);
        if (!self.refused(success, reply))
            self.requestcirclefindOneWithParam();
    }));
}

// The body names only the author and not whether to follow or unfollow; the new state is learned
// from the reloaded post. Like and collect work the same way but send the post's id.
void FNImageCircleDetailsVC::followButtonClickEvent()
{
    toggleThenReload([](const core::Json& p, NetResponseHandle h) { apiClients().teams.requestuserPublicitypublicityWithParam(p, std::move(h)); }, core::Json { { "publicityUid", model.userUid } });
}

void FNImageCircleDetailsVC::likeButtonClickEvent()
{
    toggleThenReload([](const core::Json& p, NetResponseHandle h) { apiClients().circle.requestcircleLoveWithParam(p, std::move(h)); }, core::Json { { "id", model.itemId } });
}

void FNImageCircleDetailsVC::collectButtonClickEvent()
{
    toggleThenReload([](const core::Json& p, NetResponseHandle h) { apiClients().circle.requestcircleCollectionWithParam(p, std::move(h)); }, core::Json { { "id", model.itemId } });
}

void FNImageCircleDetailsVC::TouchToPersonalHomeVC()
{
    FNOpenUserHome(model.userUid);
}

// MARK: - Comments

void FNImageCircleDetailsVC::attachComments()
{
    // The initializers follow the order of the fields in Links, as C++ requires. listed stays
    // empty because the shown count comes from the post's own number, not from the rows loaded;
    // avatarTapped stays empty because the thread opens the user's home anyway.
    m_comments->attach(tableview, commentTF,
        FNCommentThread::Links {
            .refused = [this](bool success, const core::Json& reply) { return refused(success, reply); },
            .toast = core::whileAlive(this, &FNImageCircleDetailsVC::toast),
            .menuScreen = [this]() -> ui::ViewController* { return this; },
            .listed = {},
            .sent = core::whileAlive(this, &FNImageCircleDetailsVC::commentSent),
            .deleted = core::whileAlive(this, [](FNImageCircleDetailsVC& self) { self.requestcirclefindOneWithParam(); }),
            .avatarTapped = {},
            .hold = {}, // a reply that comes after the screen has gone is dropped
        });
}

// Sent: the post is asked for again, and the button counts the comment on the next turn already.
void FNImageCircleDetailsVC::commentSent()
{
    requestcirclefindOneWithParam();
    core::RunLoop::main().post(core::whileAlive(this, [](FNImageCircleDetailsVC& self) {
        // A stopgap until the reload answers: setModel then replaces the whole model, this number
        // with it. A button showing 4 goes to 5 here, while the header's count label waits for
        // that answer.
        self.model.comments += 1;
        self.commentButton->setTitle(std::to_string(self.model.comments));
        layoutButtonTitleImageEdgeInsetsWithStyle(*self.commentButton, 1, 4);
    }));
}

// MARK: - Keyboard

void FNImageCircleDetailsVC::keyboardWillShow(double height)
{
    // Both target frames are worked out from fixed values, not from how far things have moved, so
    // a second notification with another keyboard height lands right as well. A view 812 high with
    // a keyboard of 336 and a bar of 58 puts the bar at y = 418. The field keeps its left edge and
    // only grows to the right.
    const double width = ui::Screen::main().width;
    const double viewHeight = view()->bounds().height();
    ui::Animation::animate(0.2, [this, width, height, viewHeight] {
        ui::Rect field = commentTF->frame();
        field.size.width = width - std::ceil(detailDp(30));
        commentTF->setFrame(field);
        ui::Rect bar = inputView->frame();
        bar.origin.y = viewHeight - height - bar.height();
        inputView->setFrame(bar);
    });
    // The field covers the three buttons while it is wide.
    inputView->bringSubviewToFront(*commentTF);
}

// Undoes keyboardWillShow with the width and place buildInputBar used: 812 high with a safe
// distance of 34 and a bar of 58 gives y = 720. The field stays in front of the buttons, which
// does no harm, as at this width it ends before the first one.
void FNImageCircleDetailsVC::keyboardWillHide()
{
    const double viewHeight = view()->bounds().height();
    ui::Animation::animate(0.2, [this, viewHeight] {
        ui::Rect field = commentTF->frame();
        field.size.width = std::ceil(detailDp(160));
        commentTF->setFrame(field);
        ui::Rect bar = inputView->frame();
        bar.origin.y = viewHeight - DeviceUtils::vg_safeDistanceBottom() - bar.height();
        inputView->setFrame(bar);
    });
}
