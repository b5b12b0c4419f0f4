/*
 * Shows one course and lets the user choose time slots to book. A reply from the server goes to
 * setModel, which fills the texts and builds the day tabs; a day then builds its resort buttons,
 * and a resort builds its grid of slots. Each level keeps its own copy of the list it shows, and
 * buttons find their entry by a tag holding the index. Chosen slots gather in selectedArray, from
 * which updateTotals derives the sum and the state of the order button. placeAll sets the frames
 * again after each such change.
 */
#include "firna/assist/FNCourseDetailsVC.h"

#include "firna/assist/FNPaymentVC.h"
#include "firna/coach/courses/FNCourseCardParts.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/FNMoney.h"
#include "firna/common/ImageAddressPolicy.h"
#include "firna/common/ScreenScaling.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/CXCategory.h"
#include "firna/common/widgets/CXDatePickerView.h"
#include "firna/net/ApiClients.h"
#include "platform/core/Calendar.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/banner/CycleScrollView.h"
#include "platform/sdk/category/CategoryTitleBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMetrics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

double courseDp(double length) { return FNScaledLength(length); }
const char* kCourseInk = "#1D253D";
const double kBottomBar = 60;
const double kResortRowHeight = 37;

// The whole width of a text in a font.
double courseTextWidth(const std::string& text, const ui::Font& font) { return std::ceil(ui::TextMetrics::width(text, font)); }

// Two centred lines of one font and colour, 10 apart.
ui::AttributedString twoLines(const std::string& text, double size, const ui::Color& colour)
{
    ui::AttributedString title(text, ui::Font::system(FNScaledFontSize(size)), colour);
    title.lineSpacing = 10;
    return title;
}

}

// Returns the weekday for a day such as "2024-01-01" (周一), or an empty text when the day cannot be
// read or does not exist, such as "2023-02-29".
std::string FNCourseDetailsVC::weekdayText(const std::string& dayTime)
{
    int year = 0, month = 0, day = 0;
    // The month is checked before daysInMonth is called with it, and the whole date before it is
    // converted, so the calendar functions get only real dates.
    if (dayTime.size() < 10 || std::sscanf(dayTime.c_str(), "%4d-%2d-%2d", &year, &month, &day) != 3 || month < 1 || month > 12 || day < 1
        || day > core::Calendar::daysInMonth(year, month))
        return "";
    static const char* names[] = { "周日", "周一", "周二", "周三", "周四", "周五", "周六" };
    // weekdayOfDays counts from 1 for Sunday, while the table starts at 0, hence the - 1.
    return names[core::Calendar::weekdayOfDays(core::Calendar::daysFromCivil(year, month, day)) - 1];
}

// Cuts "09:30:00" to "09:30"; a shorter text comes back whole.
std::string FNCourseDetailsVC::clockText(const std::string& time) { return time.substr(0, std::min<size_t>(5, time.size())); }

// Gives two lines, such as "09:00-10:00" over the state word; the slot button allows exactly these
// two.
std::string FNCourseDetailsVC::slotTitle(const FNCourseDetailServeRoleTimeModel& slot, const std::string& state)
{
    return clockText(slot.startTime) + "-" + clockText(slot.endTime) + "\n" + state;
}

void FNCourseDetailsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    setTitle("课程详情");
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F9FBFC"));
    buildLayout();
    // Nothing can be chosen before the course has arrived; updateTotals enables the button later.
    orderButton->setEnabled(false);
    selectedArray.clear();
    getCourseDetailData();
    // These chips come from sModel, which the caller handed over, so they can be shown without
    // waiting for the reply. The resorts with slots come from the loaded course and have a row of
    // their own.
    std::vector<std::string> names;
    for (const auto& resort : sModel.listVOS)
        names.push_back(resort.name);
    FNFillResortChips(*snowListView, names, FNScreenWidth());
    placeAll();
}

void FNCourseDetailsVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    // Back from a booked order: the slots' counts changed, and a new order needs a fresh choice.
    if (m_reloadOnReturn) {
        // Cleared before the request so that one completed order causes one reload, and later
        // returns to the screen do not ask again.
        m_reloadOnReturn = false;
        getCourseDetailData();
    }
}

// Creates the views and leaves most of them without a frame; placeAll gives them their places.
// Only the banner is sized here, and placeAll starts from its bottom edge.
void FNCourseDetailsVC::buildLayout()
{
    const double W = FNScreenWidth();
    const ui::Color ink = colorWithHexString(kCourseInk);
    contentScroll = ui::ScrollView::create();
    contentScroll->setIdentifier("courseScroll");
    contentScroll->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    view()->addSubview(contentScroll);

    HeadCycleView = ui::View::create(ui::Rect(15, 10, W - 30, courseDp(220)));
    HeadCycleView->layer().cornerRadius = 8;
    HeadCycleView->setClipsToBounds(true);
    contentScroll->addSubview(HeadCycleView);
    // The banner's width is rounded up to a whole point, and the clipping parent cuts off what
    // sticks out.
    cycleScrollView = banner::CycleScrollView::create(ui::Rect(0, 0, std::ceil(W - 30), courseDp(220)));
    cycleScrollView->setIdentifier("coursePictures");
    cycleScrollView->setPageControlStyle(banner::PageControlStyle::Classic);
    cycleScrollView->setPagingEnabled(true);
    cycleScrollView->pageControl().currentPageIndicatorTintColor = baseColor();
    cycleScrollView->pageControl().pageIndicatorTintColor = ui::Color::whiteColor();
    cycleScrollView->didSelect = [](long index) { core::log("course picture %ld tapped", index); };
    // A course without pictures (or whose pictures do not load) shows this in its banner.
    cycleScrollView->placeholderImage = ui::Image::named("course_placeholder");
    HeadCycleView->addSubview(cycleScrollView);

    // Makes a label inside the scroll view; the labels of the bottom bar are made separately
    // because they belong to another parent.
    auto label = [&](const char* id, const ui::Font& font, const ui::Color& colour) {
        auto made = ui::Label::create();
        made->setIdentifier(id);
        made->setFont(font);
        made->setTextColor(colour);
        contentScroll->addSubview(made);
        return made;
    };
    nameLabel = label("courseName", ui::Font::boldSystem(18), ink);
    priceLabel = label("coursePrice", ui::Font::boldSystem(20), baseColor());
    maxNumLabel = label("courseMaxNumber", ui::Font::system(14), colorWithHexString("#787C8B"));
    maxNumLabel->setTextAlignment(ui::TextAlignment::Right);
    snowListView = ui::View::create();
    snowListView->setIdentifier("snowView");
    contentScroll->addSubview(snowListView);
    titleLabel = label("courseTitle", ui::Font::boldSystem(16), ink);
    contentLabel = label("courseContent", ui::Font::system(14), colorWithHexString("#787C8B"));
    contentLabel->setNumberOfLines(0);

    dateSelectView = ui::View::create();
    dateSelectView->setIdentifier("courseDays");
    contentScroll->addSubview(dateSelectView);
    dateButton = ui::Button::create(ui::ButtonType::Custom);
    dateButton->setIdentifier("dateButton");
    dateButton->setImage(ui::Image::named("rili"));
    dateButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchDateBtn(); });
    contentScroll->addSubview(dateButton);
    snowContentListView = ui::View::create();
    snowContentListView->setIdentifier("courseResorts");
    contentScroll->addSubview(snowContentListView);
    coursesListView = ui::View::create();
    coursesListView->setIdentifier("courseSlots");
    contentScroll->addSubview(coursesListView);

    // The bar is kept alive by the screen's view and has no field; placeAll reaches it as the
    // superview of allTimeLabel, so that label has to stay a direct child of the bar.
    auto bar = ui::View::create();
    bar->setIdentifier("courseOrderBar");
    bar->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(bar);
    allTimeLabel = ui::Label::create();
    allTimeLabel->setIdentifier("courseLessons");
    allTimeLabel->setFont(ui::Font::system(14));
    allTimeLabel->setTextColor(ink);
    allTimeLabel->setText("已选0节课");
    bar->addSubview(allTimeLabel);
    allPriceLabel = ui::Label::create();
    allPriceLabel->setIdentifier("courseTotal");
    allPriceLabel->setFont(ui::Font::boldSystem(18));
    allPriceLabel->setTextColor(baseColor());
    allPriceLabel->setText(FNSpacedPriceText(0));
    bar->addSubview(allPriceLabel);
    orderButton = ui::Button::create(ui::ButtonType::Custom);
    orderButton->setIdentifier("orderButton");
    orderButton->setTitle("立即预约");
    orderButton->setTitleColor(ui::Color::whiteColor());
    orderButton->setBackgroundColor(baseColor());
    orderButton->layer().cornerRadius = 20;
    orderButton->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { TouchSaveBtn(); });
    bar->addSubview(orderButton);
}

void FNCourseDetailsVC::viewDidLayoutSubviews()
{
    FNBaseViewController::viewDidLayoutSubviews();
    placeAll();
}

// Sets the frames from the current contents, top to bottom, with `y` as the running edge. It may
// be called as often as needed, and must be called after a change of text, day or resort, because
// the heights below depend on it.
void FNCourseDetailsVC::placeAll()
{
    // A layout pass can come before buildLayout has made the views; there is nothing to place
    // then.
    if (!contentScroll)
        return;
    // Before the first layout the view may have no width, and the screen's width stands in for it.
    const double W = view()->bounds().width() > 0 ? view()->bounds().width() : FNScreenWidth();
    const double H = view()->bounds().height();
    const double top = DeviceUtils::StatusBarHeight() + 44;
    const double bottom = kBottomBar + DeviceUtils::vg_safeDistanceBottom();
    contentScroll->setFrame(ui::Rect(0, top, W, std::max(0.0, H - top - bottom)));
    if (auto* bar = allTimeLabel->superview()) {
        bar->setFrame(ui::Rect(0, H - bottom, W, bottom));
        allTimeLabel->setFrame(ui::Rect(15, 8, 120, 20));
        allPriceLabel->setFrame(ui::Rect(15, 30, 160, 24));
        orderButton->setFrame(ui::Rect(W - 15 - 120, 10, 120, 40));
    }

    double y = HeadCycleView->frame().maxY() + 15;
    nameLabel->setFrame(ui::Rect(15, y, W - 30, 24));
    y += 30;
    priceLabel->setFrame(ui::Rect(15, y, (W - 30) / 2, 26));
    maxNumLabel->setFrame(ui::Rect(W / 2, y, W / 2 - 15, 26));
    y += 36;
    snowListView->setFrame(ui::Rect(15, y, W - 30, 32));
    y += 32 + 15;
    titleLabel->setFrame(ui::Rect(15, y, W - 30, 22));
    y += 30;
    // An empty text takes no height at all; otherwise the height is rounded up so that the last
    // line is not cut.
    const double textHeight = contentLabel->text().empty() ? 0
                                                           : std::ceil(ui::TextMetrics::measure(contentLabel->text(), contentLabel->font(), W - 30).height);
    contentLabel->setFrame(ui::Rect(15, y, W - 30, textHeight));
    y += textHeight + 15;
    const double tabHeight = courseDp(65);
    // Leaves room for the calendar button on the right: with W 375 the strip runs from 10 to 321
    // and the button from 325 to 365.
    dateSelectView->setFrame(ui::Rect(10, y, W - 20 - 44, tabHeight));
    if (myCategoryView)
        myCategoryView->setFrame(dateSelectView->bounds());
    dateButton->setFrame(ui::Rect(W - 10 - 40, y + (tabHeight - 40) / 2, 40, 40));
    y += tabHeight + 10;
    snowContentListView->setFrame(ui::Rect(10, y, W - 20, kResortRowHeight));
    y += kResortRowHeight + 15;
    // The grid takes the height of its slots.
    double gridHeight = 0;
    // The lowest bottom edge among the slot buttons is the grid's height. At scale 1 three slots
    // make two rows, the second from 83 to 153, so the height is 153; without slots it is 0.
    for (const auto& cell : coursesListView->subviews())
        gridHeight = std::max(gridHeight, cell->frame().maxY());
    // Its left column lines up with the resort buttons above it.
    const double gridWidth = courseDp(173) + courseDp(160);
    coursesListView->setFrame(ui::Rect(snowContentListView->frame().x(), y, gridWidth, gridHeight));
    y += gridHeight + 20;
    // `y` now stands below the grid, so the scroll range ends 20 points under the last slot.
    contentScroll->setContentSize(ui::Size(W, y));
}

// Loads the course by the id in sModel, at first and again after an order. When
// toastRequestProblem reports a problem, setModel is not called and the screen keeps what it
// showed.
void FNCourseDetailsVC::getCourseDetailData()
{
    apiClients().coach.serveRoleFindOneDetail(core::Json { { "id", sModel.itemId } },
        core::whileAlive(this, [](FNCourseDetailsVC& self, bool success, const core::Json& reply) {
            if (!self.toastRequestProblem(success, reply))
                self.setModel(FNCourseDetailModel::fromJson(core::member(reply, "data")));
        }));
}

// Takes over a freshly loaded course, also when one is already on show. The model and the price
// are stored first, because the slot buttons and the totals built further down read them from the
// fields.
void FNCourseDetailsVC::setModel(const FNCourseDetailModel& course)
{
    m_model = course;
    m_loaded = true;
    // Converted once to whole fen; the totals and the payment use this value and not the
    // floating-point price.
    m_priceFen = FNFenFromNumber(course.price);
    nameLabel->setText(course.title);
    titleLabel->setText(course.title);
    maxNumLabel->setText("最大人数: " + std::to_string(course.maxNumber));
    // A price beyond reason is said as such, and the course cannot be ordered.
    priceLabel->setText(FNPriceIsSane(m_priceFen) ? FNPriceText(m_priceFen) : kFNBadPriceText);
    allPriceLabel->setText(FNSpacedPriceText(0));
    allTimeLabel->setText("已选0节课");
    contentLabel->setText(course.content);
    std::vector<std::string> pictures;
    size_t start = 0;
    // Splits the address list at its commas. The `<=` lets a list ending in a comma run one last,
    // empty round, which then finds no comma and leaves the loop.
    while (start <= course.url.size()) {
        const size_t comma = course.url.find(',', start);
        const std::string piece = course.url.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Empty pieces are dropped, so "a,,b" gives two entries. An address the policy does not
        // allow keeps its page as an empty entry instead.
        if (!piece.empty())
            pictures.push_back(image_address::allowed(piece) ? piece : std::string());
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (pictures.empty())
        pictures.push_back(std::string()); // one page: the placeholder
    cycleScrollView->setImageURLStringsGroup(pictures);

    // The day tabs: one per day that names its day, standing for that day.
    dayIndexOfTab.clear();
    std::vector<std::string> titles;
    for (size_t i = 0; i < course.listVOList.size(); ++i) {
        const std::string& day = course.listVOList[i].dayTime;
        if (day.empty())
            continue;
        // Links tabs to days, since skipped days shift the count: if the second of three days has
        // no date, the array is {0, 2} and tab 1 stands for day 2.
        dayIndexOfTab.push_back(i);
        // "2024-01-05" becomes "周五" over "01-05"; the first five characters, the year and its
        // dash, are cut off.
        titles.push_back(weekdayText(day) + "\n" + (day.size() > 5 ? day.substr(5) : std::string()));
    }
    // A reload may bring other days, so the old strip is taken out and a new one is built for the
    // new titles.
    if (myCategoryView)
        myCategoryView->removeFromSuperview();
    myCategoryView = category::TitleBar::create(dateSelectView->bounds(), titles);
    myCategoryView->setIdentifier("dayTabs");
    myCategoryView->averageCellSpacingEnabled = false;
    myCategoryView->cellWidth = courseDp(65);
    myCategoryView->cellSpacing = 0;
    myCategoryView->cellWidthZoomEnabled = true;
    myCategoryView->indicatorStyle = category::TitleBar::IndicatorStyle::Background;
    myCategoryView->backgroundIndicatorHeight = courseDp(65);
    myCategoryView->indicatorCornerRadius = 10;
    myCategoryView->indicatorColor = colorWithHexString("#A0C728");
    // The titles are captured by value, because the strip asks for them after this method has
    // returned.
    myCategoryView->attributedTitle = [titles](long index, bool selected) {
        return twoLines(titles[static_cast<size_t>(index)], 14, selected ? ui::Color::whiteColor() : colorWithHexString("#787C8B"));
    };
    myCategoryView->didSelect = [this](long index) { selectDayTab(index); };
    myCategoryView->reload();
    dateSelectView->addSubview(myCategoryView);

    newResortRow();
    // The first tab's day is opened straight away. Without tabs the index is one past the last
    // day, which the called method recognises, and it builds no resort buttons.
    addCustomSelectDateViewWithTag(dayIndexOfTab.empty() ? course.listVOList.size() : dayIndexOfTab.front());
    placeAll();
}

void FNCourseDetailsVC::newResortRow()
{
    // Walks over a copy of the list, because removing a child changes the original during the
    // loop.
    for (auto& child : std::vector(snowContentListView->subviews()))
        child->removeFromSuperview();
    // A new scroll view starts at its left end, so a new day does not inherit the scroll position
    // of the last one.
    scrollContentView = ui::ScrollView::create(ui::Rect(0, 0, FNScreenWidth() - 20, kResortRowHeight));
    scrollContentView->setIdentifier("resortRow");
    scrollContentView->showsHorizontalScrollIndicator = false;
    snowContentListView->addSubview(scrollContentView);
}

// Turns a tab into its day through dayIndexOfTab; a tab outside the array is ignored. Both a tap
// on the strip and a date picked in the calendar arrive here.
void FNCourseDetailsVC::selectDayTab(long tab)
{
    if (tab < 0 || static_cast<size_t>(tab) >= dayIndexOfTab.size())
        return;
    newResortRow();
    // The row has to be renewed before this call, which puts its buttons into scrollContentView.
    addCustomSelectDateViewWithTag(dayIndexOfTab[static_cast<size_t>(tab)]);
    placeAll();
}

void FNCourseDetailsVC::addCustomSelectDateViewWithTag(size_t dayIndex)
{
    // The old buttons belong to the row just replaced, and snowButtonClickEvent must not go on
    // recolouring them.
    snowButtonArray.clear();
    if (scrollContentView && scrollContentView->superview() != snowContentListView.get())
        snowContentListView->addSubview(scrollContentView);
    if (dayIndex >= m_model.listVOList.size())
        return;
    severVOListArray = m_model.listVOList[dayIndex].severVOList;
    const ui::Font font = ui::Font::system(15, ui::FontWeight::Medium);
    double x = 0, total = 0;
    for (size_t i = 0; i < severVOListArray.size(); ++i) {
        addSnowContentViewWithName(severVOListArray[i].name, i, x);
        // The same width as addSnowContentViewWithName gives the button, so change both together.
        // Names 60 and 45 wide give buttons of 76 and 61, the second at x = 86, and a content
        // width of 86 + 71 = 157.
        const double width = courseTextWidth(severVOListArray[i].name, font) + 16;
        x += width + 10;
        total += width + 10;
    }
    scrollContentView->setContentSize(ui::Size(total, kResortRowHeight));
    // Opens the first resort, matching the button that was created as selected.
    if (!severVOListArray.empty())
        addCustomSelectSnowWithTag(0);
}

void FNCourseDetailsVC::addSnowContentViewWithName(const std::string& name, size_t index, double x)
{
    const ui::Font font = ui::Font::system(15, ui::FontWeight::Medium);
    auto button = ui::Button::create(ui::ButtonType::Custom, ui::Rect(x, 0, courseTextWidth(name, font) + 16, kResortRowHeight));
    button->setIdentifier("resort" + std::to_string(index));
    // The tag is the resort's index plus 1000; snowButtonClickEvent takes the 1000 off again.
    button->setTag(static_cast<int>(1000 + index));
    button->layer().cornerRadius = 5;
    button->setTitle(name);
    button->titleLabel().setFont(font);
    button->setTitleColor(colorWithHexString(kCourseInk));
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Selected);
    button->setSelected(index == 0);
    button->setBackgroundColor(index == 0 ? baseColor() : ui::Color::whiteColor());
    button->addTarget(this, &FNCourseDetailsVC::snowButtonClickEvent, ui::ControlEvent::TouchUpInside);
    scrollContentView->addSubview(button);
    snowButtonArray.push_back(button);
}

void FNCourseDetailsVC::snowButtonClickEvent(ui::Button& button)
{
    // Goes through all buttons of the row, so exactly the tapped one ends up selected and
    // coloured.
    for (auto& other : snowButtonArray) {
        const bool chosen = other.get() == &button;
        other->setSelected(chosen);
        other->setBackgroundColor(chosen ? baseColor() : ui::Color::whiteColor());
    }
    const int index = button.tag() - 1000;
    if (index >= 0)
        addCustomSelectSnowWithTag(static_cast<size_t>(index));
    // The new resort may have another number of slots, which changes the grid's height and the
    // scroll range.
    placeAll();
}

// Shows the slots of one resort. The earlier choice is dropped first, so an order never mixes
// slots of two resorts, and the totals go back to zero with it.
void FNCourseDetailsVC::addCustomSelectSnowWithTag(size_t resortIndex)
{
    selectedArray.clear();
    updateTotals();
    for (auto& child : std::vector(coursesListView->subviews()))
        child->removeFromSuperview();
    // An index outside the list leaves an empty grid, and the slot list is emptied to match it.
    if (resortIndex >= severVOListArray.size()) {
        severTimeListArray.clear();
        return;
    }
    severTimeListArray = severVOListArray[resortIndex].serveRoleTimeList;
    for (size_t i = 0; i < severTimeListArray.size(); ++i) {
        auto cell = createCoursesCell(i, severTimeListArray[i]);
        // Two columns, filled row by row. At scale 1 slot 3 stands at x = 173, y = 83; buttons of
        // 160 × 70 leave a gap of 13 both ways.
        cell->setFrame(ui::Rect(i % 2 == 0 ? 0 : courseDp(173), static_cast<double>(i / 2) * courseDp(83), courseDp(160), courseDp(70)));
        coursesListView->addSubview(cell);
    }
}

// Builds a slot button with a title and a picture for each of its three states, so that later only
// the enabled and selected flags need to change.
std::shared_ptr<ui::Button> FNCourseDetailsVC::createCoursesCell(size_t index, const FNCourseDetailServeRoleTimeModel& slot)
{
    auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setIdentifier("slot" + std::to_string(index));
    // The index in severTimeListArray, by which TouchCoursesCell finds the slot again; the buttons
    // and the list must therefore be renewed together.
    button->setTag(static_cast<int>(index));
    button->titleLabel().setNumberOfLines(2);
    button->titleLabel().setTextAlignment(ui::TextAlignment::Center);
    button->setAttributedTitle(twoLines(slotTitle(slot, "可选择"), 16, colorWithHexString("#A0C728")));
    button->setAttributedTitle(twoLines(slotTitle(slot, "已选择"), 15, ui::Color::whiteColor()), ui::ControlState::Selected);
    button->setAttributedTitle(twoLines(slotTitle(slot, "已被预约"), 15, colorWithHexString("#B4B7C0")), ui::ControlState::Disabled);
    button->setBackgroundImage(ui::Image::named("buttonBG_Normal"));
    button->setBackgroundImage(ui::Image::named("buttonBG_Selected"), ui::ControlState::Selected);
    button->setBackgroundImage(ui::Image::named("buttonBG_Disabled"), ui::ControlState::Disabled);
    // With a maximum of 4, a slot with 3 bookings can be chosen and one with 4 is shown as taken.
    button->setEnabled(slot.number < m_model.maxNumber);
    button->setSelected(false);
    button->addTarget(this, &FNCourseDetailsVC::TouchCoursesCell, ui::ControlEvent::TouchUpInside);
    return button;
}

void FNCourseDetailsVC::TouchCoursesCell(ui::Button& button)
{
    const int index = button.tag();
    // Checks the tag against the current list before it is used as an index.
    if (index < 0 || static_cast<size_t>(index) >= severTimeListArray.size() || !button.isEnabled())
        return;
    const auto& slot = severTimeListArray[static_cast<size_t>(index)];
    button.setSelected(!button.isSelected());
    if (button.isSelected()) {
        // Slots are added in the order of the taps, not by time.
        selectedArray.push_back(slot);
    } else {
        // Removed by id, because the array holds copies that cannot be compared by address.
        std::erase_if(selectedArray, [&](const FNCourseDetailServeRoleTimeModel& chosen) { return chosen.itemId == slot.itemId; });
    }
    updateTotals();
}

// Derives both bar texts and the button's state from selectedArray, so it has to run after each
// change to that array. Three lessons at 20000 fen make 60000.
void FNCourseDetailsVC::updateTotals()
{
    const auto lessons = static_cast<int64_t>(selectedArray.size());
    const auto total = FNFenTimes(m_priceFen, lessons);
    // Without a valid total the bar shows the bad-price text, and the button stays disabled even
    // though slots are chosen.
    allPriceLabel->setText(total ? FNSpacedPriceText(*total) : std::string(kFNBadPriceText));
    allTimeLabel->setText("已选" + std::to_string(lessons) + "节课");
    orderButton->setEnabled(!selectedArray.empty() && total.has_value());
}

void FNCourseDetailsVC::TouchDateBtn()
{
    auto picker = CXDatePickerView::initWithDateStyle(6, core::whileAlive(this, [](FNCourseDetailsVC& self, std::optional<CXDate> date) {
        // An empty result carries no date, and the chosen day stays as it is.
        if (date)
            self.dateChosen(CXCategory::cx_stringWithFormat(*date, "yyyy-MM-dd"));
    }));
    picker->setDateUnitLabelColor(ui::Color::rgb255(255, 59, 48) /* the system red */);
    picker->setDatePickerColor(colorWithHexString("#BBBDC4"));
    picker->dateLabelUnitStyle = 1;
    picker->shadeViewAlphaWhenShow = 0.25;
    picker->setYearLabelColor(ui::Color::clear());
    picker->headerTitle = "选择日期";
    picker->headerTitleColor = ui::Color::whiteColor();
    picker->setDatePickerSelectColor(colorWithHexString(kCourseInk));
    picker->setDatePickerSelectFont(ui::Font::system(18));
    // The course's first and last day are written with slashes, unlike dayTime with its dashes, so
    // the limits are read with another pattern than the one used for the picked date.
    picker->setMinLimitDate(CXCategory::cx_date(m_model.startTime, "yyyy/MM/dd"));
    picker->setMaxLimitDate(CXCategory::cx_date(m_model.endTime, "yyyy/MM/dd"));
    picker->show();
}

// Looks for the tab of the picked day by comparing texts, which works because the picker's date
// was written in the form of dayTime. A day without a tab changes nothing.
void FNCourseDetailsVC::dateChosen(const std::string& day)
{
    for (size_t tab = 0; tab < dayIndexOfTab.size(); ++tab) {
        if (m_model.listVOList[dayIndexOfTab[tab]].dayTime == day) {
            if (myCategoryView)
                myCategoryView->selectItemAtIndex(static_cast<long>(tab)); // tells selectDayTab
            return;
        }
    }
}

void FNCourseDetailsVC::TouchSaveBtn()
{
    // Guards the steps below, since front() needs at least one chosen slot.
    if (selectedArray.empty())
        return;
    // Repeats the check of updateTotals, so that the payment screen is not opened with a sum that
    // cannot be formed.
    if (!FNFenTimes(m_priceFen, static_cast<int64_t>(selectedArray.size()))) {
        showLoadingMeg(*view(), kFNBadPriceText, 1);
        return;
    }
    auto payment = std::make_shared<FNPaymentVC>();
    payment->dataArray = selectedArray;
    // The slot holds its resort as text and the resort list as a number, so the text is converted
    // once before the search. The first slot is enough, as a change of resort empties the choice.
    const int64_t resort = core::integerOf(core::Json(selectedArray.front().snowResortsId));
    for (const auto& entry : severVOListArray)
        if (entry.itemId == resort) {
            payment->snowName = entry.name;
            break;
        }
    payment->courseTitle = m_model.title;
    payment->priceFen = m_priceFen;
    // Only sets a flag; the reload waits until this screen appears again, in viewWillAppear.
    payment->orderCompleted = core::whileAlive(this, [](FNCourseDetailsVC& self) { self.m_reloadOnReturn = true; });
    // The payment screen is filled in completely before it is pushed.
    if (auto* navigation = navigationController())
        navigation->pushViewController(payment, true);
}
