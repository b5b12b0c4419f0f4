#include "firna/circle/FNCircleSearchVC.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"

void FNCircleSearchVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("搜索");
    const double width = view()->bounds().width();
    searchField = ui::TextField::create(ui::Rect(15, DeviceUtils::StatusBarHeight() + 44 + 10, width - 30, 36));
    searchField->setIdentifier("circleSearchField");
    searchField->setPlaceholder("请输入要搜索的内容");
    searchField->setBackgroundColor(colorWithHexString("#F2F5F8"));
    view()->addSubview(searchField);
}
