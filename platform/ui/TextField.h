#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextInput.h"

#include <functional>
#include <optional>

namespace ui {

class TextField;

class TextFieldDelegate : public DelegateProtocol {
public:
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) { }
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) { }
    // `range` is in UTF-16 units of the current text; `replacement` is empty for a deletion.
    virtual bool shouldChangeCharactersInRange(TextField&, TextRange, const std::string& /*replacement*/) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
    virtual bool textFieldShouldClear(TextField&) { return true; }
};

enum class TextFieldViewMode { Never,
    WhileEditing,
    UnlessEditing,
    Always };
enum class TextBorderStyle { None,
    Line,
    Bezel,
    RoundedRect };

// A one-line text input. Setting the text in code sends nothing; what the user types goes
// through the delegate's should-change (with a UTF-16 range), then changes the text, sends the
// editing-changed event and posts TextDidChangeNotification (object: the field as ui::View*).
// Input methods compose through marked text (setMarkedText, then unmarkText to commit).
class TextField : public Control, public KeyInput {
public:
    static constexpr const char* TextDidChangeNotification = "TextFieldTextDidChange";
    static constexpr const char* DidBeginEditingNotification = "TextFieldTextDidBeginEditing";
    static constexpr const char* DidEndEditingNotification = "TextFieldTextDidEndEditing";

    static std::shared_ptr<TextField> create(Rect frame = {});
    explicit TextField(Rect frame = {});

    const std::string& text() const { return m_edit.text(); }
    void setText(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    const std::optional<AttributedString>& attributedPlaceholder() const { return m_attributedPlaceholder; }
    void setAttributedPlaceholder(std::optional<AttributedString> placeholder);
    const Font& font() const { return m_font; }
    void setFont(const Font& font) { m_font = font; }
    std::optional<Color> textColor;
    TextAlignment textAlignment = TextAlignment::Natural;
    bool secureTextEntry = false;
    // A field with the decimal pad takes an amount: typing or pasting a second decimal point is
    // refused.
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    TextFieldViewMode clearButtonMode = TextFieldViewMode::Never;
    TextBorderStyle borderStyle = TextBorderStyle::None;
    bool enablesReturnKeyAutomatically = false;
    std::shared_ptr<View> leftView;
    TextFieldViewMode leftViewMode = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView;
    TextFieldViewMode rightViewMode = TextFieldViewMode::Never;

    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }
    TextFieldDelegate* delegate() const { return m_delegate.get(); }

    // Marked (composing) text and the keyboard's language.
    std::optional<TextRange> markedTextRange() const { return m_edit.marked; }
    bool hasMarkedText() const { return m_edit.marked.has_value(); }
    std::string markedText() const;
    const std::string& inputLanguage() const { return m_edit.inputLanguage; }
    void setInputLanguage(std::string language) override { m_edit.inputLanguage = std::move(language); }
    TextRange selectedRange() const { return m_edit.selection; }
    void setSelectedRange(TextRange range);
    // Where the caret (the selection's start) stands in the UTF-8 text, in bytes.
    size_t caretByteOffset() const { return m_edit.byteOffset(m_edit.selection.location); }

    // --- The keyboard's side (the driver types through these)
    // Inserts at the caret, or replaces the marked text; false when the delegate refused.
    bool insertText(const std::string& text) override;
    // Deletes the character before the caret (or the selection).
    bool deleteBackward() override;
    // One step of a composition: the marked text becomes `marked` (empty ends it without text).
    bool setMarkedText(const std::string& marked) override;
    // Ends the composition with `commit` (or the marked text as it stands).
    bool unmarkText(std::optional<std::string> commit = std::nullopt) override;
    // The return key: asks the delegate, then sends EditingDidEndOnExit.
    bool pressReturn();

    // The edit menu (select, copy, paste ...): whether the field offers an action. An extension
    // can answer for every field with the hook.
    virtual bool canPerformAction(EditAction action) const;
    using CanPerformActionHook = std::function<bool(const TextField&, EditAction, bool platformAnswer)>;
    static void setCanPerformActionHook(CanPerformActionHook hook);

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool takesKeyboardInput() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    Size intrinsicContentSize() const override;
    // Places the left and right views (shown unless their mode is Never) at the field's ends,
    // centred vertically in their own size; the text takes the room between them.
    void layoutSubviews() override;
    void touchesEnded(const Touch& touch) override;
    void describe(ViewDescription& d) const override;
    std::vector<std::string> shownTexts() const override;
    // The field shows its text itself; its side views (a send-code button) are listed.
    bool dumpsSubviews() const override { return !subviews().empty(); }

private:
    bool replace(TextRange range, const std::string& replacement, bool markResult, bool askDelegate);
    void textChanged();

    void placeSideView(const std::shared_ptr<View>& view, TextFieldViewMode mode, std::weak_ptr<View>& placed, bool left);

    TextEditState m_edit;
    std::weak_ptr<View> m_placedLeft;
    std::weak_ptr<View> m_placedRight;
    std::string m_placeholder;
    std::optional<AttributedString> m_attributedPlaceholder;
    Font m_font = Font::system(17);
    DelegateRef<TextFieldDelegate> m_delegate;
};

}
