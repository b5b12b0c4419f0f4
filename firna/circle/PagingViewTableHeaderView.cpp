/*
 * Lays out the header once in build() and turns each tap into a navigation step. Search and the
 * leaderboard go straight to the stack of the visible screen, and the teaching-assistant hub
 * checks the stored login first. Adding a post runs from the sheet to the camera or the album.
 * Both put their items into the one photo manager and then push the composer on the owner's stack,
 * so setSupreVC must have been given a live screen for that last step and for the sign-in prompt.
 */
#include "firna/circle/PagingViewTableHeaderView.h"

#include "firna/base/FNBaseViewController.h"
#include "firna/circle/FNAddCircleVC.h"
#include "firna/circle/FNCircleSearchVC.h"
#include "firna/coach/role/FNTeachingAssistantVC.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/common/widgets/PhotoPickerCamera.h"
#include "firna/common/widgets/PhotoPickerController.h"
#include "firna/common/widgets/PhotoPickerSheet.h"
#include "firna/foundation/LPUserDefaults.h"
#include "firna/skiing/FNLeaderboardVC.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/picker/CaptureDevice.h"
#include "platform/sdk/picker/ImagePickerController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/VisibleViewController.h"

namespace {

// Looks up the stack at the moment of the tap. With no visible screen, or one outside a navigation
// controller, the new screen is simply dropped. The bottom-bar flag is set first because it takes
// effect during the push.
void pushOnTop(std::shared_ptr<ui::ViewController> screen)
{
    screen->hidesBottomBarWhenPushed = true;
    if (auto* top = ui::visibleViewController())
        if (auto* navigation = top->navigationController())
            navigation->pushViewController(std::move(screen), true);
}

}

// The subviews exist only after build(), so a header made with the constructor alone has a null
// imageView, which scrollViewDidScroll would dereference.
std::shared_ptr<PagingViewTableHeaderView> PagingViewTableHeaderView::create(ui::Rect frame)
{
    auto header = std::make_shared<PagingViewTableHeaderView>(frame);
    header->build();
    return header;
}

PagingViewTableHeaderView::PagingViewTableHeaderView(ui::Rect frame)
    : ui::View(frame)
{
    setIdentifier("circleHeader");
}

// Positions are worked out once from the width at this moment; nothing here places the parts again
// if the header is resized later. The background image is added first so that it lies behind the
// controls.
void PagingViewTableHeaderView::build()
{
    const double width = bounds().width();
    auto dp = [](double length) { return FNScaledLength(length); };

    imageView = ui::ImageView::create(ui::Rect(0, 0, width, bounds().height()));

    imageView->setIdentifier("imageView");
    imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageView->setClipsToBounds(true);
    // The resting frame is kept so that each scroll step starts from it and not from an already
    // stretched frame.
    imageViewFrame = imageView->frame();
    addSubview(imageView);

    // At a scale of 1 the box stops 70 short of the right edge. The add button starts 48 from that
    // edge (20 + 28), which leaves 22 between them.
    searchBox = ui::Button::create(ui::ButtonType::Custom, ui::Rect(dp(15), dp(13), width - dp(15) - dp(70), dp(36)));
    searchBox->setIdentifier("circleSearchBox");
    searchBox->setBackgroundColor(colorWithHexString("#F2F5F8"));
    searchBox->layer().cornerRadius = dp(18);
    searchBox->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { click(); });
    addSubview(searchBox);
    auto icon = ui::ImageView::create(ui::Rect(dp(15), (searchBox->bounds().height() - dp(16)) / 2, dp(16), dp(16)));
    icon->setImage(ui::Image::named("sousuo"));
    // The icon, like the label below, lies on top of the button and must not take touches, or taps
    // on it would not reach the search box.
    icon->setUserInteractionEnabled(false);
    searchBox->addSubview(icon);
    const ui::Font font = ui::Font::system(FNScaledFontSize(15));
    searchLabel = ui::Label::create(ui::Rect(dp(40), (searchBox->bounds().height() - font.lineHeight()) / 2,
        searchBox->bounds().width() - dp(40), font.lineHeight()));
    searchLabel->setText("请输入要搜索的内容");
    searchLabel->setTextColor(colorWithHexString("#BBBDC4"));
    searchLabel->setFont(font);
    searchLabel->setUserInteractionEnabled(false);
    searchBox->addSubview(searchLabel);

    addCircleButton = ui::Button::create(ui::ButtonType::Custom,
        ui::Rect(width - dp(20) - dp(28), searchBox->frame().midY() - dp(28) / 2, dp(28), dp(28)));
    addCircleButton->setIdentifier("addCircleButton");
    addCircleButton->setImage(ui::Image::named("tianjia2"));
    addCircleButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchAddCircleBtn(); });
    addSubview(addCircleButton);

    // At a scale of 1 the two large buttons start at 13 + 36 + 15 = 64 and end at 184.
    const double buttonsTop = searchBox->frame().maxY() + dp(15);
    teachingAssistantButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(dp(16), buttonsTop, dp(212), dp(120)));
    teachingAssistantButton->setIdentifier("teachingAssistantButton");
    teachingAssistantButton->setImage(ui::Image::named("Leaderboard2"));
    teachingAssistantButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchToTeachingAssistantVC(); });
    addSubview(teachingAssistantButton);

    // Placed from the right edge, so the gap to the other button varies with the width: at 375 and
    // a scale of 1 it is 239 - 228 = 11.
    leaderboardButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(width - dp(16) - dp(120), buttonsTop, dp(120), dp(120)));
    leaderboardButton->setIdentifier("leaderboardButton");
    leaderboardButton->setImage(ui::Image::named("Leaderboard"));
    leaderboardButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchToLeaderboard(); });
    addSubview(leaderboardButton);
}

// The screen must already be owned by a shared_ptr; inside its own constructor weak_from_this() is
// still empty. Null clears the link.
void PagingViewTableHeaderView::setSupreVC(FNBaseViewController* screen)
{
    m_supreVC = screen ? screen->weak_from_this() : std::weak_ptr<ui::ViewController> {};
}

// The lock ends with this statement, so the returned pointer does not keep the screen alive: use
// it at once and don't store it. It is null when no screen was set or the screen is gone.
FNBaseViewController* PagingViewTableHeaderView::supreVC() const
{
    return dynamic_cast<FNBaseViewController*>(m_supreVC.lock().get());
}

const std::shared_ptr<photopicker::PhotoManager>& PagingViewTableHeaderView::manager()
{
    if (!m_manager)
        m_manager = photopicker::PhotoManager::circlePreset();
    return m_manager;
}

// Top and height move by opposite amounts, so the bottom edge stays put. With a resting height of
// 200 and an offset of -50, the image starts at -50 and is 250 high, still ending at 200.
void PagingViewTableHeaderView::scrollViewDidScroll(double offsetY)
{
    imageView->setFrame(ui::Rect(imageViewFrame.x(), offsetY, imageViewFrame.width(), imageViewFrame.height() - offsetY));
}

void PagingViewTableHeaderView::click()
{
    pushOnTop(std::make_shared<FNCircleSearchVC>());
}

void PagingViewTableHeaderView::TouchToLeaderboard()
{
    pushOnTop(std::make_shared<FNLeaderboardVC>());
}

void PagingViewTableHeaderView::TouchToTeachingAssistantVC()
{
    // A signed-out user stays on this page; the prompt needs the owner, so without one the tap has
    // no effect.
    if (!core::truthyOf(LPUserDefaults::valueWithKey("LoginStatus"))) {
        if (auto* screen = supreVC())
            screen->showLoginAlertView();
        return;
    }
    pushOnTop(std::make_shared<FNTeachingAssistantVC>());
}

void PagingViewTableHeaderView::TouchAddCircleBtn()
{
    // The order of these rows sets the indexes that actionClickedButtonAtIndex tests, so change
    // the two together.
    auto sheet = photopicker::ActionSheet::create({ { "拍摄", "照片或视频", 65 }, { "从手机相册选择", "", 50 } },
        core::whileAlive(this, &PagingViewTableHeaderView::actionClickedButtonAtIndex));
    sheet->show();
}

void PagingViewTableHeaderView::actionClickedButtonAtIndex(long index)
{
    if (index == 0)
        return openCamera();
    if (index != 1)
        return;
    ui::ViewController* top = ui::visibleViewController();
    if (!top)
        return;
    auto album = std::make_shared<photopicker::PhotoPickerController>(manager());
    // The callback can use m_manager directly because manager() created it when the album was made
    // above. The items go in before the composer is pushed, as the composer is handed that same
    // manager.
    album->didDone = core::whileAlive(this, [](PagingViewTableHeaderView& self, const std::vector<photopicker::PhotoModel>& chosen) {
        for (const auto& item : chosen)
            self.m_manager->addSelected(item);
        self.pushComposer();
    });
    album->modalPresentationStyle = ui::ModalPresentationStyle::FullScreen;
    top->presentViewController(album, true);
}

// Checks run from the hardware to the permission, and each refusal ends the call with its own
// message. Only a granted or still undecided permission gets as far as the camera.
void PagingViewTableHeaderView::openCamera()
{
    FNBaseViewController* screen = supreVC();
    if (!picker::ImagePickerController::isSourceTypeAvailable(picker::SourceType::Camera)) {
        if (screen)
            showLoadingMeg(*screen->view(), "此设备不支持相机!", 1);
        return;
    }
    auto& camera = picker::CaptureDevice::shared();
    const auto status = camera.authorizationStatusForVideo();
    // Once access is refused the system does not ask again, so the user is offered the way to the
    // settings instead.
    if (status == picker::AuthorizationStatus::Restricted || status == picker::AuthorizationStatus::Denied) {
        FNDropOutLineView::initTitle("无法使用相机", "请在设置-隐私-相机中允许访问相机", "前往", [](const std::string&) {
            ui::Application::shared().openURL(ui::Application::OpenSettingsURLString);
        })->show();
        return;
    }
    // Shared by the immediate path and the permission answer. The visible screen is looked up when
    // this runs, since the answer can come later, when another screen is on top.
    auto present = core::whileAlive(this, [](PagingViewTableHeaderView& self) {
        ui::ViewController* top = ui::visibleViewController();
        if (!top)
            return;
        // Built once and reused for later shots. Its callback reaches the header through
        // whileAlive; an owning pointer there would form a cycle with m_camera.
        if (!self.m_camera) {
            self.m_camera = std::make_shared<photopicker::CameraPicker>(self.manager(),
                core::whileAlive(&self, [](PagingViewTableHeaderView& header, const photopicker::PhotoModel& taken) {
                    header.m_manager->addSelected(taken);
                    header.pushComposer();
                }));
        }
        self.m_camera->present(*top);
    });
    if (status == picker::AuthorizationStatus::NotDetermined) {
        // The system asks the user first.
        camera.requestAccessForVideo([present](bool granted) {
            if (granted)
                present();
        });
        return;
    }
    present();
}

// Uses the owner's stack instead of pushOnTop, because the visible screen at this point can be the
// picker that delivered the items.
void PagingViewTableHeaderView::pushComposer()
{
    FNBaseViewController* screen = supreVC();
    if (!screen || !screen->navigationController())
        return;
    auto composer = std::make_shared<FNAddCircleVC>();
    composer->hidesBottomBarWhenPushed = true;
    // Set before the push so that the composer has its items by the time its view loads.
    composer->setManager(manager());
    screen->navigationController()->pushViewController(composer, false);
}
