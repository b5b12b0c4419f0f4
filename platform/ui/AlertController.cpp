#include "platform/ui/AlertController.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>

namespace ui {

std::shared_ptr<AlertAction> AlertAction::create(std::string title, AlertActionStyle style, Handler handler)
{
    return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
}

std::shared_ptr<AlertController> AlertController::create(std::string title, std::string message, AlertControllerStyle style)
{
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : m_alertTitle(std::move(title))
    , m_message(std::move(message))
    , m_style(style)
{
    modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
}

void AlertController::addAction(std::shared_ptr<AlertAction> action)
{
    if (!action)
        return;
    m_actions.push_back(std::move(action));
    if (isViewLoaded()) {
        // Rebuild the buttons.
        for (auto& b : m_buttons)
            b->removeFromSuperview();
        m_buttons.clear();
        if (m_card)
            m_card->removeFromSuperview();
        m_card.reset();
        loadView();
    }
}

std::shared_ptr<AlertAction> AlertController::actionWithTitle(const std::string& title) const
{
    for (const auto& a : m_actions)
        if (a->title() == title)
            return a;
    return nullptr;
}

bool AlertController::triggerAction(const std::string& title)
{
    auto action = actionWithTitle(title);
    if (!action || !action->enabled)
        return false;
    auto keep = shared_from_this();
    dismissViewController(false);
    if (action->handler())
        action->handler()(*action);
    return true;
}

void AlertController::loadView()
{
    auto root = isViewLoaded() ? view() : View::create(Screen::bounds());
    root->setBackgroundColor(Color::rgba(0, 0, 0, 0.4));
    m_card = View::create();
    m_card->setIdentifier("alertCard");
    m_card->setBackgroundColor(Color::whiteColor());
    m_card->layer().cornerRadius = 13;
    m_card->setClipsToBounds(true);
    m_titleLabel = Label::create();
    m_titleLabel->setIdentifier("alertTitle");
    m_titleLabel->setText(m_alertTitle);
    m_titleLabel->setFont(Font::system(17, FontWeight::Semibold));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setNumberOfLines(0);
    m_messageLabel = Label::create();
    m_messageLabel->setIdentifier("alertMessage");
    m_messageLabel->setText(m_message);
    m_messageLabel->setFont(Font::system(13));
    m_messageLabel->setTextAlignment(TextAlignment::Center);
    m_messageLabel->setNumberOfLines(0);
    m_card->addSubview(m_titleLabel);
    m_card->addSubview(m_messageLabel);
    // Cancel actions go last in a sheet, as on the phone.
    std::vector<std::shared_ptr<AlertAction>> ordered = m_actions;
    if (m_style == AlertControllerStyle::ActionSheet)
        std::stable_partition(ordered.begin(), ordered.end(), [](const auto& a) { return a->style() != AlertActionStyle::Cancel; });
    for (const auto& a : ordered) {
        auto button = Button::create(ButtonType::System);
        button->setIdentifier("alertAction");
        button->setTitle(a->title());
        Color color = a->titleColor ? *a->titleColor
                                    : (a->style() == AlertActionStyle::Destructive ? Color::rgba(1, 0.23, 0.19) : Color::rgba(0, 0.478, 1));
        button->setTitleColor(color);
        button->titleLabel().setFont(Font::system(a->style() == AlertActionStyle::Cancel ? 17 : 17,
            a->style() == AlertActionStyle::Cancel ? FontWeight::Semibold : FontWeight::Regular));
        button->setEnabled(a->enabled);
        std::weak_ptr<ViewController> weak = weak_from_this();
        std::string title = a->title();
        button->addTarget(ControlEvent::TouchUpInside, [weak, title](Control&) {
            if (auto self = std::static_pointer_cast<AlertController>(weak.lock()))
                self->triggerAction(title);
        });
        m_buttons.push_back(button);
        m_card->addSubview(button);
    }
    root->addSubview(m_card);
    if (!isViewLoaded())
        setView(root);
    root->setNeedsLayout();
}

void AlertController::viewWillLayoutSubviews()
{
    if (!m_card)
        return;
    Rect b = view()->bounds();
    double width = m_style == AlertControllerStyle::Alert ? 270 : b.width() - 16;
    double y = 16;
    auto placeLabel = [&](Label& l) {
        if (l.text().empty()) {
            l.setFrame(Rect(16, y, width - 32, 0));
            return;
        }
        Size s = TextMetrics::measure(l.text(), l.font(), width - 32);
        l.setFrame(Rect(16, y, width - 32, s.height));
        y += s.height + 4;
    };
    placeLabel(*m_titleLabel);
    placeLabel(*m_messageLabel);
    y += 12;
    bool sideBySide = m_style == AlertControllerStyle::Alert && m_buttons.size() == 2;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (sideBySide) {
            m_buttons[i]->setFrame(Rect(static_cast<double>(i) * width / 2, y, width / 2, 44));
        } else {
            m_buttons[i]->setFrame(Rect(0, y, width, m_style == AlertControllerStyle::Alert ? 44 : 57));
            y += m_style == AlertControllerStyle::Alert ? 44 : 57;
        }
    }
    if (sideBySide)
        y += 44;
    double h = y;
    if (m_style == AlertControllerStyle::Alert)
        m_card->setFrame(Rect((b.width() - width) / 2, (b.height() - h) / 2, width, h));
    else
        m_card->setFrame(Rect(8, b.height() - h - 8 - Screen::main().safeAreaInsets.bottom, width, h));
}

}
