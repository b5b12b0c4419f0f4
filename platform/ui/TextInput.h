#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace ui {

// A range of text in UTF-16 units, as the phone counts text.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

enum class KeyboardType { Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad };
enum class ReturnKeyType { Default,
    Go,
    Google,
    Join,
    Next,
    Route,
    Search,
    Send,
    Yahoo,
    Done,
    EmergencyCall,
    Continue };
enum class EditAction { Cut,
    Copy,
    Paste,
    Select,
    SelectAll,
    Delete };

// A view that takes key input from the keyboard (text fields, text views, self-drawn inputs):
// what the driver types through.
class KeyInput {
public:
    virtual ~KeyInput() = default;
    virtual bool insertText(const std::string& text) = 0;
    virtual bool deleteBackward() = 0;
    // Composition: the marked text becomes `marked`; unmarkText commits it (or `commit`).
    virtual bool setMarkedText(const std::string& marked) { return insertText(marked); }
    virtual bool unmarkText(std::optional<std::string> /*commit*/ = std::nullopt) { return false; }
    virtual void setInputLanguage(std::string /*language*/) { }
};

const char* keyboardTypeName(KeyboardType type);
const char* returnKeyTypeName(ReturnKeyType type);

// The state of text being edited: the text, the caret (as a selection) and the marked text of a
// composition (an input method such as pinyin shows its candidates as marked text until the
// user commits one). The text's length in UTF-16 units and the place of the last position looked
// up are kept, so that an edit costs the edit's size, not the text's (typing at the end of a long
// text walks nothing before the caret).
class TextEditState {
public:
    TextRange selection; // UTF-16; the caret when its length is 0
    std::optional<TextRange> marked; // UTF-16
    // The primary language of the keyboard in use ("en-US", "zh-Hans").
    std::string inputLanguage = "en-US";

    const std::string& text() const { return m_text; }
    // New text: the caret goes to its end and nothing is marked.
    void setText(std::string text);
    // The text's length in UTF-16 units.
    size_t length() const { return m_units; }

    // The editing model that text fields and text views share (ranges in UTF-16 units).
    // `range` cut to the text.
    TextRange clamped(TextRange range) const;
    // What typing replaces: the marked text during a composition, else the selection.
    TextRange typingRange() const { return marked ? *marked : selection; }
    // The character before the caret (a surrogate pair is one character), or the selection when
    // it is not empty; nothing at the very start.
    std::optional<TextRange> backwardRange() const;
    // Replaces `range` (clamped by the caller): the caret goes after the new text, which is
    // marked when `markResult` and it is not empty.
    void replace(TextRange range, const std::string& replacement, bool markResult);
    // The text of `range` (clamped).
    std::string substring(TextRange range) const;
    // Where the code point at UTF-16 index `unit` starts in the UTF-8 text (clamped to the end).
    size_t byteOffset(size_t unit) const { return locate(unit).byte; }

private:
    struct Place {
        size_t unit = 0; // UTF-16 index
        size_t byte = 0; // where that code point starts in the UTF-8 text
    };
    // The code point holding UTF-16 index `unit` (clamped to the end; an index inside a
    // surrogate pair gives the pair's start), walked to from the place last looked up.
    Place locate(size_t unit) const;

    std::string m_text;
    size_t m_units = 0;
    mutable Place m_last;
};
}
