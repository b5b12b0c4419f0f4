/*
 * Implements three popups: a countdown shown while a match is sought, the match result, and a
 * level picker. The factories store the input and the callback, setAlertView builds the card from
 * them, and touchUpInside calls the callback, if set, before it dismisses the popup. In the
 * countdown popup a timer, not a button, leads to touchUpInside. Its handler changes the view only
 * through tasks posted to the main run loop.
 */
#include "firna/social/teams/FNMatchingPopups.h"

#include "firna/common/ColorCategory.h"
#include "firna/common/ZKTools.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cstdio>

namespace {

// A line of centred text across the card.
std::shared_ptr<ui::Label> cardLine(ui::View& card, const char* identifier, const std::string& text, double top, ui::Font font)
{
    auto label = ui::Label::create();
    label->setIdentifier(identifier);
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextColor(colorWithHexString("#1D253D"));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->sizeToFit();
    ui::Rect frame = label->frame();
    // Centring needs the fitted width, so this follows sizeToFit: a text of 100 on a card of 300
    // starts at 100.
    frame.origin = { (card.bounds().width() - frame.width()) / 2, top };
    label->setFrame(frame);
    card.addSubview(label);
    return label;
}

}

// MARK: - FNRandomMatchingView

std::shared_ptr<FNRandomMatchingView> FNRandomMatchingView::initFileModelbuttonClick(Block click)
{
    return makeSheet<FNRandomMatchingView>([&](FNRandomMatchingView& view) { view.block = std::move(click); });
}

FNRandomMatchingView::~FNRandomMatchingView()
{
    // The timer is null if the card was never built.
    if (timer)
        timer->cancel();
}

void FNRandomMatchingView::setAlertView()
{
    addAlertView(232);
    alertView->addSubview(makeTitleLabel("随机匹配中"));
    CountdownLabel = cardLine(*alertView, "CountdownLabel", "60S", scaled(86), ui::Font::boldSystem(fontSize(18)));
    // Wide enough for every later text.
    ui::Rect frame = CountdownLabel->frame();
    CountdownLabel->setFrame(ui::Rect(0, frame.y(), alertView->bounds().width(), frame.height()));
    addCancelButton("取消匹配", scaled(146));
    // Started last, because the ticks write to `CountdownLabel`.
    openCountdown();
}

void FNRandomMatchingView::openCountdown()
{
    timer = core::TimerSource::create();
    timer->setTimer(0, 1);
    // The popup owns the timer and the timer owns its handler, so the handler holds both weakly. A
    // shared pointer to either would form a cycle, and the destructor that cancels the timer would
    // never run.
    std::weak_ptr<FNRandomMatchingView> weak = std::static_pointer_cast<FNRandomMatchingView>(shared_from_this());
    std::weak_ptr<core::TimerSource> weakTimer = timer;
    auto counter = std::make_shared<int>(59); // only this handler reads and changes it
    timer->setEventHandler([weak, weakTimer, counter] {
        // The counter starts at 59, so five ticks show "59s" down to "55s". The sixth finds 54,
        // stops the timer and finishes the popup.
        if (*counter > 54) {
            char text[16];
            std::snprintf(text, sizeof text, "%.2ds", *counter % 60);
            // The text is copied into a string because `text` is gone from the stack by the time
            // the posted task runs.
            core::RunLoop::main().post([weak, shown = std::string(text)] {
                if (auto self = weak.lock())
                    self->CountdownLabel->setText(shown);
            });
            --*counter;
            return;
        }
        // Cancelled before the closing task is posted, so that further ticks do not post it again.
        if (auto source = weakTimer.lock())
            source->cancel();
        core::RunLoop::main().post([weak] {
            // If the popup has gone in the meantime, the lock fails and the callback is not
            // called.
            if (auto self = weak.lock())
                self->touchUpInside();
        });
    });
    // Resumed only once the interval and the handler are in place.
    timer->resume();
}

void FNRandomMatchingView::hideAlert()
{
    // Stops the ticks before the base class hides the popup, so that a closed popup does not count
    // on towards its callback.
    if (timer)
        timer->cancel();
    FNBasePopupView::hideAlert();
}

void FNRandomMatchingView::touchUpInside()
{
    // Keeps the popup alive through the callback, which may release the last other reference, so
    // that dismiss still has an object to work on.
    auto keep = shared_from_this();
    if (block)
        block("");
    dismiss();
}

// MARK: - FNMatchFriendsView

std::shared_ptr<FNMatchFriendsView> FNMatchFriendsView::initTitle(const FNMatchFriendsModel& model, Block click)
{
    return makeSheet<FNMatchFriendsView>([&](FNMatchFriendsView& view) {
        // Copied, because the card and the later tap both read the model after this call has
        // returned.
        view.model = model;
        view.block = std::move(click);
    });
}

std::string FNMatchFriendsView::sexImageName(const std::string& sex)
{
    if (sex.empty() || sex == "0")
        return {};
    return sex == "2" ? "nv" : "nan";
}

void FNMatchFriendsView::setAlertView()
{
    addAlertView(400);
    ui::View& card = *alertView;
    const double width = card.bounds().width();
    card.addSubview(makeTitleLabel("匹配结果"));

    const double side = scaled(72);
    avatarImageView = ui::ImageView::create(ui::Rect((width - side) / 2, scaled(78), side, side));
    avatarImageView->setIdentifier("avatarImageView");
    avatarImageView->layer().cornerRadius = side / 2;
    avatarImageView->setClipsToBounds(true);
    avatarImageView->setImageWithURL(model.avatar, ui::Image::named("DefaultAvatar"));
    card.addSubview(avatarImageView);

    nameLabel = cardLine(card, "nameLabel", model.name, avatarImageView->frame().maxY() + scaled(10), ui::Font::system(fontSize(16)));
    const std::string sex = sexImageName(model.sex);
    // An empty name means no icon: the view is not created and the name stands alone.
    if (!sex.empty()) {
        const double icon = scaled(14);
        sexImageView = ui::ImageView::create(ui::Image::named(sex));
        sexImageView->setIdentifier("sexImageView");
        // Starts 6 after the fitted name and shares its vertical middle, so the name label must
        // have its final frame by now.
        sexImageView->setFrame(ui::Rect(nameLabel->frame().maxX() + 6, nameLabel->frame().midY() - icon / 2, icon, icon));
        card.addSubview(sexImageView);
    }

    levelButton = ui::Button::create(ui::ButtonType::Custom,
        ui::Rect((width - scaled(75)) / 2, nameLabel->frame().maxY() + scaled(8), scaled(75), scaled(20)));
    levelButton->setIdentifier("levelButton");
    levelButton->layer().cornerRadius = scaled(10);
    levelButton->setTitle(" " + model.levelName);
    levelButton->setTitleColor(ui::Color::whiteColor());
    levelButton->titleLabel().setFont(ui::Font::system(fontSize(10)));
    levelButton->setImage(ui::Image::named("rank"));
    // The fixed colour is used when levelColor has none for this `levelSort`.
    levelButton->setBackgroundColor(ZKTools::shareInstance().levelColor(model.levelSort).value_or(colorWithHexString("#FF3521")));
    card.addSubview(levelButton);

    resortLabel = cardLine(card, "resortLabel", model.snowResortsName, levelButton->frame().maxY() + scaled(14), ui::Font::boldSystem(fontSize(17)));
    // Only x and width change. The label then spans the card between its margins, while top and
    // height stay as fitted, and the distance line below is placed from them.
    resortLabel->setFrame(ui::Rect(scaled(25), resortLabel->frame().y(), width - 2 * scaled(25), resortLabel->frame().height()));

    distanceLabel = cardLine(card, "distanceLabel", "距您" + model.distance + "km", resortLabel->frame().maxY() + scaled(8),
        ui::Font::system(fontSize(14)));
    const double pin = scaled(14);
    auto pinView = ui::ImageView::create(ui::Image::named("zhima-fujinkehuan"));
    pinView->setIdentifier("distanceIcon");
    // Measured back from the text's left edge by the gap of 6 and the pin's own width.
    pinView->setFrame(ui::Rect(distanceLabel->frame().x() - 6 - pin, distanceLabel->frame().midY() - pin / 2, pin, pin));
    card.addSubview(pinView);

    auto enter = makeAccentButton("进入组队", scaled(300));
    enter->setIdentifier("enterTeamButton");
    enter->addTarget(ui::ControlEvent::TouchUpInside, [this](ui::Control&) { touchUpInside(); });
    card.addSubview(enter);
}

void FNMatchFriendsView::touchUpInside()
{
    // Besides the popup, this protects `model.userUid`, which the callback gets by reference from
    // inside it.
    auto keep = shared_from_this();
    if (block)
        block(model.userUid);
    dismiss();
}

// MARK: - FNSelectTeammateLevelView

std::shared_ptr<FNSelectTeammateLevelView> FNSelectTeammateLevelView::initFileModel(std::vector<FNLevelListModel> levels, Block click)
{
    return makeSheet<FNSelectTeammateLevelView>([&](FNSelectTeammateLevelView& view) {
        view.xuanZe = std::move(levels);
        // The first level is chosen in advance, to match row 0 that setAlertView selects. A user
        // who confirms without turning the wheel thus gets the level on show. It is read from the
        // view's list because `levels` has been moved from.
        if (!view.xuanZe.empty())
            view.pickerSelectRow = view.xuanZe.front();
        view.block = std::move(click);
    });
}

void FNSelectTeammateLevelView::setAlertView()
{
    addAlertView(226);
    pickerView = ui::PickerView::create(ui::Rect(0, 0, alertView->bounds().width(), scaled(184)));
    pickerView->setIdentifier("pickerView");
    pickerView->setDataSource(this);
    pickerView->setDelegate(this);
    // Comes after the data source and delegate are set, so that the picker has its rows when one
    // is selected.
    pickerView->selectRow(0, 0, false);
    alertView->addSubview(pickerView);
    addSheetButtons([this](ui::Button&) { touchUpInside(); });
}

std::string FNSelectTeammateLevelView::titleForRow(ui::PickerView&, long row, long)
{
    // With three levels, rows 0 to 2 have a title and any other row gives an empty text. The size
    // is cast to long so that the comparison stays signed.
    return row >= 0 && row < static_cast<long>(xuanZe.size()) ? xuanZe[static_cast<size_t>(row)].level : std::string();
}

void FNSelectTeammateLevelView::didSelectRow(ui::PickerView&, long row, long)
{
    // Keeps a copy of the level, not the row number; a row outside the list leaves the previous
    // choice in place.
    if (row >= 0 && row < static_cast<long>(xuanZe.size()))
        pickerSelectRow = xuanZe[static_cast<size_t>(row)];
}

void FNSelectTeammateLevelView::touchUpInside()
{
    // Holds the popup until dismiss has run, since `pickerSelectRow` and the callback itself are
    // its members.
    auto keep = shared_from_this();
    // A level is handed back only when the list offered one.
    if (block && !xuanZe.empty())
        block(pickerSelectRow);
    dismiss();
}
