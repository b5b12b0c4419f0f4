#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/coach/role/FNUserCertificateModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <vector>

// "身份认证": where a role application stands. Under review: "认证内容审核中"; rejected:
// "认证内容未通过，请重新提交" with the re-submit button, which opens the form with this record.
// The role, name, description and the application's pictures (three a row) follow.
class FNCertificationResultVC : public FNBaseViewController {
public:
    explicit FNCertificationResultVC(FNUserCertificateModel model);

    // For tests: the application the page shows.
    struct TestView {
        const FNUserCertificateModel& model;
    };
    TestView testView() const { return { model }; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void reAuthButtonClick(ui::Button&);
    void showPictures();
    void layoutCard();

    FNUserCertificateModel model;
    std::shared_ptr<ui::Label> resultLabel;
    std::shared_ptr<ui::Button> reAuthButton;
    std::shared_ptr<ui::Label> roleLabel;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> contentLabel;
    std::shared_ptr<ui::View> pictureArea;
    std::shared_ptr<ui::View> card; // the white card of the captioned values
    std::vector<std::shared_ptr<ui::Label>> captions; // 申请身份, 真实姓名, 申请说明, 认证资料
    std::vector<std::shared_ptr<ui::ImageView>> pictureViews;
};
