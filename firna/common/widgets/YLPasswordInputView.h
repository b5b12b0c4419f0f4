#pragma once

#include "firna/common/widgets/YLPasswordInputViewConfigure.h"

#include "platform/ui/DelegateRef.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

class YLPasswordInputView;

class YLPasswordInputViewDelegate : public ui::DelegateProtocol {
public:
    virtual void passwordInputViewDidChange(YLPasswordInputView&) { }
    virtual void passwordInputViewDidDeleteBackward(YLPasswordInputView&) { }
    virtual void passwordInputViewCompleteInput(YLPasswordInputView&) { }
    virtual void passwordInputViewBeginInput(YLPasswordInputView&) { }
    virtual void passwordInputViewEndInput(YLPasswordInputView&) { }
};

// A self-drawn input of a fixed number of digits (a payment or lock code): a row of squares that
// fill with dots, or with the digits, as the user types on the number pad. The view takes key
// input itself; there is no text field inside.
class YLPasswordInputView : public ui::View, public ui::KeyInput {
public:
    // initWithFrame: the view takes the configuration's background colour.
    static std::shared_ptr<YLPasswordInputView> create(ui::Rect frame = {});
    explicit YLPasswordInputView(ui::Rect frame = {});

    // The look; made with the defaults on first use.
    YLPasswordInputViewConfigure& configure();
    // Hands the configuration to the block, then applies the background colour and redraws.
    void updateWithConfigure(const std::function<void(YLPasswordInputViewConfigure&)>& block);
    void clearText();

    const std::string& text() const { return m_text; }
    // Whether the view holds the keyboard.
    bool isShow() const { return m_isShow; }

    void setDelegate(YLPasswordInputViewDelegate* delegate) { m_delegate = delegate; }
    YLPasswordInputViewDelegate* delegate() const { return m_delegate.get(); }

    // --- Key input
    bool hasText() const { return !m_text.empty(); }
    // Digits only, and no more than the places left; anything else is ignored (false).
    bool insertText(const std::string& text) override;
    // Always answers true: deleting on an empty input is still reported to the delegate.
    bool deleteBackward() override;
    ui::KeyboardType keyboardType() const { return ui::KeyboardType::NumberPad; }
    bool isSecureTextEntry() const;

    // --- Responder
    bool canBecomeFirstResponder() const override { return true; }
    bool canResignFirstResponder() const { return true; }
    bool takesKeyboardInput() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void touchesBegan(const ui::Touch& touch) override;

    void layoutSubviews() override;
    void drawRect(ui::Canvas& canvas, const ui::Rect& rect) override;

private:
    std::shared_ptr<YLPasswordInputViewConfigure> m_configure;
    std::string m_text;
    bool m_isShow = false;
    ui::DelegateRef<YLPasswordInputViewDelegate> m_delegate;
};
