/*
 * Plays a video post above a bar for commenting, liking and favouriting. viewDidLoad builds the
 * bar, the player and the back button and then asks for the post; setModel puts the reply into the
 * bar, the player and the overlay. `model` holds the post last loaded, and an empty id in it means
 * that nothing has arrived yet, which refusedWithoutPost turns into a toast. Like, favourite and
 * follow share `isRequesting`, so one of them at a time is on its way. The comment sheet shrinks
 * the video area through placeContainer while it is open.
 */
#include "firna/circle/FNVIideoCircleDetailsVC.h"

#include "firna/circle/FNCircleUserHomeController.h"
#include "firna/circle/FNCommentListView.h"
#include "firna/circle/FNPostScreens.h"
#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ImageAddressPolicy.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/keyboard/KeyboardManager.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

double videoDp(double x) { return FNScaledLength(x); }

}

// The space kept free under the video while no sheet is open; it has to match the frame
// buildBottomBar gives the bar.
double FNVIideoCircleDetailsVC::barInset() const { return videoDp(58) + DeviceUtils::vg_safeDistanceBottom(); }

void FNVIideoCircleDetailsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    isRequesting = false;
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    view()->setBackgroundColor(ui::Color::black());
    buildBottomBar();
    buildPlayer();
    // Added after buildPlayer, since the video container also starts at the top of the screen and
    // would cover a button added before it.
    backButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, DeviceUtils::StatusBarHeight(), videoDp(44), videoDp(44)));
    backButton->setIdentifier("backButton");
    backButton->setImage(ui::Image::named("BackBttonImage_white"));
    backButton->addTarget(this, &FNVIideoCircleDetailsVC::TouchToBack, ui::ControlEvent::TouchUpInside);
    view()->addSubview(backButton);
    // Last, because setModel writes to the bar's buttons, the player and the overlay, which must
    // exist by then.
    requestcirclefindOneWithParam();
}

void FNVIideoCircleDetailsVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    auto& keyboard = keyboard::KeyboardManager::shared();
    m_keyboardManagerWasOn = keyboard.enable();
    keyboard.setEnable(false); // the sheet moves its own input above the keyboard
}

void FNVIideoCircleDetailsVC::viewWillDisappear(bool animated)
{
    FNBaseViewController::viewWillDisappear(animated);
    keyboard::KeyboardManager::shared().setEnable(true);
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}

void FNVIideoCircleDetailsVC::buildBottomBar()
{
    const auto& screen = ui::Screen::main();
    const double barHeight = videoDp(58);
    bottomBar = ui::View::create(ui::Rect(0, screen.height - DeviceUtils::vg_safeDistanceBottom() - barHeight, screen.width, barHeight));
    bottomBar->setIdentifier("videoBottomBar");
    bottomBar->setBackgroundColor(ui::Color::black());
    view()->addSubview(bottomBar);
    const double rowHeight = videoDp(36), top = (barHeight - rowHeight) / 2;
    commentTF = ui::TextField::create(ui::Rect(videoDp(15), top, videoDp(160), rowHeight));
    commentTF->setIdentifier("commentTF");
    commentTF->setBackgroundColor(colorWithHexString("#1A1A1A"));
    commentTF->layer().cornerRadius = videoDp(18);
    commentTF->setClipsToBounds(true);
    commentTF->setPlaceholder("说点什么...");
    commentTF->setFont(ui::Font::system(FNScaledFontSize(16)));
    FNAddCommentPen(*commentTF);
    commentTF->setDelegate(this);
    bottomBar->addSubview(commentTF);
    double x = commentTF->frame().maxX() + videoDp(15);
    // Moves `x` on by 60 with each button, so the order of the calls is the order on screen:
    // unscaled, the field ends at 175 and the buttons start at 190, 250 and 310.
    auto barButton = [&](const char* identifier, const char* image, const char* selected) {
        auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(x, top, videoDp(60), rowHeight));
        button->setIdentifier(identifier);
        button->setImage(ui::Image::named(image));
        if (selected)
            button->setImage(ui::Image::named(selected), ui::ControlState::Selected);
        button->setTitleColor(colorWithHexString("##FFFFFF"));
        button->titleLabel().setFont(ui::Font::system(FNScaledFontSize(14)));
        layoutButtonTitleImageEdgeInsetsWithStyle(*button, 1, 4);
        bottomBar->addSubview(button);
        x += videoDp(60);
        return button;
    };
    LikeBtn = barButton("LikeBtn", "like_nor", "like_sel");
    LikeBtn->addTarget(this, &FNVIideoCircleDetailsVC::TouchLikeBtn, ui::ControlEvent::TouchUpInside);
    CollectBtn = barButton("CollectBtn", "Collect_nor", "Collect_sel");
    CollectBtn->addTarget(this, &FNVIideoCircleDetailsVC::TouchCollectBtn, ui::ControlEvent::TouchUpInside);
    CommentBtn = barButton("CommentBtn", "Comment_icon", nullptr);
    CommentBtn->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchToCommentView(false); });
}

// Sizes the video area to leave `bottomInset` free below it and lays out player and overlay at
// once, so that inside an animation they move together with the container. On a screen 800 high an
// inset of 520 leaves 280 for the video. `portraitView` must exist by then.
void FNVIideoCircleDetailsVC::placeContainer(double bottomInset)
{
    m_containerBottom = bottomInset;
    const auto& screen = ui::Screen::main();
    containerView->setFrame(ui::Rect(0, 0, screen.width, screen.height - bottomInset));
    if (player)
        player->layout();
    portraitView->setNeedsLayout();
    portraitView->layoutIfNeeded();
}

// The engine, the container and the overlay are made first because the controller is built from
// them. placeContainer runs once they are joined, so it can lay out the player too.
void FNVIideoCircleDetailsVC::buildPlayer()
{
    containerView = ui::View::create();
    containerView->setIdentifier("containerView");
    containerView->setBackgroundColor(ui::Color::black());
    containerView->setClipsToBounds(true);
    view()->addSubview(containerView);
    playerManager = player::PlaybackEngine::create();
    portraitView = GKDYVideoPortraitView::create();
    portraitView->setDelegate(this);
    player = player::PlayerController::create(playerManager, containerView);
    player->allowOrentitaionRotation = false;
    player->setControlView(portraitView, portraitView.get());
    portraitView->videoSlider().setPlayer(player.get());
    placeContainer(barInset());

    playerManager->playerDidToEnd = core::whileAlive(this, [](FNVIideoCircleDetailsVC& self) {
        self.playerManager->replay(); // an endless loop
    });
    playerManager->playerPlayFailed = core::whileAlive(this, [](FNVIideoCircleDetailsVC& self, const std::string&) {
        self.portraitView->setPlayIconHidden(false);
        // The player stays black: the viewer is told why.
        showLoadingMeg(*self.view(), kUnplayableVideo, 1);
    });
    playerManager->playerLoadStateChanged = core::whileAlive(this, [](FNVIideoCircleDetailsVC& self, player::LoadState state) {
        // The loading sign shows while the video prepares or stalls during playback; a paused
        // video that is still loading shows none.
        if ((state == player::LoadState::Prepare || state == player::LoadState::Stalled) && self.playerManager->isPlaying())
            self.portraitView->videoSlider().showLoading();
        else
            self.portraitView->videoSlider().hideLoading();
    });
    playerManager->playerPlayTimeChanged = core::whileAlive(this, [](FNVIideoCircleDetailsVC& self, double current, double total) {
        self.portraitView->videoSlider().updateCurrentTime(current, total);
    });
}

// Also serves as the reload after a follow and after a comment sent from the sheet. A refused
// reply, or one whose data is no object, leaves the post on screen as it was.
void FNVIideoCircleDetailsVC::requestcirclefindOneWithParam()
{
    apiClients().circle.requestcirclefindOneWithParam(core::Json { { "type", itemId } },
        core::whileAlive(this, [](FNVIideoCircleDetailsVC& self, bool success, const core::Json& reply) {
            if (self.toastRequestProblem(success, reply))
                return;
            const core::Json& data = NetResponseEnvelope::dataOf(reply);
            if (data.is_object())
                self.setModel(FNCircleOneModel::fromJson(data));
        }));
}

// Runs for the first load and for each reload, so the selected states are set both on and off. A
// like or favourite counts as given when its field is 2.
void FNVIideoCircleDetailsVC::setModel(const FNCircleOneModel& post)
{
    model = post;
    LikeBtn->setSelected(post.love == 2);
    LikeBtn->setTitle(std::to_string(post.thumbs));
    CollectBtn->setTitle(std::to_string(post.collection));
    CollectBtn->setSelected(post.collectionStatus == 2);
    CommentBtn->setTitle(std::to_string(post.comments));
    for (auto* button : { LikeBtn.get(), CollectBtn.get(), CommentBtn.get() })
        layoutButtonTitleImageEdgeInsetsWithStyle(*button, 1, 4);
    // Only the app's own uploads or https: any other address gives the player nothing.
    if (image_address::allowed(post.content)) {
        // Hidden before the address goes in, so a failure reported by playerPlayFailed brings the
        // mark back and is not overruled here.
        portraitView->setPlayIconHidden(true);
        playerManager->setAssetURL(post.content);
    } else {
        playerManager->setAssetURL("");
        portraitView->setPlayIconHidden(false);
    }
    portraitView->setModel(post);
}

void FNVIideoCircleDetailsVC::TouchToBack(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

// Looks at the loaded post's id, not at `itemId`, which the opener sets before anything is loaded.
// True means that the caller has to stop.
bool FNVIideoCircleDetailsVC::refusedWithoutPost()
{
    if (!model.itemId.empty())
        return false;
    showLoadingMeg(*view(), kNoPostYet, 1);
    return true;
}

// Sends a like or favourite and, once it is accepted, adjusts the button and the count in `model`
// without reloading the post. An unselected button at 12 becomes selected at 13; the next accepted
// tap brings it back to 12.
void FNVIideoCircleDetailsVC::toggleCount(ui::Button& button, bool like)
{
    if (isRequesting || refusedWithoutPost())
        return;
    isRequesting = true;
    // Taken before sending, so the reply flips the state the tap saw; it also decides whether the
    // count goes up or down.
    const bool wasSelected = button.isSelected();
    auto handle = core::whileAlive(this, [wasSelected, like](FNVIideoCircleDetailsVC& self, bool success, const core::Json& reply) {
        core::logLine(std::string(like ? "circle/love: " : "circle/collection: ") + (success ? "answered" : "failed"));
        // Cleared before the reply is judged, so a refused or failed request also frees the
        // buttons.
        self.isRequesting = false;
        if (self.toastRequestProblem(success, reply))
            return;
        core::RunLoop::main().post(core::whileAlive(&self, [wasSelected, like](FNVIideoCircleDetailsVC& screen) {
            ui::Button& target = like ? *screen.LikeBtn : *screen.CollectBtn;
            int64_t& count = like ? screen.model.thumbs : screen.model.collection;
            target.setSelected(!wasSelected);
            count += wasSelected ? -1 : 1;
            target.setTitle(std::to_string(count));
            layoutButtonTitleImageEdgeInsetsWithStyle(target, 1, 4);
        }));
    });
    const core::Json body { { "id", model.itemId } };
    if (like)
        apiClients().circle.requestcircleLoveWithParam(body, handle);
    else
        apiClients().circle.requestcircleCollectionWithParam(body, handle);
}

void FNVIideoCircleDetailsVC::TouchLikeBtn(ui::Button& sender) { toggleCount(sender, true); }

void FNVIideoCircleDetailsVC::TouchCollectBtn(ui::Button& sender) { toggleCount(sender, false); }

// Unlike a like, an accepted follow reloads the post, and the new follow state reaches the overlay
// through setModel. The request names the author, not the post.
void FNVIideoCircleDetailsVC::didClickFollowButton()
{
    if (isRequesting || refusedWithoutPost())
        return;
    isRequesting = true;
    apiClients().teams.requestuserPublicitypublicityWithParam(core::Json { { "publicityUid", model.userUid } },
        core::whileAlive(this, [](FNVIideoCircleDetailsVC& self, bool success, const core::Json& reply) {
            core::logLine(std::string("userPublicity/publicity: ") + (success ? "answered" : "failed"));
            self.isRequesting = false;
            if (!self.toastRequestProblem(success, reply))
                self.requestcirclefindOneWithParam();
        }));
}

// A home page found on the stack keeps the follow state it has; `concern` is passed only to a new
// one.
void FNVIideoCircleDetailsVC::didClickIcon()
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // Back to a circle home only when it shows this author; else a new one.
    for (const auto& screen : navigation->viewControllers())
        if (auto* home = dynamic_cast<FNCircleUserHomeController*>(screen.get()); home && home->userUid() == model.userUid) {
            navigation->popToViewController(*home, true);
            return;
        }
    auto home = std::make_shared<FNCircleUserHomeController>();
    home->setUserUid(model.userUid);
    home->setConcern(model.concern);
    home->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(home, true);
}

// Returning false keeps the keyboard away from the bar's field: the text is typed in the sheet,
// opened here with its editor active.
bool FNVIideoCircleDetailsVC::textFieldShouldBeginEditing(ui::TextField& field)
{
    if (&field != commentTF.get())
        return true;
    TouchToCommentView(true);
    return false;
}

// Opens the comments over the lower part of the screen and moves the video up into the rest. The
// overlay's willBeginDragging is paired with didEndDragging in the sheet's callback, which also
// gives the video its area back, so the two have to stay matched.
void FNVIideoCircleDetailsVC::TouchToCommentView(bool withKeyboard)
{
    if (refusedWithoutPost())
        return;
    portraitView->willBeginDragging();
    auto sheet = FNCommentListView::initTitle(core::Json::object(), core::whileAlive(this, [](FNVIideoCircleDetailsVC& self, const std::string&) {
        self.portraitView->didEndDragging();
        ui::Animation::animate(0.2, core::whileAlive(&self, [](FNVIideoCircleDetailsVC& screen) { screen.placeContainer(screen.barInset()); }));
    }));
    sheet->setModel(model);
    // A sent comment reloads the post, which brings the comment count on the bar up to date.
    sheet->newCommentSendSuccess = core::whileAlive(this, &FNVIideoCircleDetailsVC::requestcirclefindOneWithParam);
    sheet->show();
    if (withKeyboard)
        sheet->editComment();
    // Leaves 0.65 of the height to the sheet: of 800, the video keeps the upper 280.
    ui::Animation::animate(0.2, core::whileAlive(this, [](FNVIideoCircleDetailsVC& screen) { screen.placeContainer(0.65 * ui::Screen::main().height); }));
}
