#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/coach/role/FNUserCertificateModel.h"
#include "firna/common/widgets/PhotoPickerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <optional>
#include <vector>

// "身份认证": the role application form. Opened with a record it re-submits that application
// (fields filled, earlier pictures shown, the add tile offering camera or album); otherwise it is a
// first application. The checks run in order (role, name, phone, description); chosen pictures
// (photos only) are uploaded first, in order, and their addresses sent as `data`; then the
// application goes to the server and the result page follows.
class FNIdentityAuthenticVC : public FNBaseViewController, public photopicker::PhotoViewDelegate {
public:
    explicit FNIdentityAuthenticVC(std::optional<FNUserCertificateModel> model);

    void photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>& allList,
        const std::vector<photopicker::PhotoModel>&, const std::vector<photopicker::PhotoModel>&, bool) override;
    void photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect& frame) override;

    // For tests: the application re-submitted (none for a first one), the role chosen, whether
    // this is a re-submission and whether the pictures changed, and the picker's list.
    struct TestView {
        const std::optional<FNUserCertificateModel>& model;
        int64_t roleType;
        bool isResubmission;
        bool picturesChanged;
        const std::vector<photopicker::PhotoModel>& pictures;
    };
    TestView testView() const { return { model, roleType, isResubmission, picturesChanged, pictures }; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void TouchRole(ui::Button& sender);
    void TouchSave(ui::Button&);
    void buildForm();
    void layoutForm();
    void setPictureCount(size_t count);
    void send(core::Json body);

    std::optional<FNUserCertificateModel> model;
    int64_t roleType = 0;
    bool isResubmission = false;
    bool picturesChanged = false;
    std::vector<photopicker::PhotoModel> pictures; // the picker's list after its last change
    std::shared_ptr<ui::ScrollView> formView;
    std::shared_ptr<ui::Button> coachRoleButton; // tag 1001
    std::shared_ptr<ui::Button> talentRoleButton; // tag 1002
    std::shared_ptr<ui::TextField> nameField;
    std::shared_ptr<ui::TextField> phoneField;
    std::shared_ptr<ui::TextView> describeTextView;
    std::shared_ptr<ui::Label> pictureLabel;
    std::shared_ptr<ui::View> photoContainer;
    std::shared_ptr<photopicker::PhotoView> photoView;
    std::shared_ptr<ui::Button> saveButton;
};
