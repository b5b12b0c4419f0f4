/*
 * Turns a title, a message and a list of actions into an alert card or a bottom sheet, and a tap
 * into a call of the matching handler. loadView builds labels, buttons and hairlines without
 * frames; viewWillLayoutSubviews places them later by measuring the texts. The two passes are
 * linked by the order of m_buttons and m_separators, so a change to how these are filled needs a
 * matching change in the layout. Taps come back through triggerAction, which finds the action by
 * title.
 */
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

// A null action is dropped. Before the view is loaded the action just joins the list for loadView
// to pick up; afterwards the cards are torn down and built anew.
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
        m_separators.clear();
        if (m_card)
            m_card->removeFromSuperview();
        m_card.reset();
        if (m_cancelCard)
            m_cancelCard->removeFromSuperview();
        // loadView makes a cancel card only when this pointer is null; without the reset a rebuild
        // would go on using the old card.
        m_cancelCard.reset();
        loadView();
    }
}

// Matches the exact text in the order of adding, so the first of several equal titles is found.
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
    // The dismissal may drop the last owner of this controller, so this reference keeps it alive
    // until the handler has returned. It needs a controller held by a shared_ptr, as create makes
    // it.
    auto keep = shared_from_this();
    dismissViewController(false);
    if (action->handler())
        action->handler()(*action);
    return true;
}

void AlertController::loadView()
{
    // A rebuild reuses the existing root and replaces only the cards in it, which is why setView
    // below is for the first pass alone.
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
    const bool sheet = m_style == AlertControllerStyle::ActionSheet;
    if (sheet) {
        const Color grey = Color::rgb255(138, 138, 142);
        m_titleLabel->setFont(Font::system(13, FontWeight::Semibold));
        m_titleLabel->setTextColor(grey);
        m_messageLabel->setTextColor(grey);
    }
    // Both labels go in even when their texts are empty. The hairline test below relies on it:
    // with no title area, more than 2 subviews means that a choice is already in the card.
    m_card->addSubview(m_titleLabel);
    m_card->addSubview(m_messageLabel);
    // Appends in the order in which the buttons are made, because the layout hands out separators
    // by position.
    auto hairline = [this] {
        auto line = View::create();
        line->setIdentifier("alertSeparator");
        line->setBackgroundColor(Color::rgba(0.235, 0.235, 0.263, 0.29));
        m_separators.push_back(line);
        m_card->addSubview(line);
    };
    const bool header = !m_alertTitle.empty() || !m_message.empty();
    // Cancel actions go last in a sheet, as on the phone.
    std::vector<std::shared_ptr<AlertAction>> ordered = m_actions;
    // Stable, so the other actions keep their order: Cancel, A, B becomes A, B, Cancel. Only the
    // copy is reordered, not m_actions.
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
        // A snapshot from build time; triggerAction reads the action's own flag again at the tap.
        button->setEnabled(a->enabled);
        // The controller owns the button and the button holds this closure, so a strong reference
        // here would form a cycle.
        std::weak_ptr<ViewController> weak = weak_from_this();
        std::string title = a->title();
        button->addTarget(ControlEvent::TouchUpInside, [weak, title](Control&) {
            if (auto self = std::static_pointer_cast<AlertController>(weak.lock()))
                self->triggerAction(title);
        });
        m_buttons.push_back(button);
        if (sheet && a->style() == AlertActionStyle::Cancel) {
            // The cancel action: a rounded card of its own below the others.
            if (!m_cancelCard) {
                m_cancelCard = View::create();
                m_cancelCard->setIdentifier("alertCancelCard");
                m_cancelCard->setBackgroundColor(Color::whiteColor());
                m_cancelCard->layer().cornerRadius = 13;
                m_cancelCard->setClipsToBounds(true);
            }
            m_cancelCard->addSubview(button);
            continue;
        }
        // A sheet: a hairline above each choice but a first one without a title area. An alert:
        // one above each button (two side by side: one above the row, one between them).
        if (!sheet || header || m_card->subviews().size() > 2)
            hairline();
        m_card->addSubview(button);
    }
    root->addSubview(m_card);
    if (m_cancelCard)
        root->addSubview(m_cancelCard);
    if (!isViewLoaded())
        setView(root);
    root->setNeedsLayout();
}

void AlertController::viewWillLayoutSubviews()
{
    if (!m_card)
        return;
    if (m_style == AlertControllerStyle::ActionSheet)
        return layoutSheet();
    Rect b = view()->bounds();
    double width = 270;
    double y = 16;
    // Places one label at y and moves y past it plus 4 points. An empty text gets no height and
    // leaves y alone, so a missing title or message costs no space.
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
    const double hairline = 1 / std::max(1.0, Screen::main().scale);
    // Exactly two buttons share a row, 135 points each. y then stays put inside the loop so that
    // both get the same top, and the row's 44 points are added once after it.
    bool sideBySide = m_buttons.size() == 2;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        View* separator = i < m_separators.size() ? m_separators[i].get() : nullptr;
        if (sideBySide) {
            m_buttons[i]->setFrame(Rect(static_cast<double>(i) * width / 2, y, width / 2, 44));
            if (separator)
                separator->setFrame(i == 0 ? Rect(0, y, width, hairline) : Rect(width / 2, y, hairline, 44));
        } else {
            m_buttons[i]->setFrame(Rect(0, y, width, 44));
            if (separator)
                separator->setFrame(Rect(0, y, width, hairline));
            y += 44;
        }
    }
    if (sideBySide)
        y += 44;
    // y is now the card's height. A title measured at 20 points, no message and three buttons give
    // 16 + 20 + 4 + 12 + 3 * 44 = 184.
    m_card->setFrame(Rect((b.width() - width) / 2, (b.height() - y) / 2, width, y));
}

// Stacks the parts from the top in the card's own coordinates to learn its height, then sets the
// cards from the bottom of the view upwards.
void AlertController::layoutSheet()
{
    constexpr double kRow = 57, kGap = 8;
    const Rect b = view()->bounds();
    const double width = b.width() - 2 * kGap;
    const double hairline = 1 / std::max(1.0, Screen::main().scale);
    // The title area: only with a title or a message.
    double y = 0;
    if (!m_alertTitle.empty() || !m_message.empty()) {
        y = 14;
        for (Label* l : { m_titleLabel.get(), m_messageLabel.get() }) {
            if (l->text().empty()) {
                l->setFrame(Rect(16, y, width - 32, 0));
                continue;
            }
            if (l == m_messageLabel.get() && !m_alertTitle.empty())
                y += 4;
            Size s = TextMetrics::measure(l->text(), l->font(), width - 32);
            l->setFrame(Rect(16, y, width - 32, s.height));
            y += s.height;
        }
        y += 14;
    } else {
        m_titleLabel->setFrame(Rect(16, 0, width - 32, 0));
        m_messageLabel->setFrame(Rect(16, 0, width - 32, 0));
    }
    // The choices, a hairline above each but a first one without a title area over it.
    size_t separator = 0;
    std::vector<Button*> cancels;
    for (const auto& button : m_buttons) {
        if (m_cancelCard && button->superview() == m_cancelCard.get()) {
            cancels.push_back(button.get());
            continue;
        }
        // With no title area the first choice sits at y = 0 and takes no separator; the second, at
        // 57, takes the first one. This matches what loadView made: two choices, one hairline.
        if (separator < m_separators.size() && (y > 0 || separator > 0)) {
            m_separators[separator++]->setFrame(Rect(0, y, width, hairline));
        }
        button->setFrame(Rect(0, y, width, kRow));
        y += kRow;
    }
    // The lower edge of the next card to place. A height of 800 and an inset of 34 give 758; one
    // cancel action then takes 701 to 758 and leaves 693 as the main card's lower edge.
    double bottom = b.height() - kGap - Screen::main().safeAreaInsets.bottom;
    if (m_cancelCard) {
        // One cancel action as a rule; more stack in the same card.
        const double height = kRow * static_cast<double>(cancels.size());
        m_cancelCard->setFrame(Rect(kGap, bottom - height, width, height));
        for (size_t i = 0; i < cancels.size(); ++i)
            cancels[i]->setFrame(Rect(0, kRow * static_cast<double>(i), width, kRow));
        bottom -= height + kGap;
    }
    // With no texts and only cancel actions y stays 0, and the empty card is hidden.
    m_card->setHidden(y <= 0);
    m_card->setFrame(Rect(kGap, bottom - y, width, y));
}

}
