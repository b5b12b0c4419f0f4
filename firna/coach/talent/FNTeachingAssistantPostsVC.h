#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/common/widgets/PhotoPickerManager.h"
#include "firna/common/widgets/PhotoPickerView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FNSnowResortsView;
struct FNSnowResortsInfoModel;

// "发布内容": a ski talent's service post: the services offered (陪滑, 拼车, 拼票), title,
// description, up to nine photos, resorts, one date or a range, the maximum of people and a
// contact phone. The photos go to the object store, the post to "serveRole/insertTalent"; a
// published post closes the form and posts "addNewTeachingList".
class FNTeachingAssistantPostsVC : public FNBaseViewController, public photopicker::PhotoViewDelegate, public ui::ScrollViewDelegate {
public:
    void photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>& allList,
        const std::vector<photopicker::PhotoModel>& photos, const std::vector<photopicker::PhotoModel>& videos, bool isOriginal) override;
    void photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect& frame) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    // For tests: the chosen type codes in the order switched on, the time kind, the chosen
    // resorts' ids and chips, and the height of the chips' area.
    struct TestView {
        const std::vector<std::string>& buttonTagArray;
        int64_t timeType;
        const std::vector<std::string>& snowIdArray;
        const std::vector<std::shared_ptr<ui::View>>& SnowResortViewBtnList;
        double SnowResortView_height;
    };
    TestView testView() const { return { buttonTagArray, timeType, snowIdArray, SnowResortViewBtnList, SnowResortView_height }; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    const std::shared_ptr<photopicker::PhotoManager>& manager();
    void TouchTypeButton(ui::Button& sender); // the three toggles
    void TouchSelectDateBtn(ui::Button& sender);
    void TouchStartDateBtn(ui::Button& sender);
    void TouchEndDateBtn(ui::Button& sender);
    void selectSnowButtonClickEvent(ui::Button& sender);
    void addOneSnowResortWithName(const std::string& name, int64_t itemId);
    // What the pickers hand over on "确定".
    void chooseStartDate(double moment);
    void chooseEndDate(double moment);
    void chooseResort(const FNSnowResortsInfoModel& resort);
    void hideResortPicker();
    void TouchSnowResortView(ui::Button& badge);
    void TouchSave(ui::Button& sender);
    void submitServiceWithImageUrl(const std::string& imageUrl);
    void relayout();
    void makeTypeSection(ui::ScrollView& form);
    void makeTextSection(ui::ScrollView& form);
    void makePhotoSection(ui::ScrollView& form);
    void makeDateSection(ui::ScrollView& form);
    void makeResortSection(ui::ScrollView& form);
    void makeContactSection(ui::ScrollView& form);
    void layoutChips();

    std::vector<std::string> buttonTagArray; // chosen type codes, in the order switched on
    std::vector<photopicker::PhotoModel> pictureArray;
    std::vector<std::string> snowIdArray;
    std::vector<std::shared_ptr<ui::View>> SnowResortViewBtnList;
    int64_t timeType = 1; // FNPostTimeType
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::Button> SkaterBtn, CarPoolingBtn, PackageTicketBtn;
    std::shared_ptr<ui::TextField> titleField;
    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::View> SelectPhotoView;
    double PhotoView_height = 0;
    std::shared_ptr<photopicker::PhotoView> photoView;
    std::shared_ptr<ui::Button> selectDate, allDate;
    std::shared_ptr<ui::Button> startDate, endDate;
    std::shared_ptr<ui::Label> sectionLabel;
    std::shared_ptr<ui::Button> selectSnowResortButton;
    std::shared_ptr<ui::View> SnowResortView;
    double SnowResortView_height = 0;
    std::shared_ptr<ui::TextField> maxNumber;
    std::shared_ptr<ui::TextField> phoneField;
    std::shared_ptr<ui::Button> saveBtn;
    std::shared_ptr<FNSnowResortsView> snowView; // made on first use
    std::shared_ptr<photopicker::PhotoManager> m_manager;
};
