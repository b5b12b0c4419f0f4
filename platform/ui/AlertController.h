#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class AlertControllerStyle { ActionSheet,
    Alert };
enum class AlertActionStyle { Default,
    Cancel,
    Destructive };

class AlertAction {
public:
    using Handler = std::function<void(AlertAction&)>;
    static std::shared_ptr<AlertAction> create(std::string title, AlertActionStyle style, Handler handler = {});

    const std::string& title() const { return m_title; }
    AlertActionStyle style() const { return m_style; }
    bool enabled = true;
    // Title colour (the app tints some actions).
    std::optional<Color> titleColor;
    const Handler& handler() const { return m_handler; }

    AlertAction(std::string title, AlertActionStyle style, Handler handler)
        : m_title(std::move(title))
        , m_style(style)
        , m_handler(std::move(handler))
    {
    }

private:
    std::string m_title;
    AlertActionStyle m_style;
    Handler m_handler;
};

// An alert (a centred card) or an action sheet (a card at the bottom), presented over the
// screen that asks. Each action is a button titled as the action; choosing one dismisses the
// alert and then runs the action's handler. Presented over the screen without hiding it.
//
// An action sheet is drawn as the phone draws it: its card (`alertCard`) has a title area only
// when there is a title or a message (small grey texts), hairlines between its parts, each
// choice 57 points high; the cancel action stands in a rounded card of its own
// (`alertCancelCard`) 8 points below it, above the bottom safe area. An alert's buttons are
// parted from its texts and from each other by hairlines too (`alertSeparator`): two side by
// side under one across the card and one between them, more stacked with one above each.
class AlertController : public ViewController {
public:
    static std::shared_ptr<AlertController> create(std::string title, std::string message, AlertControllerStyle style);
    AlertController(std::string title, std::string message, AlertControllerStyle style);

    const std::string& alertTitle() const { return m_alertTitle; }
    const std::string& message() const { return m_message; }
    AlertControllerStyle preferredStyle() const { return m_style; }

    void addAction(std::shared_ptr<AlertAction> action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return m_actions; }
    std::shared_ptr<AlertAction> actionWithTitle(const std::string& title) const;
    // Chooses the action as the user does; false when there is no enabled action of that title.
    bool triggerAction(const std::string& title);

protected:
    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    void layoutSheet();
    std::string m_alertTitle;
    std::string m_message;
    AlertControllerStyle m_style;
    std::vector<std::shared_ptr<AlertAction>> m_actions;
    std::shared_ptr<View> m_card;
    std::shared_ptr<View> m_cancelCard;
    std::vector<std::shared_ptr<View>> m_separators;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
    std::vector<std::shared_ptr<Button>> m_buttons;
};

}
