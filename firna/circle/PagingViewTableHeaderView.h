#pragma once

#include "firna/common/widgets/PhotoPickerManager.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

class FNBaseViewController;
namespace photopicker {
class CameraPicker;
}

// The circle tab's header, above the pinned "最新"/"热门" bar: the search box (post search), the
// add-post button (a sheet offering the camera or the album, then the composer with the picked
// items), the teaching-assistant hub (signed in only) and the ski leaderboard. Its background
// image view stretches upward while the page is pulled down.
class PagingViewTableHeaderView : public ui::View {
public:
    static std::shared_ptr<PagingViewTableHeaderView> create(ui::Rect frame);
    explicit PagingViewTableHeaderView(ui::Rect frame);

    // The screen that owns the header (held weakly): the sign-in prompt, toasts, the composer.
    void setSupreVC(FNBaseViewController* screen);
    FNBaseViewController* supreVC() const;

    // The picker's choice, made on first use and kept: every opening of the camera or the album
    // and every composer pushed from here share it.
    const std::shared_ptr<photopicker::PhotoManager>& manager();
    bool hasManager() const { return m_manager != nullptr; }

    // The main table's vertical offset: a pull-down (negative) stretches the image upward.
    void scrollViewDidScroll(double offsetY);

    // The add-post sheet's choice: 0 the camera, 1 the album.
    void actionClickedButtonAtIndex(long index);

private:
    void click();
    void TouchAddCircleBtn();
    void TouchToTeachingAssistantVC();
    void TouchToLeaderboard();
    void build();
    void openCamera();
    void pushComposer();

    std::shared_ptr<ui::ImageView> imageView;
    ui::Rect imageViewFrame;
    std::shared_ptr<ui::Button> searchBox;
    std::shared_ptr<ui::Label> searchLabel;
    std::shared_ptr<ui::Button> addCircleButton;
    std::shared_ptr<ui::Button> teachingAssistantButton;
    std::shared_ptr<ui::Button> leaderboardButton;
    std::weak_ptr<ui::ViewController> m_supreVC;
    std::shared_ptr<photopicker::PhotoManager> m_manager;
    std::shared_ptr<photopicker::CameraPicker> m_camera;
};
