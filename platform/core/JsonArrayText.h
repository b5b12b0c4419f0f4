#pragma once

#include "platform/core/Json.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct JsonWithArrayText;

// An array of a JSON text, kept as that text: where each of its elements stands, each one made
// into a value only when asked for. A list of thousands of records costs one pass over its text,
// not thousands of values. Made by parseJsonKeepingArray, which has checked the whole text.
class JsonArrayText {
public:
    struct Element {
        size_t begin = 0;
        size_t end = 0;
        char kind = 0; // its first character
    };
    // The elements of the array standing at `arrayBegin` of `text`, a member `key` of its
    // top-level object, checked to a depth of `maxDepth`.
    JsonArrayText(std::shared_ptr<const std::string> text, std::vector<Element> elements, size_t arrayBegin, std::string key, size_t maxDepth);

    size_t size() const { return m_elements.size(); }
    bool empty() const { return m_elements.empty(); }
    // The element's first character: '{' an object, '[' an array, '"' a text, 't' or 'f' a
    // boolean, 'n' null, anything else a number.
    char kindAt(size_t i) const { return m_elements.at(i).kind; }
    std::string_view textAt(size_t i) const;
    // The whole text the array was kept from.
    const std::string& text() const { return *m_text; }
    // The i-th element as a value, as parseJson makes it.
    Json at(size_t i) const;

private:
    friend std::optional<JsonWithArrayText> parseJsonKeepingArray(std::string&&, std::string_view, size_t, const JsonArrayText*, size_t);
    std::shared_ptr<const std::string> m_text;
    std::vector<Element> m_elements;
    size_t m_arrayBegin = 0;
    std::string m_key;
    size_t m_maxDepth = 0;
};

struct JsonWithArrayText {
    // The text's value, with [] standing for the array kept as text.
    Json value;
    // The top-level object's array kept as text; null when the text has none of that name (its
    // value is then all in `value`).
    std::shared_ptr<const JsonArrayText> array;
};

// Parses `text` as parseJson does: the same texts are refused (malformed JSON, invalid UTF-8,
// nesting deeper than `maxDepth`) and the same values made, except that when the top-level value
// is an object whose member `key` is an array, that array is kept as text (JsonArrayText) and
// `value` holds [] in its place. With a key given twice the last one counts, as in parseJson.
// Parsed, the text is taken over, not copied; refused, it is left as it was.
// `earlier`, the array kept from an earlier text of the same source (a list asked for again),
// spares the pass over what the two texts share from their start: a list that grew or changed
// near its end is checked from there on. The result is the same with or without it. A caller that
// made `text` out of the earlier one knows how many bytes they share from the start (`same`); they
// are not compared again.
std::optional<JsonWithArrayText> parseJsonKeepingArray(
    std::string&& text, std::string_view key, size_t maxDepth = 512, const JsonArrayText* earlier = nullptr, size_t same = 0);

}
