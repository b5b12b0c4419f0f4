#pragma once

#include "firna/assist/FNCourseDetailModels.h"
#include "firna/base/FNBaseViewController.h"
#include "firna/coach/courses/FNUserServiceInfoModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace banner {
class CycleScrollView;
}
namespace category {
class TitleBar;
}
namespace ui {
class Button;
class Label;
class ScrollView;
}
class FNPaymentVC;

// "课程详情": one coach course and its booking. The course (pictures, title, price per lesson,
// people per slot, description, resorts) over the bookable days as tabs, the resorts of the
// chosen day as a row of buttons and the time slots of the chosen day and resort as a two-column
// grid. Free slots are chosen and unchosen by taps; the lessons are counted and the total kept
// in whole fen; the order button hands the choice to the order confirmation. Every chosen slot
// belongs to the resort shown: showing a resort empties the choice.
class FNCourseDetailsVC : public FNBaseViewController {
public:
    void setSModel(const FNUserServiceInfoModel& course) { sModel = course; }

    // Texts of the screen, for its cells and tests.
    // "周日" … "周六" of a "yyyy-MM-dd" day ("" when it does not read).
    static std::string weekdayText(const std::string& dayTime);
    // "HH:mm-HH:mm\n可选择" and its two other states.
    static std::string slotTitle(const FNCourseDetailServeRoleTimeModel& slot, const std::string& state);
    // The first five characters of a time of day (all of a shorter text).
    static std::string clockText(const std::string& time);

    // For tests: the course asked for, the resorts of the day shown, the slots chosen (in the
    // order of choosing) and the day of each tab.
    struct TestView {
        const FNUserServiceInfoModel& sModel;
        const std::vector<FNCourseDetailServeVOModel>& severVOListArray;
        const std::vector<FNCourseDetailServeRoleTimeModel>& selectedArray;
        const std::vector<size_t>& dayIndexOfTab;
    };
    TestView testView() const { return { sModel, severVOListArray, selectedArray, dayIndexOfTab }; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    // Fills the screen from a loaded course and shows its first day.
    void setModel(const FNCourseDetailModel& course);

    FNUserServiceInfoModel sModel;

    // --- Parts (the layout's outlets and what is built in code)
    std::shared_ptr<ui::ScrollView> contentScroll;
    std::shared_ptr<ui::View> HeadCycleView;
    std::shared_ptr<banner::CycleScrollView> cycleScrollView;
    std::shared_ptr<ui::Label> nameLabel, titleLabel, priceLabel, maxNumLabel, contentLabel;
    std::shared_ptr<ui::View> snowListView; // the course's resort chips
    std::shared_ptr<ui::View> dateSelectView; // holder of the day tabs
    std::shared_ptr<ui::Button> dateButton; // opens the date picker
    std::shared_ptr<ui::View> snowContentListView; // holder of the resort row
    std::shared_ptr<ui::View> coursesListView; // the slot grid
    std::shared_ptr<ui::Label> allTimeLabel, allPriceLabel;
    std::shared_ptr<ui::Button> orderButton;
    std::shared_ptr<category::TitleBar> myCategoryView;
    std::shared_ptr<ui::ScrollView> scrollContentView;
    std::vector<std::shared_ptr<ui::Button>> snowButtonArray;
    std::vector<FNCourseDetailServeVOModel> severVOListArray;
    std::vector<FNCourseDetailServeRoleTimeModel> severTimeListArray;
    std::vector<FNCourseDetailServeRoleTimeModel> selectedArray;
    // The days that got a tab: tab i shows listVOList[dayIndexOfTab[i]].
    std::vector<size_t> dayIndexOfTab;

    // --- Behaviour
    void getCourseDetailData();
    // A tap on day tab `tab` (also what a matching date in the picker does).
    void selectDayTab(long tab);
    void addCustomSelectDateViewWithTag(size_t dayIndex);
    void snowButtonClickEvent(ui::Button& button);
    void addCustomSelectSnowWithTag(size_t resortIndex);
    void TouchCoursesCell(ui::Button& button);
    void TouchDateBtn();
    // The date picker's confirmed day ("yyyy-MM-dd"): its tab when a bookable day matches.
    void dateChosen(const std::string& day);
    void TouchSaveBtn();

    void buildLayout();
    void addSnowContentViewWithName(const std::string& name, size_t index, double x);
    std::shared_ptr<ui::Button> createCoursesCell(size_t index, const FNCourseDetailServeRoleTimeModel& slot);
    void newResortRow();
    void updateTotals();
    void placeAll();

    FNCourseDetailModel m_model;
    int64_t m_priceFen = 0;
    bool m_loaded = false;
    bool m_reloadOnReturn = false; // an order went through: the next appearance loads afresh
};
