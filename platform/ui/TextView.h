#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextMetrics.h"

#include <optional>

namespace ui {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) { }
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) { }
    // `range` in UTF-16 units; the return key arrives as "\n".
    virtual bool shouldChangeTextInRange(TextView&, TextRange, const std::string& /*replacement*/) { return true; }
    virtual void textViewDidChange(TextView&) { }
};

// Multi-line text input in a scroll view. Typing (and composition steps) goes through the
// delegate's should-change, then changes the text, tells the delegate and posts
// TextDidChangeNotification (object: the text view as ui::View*). Text set in code does not
// notify, as on the phone. The content size follows the text's height.
class TextView : public ScrollView, public KeyInput {
public:
    static constexpr const char* TextDidChangeNotification = "TextViewTextDidChange";
    static constexpr const char* DidBeginEditingNotification = "TextViewTextDidBeginEditing";
    static constexpr const char* DidEndEditingNotification = "TextViewTextDidEndEditing";

    static std::shared_ptr<TextView> create(Rect frame = {});
    explicit TextView(Rect frame = {});

    const std::string& text() const { return m_edit.text(); }
    void setText(std::string text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    std::optional<Color> textColor;
    TextAlignment textAlignment = TextAlignment::Natural;
    bool editable = true;
    bool selectable = true;
    EdgeInsets textContainerInset { 8, 0, 8, 0 };
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;

    // Points at the bottom of the visible area kept free of text, for a line drawn there (a
    // counter): the text is drawn only above it, and typing scrolls the caret's line above it.
    double reservedBottom() const { return m_reservedBottom; }
    void setReservedBottom(double points);

    void setDelegate(TextViewDelegate* delegate);
    TextViewDelegate* delegate() const { return m_delegate.get(); }

    std::optional<TextRange> markedTextRange() const { return m_edit.marked; }
    bool hasMarkedText() const { return m_edit.marked.has_value(); }
    std::string markedText() const;
    const std::string& inputLanguage() const { return m_edit.inputLanguage; }
    void setInputLanguage(std::string language) override { m_edit.inputLanguage = std::move(language); }
    TextRange selectedRange() const { return m_edit.selection; }

    bool insertText(const std::string& text) override;
    bool deleteBackward() override;
    bool setMarkedText(const std::string& marked) override;
    bool unmarkText(std::optional<std::string> commit = std::nullopt) override;

    bool canBecomeFirstResponder() const override { return editable || selectable; }
    bool takesKeyboardInput() const override { return editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    Size sizeThatFits(Size size) const override;
    void touchesEnded(const Touch& touch) override;
    void describe(ViewDescription& d) const override;
    std::vector<std::string> shownTexts() const override { return { m_edit.text() }; }
    // The text's lines as last wrapped for the content size (the width inside the insets and the
    // drawn padding): kept between keys, so a redraw does not wrap the text again.
    const WrappedLines& wrappedLines() const { return m_wrapped; }

protected:
    void boundsSizeChanged() override;

private:
    bool replace(TextRange range, const std::string& replacement, bool markResult, bool askDelegate);
    void changed();
    void updateContentSize();
    void scrollCaretIntoView();

    TextEditState m_edit;
    WrappedLines m_wrapped;
    Font m_font = Font::system(12);
    double m_reservedBottom = 0;
    DelegateRef<TextViewDelegate> m_delegate;
};

}
