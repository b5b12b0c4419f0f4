/*
 * Builds the form on which a coach publishes a new course or, when type is 1, edits a stored one,
 * and sends it to the server. viewDidLoad makes the sections from top to bottom and then startForm
 * fills them, either with blank starting parts or through setModel once the course has been
 * fetched. The photo, resort and slot parts change height, so whatever alters them stores the new
 * height and calls relayout. Saving runs from TouchSave through checkForm and, where pictures must
 * be uploaded, the uploader to submit, and finish closes the screen and announces the change.
 */
#include "firna/coach/courses/FNPublishingServiceVC.h"

#include "firna/coach/FNFormParts.h"
#include "firna/coach/FNResortChips.h"
#include "firna/coach/FNRoleLook.h"
#include "firna/coach/courses/FNCalendarManager.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/TextViewExtension.h"
#include "firna/common/ViewToast.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/common/widgets/FNSelectDateTimeView.h"
#include "firna/common/widgets/PhotoListUpload.h"
#include "firna/net/ApiClients.h"
#include "firna/net/NetResponseEnvelope.h"
#include "firna/snowmap/FNSnowResortsView.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/TimeZone.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

// Doubles as the "nothing chosen" value: day and time choices live only in their buttons' titles,
// and chooseDay, checkForm and setModel compare against or write this text. A picker button must
// therefore start with exactly this title.
const char* const kUnset = "请选择";
constexpr int kChipTagBase = kFNResortChipTagBase;
constexpr double kRowHeight = 38;
// One 38-high row plus the 10 above it. The first row starts at y 10 and ends at 48, so a
// container of n rows is 48 × n high.
constexpr double kRowPitch = 48;
constexpr double kGap = 12;
constexpr double kSide = 15;

double W() { return ui::Screen::main().width; }
// Rounds a fraction of the screen width up to a whole point. On a 375-wide screen 0.33067 gives
// 124.001 and so 125, and 0.45067 gives 170.
double scaled(double k) { return std::ceil(k * W()); }

// A time as the form keeps it: "HH:mm" completed to "HH:mm:ss".
std::string withSeconds(const std::string& time)
{
    // Text of any other shape passes unchanged, so applying it twice does no harm: "08:30" becomes
    // "08:30:00", which is then left alone, as is the unset title.
    return time.size() == 5 && time[2] == ':' ? time + ":00" : time;
}

// Splits at each comma and keeps empty pieces: "3,7" gives two parts and "3," gives "3" and an
// empty one. Empty text gives no parts at all, because the loop is not entered.
std::vector<std::string> splitComma(const std::string& joined)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size() && !joined.empty()) {
        size_t comma = joined.find(',', start);
        parts.push_back(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return parts;
}

// Makes one choice box at the given x, starting as unset. The caller adds the target, since day
// boxes and slot boxes answer to different handlers.
std::shared_ptr<ui::Button> pickerButton(const std::string& identifier, double x, ui::View& parent)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, { x, 0, scaled(0.33067), kRowHeight });
    button->setIdentifier(identifier);
    button->setTitle(kUnset);
    button->titleLabel().setFont(ui::Font::system(15, ui::FontWeight::Medium));
    button->setTitleColor(colorWithHexString("#787C8B"));
    // White, as the form's fields are, so that the box reads as one on the grey form.
    button->setBackgroundColor(ui::Color::whiteColor());
    button->layer().cornerRadius = 5;
    parent.addSubview(button);
    return button;
}

// Fills the space between the two boxes of a row. At a width of 375 the first box covers 0 to 125,
// this label 125 to 170, and the second box starts at scaled(0.45067), which is 170.
void addToLabel(ui::View& parent)
{
    auto to = ui::Label::create({ scaled(0.33067), 0, scaled(0.12), kRowHeight });
    to->setText("至");
    to->setFont(ui::Font::system(15, ui::FontWeight::Medium));
    to->setTextColor(colorWithHexString("#1D253D"));
    to->setTextAlignment(ui::TextAlignment::Center);
    parent.addSubview(to);
}

}

// Makes the photo manager on first use and then returns the same one, so a rebuilt photoView still
// works with it. Its limit of 9 matches the "/9" that setModel writes in the caption.
const std::shared_ptr<photopicker::PhotoManager>& FNPublishingServiceVC::manager()
{
    if (!m_manager) {
        m_manager = std::make_shared<photopicker::PhotoManager>(photopicker::SelectType::Photo);
        m_manager->photoMaxNum = 9;
    }
    return m_manager;
}

// The sections are added in the order the coach reads them, and startForm has to come last: it
// calls relayout and touches deleteButton, photoArea and timeContainer, which must exist by then.
void FNPublishingServiceVC::viewDidLoad()
{
    FNBaseViewController::viewDidLoad();
    if (layer_Bg)
        layer_Bg->hidden = true;
    view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    const double width = W();
    const double top = FNFormStatusBar() + 44;

    scrollView = ui::ScrollView::create({ 0, top, width, ui::Screen::main().height - top });
    scrollView->setIdentifier("formScroll");
    scrollView->setDelegate(this);
    view()->addSubview(scrollView);
    auto& form = *scrollView;
    makeTextSection(form, width);
    makePhotoSection(form, width);
    makeResortSection(form, width);
    makePriceAndDays(form);
    makeSlotsAndCapacity(form, width);
    makeButtons(form, width);
    startForm();
}

// The title and the content.
void FNPublishingServiceVC::makeTextSection(ui::ScrollView& form, double width)
{
    FNFormCaption(form, "服务标题");
    titleField = FNFormField(form, "titleField", "请输入服务标题");
    FNFormCaption(form, "服务内容");
    // Created at y 0, as the other parts of the form are; vertical placement is left to
    // FNStackForm, called from relayout.
    contentView = ui::TextView::create({ kSide, 0, width - 2 * kSide, 150 });
    contentView->setIdentifier("contentView");
    contentView->setBackgroundColor(ui::Color::whiteColor());
    contentView->layer().cornerRadius = 8;
    setFont(*contentView, ui::Font::system(15));
    setPlaceholderStr(*contentView, type == 1 ? "" : "请输入...");
    setPlaceholderColor(*contentView, colorWithHexString("#787C8B"));
    setMaximumLimit(*contentView, 200);
    setCharacterLengthPrompt(*contentView, true);
    form.addSubview(contentView);
}

// The photos' caption and area.
void FNPublishingServiceVC::makePhotoSection(ui::ScrollView& form, double width)
{
    photoLabel = FNFormCaption(form, "照片");
    photoLabel->setIdentifier("photoLabel");
    photoArea = ui::View::create({ kSide, 0, width - scaled(0.08), scaled(0.24) });
    photoArea->setIdentifier("photoArea");
    form.addSubview(photoArea);
    m_photoAreaHeight = scaled(0.24);
}

// The resorts: the button that picks one and the chips of those chosen.
void FNPublishingServiceVC::makeResortSection(ui::ScrollView& form, double width)
{
    FNFormCaption(form, "服务雪场");
    resortButton = ui::Button::create(ui::ButtonType::Custom, { width - kSide - 100, 0, 100, 22 });
    resortButton->setIdentifier("resortButton");
    resortButton->setTitle("选择雪场");
    resortButton->setTitleColor(baseColor());
    resortButton->addTarget(this, &FNPublishingServiceVC::TouchResort, ui::ControlEvent::TouchUpInside);
    form.addSubview(resortButton);
    // The chips stand on white between the form's margins, so their grey shows; they fill rows of
    // the usable width W − 8 % (layoutChips), the area's own width.
    resortArea = ui::View::create({ kSide, 0, width - scaled(0.08), 0 });
    resortArea->setIdentifier("resortArea");
    resortArea->setBackgroundColor(ui::Color::whiteColor());
    form.addSubview(resortArea);
}

// The price and the first and last day.
void FNPublishingServiceVC::makePriceAndDays(ui::ScrollView& form)
{
    FNFormCaption(form, "服务价格（元）");
    priceField = FNFormField(form, "priceField", "请输入价格");
    priceField->keyboardType = ui::KeyboardType::DecimalPad;

    FNFormCaption(form, "服务日期");
    // The day row: the two white day boxes with "至" between them on the form's grey, from the
    // form's left margin to the end of the second box, so the row ends with its last box.
    dateRow = ui::View::create({ kSide, 0, scaled(0.45067) + scaled(0.33067), kRowHeight });
    dateRow->setIdentifier("dateRow");
    form.addSubview(dateRow);
    startDate = pickerButton("startDate", 0, *dateRow);
    startDate->addTarget(this, &FNPublishingServiceVC::TouchDay, ui::ControlEvent::TouchUpInside);
    addToLabel(*dateRow);
    endDate = pickerButton("endDate", scaled(0.45067), *dateRow);
    endDate->addTarget(this, &FNPublishingServiceVC::TouchDay, ui::ControlEvent::TouchUpInside);
}

// The time slots and the largest number of pupils.
void FNPublishingServiceVC::makeSlotsAndCapacity(ui::ScrollView& form, double width)
{
    FNFormCaption(form, "服务时段");
    // The slot rows are as wide as their container, which keeps to the form's margins.
    timeContainer = ui::View::create({ kSide, 0, width - 2 * kSide, m_timeHeight });
    timeContainer->setIdentifier("timeContainer");
    // Rows below the container's current height are cut off, so m_timeHeight has to grow with each
    // added row for it to be seen.
    timeContainer->setClipsToBounds(true);
    form.addSubview(timeContainer);

    FNFormCaption(form, "最大人数");
    maxNumberField = FNFormField(form, "maxNumberField", "请输入最大人数");
    maxNumberField->keyboardType = ui::KeyboardType::NumberPad;
}

// The save (or publish) and delete buttons.
void FNPublishingServiceVC::makeButtons(ui::ScrollView& form, double width)
{
    saveButton = ui::Button::create(ui::ButtonType::Custom, { kSide, 0, width - 2 * kSide, 48 });
    saveButton->setIdentifier("saveButton");
    saveButton->setTitle(type == 1 ? "保存" : "发布");
    saveButton->setTitleColor(ui::Color::whiteColor());
    saveButton->setBackgroundColor(baseColor());
    saveButton->layer().cornerRadius = 24;
    saveButton->addTarget(this, &FNPublishingServiceVC::TouchSave, ui::ControlEvent::TouchUpInside);
    form.addSubview(saveButton);
    deleteButton = ui::Button::create(ui::ButtonType::Custom, { kSide, 0, width - 2 * kSide, 44 });
    deleteButton->setIdentifier("deleteButton");
    deleteButton->setTitle("删除");
    deleteButton->setTitleColor(colorWithHexString("#FF4D4F"));
    deleteButton->addTarget(this, &FNPublishingServiceVC::TouchDelete, ui::ControlEvent::TouchUpInside);
    form.addSubview(deleteButton);
}

// An edited course is filled in from the server; a new one starts with an empty photo grid and one slot.
void FNPublishingServiceVC::startForm()
{
    if (type == 1) {
        setTitle("编辑服务");
        deleteButton->setHidden(false);
        relayout();
        if (serviceId == 0)
            return;
        apiClients().coach.serveRoleFindOne(core::Json { { "id", serviceId } },
            core::whileAlive(this, [](FNPublishingServiceVC& self, bool success, const core::Json& reply) {
                if (!success)
                    return; // the form stays empty
                if (NetResponseEnvelope::statusOf(reply) != 200)
                    return self.toastServerWord(success, reply); // a refusal fills nothing in
                // A reply that is not an object, or that carries no "data", is read as empty JSON
                // instead of being looked into.
                self.setModel(FNUserServiceInfoModel::fromJson(reply.is_object() ? reply.value("data", core::Json()) : core::Json()));
            }));
        return;
    }
    setTitle("发布服务");
    deleteButton->setHidden(true);
    // viewTag and originH describe the last slot row, its tag and its y. TouchAddSlot raises both
    // before it makes a row, so they must match the row added just below.
    viewTag = 1001;
    originH = 10;
    makePhotoView(scaled(0.24), {});
    addSlotRow(1001, 10);
    relayout();
}

void FNPublishingServiceVC::viewWillAppear(bool animated)
{
    FNBaseViewController::viewWillAppear(animated);
    FNClearNavigationBar(*this);
}

// Replaces the photo grid. The old view is taken out and the shared manager's selection cleared
// first, so pictures from the earlier grid do not carry over into the new one.
void FNPublishingServiceVC::makePhotoView(double height, const std::vector<std::string>& networkUrls)
{
    if (photoView)
        photoView->removeFromSuperview();
    manager()->clearSelected();
    m_photoAreaHeight = height;
    photoView = photopicker::PhotoView::create({ 0, 0, W() - scaled(0.08), height }, manager());
    photoView->setIdentifier("photoView");
    photoView->spacing = 12;
    photoView->offersCamera = true;
    photoView->setBackgroundColor(ui::Color::whiteColor());
    photoArea->addSubview(photoView);
    if (networkUrls.empty()) {
        photoView->setDelegate(this);
        photoView->refreshView();
    } else {
        // A loaded course's pictures start in an area of the height their number gives.
        photoView->setNetworkPhotos(networkUrls);
        photoView->setDelegate(this);
    }
    relayout();
}

// Fills the whole form from a loaded course. Chips and slot rows are removed before new ones are
// made, so calling it again replaces them and does not append.
void FNPublishingServiceVC::setModel(const FNUserServiceInfoModel& course)
{
    model = course;
    titleField->setText(course.title);
    contentView->setText(course.content);
    // Kept as received, because TouchSave sends this same text back when the coach has not changed
    // the pictures.
    pictureUrlStr = course.url;

    const auto urls = photopicker::splitUrls(course.url);
    char label[32];
    std::snprintf(label, sizeof label, "照片%ld/9", static_cast<long>(urls.size()));
    photoLabel->setText(label);
    makePhotoView(urls.size() <= 2 ? 118 : urls.size() <= 5 ? 248
                                                            : 278,
        urls);

    for (auto& chip : resortChips)
        chip->removeFromSuperview();
    resortChips.clear();
    snowIdArray = course.snowResortsId.empty() ? std::vector<std::string>() : splitComma(course.snowResortsId);
    // Ids and names come in two lists matched by position, so chips are made only when both have
    // the same length. Otherwise the ids stay in snowIdArray, and are still sent on saving, but no
    // chips appear.
    if (snowIdArray.size() == course.listVOS.size()) {
        for (size_t i = 0; i < snowIdArray.size(); ++i)
            addChip(FNLeadingInteger(snowIdArray[i]), course.listVOS[i].name);
        layoutChips();
    }

    priceField->setText(FNPriceFieldText(course.priceFen()));
    // Turns slashes into hyphens, because chooseDay and writeCalendarEvents read the button titles
    // back as "yyyy-MM-dd". An empty day becomes the unset title, which chooseDay tests for before
    // it parses.
    auto day = [](std::string text) {
        std::replace(text.begin(), text.end(), '/', '-');
        return text.empty() ? std::string(kUnset) : text;
    };
    startDate->setTitle(day(course.startTime));
    endDate->setTitle(day(course.endTime));

    for (auto& row : slotRows)
        row.view->removeFromSuperview();
    slotRows.clear();
    const auto n = static_cast<int>(course.dateTimesVOList.size());
    // Equals 48 × n but never less than the height of one row. Three slots give 48 + 96 = 144.
    m_timeHeight = kRowPitch + kRowPitch * std::max(0, n - 1);
    viewTag = 1000 + n;
    // The y of the last row, 10 + 48 × (n − 1), written shorter. Three slots give 144 − 38 = 106,
    // and the next added row goes to 154.
    originH = kRowPitch * n - 38;
    for (int i = 0; i < n; ++i) {
        auto& row = addSlotRow(1001 + i, 10 + kRowPitch * i);
        const auto& slot = course.dateTimesVOList[static_cast<size_t>(i)];
        row.startButton->setTitle(slot.startTime.empty() ? std::string(kUnset) : withSeconds(slot.startTime));
        row.endButton->setTitle(slot.endTime.empty() ? std::string(kUnset) : withSeconds(slot.endTime));
    }
    maxNumberField->setText(std::to_string(course.maxNumber));
    relayout();
}

// Builds a row, adds it to timeContainer and appends it to slotRows. It changes neither
// m_timeHeight, viewTag nor originH, so the caller keeps those in step. Use the returned reference
// before adding another row, since growing the list may invalidate it.
FNPublishingServiceVC::SlotRow& FNPublishingServiceVC::addSlotRow(int tag, double y)
{
    SlotRow row;
    row.tag = tag;
    // A row: the white start and end boxes with "至" between them on the form's grey, and the add
    // and remove buttons, the remove button ending inside the row.
    const double rowWidth = timeContainer->bounds().width();
    row.view = ui::View::create({ 0, y, rowWidth, kRowHeight });
    row.view->setTag(tag);
    row.view->setIdentifier("slot" + std::to_string(tag));
    row.startButton = pickerButton("slotStart" + std::to_string(tag), 0, *row.view);
    row.startButton->addTarget(this, &FNPublishingServiceVC::TouchSlotTime, ui::ControlEvent::TouchUpInside);
    addToLabel(*row.view);
    row.endButton = pickerButton("slotEnd" + std::to_string(tag), scaled(0.45067), *row.view);
    row.endButton->addTarget(this, &FNPublishingServiceVC::TouchSlotTime, ui::ControlEvent::TouchUpInside);
    const double side = scaled(0.048);
    // Keeps the remove button inside the row. At a width of 375 the row is 345 wide and the button
    // 18, so min(329, 327) gives 327 and it ends exactly at 345. The add button keeps its distance
    // of 329 − 303 = 26 and stands at 301.
    const double removeX = std::min(scaled(0.87467), rowWidth - side);
    const double addX = removeX - (scaled(0.87467) - scaled(0.808));
    auto add = ui::Button::create(ui::ButtonType::Custom, { addX, (kRowHeight - side) / 2, side, side });
    add->setIdentifier("slotAdd" + std::to_string(tag));
    add->setImage(ui::Image::named("Button_Add"));
    add->setTag(tag);
    add->addTarget(this, &FNPublishingServiceVC::TouchAddSlot, ui::ControlEvent::TouchUpInside);
    row.view->addSubview(add);
    auto remove = ui::Button::create(ui::ButtonType::Custom, { removeX, (kRowHeight - side) / 2, side, side });
    remove->setIdentifier("slotRemove" + std::to_string(tag));
    remove->setImage(ui::Image::named("Button_subtract"));
    remove->setTag(tag);
    remove->addTarget(this, &FNPublishingServiceVC::TouchRemoveSlot, ui::ControlEvent::TouchUpInside);
    row.view->addSubview(remove);
    timeContainer->addSubview(row.view);
    slotRows.push_back(std::move(row));
    return slotRows.back();
}

// The new row goes below the last one. The counters are raised first, because addSlotRow takes the
// new tag and y from them.
void FNPublishingServiceVC::TouchAddSlot(ui::Button&)
{
    m_timeHeight += kRowPitch;
    viewTag += 1;
    originH += kRowPitch;
    addSlotRow(viewTag, originH);
    relayout();
}

// The last remaining row cannot be removed. The row is found by the tag it shares with its button,
// not by position, since positions shift with each removal. viewTag is not lowered, so tags stay
// unique: after 1002 is removed from 1001 to 1003, the next row is 1004.
void FNPublishingServiceVC::TouchRemoveSlot(ui::Button& sender)
{
    if (slotRows.size() <= 1)
        return;
    auto it = std::find_if(slotRows.begin(), slotRows.end(), [&](const SlotRow& row) { return row.tag == sender.tag(); });
    if (it == slotRows.end())
        return;
    it->view->removeFromSuperview();
    slotRows.erase(it);
    // The remaining rows close up in a later turn of the main run loop. Each removal posts exactly
    // one call, and that call takes off exactly one row's height.
    core::RunLoop::main().post(core::whileAlive(this, &FNPublishingServiceVC::placeSlotRows));
}

// Moves the rows to consecutive places and takes one pitch off the height and the last row's y. It
// must run once per removed row: with three rows reduced to two, the height goes from 144 to 96
// and originH from 106 to 58, where the second row now stands. A row added before this runs is
// also placed correctly, as its own pitch was already added.
void FNPublishingServiceVC::placeSlotRows()
{
    for (size_t i = 0; i < slotRows.size(); ++i) {
        auto frame = slotRows[i].view->frame();
        frame.origin.y = 10 + kRowPitch * static_cast<double>(i);
        slotRows[i].view->setFrame(frame);
    }
    m_timeHeight -= kRowPitch;
    originH -= kRowPitch;
    relayout();
}

double FNPublishingServiceVC::timeContainerHeight() const { return m_timeHeight; }
double FNPublishingServiceVC::resortAreaHeight() const { return m_resortAreaHeight; }

// Applies the three stored heights and restacks the form. It does nothing before scrollView
// exists, but once that is made it relies on photoArea, resortArea and timeContainer being there
// too, so call it only after the sections are built.
void FNPublishingServiceVC::relayout()
{
    if (!scrollView)
        return;
    // The variable parts (photos, resort chips, slot rows) take their current heights.
    for (auto& [part, height] : { std::pair { photoArea.get(), m_photoAreaHeight }, std::pair { resortArea.get(), m_resortAreaHeight },
             std::pair { timeContainer.get(), m_timeHeight } }) {
        auto frame = part->frame();
        frame.size.height = height;
        part->setFrame(frame);
    }
    FNStackForm(*scrollView, resortButton.get());
}

void FNPublishingServiceVC::photoViewChangeComplete(photopicker::PhotoView&, const std::vector<photopicker::PhotoModel>& allList,
    const std::vector<photopicker::PhotoModel>&, const std::vector<photopicker::PhotoModel>&, bool)
{
    // Takes the full current list, which TouchSave uploads. Setting isEdit makes an edited course
    // send this list in place of its stored picture text.
    pictureArray = allList;
    isEdit = true;
}

void FNPublishingServiceVC::photoViewUpdateFrame(photopicker::PhotoView&, const ui::Rect& frame)
{
    // The area follows the grid's own height as pictures come and go. relayout resizes photoArea
    // and leaves photoView alone, so this does not set off another frame change of the grid.
    m_photoAreaHeight = frame.height();
    relayout();
}

// Resorts

void FNPublishingServiceVC::TouchResort(ui::Button& sender)
{
    // The button's selected state records whether the picker is open, so a second tap closes it.
    sender.setSelected(!sender.isSelected());
    if (!sender.isSelected())
        return hideResortPicker();
    // Converts the button's lower edge from scroll content to screen coordinates: take off the
    // scrolled distance and add the scroll view's top, which is the status bar plus 44. With the
    // edge at 500, 120 scrolled and a status bar of 20, the picker starts at 444 and reaches down
    // to the screen's end.
    const double y = sender.frame().maxY() - scrollView->contentOffset().y + 44 + FNFormStatusBar();
    const ui::Rect frame { 0, y, W(), ui::Screen::main().height - y };
    FNSnowResortsView::showOver(snowResortsView, *view(), frame, core::weakOf(this), &FNPublishingServiceVC::chooseResort,
        &FNPublishingServiceVC::hideResortPicker);
}

// Also clears the selected state, without which the next tap on the button would count as closing.
// The picker may not have been made yet, hence the test.
void FNPublishingServiceVC::hideResortPicker()
{
    resortButton->setSelected(false);
    if (snowResortsView)
        snowResortsView->setHidden(true);
}

void FNPublishingServiceVC::scrollViewWillBeginDragging(ui::ScrollView&)
{
    // The picker's place was worked out from the scroll offset at the moment it opened, so it
    // would no longer line up with the button once the form moves.
    hideResortPicker();
}

// A resort that already has a chip closes the picker and changes nothing else, so an id is not
// listed twice.
void FNPublishingServiceVC::chooseResort(const FNSnowResortsInfoModel& resort)
{
    hideResortPicker();
    const int tag = kChipTagBase + static_cast<int>(resort.itemId);
    for (const auto& chip : resortChips)
        if (chip->tag() == tag)
            return;
    snowIdArray.push_back(std::to_string(resort.itemId));
    addChip(resort.itemId, resort.name);
    layoutChips();
}

// Adds the chip view only. The caller puts the id in snowIdArray and calls layoutChips afterwards;
// setModel does so once for all its chips.
void FNPublishingServiceVC::addChip(int64_t resortId, const std::string& name)
{
    const FNResortChipLook look { FNResortChipFontSize(W()), scaled(0.032), scaled(0.02667), scaled(0.064), scaled(0.016) };
    auto chip = FNMakeResortChip(resortId, name, look, core::whileAlive(this, &FNPublishingServiceVC::TouchChipDelete));
    resortArea->addSubview(chip);
    resortChips.push_back(chip);
}

void FNPublishingServiceVC::TouchChipDelete(ui::Button& sender)
{
    sender.setEnabled(false);
    // The chip's tag is the base plus the resort id, as chooseResort computes it, so subtracting
    // the base gives back the id to take off the list.
    const std::string id = std::to_string(sender.tag() - kChipTagBase);
    auto it = std::find(snowIdArray.begin(), snowIdArray.end(), id);
    if (it == snowIdArray.end())
        return;
    snowIdArray.erase(it);
    FNRemoveResortChip(resortChips, sender.tag());
    layoutChips();
}

void FNPublishingServiceVC::layoutChips()
{
    // The layout returns the height the chips need, which relayout then gives to resortArea,
    // moving the parts below it.
    m_resortAreaHeight = FNLayoutResortChips(resortChips, W() - scaled(0.08), scaled(0.04), scaled(0.04));
    relayout();
}

// Days and times

void FNPublishingServiceVC::TouchDay(ui::Button& sender)
{
    // The button is held weakly while the picker is open; if it has gone by the time a moment is
    // chosen, the choice is dropped.
    std::weak_ptr<ui::Button> button = std::static_pointer_cast<ui::Button>(sender.shared_from_this());
    FNSelectDateTimeView::initDataType(0, core::whileAlive(this, [button](FNPublishingServiceVC& self, double moment) {
        if (auto target = button.lock())
            self.chooseDay(*target, moment);
    }))->show();
}

// Accepts a day only if the start stays no later than the end; the same day for both is allowed.
// With the end on the 5th, a start on the 5th is taken, while one on the 6th shows the toast and
// leaves the old title. While the other day is unset, no comparison is made.
void FNPublishingServiceVC::chooseDay(ui::Button& dayButton, double moment)
{
    const std::string day = core::DateFormatter("yyyy-MM-dd").stringFromDate(moment);
    const core::DateFormatter reader("yyyy-MM-dd");
    auto after = [&](const std::string& a, const std::string& b) { return *reader.dateFromString(a) > *reader.dateFromString(b); };
    if (&dayButton == startDate.get()) {
        if (endDate->currentTitle() == kUnset || !after(day, endDate->currentTitle()))
            startDate->setTitle(day);
        else
            showLoadingMeg(*view(), "开始时间不能晚于结束时间", 1);
        return;
    }
    if (startDate->currentTitle() == kUnset || !after(startDate->currentTitle(), day))
        endDate->setTitle(day);
    else
        showLoadingMeg(*view(), "结束时间不能早于开始时间", 1);
}

void FNPublishingServiceVC::TouchSlotTime(ui::Button& sender)
{
    // Held weakly because the row, and with it this button, can be removed before a time is
    // chosen.
    std::weak_ptr<ui::Button> button = std::static_pointer_cast<ui::Button>(sender.shared_from_this());
    FNSelectDateTimeView::initDataType(1, core::whileAlive(this, [button](FNPublishingServiceVC& self, double moment) {
        if (auto target = button.lock())
            self.chooseSlotTime(*target, moment);
    }))->show();
}

void FNPublishingServiceVC::chooseSlotTime(ui::Button& timeButton, double moment)
{
    // The order of start and end is not checked here, so the two can be set in either order;
    // checkForm compares them on saving.
    timeButton.setTitle(withSeconds(core::DateFormatter("HH:mm").stringFromDate(moment)));
}

// Saving

std::optional<FNPublishingServiceVC::Checked> FNPublishingServiceVC::checkForm(bool hasPictures)
{
    auto stop = [this](const char* toast) {
        showLoadingMeg(*view(), toast, 1);
        return std::nullopt;
    };
    // Slot rows: untouched rows are left out; a row set on one side only, or ending no later
    // than it starts, is a mistake the coach has to see.
    std::vector<FNUserServiceDateTimesVOModel> slots;
    // Remembered and reported only when the slots' turn comes, so that a missing title or price
    // above is named first.
    bool badSlot = false;
    for (const auto& row : slotRows) {
        const std::string start = row.startButton->currentTitle();
        const std::string end = row.endButton->currentTitle();
        if (start == kUnset && end == kUnset)
            continue;
        // Both times are zero-padded "HH:mm:ss", so comparing them as text compares them as times.
        // A slot from 22:00 to 01:00 is refused, as is one that starts and ends at the same time.
        if (start == kUnset || end == kUnset || withSeconds(end) <= withSeconds(start)) {
            badSlot = true;
            continue;
        }
        FNUserServiceDateTimesVOModel slot;
        slot.startTime = withSeconds(start);
        slot.endTime = withSeconds(end);
        slots.push_back(std::move(slot));
    }
    const auto fen = FNFenFromYuanText(priceField->text());
    if (titleField->text().empty())
        return stop("请输入服务标题");
    if (contentView->text().empty())
        return stop("请输入服务内容");
    if (!hasPictures)
        return stop("请添加图片");
    if (FNJoinTexts(snowIdArray).empty())
        return stop("请添加雪场");
    if (!fen)
        return stop("请设置价格");
    if (startDate->currentTitle() == kUnset || endDate->currentTitle() == kUnset)
        return stop("请设置提供服务的日期");
    if (slots.empty() || badSlot)
        return stop("请设置提供服务的时段");
    if (maxNumberField->text().empty() || FNLeadingInteger(maxNumberField->text()) == 0)
        return stop("请设置最大人数");

    core::Json list = core::Json::array();
    for (const auto& slot : slots)
        list.push_back(core::Json { { "startTime", slot.startTime }, { "endTime", slot.endTime } });
    // "url" is left blank here because the pictures may not be uploaded yet; submit fills it in.
    core::Json body { { "title", titleField->text() }, { "content", contentView->text() }, { "url", "" }, { "snowResortsId", FNJoinTexts(snowIdArray) },
        { "price", *fen }, { "startTime", startDate->currentTitle() }, { "endTime", endDate->currentTitle() }, { "maxNumber", maxNumberField->text() },
        { "dateTimeVOList", list } };
    if (type == 1)
        body["id"] = model.itemId;
    return Checked { std::move(body), std::move(slots) };
}

void FNPublishingServiceVC::TouchSave(ui::Button&)
{
    // The stored pictures are sent again as they are only for an edited course whose photos were
    // not touched. Otherwise the current list counts, so an edit that removes all pictures fails
    // the check.
    const bool keepStored = type == 1 && !isEdit;
    const bool hasPictures = keepStored ? !pictureUrlStr.empty() : !pictureArray.empty();
    auto checked = checkForm(hasPictures);
    if (!checked)
        return; // nothing is uploaded for a form that cannot be sent
    if (keepStored)
        return submit(std::move(*checked), pictureUrlStr);
    photopicker::uploadChosenPhotos(pictureArray, core::whileAlive(this, [checked = std::move(*checked)](FNPublishingServiceVC& self, const std::string& joined) {
        self.submit(checked, joined);
    }));
}

// Sends the checked form with its picture text, to the insert path for a new course and to the
// modify path for an edited one. If the request has a problem the screen stays open with what was
// entered, so the coach can try again.
void FNPublishingServiceVC::submit(Checked checked, const std::string& imageUrl)
{
    checked.body["url"] = imageUrl;
    const bool isNew = type != 1;
    apiClients().coach.send(isNew ? api_paths::serveRoleInsert : api_paths::serveRoleModify, checked.body,
        core::whileAlive(this, [isNew, slots = std::move(checked.slots)](FNPublishingServiceVC& self, bool success, const core::Json& reply) {
            if (self.toastRequestProblem(success, reply))
                return;
            // Events are written for new courses only; saving an edit adds none. They are written
            // before finish, as they read the title and the days from the form.
            if (isNew)
                self.writeCalendarEvents(slots);
            self.finish();
        }));
}

// Makes one event per slot for each day, the last day included: the 5th to the 7th with two slots
// gives six events. Without calendar permission the slots are skipped, and the course is still
// published.
void FNPublishingServiceVC::writeCalendarEvents(const std::vector<FNUserServiceDateTimesVOModel>& slots)
{
    // Days are counted in UTC, where every day is 86,400 s long; the moments are read in the
    // phone's zone.
    const core::DateFormatter day("yyyy-MM-dd", core::TimeZone::gmt());
    const core::DateFormatter moment("yyyy-MM-dd HH:mm:ss");
    const auto first = day.dateFromString(startDate->currentTitle());
    const auto last = day.dateFromString(endDate->currentTitle());
    if (!first || !last)
        return;
    for (const auto& slot : slots) {
        if (!FNCalendarManager::calendarStatusAllowsEvents())
            continue;
        // Stepping by a fixed number of seconds works because the days are read and written in
        // UTC. In a zone with clock changes, a day of 23 or 25 hours could make the steps skip or
        // repeat a date.
        for (double d = *first; d <= *last; d += 86400) {
            const std::string date = day.stringFromDate(d);
            const auto start = moment.dateFromString(date + " " + slot.startTime);
            const auto end = moment.dateFromString(date + " " + slot.endTime);
            // A date and time that cannot be read as a moment in the phone's zone gives no event,
            // and the other days go on.
            if (start && end)
                FNCalendarManager::calendarManager().createEventWithTitle(titleField->text(), *start, *end);
        }
    }
}

// Shared by saving and deleting. The notification is posted even when there is no navigation
// controller, and nothing after the pop touches this object's members.
void FNPublishingServiceVC::finish()
{
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
    core::NotificationCenter::defaultCenter().post("updateSerViceListData");
}

// Nothing is sent until the coach confirms. A failed request leaves the screen open, while success
// leaves through finish, so the lists hear of a deletion the same way as of a save.
void FNPublishingServiceVC::TouchDelete(ui::Button&)
{
    FNDropOutLineView::initTitle("删除服务", "确定要删除服务吗？", "确认", core::whileAlive(this, [](FNPublishingServiceVC& self, const std::string&) {
        apiClients().coach.serveRoleDeleted(core::Json { { "id", self.serviceId } },
            core::whileAlive(&self, [](FNPublishingServiceVC& screen, bool success, const core::Json& reply) {
                if (screen.toastRequestProblem(success, reply))
                    return;
                screen.finish();
            }));
    }))->show();
}
