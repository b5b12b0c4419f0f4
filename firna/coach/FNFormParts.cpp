/*
 * Creates form parts at y 0 and leaves their vertical placing to FNStackForm, so a form adds all
 * its parts, stacks them, and stacks again after hiding or resizing one. Deleting and saving end
 * the same way: the confirm dialog hands over to FNFormSendAndClose, which sends, closes the form
 * and posts the notice.
 */
#include "firna/coach/FNFormParts.h"

#include "firna/base/FNBaseViewController.h"
#include "firna/common/ColorCategory.h"
#include "firna/common/widgets/FNDropOutLineView.h"
#include "firna/net/ApiClients.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WhileAlive.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cctype>

// Both sides must reach the limit: 375 × 812 gives 44, while 414 × 736 gives 20.
double FNFormStatusBar()
{
    const auto& screen = ui::Screen::main();
    return screen.width >= 375 && screen.height >= 812 ? 44 : 20;
}

std::shared_ptr<ui::Label> FNFormCaption(ui::View& parent, const std::string& text)
{
    auto label = ui::Label::create({ 15, 0, ui::Screen::main().width - 30, 22 });
    label->setText(text);
    label->setFont(ui::Font::system(15, ui::FontWeight::Medium));
    label->setTextColor(colorWithHexString("#1D253D"));
    parent.addSubview(label);
    return label;
}

std::shared_ptr<ui::TextField> FNFormField(ui::View& parent, const std::string& identifier, const std::string& placeholder)
{
    auto field = ui::TextField::create({ 15, 0, ui::Screen::main().width - 30, 44 });
    field->setIdentifier(identifier);
    field->setPlaceholder(placeholder);
    field->setBackgroundColor(ui::Color::whiteColor());
    field->layer().cornerRadius = 8;
    field->leftView = ui::View::create({ 0, 0, 12, 44 }); // the text and placeholder stand off the rounded edge
    field->leftViewMode = ui::TextFieldViewMode::Always;
    parent.addSubview(field);
    return field;
}

// Hidden parts take no space. A caption 22 high at 12 puts its field at 12 + 22 + 8 = 42, and a
// field 44 high puts the next part at 42 + 44 + 20 = 106.
void FNStackForm(ui::ScrollView& form, const ui::View* besideCaption)
{
    double y = 12;
    for (const auto& child : form.subviews()) {
        if (child->isHidden())
            continue;
        auto frame = child->frame();
        if (child.get() == besideCaption) {
            // Takes back the caption's step (42 - 22 - 8 = 12) and leaves y alone. This works only
            // if the button was added right after a caption 22 high.
            frame.origin.y = y - 22 - 8;
            child->setFrame(frame);
            continue;
        }
        frame.origin.y = y;
        child->setFrame(frame);
        // Any label directly in the form counts as a caption and gets the small gap.
        const bool isCaption = dynamic_cast<ui::Label*>(child.get()) != nullptr;
        y += frame.height() + (isCaption ? 8 : 20);
    }
    form.setContentSize({ form.bounds().width(), y + 30 });
}

// Empty parts at the start leave no comma, later ones do: {"", "a"} gives "a", and {"a", "", "b"}
// gives "a,,b".
std::string FNJoinTexts(const std::vector<std::string>& parts)
{
    std::string joined;
    for (const auto& part : parts)
        joined += (joined.empty() ? "" : ",") + part;
    return joined;
}

long long FNLeadingInteger(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    long long value = 0;
    // The limit is tested before each digit, so the value stays below 10^13 and cannot overflow;
    // digits after that are ignored.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 1'000'000'000'000LL; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

void FNFormSendAndClose(FNBaseViewController& form, const ApiPath& path, const core::Json& body, const std::string& notice)
{
    apiClients().coach.send(path, body,
        core::whileAlive(&form, [notice](FNBaseViewController& screen, bool success, const core::Json& reply) {
            // True means the problem has been shown; returning here keeps the form and its input
            // and posts no notice.
            if (screen.toastRequestProblem(success, reply))
                return;
            if (auto* navigation = screen.navigationController())
                navigation->popViewController(true);
            core::NotificationCenter::defaultCenter().post(notice);
        }));
}

void FNFormConfirmDelete(FNBaseViewController& form, const std::string& title, const std::string& text, const ApiPath& path, int64_t id,
    const std::string& notice)
{
    // Nothing is sent until the dialog calls back.
    FNDropOutLineView::initTitle(title, text, "确认", core::whileAlive(&form, [path, id, notice](FNBaseViewController& screen, const std::string&) {
        FNFormSendAndClose(screen, path, core::Json { { "id", id } }, notice);
    }))->show();
}
