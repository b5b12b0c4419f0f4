#pragma once

#include "firna/base/FNBaseViewController.h"

#include "firna/common/widgets/PhotoPickerManager.h"
#include "firna/common/widgets/PhotoPickerView.h"
#include "platform/ui/Button.h"

#include <memory>

// "背景图修改", opened from the settings screen: one picture for the background of the personal
// home page, chosen in the photo picker's photo view (pictures only, at most one), and a save
// button. The app server has no request for a home-page background picture, so "保存" takes no
// action.
class FNBgImageModificationVC : public FNBaseViewController, public photopicker::PhotoViewDelegate {
public:
    // For tests: the photo view's manager.
    struct TestView {
        const photopicker::PhotoManager* manager;
    };
    TestView testView() const;

    // The navigation bar's height on this phone: 88 on phones at least 375 wide and 812 high, 64
    // on others.
    static double navigationBarHeight(double screenWidth, double screenHeight);
    // The caption's bold font size: 13 on a 320-point-wide screen, 15 on 375, 17 on others.
    static double captionFontSize(double screenWidth);

    void photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>&,
        const std::vector<photopicker::PhotoModel>&, const std::vector<photopicker::PhotoModel>&, bool) override { }
    void photoViewUpdateFrame(photopicker::PhotoView& view, const ui::Rect& frame) override;
    void photoViewDeleteNetworkPhoto(photopicker::PhotoView&, const std::string&) override { }

protected:
    void viewDidLoad() override;

private:
    // Made on first use: pictures only, at most one.
    const std::shared_ptr<photopicker::PhotoManager>& manager();
    // Made on first use.
    const std::shared_ptr<ui::Button>& saveButton();

    std::shared_ptr<photopicker::PhotoView> photoView;
    std::shared_ptr<photopicker::PhotoManager> m_manager;
    std::shared_ptr<ui::Button> m_saveButton;
};
