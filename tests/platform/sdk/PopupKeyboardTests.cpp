// The popup presenter and the keyboard manager.
#include "AppHarness.h"

#include "platform/core/NotificationCenter.h"
#include "platform/sdk/keyboard/KeyboardManager.h"
#include "platform/sdk/popup/PopupPresenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

TEST_F(ScreenTest, PopupCentresItsContentWithASpringAndClosesOnTheMaskWhenAllowed)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto card = ui::View::create(ui::Rect(0, 0, 270, 150));
    card->setIdentifier("alertView");
    auto yes = ui::Button::create(ui::ButtonType::Custom, ui::Rect(135, 105, 135, 45));
    yes->setTitle("去登录");
    card->addSubview(yes);
    std::weak_ptr<popup::PopupPresenter> weak;
    int dismissed = 0;
    {
        auto presenter = popup::PopupPresenter::create(card);
        presenter->dismissOnMaskTouched = false;
        presenter->allowPan = true;
        presenter->didDismiss = [&] { ++dismissed; };
        presenter->show(screen.view().get());
        weak = presenter;
        yes->addTarget(ui::ControlEvent::TouchUpInside, [weak](ui::Control&) {
            if (auto p = weak.lock())
                p->dismiss();
        });
    }
    ASSERT_FALSE(weak.expired()) << "the shown popup keeps its presenter";
    EXPECT_EQ(card->frame(), ui::Rect(52.5, 258.5, 270, 150));
    const auto* spring = ui::Animation::last();
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->kind, ui::AnimationRecord::Kind::Spring);
    EXPECT_EQ(spring->duration, 0.5);

    EXPECT_TRUE(driver.raw().tapAt(ui::Point { 10, 10 }));
    app.advance(1);
    EXPECT_TRUE(driver.exists("#alertView")) << "the mask does not close it";
    EXPECT_TRUE(driver.tap("去登录"));
    app.advance(popup::PopupPresenter::DismissDuration);
    EXPECT_FALSE(driver.exists("#alertView"));
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(weak.expired());

    auto again = popup::PopupPresenter::create(ui::View::create(ui::Rect(0, 0, 100, 100)));
    again->show();
    EXPECT_EQ(again->container()->superview(), &app.window()) << "the key window by default";
    EXPECT_TRUE(driver.raw().tapAt(ui::Point { 5, 5 }));
    app.advance(popup::PopupPresenter::DismissDuration);
    EXPECT_FALSE(again->isPresenting());
}

TEST_F(ScreenTest, ABottomSheetDraggedFarEnoughGoesAndOtherwiseSpringsBack)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto sheet = ui::View::create(ui::Rect(0, 0, 375, 300));
    sheet->setIdentifier("sheet");
    int dismissed = 0;
    auto present = [&] {
        auto presenter = popup::PopupPresenter::create(sheet);
        presenter->layoutType = popup::Layout::Bottom;
        presenter->allowPan = true;
        presenter->didDismiss = [&] { ++dismissed; };
        presenter->show(screen.view().get());
        app.advance(popup::PopupPresenter::SpringDuration);
        return std::weak_ptr<popup::PopupPresenter>(presenter);
    };
    auto shown = present();
    EXPECT_EQ(sheet->frame().y(), 667 - 300) << "resting on the bottom edge";

    // A short, slow drag (a velocity of four times the distance): back in place.
    ASSERT_TRUE(driver.pan("#sheet", ui::Point { 0, 90 }));
    app.advance(popup::PopupPresenter::DismissDuration);
    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(sheet->frame().y(), 667 - 300);
    ASSERT_TRUE(driver.pan("#sheet", ui::Point { 0, -200 }));
    EXPECT_EQ(sheet->frame().y(), 667 - 300) << "never above its place";

    // Further than a third of its height: gone, and the sheet takes no drag of its own after it.
    ASSERT_TRUE(driver.pan("#sheet", ui::Point { 0, 120 }));
    app.advance(popup::PopupPresenter::DismissDuration);
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(shown.expired());
    EXPECT_TRUE(sheet->gestureRecognizers().empty());

    // A second showing has one drag, not two.
    present();
    EXPECT_EQ(sheet->gestureRecognizers().size(), 1u);
    ASSERT_TRUE(driver.pan("#sheet", ui::Point { 0, 260 }));
    app.advance(popup::PopupPresenter::DismissDuration);
    EXPECT_EQ(dismissed, 2);
}

TEST_F(ScreenTest, KeyboardManagerRecordsItsSetupAndResignsOnATouchOutside)
{
    auto& manager = keyboard::KeyboardManager::shared();
    manager.setEnable(true);
    manager.setEnableAutoToolbar(true);
    manager.setShouldResignOnTouchOutside(true);
    manager.setToolbarDoneBarButtonItemText("完成");
    auto& screen = app.showRoot<ui::ViewController>();
    auto field = ui::TextField::create(ui::Rect(20, 100, 300, 40));
    field->setIdentifier("phoneTF");
    auto other = ui::TextField::create(ui::Rect(20, 160, 300, 40));
    other->setIdentifier("codeTF");
    screen.view()->addSubview(field);
    screen.view()->addSubview(other);

    EXPECT_TRUE(driver.type("#phoneTF", "1"));
    EXPECT_NE(app.dump().find("Keyboard (0,407,375,260) toolbar=\"完成\""), std::string::npos) << app.dump();
    EXPECT_TRUE(driver.type("#codeTF", "2"));
    EXPECT_TRUE(other->isFirstResponder()) << "a touch on another field moves the focus";
    EXPECT_TRUE(driver.raw().tapAt(ui::Point { 200, 400 }));
    EXPECT_FALSE(other->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_TRUE(driver.type("#phoneTF", "3"));
    EXPECT_TRUE(driver.raw().dismissKeyboard());
    EXPECT_FALSE(field->isFirstResponder());

    std::vector<double> heights;
    auto token = core::NotificationCenter::defaultCenter().addObserver(ui::Keyboard::WillShowNotification, [&](const core::Notification& n) {
        heights.push_back(n.info<ui::Rect>(ui::Keyboard::FrameEndKey)->height());
    });
    keyboard::KeyboardManager::postKeyboardWillShow(291);
    EXPECT_EQ(heights, (std::vector<double> { 291 }));
}

// With the keyboard up, a finger on a control reaches it with the field still focused; only a tap
// on plain background closes the keyboard, and only when the finger lifts.
TEST_F(ScreenTest, KeyboardManagerClosesTheKeyboardOnlyOnATapOnPlainBackground)
{
    auto& manager = keyboard::KeyboardManager::shared();
    manager.setEnable(true);
    manager.setShouldResignOnTouchOutside(true);
    auto& screen = app.showInNavigation<ui::ViewController>();
    auto* root = &screen;
    int saved = 0, barTaps = 0;
    bool focusedInAction = false;
    auto field = ui::TextField::create(ui::Rect(20, 100, 300, 40));
    field->setIdentifier("nameTF");
    auto save = ui::Button::create(ui::ButtonType::Custom, ui::Rect(20, 160, 300, 44));
    save->setTitle("确定");
    save->addTarget(ui::ControlEvent::TouchUpInside, [&](ui::Control&) {
        ++saved;
        focusedInAction = field->isFirstResponder();
    });
    auto resign = ui::Button::create(ui::ButtonType::Custom, ui::Rect(20, 220, 300, 44));
    resign->setTitle("收起");
    resign->addTarget(ui::ControlEvent::TouchUpInside, [&](ui::Control&) { field->resignFirstResponder(); });
    auto list = ui::ScrollView::create(ui::Rect(0, 300, 375, 200));
    list->setIdentifier("list");
    list->setContentSize(ui::Size(375, 1000));
    for (auto& v : std::vector<std::shared_ptr<ui::View>> { field, save, resign, list })
        root->view()->addSubview(v);
    root->navigationItem().setRightBarButtonItem(ui::BarButtonItem::create("保存", [&](ui::BarButtonItem&) { ++barTaps; }));
    app.settle();

    ASSERT_TRUE(driver.type("#nameTF", "雪"));
    ASSERT_TRUE(driver.tap("确定"));
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(focusedInAction) << "the action runs with the field focused";
    EXPECT_TRUE(field->isFirstResponder()) << "a button keeps the keyboard unless its action resigns it";
    ASSERT_TRUE(driver.tap("保存"));
    EXPECT_EQ(barTaps, 1);
    EXPECT_TRUE(field->isFirstResponder()) << "a navigation bar item keeps it too";
    ASSERT_TRUE(driver.raw().drag("#list", ui::Point { 0, -120 }));
    EXPECT_TRUE(field->isFirstResponder()) << "a drag is not a tap";
    ASSERT_TRUE(driver.tap("收起"));
    EXPECT_FALSE(field->isFirstResponder()) << "the action resigned it";

    // Plain background: the finger going down leaves the keyboard where it is (a sheet riding on
    // it stays under the finger); the lift closes it.
    ASSERT_TRUE(driver.type("#nameTF", "山"));
    auto& window = app.window();
    {
        ui::FingerDrag finger(window, ui::Point { 200, 280 });
        EXPECT_TRUE(field->isFirstResponder()) << "touch down keeps the keyboard";
        EXPECT_TRUE(ui::Keyboard::shared().isVisible());
        finger.end(ui::Point { 202, 281 });
    }
    EXPECT_FALSE(field->isFirstResponder()) << "a tap on plain background closes it";
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
}

// What covers a form (a popup, an action sheet, a presented or pushed screen) ends the form's
// editing before it rises; a field inside the popup itself keeps its keyboard.
TEST_F(ScreenTest, WhatCoversAFormTakesTheKeyboardDownFirst)
{
    auto& nav = app.showInNavigation<ui::ViewController>();
    auto field = ui::TextField::create(ui::Rect(20, 100, 300, 40));
    field->setIdentifier("titleTF");
    nav.view()->addSubview(field);
    app.settle();
    auto& keyboard = ui::Keyboard::shared();
    std::vector<std::string> order;
    auto hidden = core::NotificationCenter::defaultCenter().addObserver(ui::Keyboard::WillHideNotification,
        [&](const core::Notification&) { order.push_back("keyboard down"); });
    auto focus = [&] {
        ASSERT_TRUE(driver.type("#titleTF", "雪"));
        ASSERT_TRUE(keyboard.isVisible());
        order.clear();
    };

    struct Cover {
        const char* name;
        std::function<void()> show;
        std::function<void()> close;
    };
    std::shared_ptr<popup::PopupPresenter> presenter;
    const std::vector<Cover> covers {
        { "popup",
            [&] {
                presenter = popup::PopupPresenter::create(ui::View::create(ui::Rect(0, 0, 200, 100)));
                presenter->show(nav.view().get());
                order.push_back(presenter->container() ? "popup up" : "no popup");
            },
            [&] { presenter->dismiss(false); presenter.reset(); } },
        { "action sheet",
            [&] {
                auto sheet = ui::AlertController::create("", "", ui::AlertControllerStyle::ActionSheet);
                sheet->addAction(ui::AlertAction::create("取消", ui::AlertActionStyle::Cancel));
                nav.presentViewController(sheet, false);
                order.push_back(nav.presentedViewController() ? "sheet up" : "no sheet");
            },
            [&] { nav.dismissViewController(false); } },
        { "pushed screen",
            [&] {
                nav.navigationController()->pushViewController(ui::ViewController::create(), false);
                order.push_back("pushed");
            },
            [&] { nav.navigationController()->popViewController(false); } },
    };
    for (const auto& cover : covers) {
        SCOPED_TRACE(cover.name);
        focus();
        cover.show();
        ASSERT_EQ(order.size(), 2u);
        EXPECT_EQ(order[0], "keyboard down") << "before the cover rises";
        EXPECT_FALSE(field->isFirstResponder());
        EXPECT_FALSE(keyboard.isVisible());
        cover.close();
        app.advance(1);
    }

    // A popup with a field of its own: the field that takes the keyboard inside it keeps it when
    // the popup is shown again.
    auto card = ui::View::create(ui::Rect(0, 0, 300, 120));
    auto nickname = ui::TextField::create(ui::Rect(10, 10, 280, 40));
    nickname->setIdentifier("nicknameTF");
    card->addSubview(nickname);
    auto own = popup::PopupPresenter::create(card);
    own->show(nav.view().get());
    ASSERT_TRUE(driver.type("#nicknameTF", "山"));
    EXPECT_FALSE(app.window().endEditingBeneath(card.get())) << "an input inside the cover keeps the keyboard";
    EXPECT_TRUE(nickname->isFirstResponder());
    EXPECT_TRUE(keyboard.isVisible());
    own->dismiss(false);
}

// The keyboard's toolbar lies over the screen: its 完成 ends the editing.
TEST_F(ScreenTest, TheKeyboardToolbarsDoneEndsTheEditing)
{
    auto& manager = keyboard::KeyboardManager::shared();
    manager.setEnable(true);
    manager.setToolbarDoneBarButtonItemText("完成");
    auto& screen = app.showRoot<ui::ViewController>();
    auto field = ui::TextField::create(ui::Rect(20, 100, 300, 40));
    field->setIdentifier("titleTF");
    int under = 0, top = 0;
    auto hidden = ui::Button::create(ui::ButtonType::Custom, ui::Rect(0, 400, 375, 60));
    hidden->setTitle("完成");
    hidden->addTarget(ui::ControlEvent::TouchUpInside, [&](ui::Control&) { ++under; });
    for (auto& v : std::vector<std::shared_ptr<ui::View>> { field, hidden })
        screen.view()->addSubview(v);
    app.settle();

    ASSERT_TRUE(driver.type("#titleTF", "雪"));
    const ui::Rect bar = ui::Keyboard::shared().toolbarFrame();
    ASSERT_EQ(bar, ui::Rect(0, 407, 375, 44));
    EXPECT_EQ(ui::Keyboard::shared().toolbarDoneFrame().maxX(), 375);
    ASSERT_TRUE(driver.tap("完成")) << "the button under the keyboard is covered: the toolbar's is meant";
    EXPECT_EQ(under, 0);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    EXPECT_EQ(ui::Keyboard::shared().toolbarFrame(), ui::Rect()) << "no toolbar without the keyboard";

    // A 完成 the keyboard does not cover is the screen's own.
    hidden->setFrame(ui::Rect(0, 40, 375, 44));
    hidden->addTarget(ui::ControlEvent::TouchUpInside, [&](ui::Control&) { ++top; });
    ASSERT_TRUE(driver.type("#titleTF", "山"));
    ASSERT_TRUE(driver.tap("完成"));
    EXPECT_EQ(top, 1);
    EXPECT_TRUE(field->isFirstResponder());
}

}

// A field the keyboard would cover comes up until its bottom is keyboardDistanceFromTextField
// above the keyboard's toolbar: its scroll view scrolls first, and what is still missing moves its
// screen; everything comes back when the keyboard goes. A field in sight moves nothing.
TEST_F(ScreenTest, TheKeyboardManagerLiftsTheFieldTheKeyboardWouldCover)
{
    auto& manager = keyboard::KeyboardManager::shared();
    manager.setEnable(true);
    manager.setToolbarDoneBarButtonItemText("完成");
    auto& screen = app.showRoot<ui::ViewController>();
    auto view = screen.view();
    auto make = [&](const char* name, ui::Rect frame, ui::View& parent) {
        auto field = ui::TextField::create(frame);
        field->setIdentifier(name);
        parent.addSubview(field);
        return field;
    };
    auto low = make("contactField", ui::Rect(15, 433, 160, 44), *view);
    auto high = make("nameTF", ui::Rect(15, 100, 160, 44), *view);
    auto list = ui::ScrollView::create(ui::Rect(187, 150, 188, 517));
    list->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    list->setContentSize(ui::Size(188, 700));
    view->addSubview(list);
    auto inList = make("commentTF", ui::Rect(5, 400, 170, 44), *list);
    auto atEnd = make("remarkTF", ui::Rect(5, 640, 170, 44), *list);
    app.settle();
    auto& window = app.window();
    auto bottomInWindow = [&](ui::View& field) { return field.convertRectTo(field.bounds(), &window).maxY(); };
    const double limit = 407 - 10; // the keyboard with its toolbar rises to 407

    auto type = [&](const char* field, const char* text) {
        ASSERT_TRUE(driver.type(field, text));
        app.settle(); // the lift comes on the next turn of the main loop
    };

    type("#contactField", "1");
    EXPECT_EQ(bottomInWindow(*low), limit);
    EXPECT_EQ(view->frame().y(), -(477 - limit)) << "the screen moves up";
    EXPECT_TRUE(driver.raw().dismissKeyboard());
    EXPECT_EQ(view->frame(), ui::Rect(0, 0, 375, 667)) << "and comes back";

    type("#nameTF", "雪");
    EXPECT_EQ(view->frame().y(), 0) << "a field in sight moves nothing";
    // The focus going from the low field to one in sight brings the screen back down.
    type("#contactField", "2");
    ASSERT_LT(view->frame().y(), 0);
    type("#nameTF", "山");
    EXPECT_EQ(view->frame().y(), 0);
    EXPECT_TRUE(driver.raw().dismissKeyboard());

    // Inside a scroll view the list scrolls and the screen stays.
    type("#commentTF", "好");
    EXPECT_EQ(bottomInWindow(*inList), limit);
    EXPECT_EQ(view->frame().y(), 0);
    EXPECT_EQ(list->contentOffset().y, 150 + 444 - limit);
    // Near the end of its content the keyboard's part of the list becomes inset, so even the last
    // field comes up above it.
    type("#remarkTF", "的");
    EXPECT_EQ(bottomInWindow(*atEnd), limit);
    EXPECT_EQ(view->frame().y(), 0);
    EXPECT_TRUE(driver.raw().dismissKeyboard());
    EXPECT_EQ(list->contentOffset().y, 0);
    EXPECT_EQ(list->contentInset(), ui::EdgeInsets {});

    // Switched off (a screen that moves its own input), nothing moves.
    manager.setEnable(false);
    type("#contactField", "3");
    EXPECT_EQ(view->frame().y(), 0);
    EXPECT_TRUE(driver.raw().dismissKeyboard());

    // A popup that moves its own card above the keyboard is not moved again.
    manager.setEnable(true);
    auto card = ui::View::create(ui::Rect(0, 667 - 150, 375, 150));
    auto password = ui::TextField::create(ui::Rect(20, 50, 335, 44));
    password->setIdentifier("passwordTF");
    card->addSubview(password);
    auto presenter = popup::PopupPresenter::create(card);
    presenter->layoutType = popup::Layout::Bottom;
    presenter->show(view.get());
    app.advance(popup::PopupPresenter::SpringDuration);
    auto riding = core::NotificationCenter::defaultCenter().addObserver(ui::Keyboard::WillShowNotification, [&](const core::Notification& n) {
        const ui::Rect* end = n.info<ui::Rect>(ui::Keyboard::FrameEndKey);
        card->setFrame(ui::Rect(0, end->y() - 150, 375, 150));
    });
    type("#passwordTF", "1234");
    EXPECT_EQ(bottomInWindow(*password), 407 - 150 + 94);
    EXPECT_EQ(view->frame().y(), 0);
    EXPECT_EQ(presenter->container()->transform(), ui::Transform::identity());
    presenter->dismiss(false);
}

// A screen with the keyboard manager on, and the parts of the forms the lift is tried on.
class KeyboardLift : public ScreenTest {
protected:
    void SetUp() override
    {
        auto& manager = keyboard::KeyboardManager::shared();
        manager.setEnable(true);
        manager.setToolbarDoneBarButtonItemText("完成");
    }
    ui::Rect inWindow(ui::View& v) { return v.convertRectTo(v.bounds(), &app.window()); }
    static std::shared_ptr<ui::TextField> field(ui::View& parent, const char* name, ui::Rect frame)
    {
        auto f = ui::TextField::create(frame);
        f->setIdentifier(name);
        parent.addSubview(f);
        return f;
    }
    // A button drawn as a bar (filled), as a form's action is; `link`: a title alone.
    static std::shared_ptr<ui::Button> button(ui::View& parent, const char* title, ui::Rect frame, bool link = false)
    {
        auto b = ui::Button::create(ui::ButtonType::Custom, frame);
        b->setTitle(title);
        if (!link)
            b->setBackgroundColor(ui::Color::rgb255(160, 199, 40));
        parent.addSubview(b);
        return b;
    }
    // Types into the field and lets the lift come (on the next turn of the main loop).
    void type(const char* name)
    {
        ASSERT_TRUE(driver.type(name, "1"));
        app.settle();
    }
    static constexpr double keyboardTop = 407, limit = keyboardTop - 10;
};

// What comes into sight with the field is the form's action: the button a screen names, else the
// lowest full-width button of its form (a button beside the field, a choice, a picture's add
// button and a code button are narrower and never taken), 10 above the keyboard's toolbar when
// both fit; else the field alone.
TEST_F(KeyboardLift, TheFormsActionComesIntoSightWithTheField)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto view = screen.view();

    // A form: the field sits in a row of its own with a button beside it; below it a choice and
    // the form's full-width action, then a narrow link.
    auto form = ui::View::create(view->bounds());
    view->addSubview(form);
    auto row = ui::View::create(ui::Rect(30, 254, 315, 50));
    form->addSubview(row);
    auto password = field(*row, "passwordTF", ui::Rect(0, 0, 250, 49));
    button(*row, "显示", ui::Rect(260, 0, 55, 49));
    auto choice = button(*form, "女", ui::Rect(30, 310, 43, 24));
    auto login = button(*form, "登录", ui::Rect(30, 369, 315, 48));
    button(*form, "注册账号", ui::Rect(30, 480, 100, 30));
    button(*form, "历史记录", ui::Rect(30, 520, 315, 30), true); // full width, but a link
    app.settle();
    EXPECT_EQ(keyboard::KeyboardManager::formActionOf(*password), login.get());
    type("#passwordTF");
    EXPECT_EQ(inWindow(*login).maxY(), limit) << "the action comes up with the field";
    EXPECT_EQ(view->frame().y(), -(417 - limit));
    EXPECT_TRUE(driver.raw().dismissKeyboard());
    EXPECT_EQ(view->frame().y(), 0);

    // A field's own action named by its screen (a code button): that one, not the form's.
    auto phone = field(*form, "phoneTF", ui::Rect(30, 420, 200, 44));
    auto code = button(*form, "发送验证码", ui::Rect(240, 470, 105, 44));
    keyboard::KeyboardManager::markFormAction(*phone, *code);
    EXPECT_EQ(keyboard::KeyboardManager::formActionOf(*phone), code.get());
    EXPECT_EQ(keyboard::KeyboardManager::formActionOf(*password), login.get()) << "only for the field it is named for";
    type("#phoneTF");
    EXPECT_EQ(inWindow(*code).maxY(), limit);
    EXPECT_TRUE(driver.raw().dismissKeyboard());
    phone->removeFromSuperview();
    code->removeFromSuperview();

    // Without a full-width button there is no action: the field alone, a choice never.
    login->removeFromSuperview();
    row->setFrame(ui::Rect(30, 380, 315, 50));
    choice->setFrame(ui::Rect(30, 440, 43, 24));
    EXPECT_EQ(keyboard::KeyboardManager::formActionOf(*password), nullptr);
    type("#passwordTF");
    EXPECT_EQ(inWindow(*password).maxY(), limit);
    EXPECT_TRUE(driver.raw().dismissKeyboard());
    form->removeFromSuperview();

    // In a long form the action too far below to share the room with the field: the field alone.
    auto list = ui::ScrollView::create(ui::Rect(0, 0, 375, 667));
    list->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    list->setContentSize(ui::Size(375, 1200));
    view->addSubview(list);
    row->removeFromSuperview();
    row->setFrame(ui::Rect(30, 380, 315, 50));
    login->setFrame(ui::Rect(30, 380 + 50 + 340, 315, 48));
    list->addSubview(row);
    list->addSubview(login);
    type("#passwordTF");
    EXPECT_EQ(inWindow(*password).maxY(), limit);
    EXPECT_GT(inWindow(*login).y(), keyboardTop);
    EXPECT_EQ(view->frame().y(), 0) << "the form scrolls";
    EXPECT_TRUE(driver.raw().dismissKeyboard());
    list->removeFromSuperview();
}

// Under a navigation bar the room ends at the bar's bottom: no field is lifted under it.
TEST_F(KeyboardLift, NoFieldIsLiftedUnderTheNavigationBar)
{
    auto& screen = app.showInNavigation<ui::ViewController>();
    app.settle();
    const double barBottom = 64;
    // A form scrolling under a clear bar, as the identity form does: name, a description, the
    // pictures' add button, the action at the end.
    auto form = ui::ScrollView::create(screen.view()->bounds());
    form->contentInsetAdjustmentBehavior = ui::ContentInsetAdjustmentBehavior::Never;
    form->setContentSize(ui::Size(375, 700));
    screen.view()->addSubview(form);
    auto name = ui::TextField::create(ui::Rect(15, 132, 345, 44));
    name->setIdentifier("nameField");
    auto text = ui::TextField::create(ui::Rect(15, 244, 345, 120));
    text->setIdentifier("describeField");
    auto add = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, 406, 90, 90));
    auto save = ui::Button::create(ui::ButtonType::Custom, ui::Rect(15, 520, 345, 50));
    save->setTitle("提交认证");
    save->setBackgroundColor(ui::Color::rgb255(160, 199, 40));
    for (auto& v : std::vector<std::shared_ptr<ui::View>> { name, text, add, save })
        form->addSubview(v);
    app.settle();

    type("#nameField");
    EXPECT_EQ(form->contentOffset().y, 0) << "the name and the action do not both fit under the bar: the name is in sight";
    EXPECT_EQ(screen.navigationController()->view()->frame().y(), 0);
    EXPECT_TRUE(driver.raw().dismissKeyboard());

    type("#describeField");
    EXPECT_EQ(inWindow(*save).maxY(), limit) << "these two fit: the action above the keyboard";
    EXPECT_GE(inWindow(*text).y(), barBottom);
    EXPECT_TRUE(driver.raw().dismissKeyboard());
    EXPECT_EQ(form->contentOffset().y, 0);

    // A field alone that would otherwise end under the bar stops at its bottom.
    save->removeFromSuperview();
    text->setFrame(ui::Rect(15, 80, 345, 340));
    type("#describeField");
    EXPECT_EQ(inWindow(*text).y(), barBottom);
    EXPECT_EQ(form->contentOffset().y, 80 - barBottom);
    EXPECT_TRUE(driver.raw().dismissKeyboard());
}

// A popup's card comes up whole when it fits above the keyboard; one too tall is lifted as far as
// the status bar allows when that brings its action above the keyboard, else only as far as its
// field needs.
TEST_F(KeyboardLift, APopupsCardComesWholeOrUpToItsAction)
{
    auto& screen = app.showRoot<ui::ViewController>();
    auto view = screen.view();
    const double statusBar = 20;

    // A card that fits above the keyboard comes up whole, resting on it; its own frame stays.
    auto card = ui::View::create(ui::Rect(0, 0, 300, 250));
    auto inCard = field(*card, "nicknameTF", ui::Rect(20, 60, 260, 40));
    button(*card, "确定", ui::Rect(20, 190, 260, 44));
    auto presenter = popup::PopupPresenter::create(card);
    presenter->show(view.get());
    app.advance(popup::PopupPresenter::SpringDuration);
    const ui::Rect resting = card->frame();
    ASSERT_GT(inWindow(*card).maxY(), keyboardTop);
    ASSERT_LT(inWindow(*inCard).maxY(), limit) << "the field alone is in sight already";
    type("#nicknameTF");
    EXPECT_EQ(inWindow(*card).maxY(), keyboardTop);
    EXPECT_EQ(view->frame().y(), 0) << "the card moves, not the screen";
    EXPECT_EQ(card->frame().size, resting.size);
    EXPECT_TRUE(driver.raw().dismissKeyboard());
    EXPECT_EQ(card->frame(), resting);
    presenter->dismiss(false);

    // A card too tall for the room, as the smart matching's: a radio choice under the field, the
    // named action, then 取消.
    auto tall = ui::View::create(ui::Rect(0, 0, 355, 437));
    auto number = field(*tall, "numberTF", ui::Rect(113, 119, 216, 42));
    button(*tall, "女", ui::Rect(113, 180, 43, 24));
    auto match = button(*tall, "智能匹配", ui::Rect(25, 295, 305, 55));
    auto cancel = button(*tall, "取消", ui::Rect(25, 363, 305, 55));
    auto deep = field(*tall, "remarkTF", ui::Rect(25, 250, 305, 40));
    deep->setHidden(true);
    auto sheet = popup::PopupPresenter::create(tall);
    sheet->layoutType = popup::Layout::Bottom;
    sheet->show(view.get());
    app.advance(popup::PopupPresenter::SpringDuration);
    ASSERT_EQ(inWindow(*tall).maxY(), 667);

    // Unnamed, its lowest full-width button is 取消, which cannot come above the keyboard: the
    // field alone, in sight already.
    type("#numberTF");
    EXPECT_EQ(inWindow(*tall).maxY(), 667);
    EXPECT_TRUE(driver.raw().dismissKeyboard());

    // Named: the card goes up to the status bar and its action sits above the keyboard.
    keyboard::KeyboardManager::markFormAction(*tall, *match);
    type("#numberTF");
    EXPECT_EQ(inWindow(*tall).y(), statusBar);
    EXPECT_LE(inWindow(*match).maxY(), limit);
    EXPECT_GE(inWindow(*number).y(), statusBar);
    EXPECT_TRUE(driver.raw().dismissKeyboard());
    EXPECT_EQ(inWindow(*tall).maxY(), 667);

    // A field too low for its action to come up with it: the field wins.
    deep->setHidden(false);
    deep->setFrame(ui::Rect(25, 380, 305, 40));
    match->setFrame(ui::Rect(25, 10, 305, 55)); // above the field, in sight after any lift
    cancel->setHidden(true);
    type("#remarkTF");
    EXPECT_EQ(inWindow(*deep).maxY(), limit);
    EXPECT_TRUE(driver.raw().dismissKeyboard());
    sheet->dismiss(false);
}
