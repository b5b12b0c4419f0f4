/*
 * Builds a form on a bottom card and turns its state into a JSON object for the caller's block.
 * setAlertView creates the controls once, and layoutRows gives the lower rows their frames, again
 * after each change of role. The button handlers keep the selected look and the matching member in
 * step, and criteria reads those members and the number field. The resort comes back from a
 * dropdown through a callback. Confirming takes a snapshot of the criteria before the card closes.
 */
#include "firna/assist/FNIntelligentMatchingView.h"

#include "firna/common/ButtonClickRange.h"
#include "firna/common/ColorCategory.h"
#include "firna/snowmap/FNRankingSkiResortView.h"
#include "platform/core/Log.h"
#include "platform/core/WhileAlive.h"
#include "platform/sdk/keyboard/KeyboardManager.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"

#include <algorithm>

namespace {

// Both talent values are 36 larger than the coach ones: the rows from "人数" down move by 36 to make
// room for the service types, and the card grows by as much, so the space under the last button
// stays the same. Change the pairs together.
constexpr double kCoachCard = 437, kTalentCard = 473;
constexpr double kCoachNumberTop = 130, kTalentNumberTop = 166;

// Moves view only vertically, keeping its x and size. The other view needs its final frame first
// and must share the superview, as the frames are compared directly. With other's middle at 100, a
// view 42 high gets y 79.
void centreOn(ui::View& view, const ui::View& other)
{
    ui::Rect frame = view.frame();
    frame.origin.y = other.frame().midY() - frame.height() / 2;
    view.setFrame(frame);
}

}

std::shared_ptr<FNIntelligentMatchingView> FNIntelligentMatchingView::initClick(Block click)
{
    return makeSheet<FNIntelligentMatchingView>([&](FNIntelligentMatchingView& view) { view.block = std::move(click); });
}

// The label is sized to its text here; callers set its origin and keep the measured width and
// height.
std::shared_ptr<ui::Label> FNIntelligentMatchingView::rowLabel(const std::string& text, const std::string& identifier)
{
    auto label = ui::Label::create();
    label->setIdentifier(identifier);
    label->setText(text);
    label->setTextColor(colorWithHexString("#1D253D"));
    label->setFont(ui::Font::system(fontSize(17)));
    label->sizeToFit();
    alertView->addSubview(label);
    return label;
}

// The tag is the value the handlers store and the criteria send, so it must match the codes of the
// field concerned. Passing the action as a member pointer lets the role, service-type and sex
// buttons share this builder. Callers still have to set the position.
std::shared_ptr<ui::Button> FNIntelligentMatchingView::choiceButton(const std::string& title, int tag, const char* image,
    const char* selectedImage, void (FNIntelligentMatchingView::*action)(ui::Button&))
{
    auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setTitle(title);
    button->setTag(tag);
    button->setTitleColor(colorWithHexString("#1D253D"));
    button->titleLabel().setFont(ui::Font::system(fontSize(15)));
    button->setImage(ui::Image::named(image));
    button->setImage(ui::Image::named(selectedImage), ui::ControlState::Selected);
    button->addTarget(this, action, ui::ControlEvent::TouchUpInside);
    button->sizeToFit();
    alertView->addSubview(button);
    return button;
}

void FNIntelligentMatchingView::setAlertView()
{
    // This comes first: the width below is read from the card, and the builders add their views to
    // it.
    addAlertView(kCoachCard);
    const double width = alertView->bounds().width();

    m_title = makeTitleLabel("智能匹配");
    m_title->setFont(ui::Font::boldSystem(fontSize(18)));
    m_title->sizeToFit();
    m_title->setFrame({ (width - m_title->frame().width()) / 2, scaled(36), m_title->frame().width(), m_title->frame().height() });
    alertView->addSubview(m_title);

    m_roleLabel = rowLabel("助滑类型", "roleLabel");
    m_roleLabel->setFrame({ scaled(28), scaled(82), m_roleLabel->frame().width(), m_roleLabel->frame().height() });
    auto role = [&](const char* title, int tag, double left, const char* identifier) {
        auto button = choiceButton(title, tag, "Button_nor", "Button_sel", &FNIntelligentMatchingView::touchProfessionType);
        button->setIdentifier(identifier);
        // The y of 0 is provisional; centreOn sets the real one once the label and buttons have
        // their heights.
        button->setFrame({ scaled(left), 0, scaled(90), button->frame().height() });
        return button;
    };
    professionBtn = role(" 专业教练", 1, 113, "professionBtn");
    AmateurBtn = role(" 滑雪达人", 2, 224, "AmateurBtn");
    centreOn(*professionBtn, *m_roleLabel);
    centreOn(*AmateurBtn, *professionBtn);
    // Selecting a button here does not run its handler, so this must agree with the initial
    // selectRoleType of 1, just as the preselected nvBtn agrees with selectSex 2.
    professionBtn->setSelected(true);

    auto type = [&](const char* title, int tag, double left, const char* identifier) {
        auto button = choiceButton(title, tag, "xuanze_block_nor", "xuanze_block_sel", &FNIntelligentMatchingView::touchskaterBtn);
        button->setIdentifier(identifier);
        // The row hangs from AmateurBtn's bottom edge, so the role buttons must be centred before
        // these are made. It starts hidden because the coach role is preselected.
        button->setFrame({ scaled(left), AmateurBtn->frame().maxY() + scaled(20), scaled(60), button->frame().height() });
        button->setHidden(true);
        return button;
    };
    skaterBtn = type(" 陪滑", 1, 114, "skaterBtn");
    CarPoolingBtn = type(" 拼车", 2, 190, "CarPoolingBtn");
    ticketpoolingBtn = type(" 拼票", 3, 264, "ticketpoolingBtn");
    centreOn(*CarPoolingBtn, *skaterBtn);
    centreOn(*ticketpoolingBtn, *skaterBtn);

    NumberPeopleLabel = rowLabel("人数", "NumberPeopleLabel");
    textField = ui::TextField::create();
    textField->setIdentifier("numberField");
    textField->setBackgroundColor(colorWithHexString("#F2F5F8"));
    textField->layer().cornerRadius = scaled(5);
    textField->textAlignment = ui::TextAlignment::Center;
    textField->keyboardType = ui::KeyboardType::NumberPad;
    textField->setPlaceholder("请输入人数");
    alertView->addSubview(textField);

    m_sexLabel = rowLabel("助滑性别", "sexLabel");
    nvBtn = choiceButton(" 女", 2, "Button_nor", "Button_sel", &FNIntelligentMatchingView::touchSelectSexBtn);
    nvBtn->setIdentifier("nvBtn");
    nvBtn->setSelected(true);
    nanBtn = choiceButton(" 男", 1, "Button_nor", "Button_sel", &FNIntelligentMatchingView::touchSelectSexBtn);
    nanBtn->setIdentifier("nanBtn");

    m_snowLabel = rowLabel("雪场", "snowLabel");
    selectedView = ui::Button::create(ui::ButtonType::Custom);
    selectedView->setIdentifier("selectedView");
    selectedView->setBackgroundColor(colorWithHexString("#F2F5F8"));
    selectedView->layer().cornerRadius = scaled(6);
    selectedView->addTarget(this, &FNIntelligentMatchingView::touchSnowResort, ui::ControlEvent::TouchUpInside);
    alertView->addSubview(selectedView);
    selectLabel = ui::Label::create();
    selectLabel->setIdentifier("selectLabel");
    selectLabel->setText("请选择");
    selectLabel->setTextColor(colorWithHexString("#787C8B"));
    selectLabel->setFont(ui::Font::system(fontSize(15)));
    selectLabel->setTextAlignment(ui::TextAlignment::Center);
    selectedView->addSubview(selectLabel);
    m_arrow = ui::ImageView::create();
    m_arrow->setImage(ui::Image::named("xiala2"));
    selectedView->addSubview(m_arrow);

    confirmButton = makeAccentButton("智能匹配", 0);
    confirmButton->setIdentifier("matchButton");
    confirmButton->titleLabel().setFont(ui::Font::system(fontSize(17)));
    confirmButton->setClipsToBounds(true);
    confirmButton->addTarget(this, &FNIntelligentMatchingView::touchUpInside, ui::ControlEvent::TouchUpInside);
    alertView->addSubview(confirmButton);
    keyboard::KeyboardManager::markFormAction(*alertView, *confirmButton); // 取消 below it sends nothing
    cancelButton = addCancelButton("取消", 0);
    cancelButton->setClipsToBounds(true);

    // Comes last, since layoutRows touches the labels, fields and buttons created above.
    layoutRows(scaled(kCoachNumberTop));
}

// Each row is placed from the bottom of the one before, so numberTop alone moves them all. At
// scale 1 with labels 20 high, a top of 130 puts the sex row at 182 and the resort row at 234; a
// top of 166 puts them at 218 and 270. Widths and heights of the labels are reused, so it can run
// repeatedly.
void FNIntelligentMatchingView::layoutRows(double numberTop)
{
    const double width = alertView->bounds().width();
    const ui::Size label = NumberPeopleLabel->frame().size;
    NumberPeopleLabel->setFrame({ scaled(61), numberTop, label.width, label.height });
    const double fieldLeft = scaled(113), fieldWidth = width - fieldLeft - scaled(26);
    textField->setFrame({ fieldLeft, 0, fieldWidth, scaled(42) });
    centreOn(*textField, *NumberPeopleLabel);

    m_sexLabel->setFrame({ scaled(28), NumberPeopleLabel->frame().maxY() + scaled(32), m_sexLabel->frame().width(), m_sexLabel->frame().height() });
    nvBtn->setFrame({ scaled(113), 0, nvBtn->frame().width(), nvBtn->frame().height() });
    nanBtn->setFrame({ scaled(190), 0, nanBtn->frame().width(), nanBtn->frame().height() });
    centreOn(*nvBtn, *m_sexLabel);
    centreOn(*nanBtn, *m_sexLabel);

    m_snowLabel->setFrame({ scaled(60), m_sexLabel->frame().maxY() + scaled(32), m_snowLabel->frame().width(), m_snowLabel->frame().height() });
    selectedView->setFrame({ fieldLeft, 0, fieldWidth, scaled(42) });
    centreOn(*selectedView, *m_snowLabel);
    // These frames are relative to selectedView. At scale 1 and a field width of 236, the text
    // runs from 13 to 200 and a 12-point arrow from 206 to 218.
    selectLabel->setFrame({ scaled(13), 0, fieldWidth - scaled(13) - scaled(36), scaled(42) });
    // Without an image the arrow still gets a 12 by 12 frame, so the sums below need no special
    // case.
    const ui::Size arrow = m_arrow->image() ? m_arrow->image()->size() : ui::Size(12, 12);
    m_arrow->setFrame({ fieldWidth - scaled(18) - arrow.width, (scaled(42) - arrow.height) / 2, arrow.width, arrow.height });

    const double inset = scaled(25);
    confirmButton->setFrame({ inset, m_snowLabel->frame().maxY() + scaled(40), width - 2 * inset, scaled(55) });
    confirmButton->layer().cornerRadius = scaled(15);
    cancelButton->setFrame({ inset, confirmButton->frame().maxY() + scaled(13), width - 2 * inset, scaled(55) });
    cancelButton->layer().cornerRadius = scaled(15);
}

void FNIntelligentMatchingView::touchProfessionType(ui::Button& sender)
{
    // Both are cleared before the sender is set, so one role stays chosen even when the selected
    // button is tapped again.
    professionBtn->setSelected(false);
    AmateurBtn->setSelected(false);
    sender.setSelected(true);
    selectRoleType = sender.tag();
    const bool coach = professionBtn->isSelected();
    // Hiding the service types does not reset them: a return to the talent role shows the earlier
    // choices, while criteria leaves them out for a coach.
    for (auto* button : { skaterBtn.get(), CarPoolingBtn.get(), ticketpoolingBtn.get() })
        button->setHidden(coach);
    // The height and the rows change at once; only the card's y is animated, over 0.2 seconds.
    ui::Rect card = alertView->frame();
    card.size.height = scaled(coach ? kCoachCard : kTalentCard);
    alertView->setFrame(card);
    layoutRows(scaled(coach ? kCoachNumberTop : kTalentNumberTop));
    // The bottom edge stays where it rests: the card grows or shrinks upward.
    const double top = restingTop();
    ui::Animation::animate(0.2, 0, ui::AnimationOption::CurveLinear, [this, top] {
        bgView->setAlpha(1);
        ui::Rect frame = alertView->frame();
        frame.origin.y = top;
        alertView->setFrame(frame);
    });
}

// Unlike role and sex, the service types toggle independently and may all be off. The array keeps
// the order of tapping: 3, then 1, then 3 off and on again leaves "1", "3".
void FNIntelligentMatchingView::touchskaterBtn(ui::Button& sender)
{
    sender.setSelected(!sender.isSelected());
    const std::string tag = std::to_string(sender.tag());
    auto found = std::find(selectTypeArray.begin(), selectTypeArray.end(), tag);
    if (sender.isSelected())
        selectTypeArray.push_back(tag);
    else if (found != selectTypeArray.end())
        selectTypeArray.erase(found);
}

void FNIntelligentMatchingView::touchSelectSexBtn(ui::Button& sender)
{
    nvBtn->setSelected(false);
    nanBtn->setSelected(false);
    sender.setSelected(true);
    selectSex = sender.tag();
}

void FNIntelligentMatchingView::touchSnowResort(ui::Button&)
{
    // The handler gets the form as self instead of capturing this, as the choice arrives after
    // this method has returned.
    auto dropdown = FNRankingSkiResortView::initTitle(core::Json::object(), *selectedView,
        core::whileAlive(this, [](FNIntelligentMatchingView& self, const FNSnowResortsInfoModel& resort) {
            // The name becomes the button's own title, so the placeholder label lying over the
            // same field has to go. A later choice just overwrites title and id.
            self.selectedView->setTitle(resort.name);
            self.selectedView->setTitleColor(colorWithHexString("#1D253D"));
            self.selectLabel->setHidden(true);
            layoutButtonTitleImageEdgeInsetsWithStyle(*self.selectedView, 0, 4);
            self.selectSnowId = resort.itemId;
        }));
    dropdown->setOffsetPoint({ 10, 0 });
    dropdown->show();
}

// The number travels as the typed text, possibly empty, while role, sex and resort id are
// integers. For a talent "type" is present even with nothing chosen, then as "".
core::Json FNIntelligentMatchingView::criteria() const
{
    core::Json dict { { "roleType", selectRoleType }, { "number", textField->text() }, { "sex", selectSex }, { "snowId", selectSnowId } };
    if (selectRoleType == 2) {
        std::string joined;
        // The comma goes in only once something is there, so "3" and "1" give "3,1" with none at
        // either end.
        for (const auto& tag : selectTypeArray)
            joined += (joined.empty() ? "" : ",") + tag;
        dict["type"] = joined;
    }
    return dict;
}

void FNIntelligentMatchingView::touchUpInside(ui::Button& sender)
{
    textField->resignFirstResponder();
    // The criteria are copied into the closure, so what the block receives is the form as it was
    // at the tap. A null block is passed on as nullptr, because calling an empty std::function
    // would throw.
    const core::Json dict = criteria();
    answerAndDismiss(sender, block ? std::function<void()>([this, dict] { block(dict); }) : nullptr);
}
