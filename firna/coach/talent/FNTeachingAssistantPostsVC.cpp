/*
 * Builds a scrolling form for a service post, checks it and sends it. viewDidLoad makes the
 * sections from top to bottom, and relayout restacks them whenever the photo grid or the resort
 * chips change height. The day buttons' titles are the only store of the chosen days, while arrays
 * hold the type codes, photos and resort ids. TouchSave runs the checks and starts the photo
 * upload; its result reaches submitServiceWithImageUrl, which sends the post and, on success,
 * leaves the screen and posts a notification.
 */
#include "firna/coach/talent/FNTeachingAssistantPostsVC.h"

#include "firna/coach/FNFormParts.h"
#include "firna/coach/FNResortChips.h"
#include "firna/coach/FNRoleLook.h"
#include "firna/coach/talent/FNTalentServiceType.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DataTimeTool.h"
#include "firna/common/StringCategory.h"
#include "firna/common/TextViewExtension.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNSelectDateTimeView.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "firna/net/ApiClients.h"
#include "firna/snowmap/FNSnowResortsView.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Both the text shown on an empty day button and the marker for "no day chosen": the date checks
// compare a button's title with it, so a day button must start with exactly this text.
const char* const kUnset = "请选择";
constexpr double kSide = 15;

double W() { return ui::Screen::main().width; }
// Scales a length from a 375-wide layout to the screen, rounded up to a whole number. On a
// 390-wide screen s(124) is 128.96, so 129.
double s(double n) { return std::ceil(W() * n / 375); }

// Makes a chip at x 0 of its row; the caller moves the later ones. It doesn't switch itself: the
// handler the caller attaches sets the selected state, and the title colour and background follow
// from that.
std::shared_ptr<ui::Button> toggle(ui::View& parent, const std::string& identifier, const std::string& title, int tag)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, { 0, 0, 80, 32 });
    button->setIdentifier(identifier);
    button->setTitle(title);
    // For the service types this is the code itself, which TouchTypeButton reads back.
    button->setTag(tag);
    button->setTitleColor(colorWithHexString("#787C8B"));
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Selected);
    // A white chip on the grey form, the accent one when chosen.
    button->setBackgroundImage(ui::Image::withColor(ui::Color::whiteColor(), { 1, 1 }));
    button->setBackgroundImage(ui::Image::withColor(baseColor(), { 1, 1 }), ui::ControlState::Selected);
    button->layer().cornerRadius = 16;
    // The background is an image, so without clipping its square corners would show outside the
    // rounded ones.
    button->setClipsToBounds(true);
    parent.addSubview(button);
    return button;
}

std::shared_ptr<ui::Button> dayButton(ui::View& parent, const std::string& identifier, double x)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, { x, 0, s(124), 38 });
    button->setIdentifier(identifier);
    button->setTitle(kUnset);
    button->titleLabel().setFont(ui::Font::system(15, ui::FontWeight::Medium));
    button->setTitleColor(colorWithHexString("#787C8B"));
    button->setBackgroundColor(ui::Color::whiteColor());
    button->layer().cornerRadius = 5;
    parent.addSubview(button);
    return button;
}

}

// Made on the first call and kept in m_manager, so later calls give the same manager.
const std::shared_ptr<photopicker::PhotoManager>& FNTeachingAssistantPostsVC::manager()
{
    if (!m_manager)
        m_manager = std::make_shared<photopicker::PhotoManager>(photopicker::SelectType::Photo);
    return m_manager;
}

void FNTeachingAssistantPostsVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    setTitle("发布内容");
    // The form starts below the status bar and a 44-high navigation bar.
    // selectSnowButtonClickEvent adds the same sum to place its picker, so the two must change
    // together.
    const double top = FNFormStatusBar() + 44;
    scrollView = ui::ScrollView::create({ 0, top, W(), ui::Screen::main().height - top });
    scrollView->setIdentifier("formScroll");
    // Needed for scrollViewWillBeginDragging, which closes the resort picker.
    scrollView->setDelegate(this);
    view()->addSubview(scrollView);
    auto& form = *scrollView;
    makeTypeSection(form);
    makeTextSection(form);
    makePhotoSection(form);
    makeDateSection(form);
    makeResortSection(form);
    makeContactSection(form);
    // Has to follow the sections: it reads the frames of SelectPhotoView and SnowResortView, which
    // are null until their sections are made.
    relayout();
}

// The three kinds of post, one chosen.
void FNTeachingAssistantPostsVC::makeTypeSection(ui::ScrollView& form)
{
    FNFormCaption(form, "服务类型");
    auto types = ui::View::create({ kSide, 0, W() - 2 * kSide, 32 });
    types->setIdentifier("typeButtons");
    form.addSubview(types);
    // The tags 1, 2 and 3 must match FNTalentServiceType, since they are sent as the post's type.
    // None is selected at first, so TouchSave asks for at least one.
    SkaterBtn = toggle(*types, "SkaterBtn", "陪滑", 1);
    CarPoolingBtn = toggle(*types, "CarPoolingBtn", "拼车", 2);
    PackageTicketBtn = toggle(*types, "PackageTicketBtn", "拼票", 3);
    // Each chip is 80 wide with a gap of 12, so the second starts at 92 and the third at 184.
    CarPoolingBtn->setFrame({ 92, 0, 80, 32 });
    PackageTicketBtn->setFrame({ 184, 0, 80, 32 });
    for (auto* b : { SkaterBtn.get(), CarPoolingBtn.get(), PackageTicketBtn.get() })
        b->addTarget(this, &FNTeachingAssistantPostsVC::TouchTypeButton, ui::ControlEvent::TouchUpInside);
}

// The title and the content.
void FNTeachingAssistantPostsVC::makeTextSection(ui::ScrollView& form)
{
    FNFormCaption(form, "标题");
    titleField = FNFormField(form, "titleField", "请输入标题");
    FNFormCaption(form, "内容");
    textView = ui::TextView::create({ kSide, 0, W() - 2 * kSide, 150 });
    textView->setIdentifier("textView");
    textView->setBackgroundColor(ui::Color::whiteColor());
    textView->layer().cornerRadius = 8;
    setFont(*textView, ui::Font::system(15));
    setPlaceholderStr(*textView, "请输入...");
    setPlaceholderColor(*textView, colorWithHexString("#787C8B"));
    setMaximumLimit(*textView, 200);
    setCharacterLengthPrompt(*textView, true);
    form.addSubview(textView);
}

// The photo grid.
void FNTeachingAssistantPostsVC::makePhotoSection(ui::ScrollView& form)
{
    FNFormCaption(form, "图片");
    // Only the starting height; photoViewUpdateFrame replaces it with the height the grid reports.
    PhotoView_height = s(90);
    SelectPhotoView = ui::View::create({ kSide, 0, W() - s(30), PhotoView_height });
    SelectPhotoView->setIdentifier("SelectPhotoView");
    form.addSubview(SelectPhotoView);
    photoView = photopicker::PhotoView::create({ 0, 0, W() - s(30), s(90) }, manager());
    photoView->setIdentifier("photoView");
    photoView->spacing = 12;
    photoView->offersCamera = true;
    photoView->setBackgroundColor(ui::Color::whiteColor());
    // pictureArray is filled only through this delegate, so without it TouchSave would find no
    // photos.
    photoView->setDelegate(this);
    SelectPhotoView->addSubview(photoView);
}

// One day or a span of days.
void FNTeachingAssistantPostsVC::makeDateSection(ui::ScrollView& form)
{
    FNFormCaption(form, "时间");
    auto modes = ui::View::create({ kSide, 0, W() - 2 * kSide, 32 });
    modes->setIdentifier("timeModes");
    form.addSubview(modes);
    selectDate = toggle(*modes, "selectDate", "单日", 1);
    allDate = toggle(*modes, "allDate", "时间段", 2);
    allDate->setFrame({ 92, 0, 80, 32 });
    // The starting mode must agree with timeType, which begins at 1, and with the end day hidden
    // below.
    selectDate->setSelected(true);
    selectDate->addTarget(this, &FNTeachingAssistantPostsVC::TouchSelectDateBtn, ui::ControlEvent::TouchUpInside);
    allDate->addTarget(this, &FNTeachingAssistantPostsVC::TouchSelectDateBtn, ui::ControlEvent::TouchUpInside);
    auto dates = ui::View::create({ kSide, 0, W() - 2 * kSide, 38 });
    dates->setIdentifier("dateRow");
    form.addSubview(dates);
    startDate = dayButton(*dates, "startDate", 0);
    startDate->addTarget(this, &FNTeachingAssistantPostsVC::TouchStartDateBtn, ui::ControlEvent::TouchUpInside);
    // Fills the space between the two day buttons. On a 390-wide screen it starts at 129 and is 42
    // wide, so it ends at 171, where the end button begins.
    sectionLabel = ui::Label::create({ s(124), 0, s(40), 38 });
    sectionLabel->setText("至");
    sectionLabel->setTextAlignment(ui::TextAlignment::Center);
    sectionLabel->setTextColor(colorWithHexString("#1D253D"));
    dates->addSubview(sectionLabel);
    endDate = dayButton(*dates, "endDate", s(164));
    endDate->addTarget(this, &FNTeachingAssistantPostsVC::TouchEndDateBtn, ui::ControlEvent::TouchUpInside);
    sectionLabel->setHidden(true);
    endDate->setHidden(true);
}

// The resort button and the chips of those chosen.
void FNTeachingAssistantPostsVC::makeResortSection(ui::ScrollView& form)
{
    FNFormCaption(form, "雪场");
    selectSnowResortButton = ui::Button::create(ui::ButtonType::Custom, { W() - kSide - 100, 0, 100, 22 });
    selectSnowResortButton->setIdentifier("selectSnowResortButton");
    selectSnowResortButton->setTitle("选择雪场");
    selectSnowResortButton->setTitleColor(baseColor());
    selectSnowResortButton->addTarget(this, &FNTeachingAssistantPostsVC::selectSnowButtonClickEvent, ui::ControlEvent::TouchUpInside);
    form.addSubview(selectSnowResortButton);
    // Has no height until layoutChips measures the first chip.
    SnowResortView = ui::View::create({ kSide, 0, W() - s(30), 0 });
    SnowResortView->setIdentifier("SnowResortView");
    // The chips' grey stands on white, as on the course form.
    SnowResortView->setBackgroundColor(ui::Color::whiteColor());
    form.addSubview(SnowResortView);
}

// The largest number of people, the phone and the publish button.
void FNTeachingAssistantPostsVC::makeContactSection(ui::ScrollView& form)
{
    FNFormCaption(form, "最大人数");
    maxNumber = FNFormField(form, "maxNumber", "请输入最大人数");
    // The keyboard only makes typing easier and checks nothing; TouchSave tests the text itself,
    // as it does for the phone.
    maxNumber->keyboardType = ui::KeyboardType::NumberPad;
    FNFormCaption(form, "联系电话");
    phoneField = FNFormField(form, "phoneField", "请输入联系电话");
    phoneField->keyboardType = ui::KeyboardType::PhonePad;

    saveBtn = ui::Button::create(ui::ButtonType::Custom, { kSide, 0, W() - 2 * kSide, 48 });
    saveBtn->setIdentifier("saveBtn");
    saveBtn->setTitle("发布");
    saveBtn->setTitleColor(ui::Color::whiteColor());
    saveBtn->setBackgroundColor(baseColor());
    saveBtn->layer().cornerRadius = 24;
    saveBtn->addTarget(this, &FNTeachingAssistantPostsVC::TouchSave, ui::ControlEvent::TouchUpInside);
    form.addSubview(saveBtn);
}

void FNTeachingAssistantPostsVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    FNClearNavigationBar(*this);
}

// Copies the two stored heights into their views, then stacks the form again. Whoever changes
// PhotoView_height or SnowResortView_height must call it afterwards, or the parts below keep their
// old places.
void FNTeachingAssistantPostsVC::relayout()
{
    if (!scrollView)
        return;
    // Photos and chips take their current heights.
    for (auto& [part, height] : { std::pair { SelectPhotoView.get(), PhotoView_height }, std::pair { SnowResortView.get(), SnowResortView_height } }) {
        // Only the height is replaced; position and width stay as they were.
        auto frame = part->frame();
        frame.size.height = height;
        part->setFrame(frame);
    }
    FNStackForm(*scrollView, selectSnowResortButton.get());
}

// Keeps buttonTagArray in the order the types were switched on, which is the order sent. With 1
// and then 2 on, switching 1 off and on again leaves "2", "1".
void FNTeachingAssistantPostsVC::TouchTypeButton(ui::Button& sender)
{
    sender.setSelected(!sender.isSelected());
    const std::string code = std::to_string(sender.tag());
    // Erased in both cases, so switching on can't leave a code in the list twice.
    std::erase(buttonTagArray, code);
    if (sender.isSelected())
        buttonTagArray.push_back(code);
}

// Works as a radio pair: both are cleared before the tapped one is set, so tapping the chosen mode
// leaves it chosen. The end day keeps its title while hidden and comes back with it.
void FNTeachingAssistantPostsVC::TouchSelectDateBtn(ui::Button& sender)
{
    selectDate->setSelected(false);
    allDate->setSelected(false);
    sender.setSelected(true);
    const bool single = selectDate->isSelected();
    sectionLabel->setHidden(single);
    endDate->setHidden(single);
    // The values of FNPostTimeType, sent as typeTime.
    timeType = single ? 1 : 2;
}

void FNTeachingAssistantPostsVC::TouchStartDateBtn(ui::Button&)
{
    // The day arrives later through the callback; chooseStartDate decides whether it is accepted.
    FNSelectDateTimeView::initDataType(0, core::whileAlive(this, &FNTeachingAssistantPostsVC::chooseStartDate))->show();
}

void FNTeachingAssistantPostsVC::TouchEndDateBtn(ui::Button&)
{
    FNSelectDateTimeView::initDataType(0, core::whileAlive(this, &FNTeachingAssistantPostsVC::chooseEndDate))->show();
}

// Takes the day only if it fits the end day already chosen. With the end on the 10th, picking the
// 12th shows the toast and leaves the button's former title in place.
void FNTeachingAssistantPostsVC::chooseStartDate(double moment)
{
    // Drops the time of day, so days are compared as days. The pattern must match the one given to
    // dateIsDescWithStart and is also the form in which the dates are sent.
    const std::string day = core::DateFormatter("yyyy-MM-dd").stringFromDate(moment);
    // The end day holds the start back whether or not its button is shown (single-date mode
    // hides it; switching back shows it with its day).
    const bool endCounts = endDate->currentTitle() != kUnset;
    if (!endCounts || DataTimeTool::dateIsDescWithStart(day, endDate->currentTitle(), "yyyy-MM-dd"))
        startDate->setTitle(day);
    else
        showLoadingMeg(*view(), "开始时间不能晚于结束时间", 1);
}

// The mirror of chooseStartDate. Without a start day any end is taken, and the start is then
// checked against it when it is picked.
void FNTeachingAssistantPostsVC::chooseEndDate(double moment)
{
    const std::string day = core::DateFormatter("yyyy-MM-dd").stringFromDate(moment);
    if (startDate->currentTitle() == kUnset || DataTimeTool::dateIsDescWithStart(startDate->currentTitle(), day, "yyyy-MM-dd"))
        endDate->setTitle(day);
    else
        showLoadingMeg(*view(), "结束时间不能早于开始时间", 1);
}

// The button's selected state stands for "picker open": one tap opens the picker, the next closes
// it.
void FNTeachingAssistantPostsVC::selectSnowButtonClickEvent(ui::Button& sender)
{
    sender.setSelected(!sender.isSelected());
    if (!sender.isSelected())
        return hideResortPicker();
    // Turns the button's bottom edge from scroll content into screen view coordinates. With maxY
    // 700, an offset of 300 and a status bar of 47, the picker starts at 700 - 300 + 44 + 47 =
    // 491.
    const double y = sender.frame().maxY() - scrollView->contentOffset().y + 44 + FNFormStatusBar();
    FNSnowResortsView::showOver(snowView, *view(), { 0, y, W(), ui::Screen::main().height }, core::weakOf(this),
        &FNTeachingAssistantPostsVC::chooseResort, &FNTeachingAssistantPostsVC::hideResortPicker);
}

// Every way of closing the picker comes through here, so the button is always deselected along
// with it; otherwise the next tap would count as closing and open nothing. snowView is null until
// the picker is first opened.
void FNTeachingAssistantPostsVC::hideResortPicker()
{
    selectSnowResortButton->setSelected(false);
    if (snowView)
        snowView->setHidden(true);
}

// The picker's place is worked out once, on opening, so it would not follow the button as the form
// scrolls.
void FNTeachingAssistantPostsVC::scrollViewWillBeginDragging(ui::ScrollView&) { hideResortPicker(); }

void FNTeachingAssistantPostsVC::chooseResort(const FNSnowResortsInfoModel& resort)
{
    hideResortPicker();
    addOneSnowResortWithName(resort.name, resort.itemId);
}

// Adds the id and its chip together, so snowIdArray and SnowResortViewBtnList hold the same
// resorts in the same order. A resort chosen again changes nothing.
void FNTeachingAssistantPostsVC::addOneSnowResortWithName(const std::string& name, int64_t itemId)
{
    // The tag is the only link from a chip back to its resort. The id is narrowed to int here, so
    // id and base together must fit one.
    const int tag = kFNResortChipTagBase + static_cast<int>(itemId);
    for (const auto& chip : SnowResortViewBtnList)
        if (chip->tag() == tag)
            return;
    snowIdArray.push_back(std::to_string(itemId));
    const FNResortChipLook look { FNResortChipFontSize(W()), s(12), s(10), s(24), s(6) };
    auto chip = FNMakeResortChip(itemId, name, look, core::whileAlive(this, &FNTeachingAssistantPostsVC::TouchSnowResortView));
    SnowResortView->addSubview(chip);
    SnowResortViewBtnList.push_back(chip);
    layoutChips();
}

// A tap on a chip removes its resort from both lists and closes the gap.
void FNTeachingAssistantPostsVC::TouchSnowResortView(ui::Button& badge)
{
    // Disabled first, so that another tap can't start the removal again.
    badge.setEnabled(false);
    // Undoes the sum made in addOneSnowResortWithName: base + 12 gives back "12".
    const std::string id = std::to_string(badge.tag() - kFNResortChipTagBase);
    auto it = std::find(snowIdArray.begin(), snowIdArray.end(), id);
    if (it == snowIdArray.end())
        return;
    snowIdArray.erase(it);
    FNRemoveResortChip(SnowResortViewBtnList, badge.tag());
    layoutChips();
}

void FNTeachingAssistantPostsVC::layoutChips()
{
    // The layout call places the chips within the given width and returns the height they need,
    // which relayout then applies.
    SnowResortView_height = FNLayoutResortChips(SnowResortViewBtnList, W() - s(30), s(15), s(15));
    relayout();
}

void FNTeachingAssistantPostsVC::photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>& allList,
    const std::vector<photopicker::PhotoModel>&, const std::vector<photopicker::PhotoModel>&, bool)
{
    // The whole list replaces the old one, so photos taken out of the grid disappear here too.
    pictureArray = allList;
}

// The container must take the grid's new height, or the sections below would not move with it.
void FNTeachingAssistantPostsVC::photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect& frame)
{
    PhotoView_height = frame.height();
    relayout();
}

// Checks the form from the type to the phone and stops at the first problem with one toast.
// Nothing is uploaded or sent until every check has passed.
void FNTeachingAssistantPostsVC::TouchSave(ui::Button&)
{
    auto stop = [this](const char* toast) { showLoadingMeg(*view(), toast, 1); };
    if (buttonTagArray.empty())
        return stop("请选择类型");
    if (titleField->text().empty())
        return stop("请输入标题");
    if (textView->text().empty())
        return stop("请输入内容");
    if (pictureArray.empty())
        return stop("请添加图片");
    if (startDate->currentTitle() == kUnset)
        return stop("请添加时间");
    // The end day matters only for a range; in single mode it may be unset.
    if (timeType == 2 && endDate->currentTitle() == kUnset)
        return stop("请添加时间");
    if (timeType == 2 && !DataTimeTool::dateIsDescWithStart(startDate->currentTitle(), endDate->currentTitle(), "yyyy-MM-dd"))
        return stop("开始时间不能晚于结束时间"); // a range never goes backwards
    // A number that starts as zero, such as "0", is refused just like an empty field.
    if (maxNumber->text().empty() || FNLeadingInteger(maxNumber->text()) == 0)
        return stop("请添加最大人数");
    if (snowIdArray.empty())
        return stop("请选择雪场");
    if (phoneField->text().empty() || !isMobilePhoneNumber(phoneField->text()))
        return stop("请输入正确的手机号");
    // Photos go first because the post carries their url text; submitServiceWithImageUrl gets that
    // text and sends the rest.
    photopicker::uploadChosenPhotos(pictureArray, core::whileAlive(this, &FNTeachingAssistantPostsVC::submitServiceWithImageUrl));
}

// Reads the other values from the form at this point, not when the publish button was tapped.
void FNTeachingAssistantPostsVC::submitServiceWithImageUrl(const std::string& imageUrl)
{
    // One date: the end is the start (a hidden end day is never sent, nor "请选择").
    const std::string start = startDate->currentTitle();
    // With the start on the 3rd and a hidden end on the 10th, single mode sends the 3rd twice.
    const std::string end = timeType == 2 ? endDate->currentTitle() : start;
    // typeTime goes as a number, but maxNumber goes as the text typed. The type codes keep the
    // order in which they were switched on.
    core::Json params { { "title", titleField->text() }, { "content", textView->text() }, { "url", imageUrl },
        { "snowResortsId", FNJoinTexts(snowIdArray) }, { "typeTime", timeType }, { "startTime", start }, { "endTime", end },
        { "maxNumber", maxNumber->text() }, { "phone", phoneField->text() }, { "type", FNJoinTexts(buttonTagArray) } };
    apiClients().coach.serveRoleInsertTalent(params,
        core::whileAlive(this, [](FNTeachingAssistantPostsVC& self, bool success, const core::Json& reply) {
            // On a problem the form stays open with its entries, so the user can publish again.
            if (self.toastRequestProblem(success, reply))
                return;
            // Popping may release this screen, so nothing after it should use self; the
            // notification below doesn't.
            if (auto* navigation = self.navigationController())
                navigation->popViewController(true);
            core::NotificationCenter::defaultCenter().post("addNewTeachingList");
        }));
}
