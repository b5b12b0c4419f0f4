#include "firna/circle/FNAddCircleVC.h"

#include "firna/common/DeviceUtils.h"
#include "firna/common/widgets/PhotoPickerView.h"

void FNAddCircleVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("发布动态");
    if (!m_manager)
        m_manager = photopicker::PhotoManager::circlePreset();
    const double width = view()->bounds().width();
    photoView = photopicker::PhotoView::create(ui::Rect(15, DeviceUtils::StatusBarHeight() + 44 + 15, width - 30, 0), m_manager);
    photoView->setIdentifier("composerPhotos");
    photoView->offersCamera = true;
    view()->addSubview(photoView);
    photoView->refreshView();
}
