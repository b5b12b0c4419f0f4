#include "firna/assist/FNCourseDetailsVC.h"

#include "firna/coach/courses/FNCourseCardParts.h"
#include "firna/common/DeviceUtils.h"
#include "firna/net/NetApiManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

void FNCourseDetailsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("课程详情");
    const double W = ui::Screen::main().width, top = DeviceUtils::StatusBarHeight() + 44;
    auto title = ui::Label::create({ 15, top + 15, W - 30, 26 });
    title->setIdentifier("courseTitle");
    title->setText(sModel.title);
    title->setFont(ui::Font::system(18, ui::FontWeight::Semibold));
    view()->addSubview(title);
    snowView = ui::View::create({ 15, top + 50, W - 30, 32 });
    snowView->setIdentifier("snowView");
    view()->addSubview(snowView);
    std::vector<std::string> names;
    for (const auto& resort : sModel.listVOS)
        names.push_back(resort.name);
    FNFillResortChips(*snowView, names, W);
    std::weak_ptr<FNCourseDetailsVC> weak = weakSelf(this);
    NetApiManager::commonReuqestWithUrl("serveRole/findOneDetail", core::Json { { "id", sModel.itemId } }, NetRequestTypePOST, true,
        [weak](bool success, const core::Json& reply) {
            if (auto self = weak.lock())
                self->toastRequestProblem(success, reply);
        });
}
