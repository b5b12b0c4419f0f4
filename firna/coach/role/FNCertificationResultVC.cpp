#include "firna/coach/role/FNCertificationResultVC.h"

#include "firna/coach/role/FNIdentityAuthenticVC.h"
#include "firna/coach/role/FNRoleLook.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/ScreenScaling.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <sstream>

FNCertificationResultVC::FNCertificationResultVC(FNUserCertificateModel record)
    : model(std::move(record))
{
}

void FNCertificationResultVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("身份认证");
    FNApplyRoleLook(*this, "F0F2FA", "CEE6FC");
    const double width = view()->bounds().width();
    const double inset = std::ceil(0.04 * width);
    auto line = [&](const char* identifier, double top, double size) {
        auto label = ui::Label::create(ui::Rect(inset, top, width - 2 * inset, size * 1.6));
        label->setIdentifier(identifier);
        label->setFont(ui::Font::system(size));
        label->setTextColor(colorWithHexString("#1D253D"));
        view()->addSubview(label);
        return label;
    };
    const double top = DeviceUtils::StatusBarHeight() + 44 + 16;
    resultLabel = line("resultLabel", top, 18);
    resultLabel->setText("认证内容审核中");
    roleLabel = line("roleLabel", top + 44, 15);
    nameLabel = line("nameLabel", top + 74, 15);
    contentLabel = line("contentLabel", top + 104, 14);
    contentLabel->setNumberOfLines(0);
    pictureArea = ui::View::create(ui::Rect(inset, top + 150, width - 2 * inset, std::ceil(0.24 * width)));
    pictureArea->setIdentifier("pictureArea");
    view()->addSubview(pictureArea);
    reAuthButton = ui::Button::create(ui::ButtonType::Custom, ui::Rect(inset, view()->bounds().height() - 90, width - 2 * inset, 50));
    reAuthButton->setIdentifier("reAuthButton");
    reAuthButton->setTitle("重新提交");
    reAuthButton->setTitleColor(ui::Color::whiteColor());
    reAuthButton->setBackgroundColor(baseColor());
    reAuthButton->layer().cornerRadius = 15;
    reAuthButton->addTarget(this, &FNCertificationResultVC::reAuthButtonClick, ui::ControlEvent::TouchUpInside);
    view()->addSubview(reAuthButton);

    if (model.status == FNApplicationStatusReview) {
        resultLabel->setText("认证内容审核中");
        reAuthButton->setHidden(true);
    } else if (model.status == FNApplicationStatusRejected) {
        resultLabel->setText("认证内容未通过，请重新提交");
        reAuthButton->setHidden(false);
    }
    roleLabel->setText(FNPersonaRoleName(model.roleType));
    nameLabel->setText(model.name);
    contentLabel->setText(model.text);
    showPictures();
}

void FNCertificationResultVC::showPictures()
{
    for (auto& old : pictureViews)
        old->removeFromSuperview();
    pictureViews.clear();
    std::vector<std::string> urls;
    std::stringstream in(model.data);
    std::string url;
    while (std::getline(in, url, ','))
        if (!url.empty())
            urls.push_back(url);
    if (urls.empty())
        return;
    const double width = ui::Screen::bounds().width();
    const double side = std::ceil(0.24 * width);
    const double step = std::ceil(0.2667 * width);
    for (size_t i = 0; i < urls.size(); ++i) {
        auto picture = ui::ImageView::create(ui::Rect(static_cast<double>(i % 3) * step, std::floor(static_cast<double>(i) / 3) * step, side, side));
        picture->setIdentifier("certificatePicture");
        picture->layer().cornerRadius = 6;
        picture->setClipsToBounds(true);
        picture->setImageWithURL(urls[i]);
        pictureArea->addSubview(picture);
        pictureViews.push_back(picture);
    }
    ui::Rect area = pictureArea->frame();
    area.size.height = step * std::ceil(static_cast<double>(urls.size()) / 3);
    pictureArea->setFrame(area);
}

void FNCertificationResultVC::reAuthButtonClick(ui::Button&)
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<FNIdentityAuthenticVC>(model), true);
}

void FNCertificationResultVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    FNClearNavigationBar(*this);
}
