#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

// Text in runs, each with its own font, colour and decorations (what labels and buttons show
// with mixed styles: a coloured link inside a sentence, a struck-through price).
struct TextRun {
    std::string text;
    std::optional<Font> font;
    std::optional<Color> color;
    bool underline = false;
    bool strikethrough = false;
    std::optional<Color> backgroundColor;
    std::string link;
    // An inline picture (the run's text is then U+FFFC): its name, its square side in points and
    // how far it sits below the baseline.
    std::string attachmentImage;
    double attachmentSide = 0;
    double attachmentLowered = 0;
    bool operator==(const TextRun&) const = default;
};

struct AttributedString {
    std::vector<TextRun> runs;
    double lineSpacing = 0;

    AttributedString() = default;
    explicit AttributedString(std::string text, std::optional<Font> font = std::nullopt, std::optional<Color> color = std::nullopt)
    {
        TextRun run;
        run.text = std::move(text);
        run.font = std::move(font);
        run.color = std::move(color);
        append(std::move(run));
    }
    bool operator==(const AttributedString&) const = default;

    AttributedString& append(TextRun run)
    {
        runs.push_back(std::move(run));
        return *this;
    }
    std::string string() const
    {
        std::string s;
        for (const auto& r : runs)
            s += r.text;
        return s;
    }
    bool empty() const { return string().empty(); }
};

}
