#pragma once

#include "firna/base/FNBaseViewController.h"
#include "firna/coach/courses/FNUserServiceInfoModel.h"
#include "firna/common/widgets/PhotoPickerManager.h"
#include "firna/common/widgets/PhotoPickerView.h"

#include "platform/core/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FNSnowResortsView;
struct FNSnowResortsInfoModel;
class FNCalendarManager;

// The coach's form for one course: "发布服务" publishes a new one, "编辑服务" (`type` 1 with
// `serviceId`) changes or deletes an existing one. Title, description, up to nine photos, resorts
// as chips, a price in yuan, a range of days, daily time slots and a maximum of people. The photos
// go to the object store, the course to the server; a new course is also written into the
// phone's calendar, one event per day and slot. Every successful change closes the form and posts
// "updateSerViceListData".
class FNPublishingServiceVC : public FNBaseViewController, public photopicker::PhotoViewDelegate, public ui::ScrollViewDelegate {
public:
    int64_t type = 0; // 1: edit
    int64_t serviceId = 0; // the course to edit

    // One slot row: its number (the row's tag) and its two time buttons.
    struct SlotRow {
        int tag = 0;
        std::shared_ptr<ui::View> view;
        std::shared_ptr<ui::Button> startButton;
        std::shared_ptr<ui::Button> endButton;
    };

    // Fills the form from a loaded course.
    void setModel(const FNUserServiceInfoModel& course);

    void photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>& allList,
        const std::vector<photopicker::PhotoModel>& photos, const std::vector<photopicker::PhotoModel>& videos, bool isOriginal) override;
    void photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect& frame) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    // For tests: the chosen resorts' ids and chips, the slot rows in the order made, the
    // numbering and place of the next row, and the heights of the chips' area and of the rows.
    struct TestView {
        const std::vector<std::string>& snowIdArray;
        const std::vector<std::shared_ptr<ui::View>>& resortChips;
        const std::vector<SlotRow>& slotRows;
        int viewTag;
        double originH;
        double resortAreaHeight;
        double timeContainerHeight;
    };
    TestView testView() const { return { snowIdArray, resortChips, slotRows, viewTag, originH, resortAreaHeight(), timeContainerHeight() }; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    struct Checked {
        core::Json body;
        std::vector<FNUserServiceDateTimesVOModel> slots;
    };
    const std::shared_ptr<photopicker::PhotoManager>& manager();

    void TouchSave(ui::Button& sender);
    void TouchDelete(ui::Button& sender);
    void TouchResort(ui::Button& sender);
    void TouchDay(ui::Button& sender);
    void TouchSlotTime(ui::Button& sender);
    void TouchAddSlot(ui::Button& sender);
    void TouchRemoveSlot(ui::Button& sender);
    void TouchChipDelete(ui::Button& sender);
    // What the pickers hand over on "确定".
    void chooseDay(ui::Button& dayButton, double moment);
    void chooseSlotTime(ui::Button& timeButton, double moment);
    void chooseResort(const FNSnowResortsInfoModel& resort);
    void hideResortPicker();

    // The height of the resort chips' area, and of the slot rows' container.
    double resortAreaHeight() const;
    double timeContainerHeight() const;

    void makePhotoView(double height, const std::vector<std::string>& networkUrls);
    SlotRow& addSlotRow(int tag, double y);
    void placeSlotRows();
    void addChip(int64_t resortId, const std::string& name);
    void layoutChips();
    void relayout();
    void makeTextSection(ui::ScrollView& form, double width);
    void makePhotoSection(ui::ScrollView& form, double width);
    void makeResortSection(ui::ScrollView& form, double width);
    void makePriceAndDays(ui::ScrollView& form);
    void makeSlotsAndCapacity(ui::ScrollView& form, double width);
    void makeButtons(ui::ScrollView& form, double width);
    void startForm();
    // The form as a course body with its slots, or the first failed check's toast.
    std::optional<Checked> checkForm(bool hasPictures);
    void submit(Checked checked, const std::string& imageUrl);
    void writeCalendarEvents(const std::vector<FNUserServiceDateTimesVOModel>& slots);
    void finish();

    FNUserServiceInfoModel model;
    std::vector<photopicker::PhotoModel> pictureArray;
    bool isEdit = false;
    std::string pictureUrlStr;
    std::vector<std::string> snowIdArray;
    std::vector<std::shared_ptr<ui::View>> resortChips; // tagged 1000 + resort id
    std::vector<SlotRow> slotRows; // in the order made
    int viewTag = 1000;
    double originH = 10;

    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::TextField> titleField;
    std::shared_ptr<ui::TextView> contentView;
    std::shared_ptr<ui::Label> photoLabel;
    std::shared_ptr<ui::View> photoArea;
    std::shared_ptr<photopicker::PhotoView> photoView;
    std::shared_ptr<ui::Button> resortButton;
    std::shared_ptr<ui::View> resortArea;
    std::shared_ptr<ui::TextField> priceField;
    std::shared_ptr<ui::View> dateRow;
    std::shared_ptr<ui::Button> startDate;
    std::shared_ptr<ui::Button> endDate;
    std::shared_ptr<ui::View> timeContainer;
    std::shared_ptr<ui::TextField> maxNumberField;
    std::shared_ptr<ui::Button> saveButton;
    std::shared_ptr<ui::Button> deleteButton;
    std::shared_ptr<FNSnowResortsView> snowResortsView; // made on first use

    std::shared_ptr<photopicker::PhotoManager> m_manager;
    double m_photoAreaHeight = 0;
    double m_resortAreaHeight = 0;
    double m_timeHeight = 48;
};
