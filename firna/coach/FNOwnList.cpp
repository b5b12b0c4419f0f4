/*
 * Builds the shared views of the coach's own lists and upload forms and returns them for the
 * calling screen to keep and wire. The list layout is finished when it returns. The upload form is
 * not: its parts are still at y 0 until FNRelayoutOwnUploadForm stacks them, and its save and
 * delete buttons have no action attached.
 */
#include "firna/coach/FNOwnList.h"

#include "firna/coach/FNFormParts.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/DeviceUtils.h"
#include "firna/common/TextViewExtension.h"
#include "firna/common/widgets/FNListKit.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/VisibleViewController.h"

#include <cmath>

FNOwnListLayout FNMakeOwnListLayout(ui::View& view, ui::TableViewDataSource* source, ui::TableViewDelegate* delegate, const std::string& addTitle,
    std::function<void()> add)
{
    const auto& screen = ui::Screen::main();
    const double buttonTop = screen.height - DeviceUtils::vg_safeDistanceBottom() - 20 - 48;
    FNOwnListLayout parts;
    parts.addButton = ui::Button::create(ui::ButtonType::Custom, { 15, buttonTop, screen.width - 30, 48 });
    parts.addButton->setIdentifier("addButton");
    parts.addButton->setTitle(addTitle);
    parts.addButton->setTitleColor(ui::Color::whiteColor());
    parts.addButton->setBackgroundColor(baseColor());
    parts.addButton->layer().cornerRadius = 24;
    parts.addButton->addTarget(ui::ControlEvent::TouchUpInside, [add = std::move(add)](ui::Control&) {
        // An empty add action is allowed; calling an empty std::function would throw.
        if (add)
            add();
    });
    view.addSubview(parts.addButton);
    // The second term is negative and ceil rounds it towards zero: at width 375, -10.01 becomes
    // -10, so the table ends 10 above the button; at 414 it is 11.
    parts.table = FNListKit::makeTable(view, { 0, 0, screen.width, buttonTop + std::ceil(-0.0267 * screen.width) });
    parts.table->setDataSource(source);
    parts.table->setDelegate(delegate);
    parts.table->setBackgroundColor(colorWithHexString("#F2F5F8"));
    return parts;
}

// With no visible screen, or one without a navigation controller, the screen is dropped and
// nothing opens.
void FNPushOnVisibleStack(std::shared_ptr<ui::ViewController> screen)
{
    ui::ViewController* top = ui::visibleViewController();
    if (auto* navigation = top ? top->navigationController() : nullptr)
        navigation->pushViewController(std::move(screen), true);
}

// The order in which parts are added here is their order on screen, because stacking follows the
// subviews. Callers must follow up with FNRelayoutOwnUploadForm, and again whenever the area's
// height changes.
FNOwnUploadForm FNMakeOwnUploadForm(FNBaseViewController& form, const FNOwnUploadTexts& texts, bool edit, double areaHeight)
{
    const double width = ui::Screen::main().width;
    if (form.layer_Bg)
        form.layer_Bg->hidden = true;
    form.view()->setBackgroundColor(colorWithHexString("#F2F5F8"));
    const double top = DeviceUtils::StatusBarHeight() + 44;
    FNOwnUploadForm parts;
    parts.scrollView = ui::ScrollView::create({ 0, top, width, ui::Screen::main().height - top });
    parts.scrollView->setIdentifier("formScroll");
    form.view()->addSubview(parts.scrollView);
    auto& column = *parts.scrollView;
    FNFormCaption(column, texts.nameCaption);
    parts.nameField = FNFormField(column, "nameField", texts.namePlaceholder);
    FNFormCaption(column, texts.infoCaption);
    parts.infoView = ui::TextView::create({ 15, 0, width - 30, 150 });
    parts.infoView->setIdentifier("infoView");
    parts.infoView->setBackgroundColor(ui::Color::whiteColor());
    parts.infoView->layer().cornerRadius = 8;
    setFont(*parts.infoView, ui::Font::system(15));
    setPlaceholderStr(*parts.infoView, "请输入");
    setPlaceholderColor(*parts.infoView, colorWithHexString("#787C8B"));
    setMaximumLimit(*parts.infoView, 200);
    setCharacterLengthPrompt(*parts.infoView, true);
    column.addSubview(parts.infoView);
    parts.areaCaption = FNFormCaption(column, texts.areaCaption);
    // Rounding makes the area slightly narrower than the fields on some screens: at 375 both are
    // 345 wide, but at 414 the area is 414 - 34 = 380 and the fields are 384.
    parts.area = ui::View::create({ 15, 0, width - std::ceil(0.08 * width), areaHeight });
    parts.area->setIdentifier(texts.areaIdentifier);
    column.addSubview(parts.area);
    parts.saveButton = ui::Button::create(ui::ButtonType::Custom, { 15, 0, width - 30, 48 });
    parts.saveButton->setIdentifier("saveButton");
    parts.saveButton->setTitleColor(ui::Color::whiteColor());
    parts.saveButton->setBackgroundColor(baseColor());
    parts.saveButton->layer().cornerRadius = 24;
    parts.saveButton->setTitle(edit ? "保存" : "提交");
    column.addSubview(parts.saveButton);
    parts.deleteButton = ui::Button::create(ui::ButtonType::Custom, { 15, 0, width - 30, 44 });
    parts.deleteButton->setIdentifier("deleteButton");
    parts.deleteButton->setTitle("删除");
    parts.deleteButton->setTitleColor(colorWithHexString("#FF4D4F"));
    // For a new record the button still exists but is hidden, so callers can use the pointer
    // either way and stacking leaves no gap for it.
    parts.deleteButton->setHidden(!edit);
    column.addSubview(parts.deleteButton);
    form.setTitle(edit ? texts.editTitle : texts.addTitle);
    return parts;
}

void FNRelayoutOwnUploadForm(const FNOwnUploadForm& parts, double areaHeight)
{
    auto frame = parts.area->frame();
    frame.size.height = areaHeight;
    parts.area->setFrame(frame);
    // Moves everything below the area to match its new height and updates the scrollable length.
    // No button sits beside a caption in this form, hence the null.
    FNStackForm(*parts.scrollView, nullptr);
}
