#include "platform/render/TextDrawing.h"

#include "platform/ui/TextMetrics.h"

#include "platform/core/Log.h"
#include "platform/core/Program.h"
#include "platform/storage/AppFolders.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace render {

namespace {

    constexpr const char* kFamily = "Noto Sans CJK SC";
    constexpr double kMostSqueeze = 1.3;

    PangoWeight pangoWeight(ui::FontWeight weight)
    {
        switch (weight) {
        case ui::FontWeight::UltraLight:
            return PANGO_WEIGHT_ULTRALIGHT;
        case ui::FontWeight::Thin:
            return PANGO_WEIGHT_THIN;
        case ui::FontWeight::Light:
            return PANGO_WEIGHT_LIGHT;
        case ui::FontWeight::Regular:
            return PANGO_WEIGHT_NORMAL;
        case ui::FontWeight::Medium:
            return PANGO_WEIGHT_MEDIUM;
        case ui::FontWeight::Semibold:
            return PANGO_WEIGHT_SEMIBOLD;
        case ui::FontWeight::Bold:
            return PANGO_WEIGHT_BOLD;
        case ui::FontWeight::Heavy:
            return PANGO_WEIGHT_HEAVY;
        case ui::FontWeight::Black:
            return PANGO_WEIGHT_ULTRAHEAVY;
        }
        return PANGO_WEIGHT_NORMAL;
    }

    using FontDescription = std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)>;

    FontDescription describeFont(const ui::Font& font)
    {
        FontDescription d(pango_font_description_new(), pango_font_description_free);
        pango_font_description_set_family_static(d.get(), kFamily);
        pango_font_description_set_weight(d.get(), pangoWeight(font.weight));
        pango_font_description_set_absolute_size(d.get(), std::max(1.0, font.pointSize) * PANGO_SCALE);
        return d;
    }

    guint16 channel(double v) { return static_cast<guint16>(std::clamp(v, 0.0, 1.0) * 65535.0); }

    void setSource(cairo_t* cr, const ui::Color& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

}

namespace {

    // Text laid out once and kept: redrawing a screen (a video's labels, thirty times a second)
    // lays out none of its unchanged lines again. One context and its layouts for each thread
    // that draws text; the context follows the drawing's scale, and its layouts lay themselves
    // out again only when that changes.
    class LayoutCache {
    public:
        static LayoutCache& current()
        {
            static thread_local LayoutCache cache;
            return cache;
        }
        ~LayoutCache()
        {
            for (auto& [key, layout] : m_uses)
                g_object_unref(layout);
            if (m_context)
                g_object_unref(m_context);
        }

        PangoContext* context()
        {
            if (!m_context) {
                m_context = pango_font_map_create_context(pango_cairo_font_map_get_default());
                // Outlines as they are, unhinted and unrounded, so pictures do not depend on the
                // scale's rounding.
                cairo_font_options_t* options = cairo_font_options_create();
                cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
                cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
                cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
                pango_cairo_context_set_font_options(m_context, options);
                cairo_font_options_destroy(options);
            }
            return m_context;
        }
        // The context follows what `cr` draws at (its scale and turn; where it draws does not
        // matter to a layout).
        void follow(cairo_t* cr)
        {
            cairo_matrix_t m;
            cairo_get_matrix(cr, &m);
            const std::array<double, 4> linear { m.xx, m.yx, m.xy, m.yy };
            if (m_followed && linear == m_linear)
                return;
            pango_cairo_update_context(cr, context());
            m_linear = linear;
            m_followed = true;
        }
        // The layout kept for `key`, made by `make` when there is none. A long text is not kept:
        // the caller then owns what comes back (`kept` false).
        PangoLayout* layout(const std::string& key, const std::function<void(PangoLayout*)>& make, bool& kept)
        {
            if (auto it = m_index.find(key); it != m_index.end()) {
                m_uses.splice(m_uses.begin(), m_uses, it->second);
                kept = true;
                return it->second->second;
            }
            PangoLayout* made = pango_layout_new(context());
            make(made);
            kept = key.size() <= kLongestKept;
            if (!kept)
                return made;
            m_uses.emplace_front(key, made);
            m_index[m_uses.front().first] = m_uses.begin();
            if (m_uses.size() > kKept) {
                m_index.erase(m_uses.back().first);
                g_object_unref(m_uses.back().second);
                m_uses.pop_back();
            }
            return made;
        }

    private:
        static constexpr size_t kKept = 512;
        static constexpr size_t kLongestKept = 4096;
        PangoContext* m_context = nullptr;
        std::array<double, 4> m_linear {};
        bool m_followed = false;
        std::list<std::pair<std::string, PangoLayout*>> m_uses; // most recently used first
        std::unordered_map<std::string_view, std::list<std::pair<std::string, PangoLayout*>>::iterator> m_index;
    };

    // A held layout: released after use unless the cache keeps it.
    struct HeldLayout {
        PangoLayout* layout;
        bool kept;
        HeldLayout(PangoLayout* held, bool inCache)
            : layout(held)
            , kept(inCache)
        {
        }
        HeldLayout(const HeldLayout&) = delete;
        HeldLayout& operator=(const HeldLayout&) = delete;
        ~HeldLayout()
        {
            if (!kept)
                g_object_unref(layout);
        }
    };

    // What tells one font from another in a layout's key.
    std::string fontKey(const ui::Font& font)
    {
        return std::to_string(static_cast<int>(font.weight)) + "/" + std::to_string(std::max(1.0, font.pointSize));
    }

}

namespace {

    bool isReadableFile(const std::string& path)
    {
        struct stat st { };
        return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0;
    }

    std::string xmlText(const std::string& text)
    {
        std::string out;
        for (char c : text) {
            switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
            }
        }
        return out;
    }

    std::string g_pinnedFile;

}

// The font setup installed beside the program (share/firna/fonts.conf next to its bin/), else the
// build's own. It is loaded as the process's font configuration through fontconfig itself: the
// user's FONTCONFIG_FILE is left as it is (and so is what programs started from here see).
void pinFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::vector<std::string> candidates;
        if (std::string bin = core::programFolder(); !bin.empty())
            candidates.push_back(bin + "/../share/firna/fonts.conf");
#ifdef FIRNA_FONTCONFIG_FILE
        candidates.push_back(FIRNA_FONTCONFIG_FILE);
#endif
        std::string file;
        for (const auto& candidate : candidates)
            if (isReadableFile(candidate)) {
                file = candidate;
                break;
            }
        if (file.empty()) {
            core::log("fonts: the app's font setup (fonts.conf) was not found; the machine's is used");
            return;
        }
        FcConfig* config = FcConfigCreate();
        if (!config || !FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue)) {
            core::log("fonts: %s cannot be read; the machine's font setup is used", file.c_str());
            if (config)
                FcConfigDestroy(config);
            return;
        }
        // The setup's cache folder is under XDG_CACHE_HOME (or ~/.cache); with neither, the
        // fonts' cache goes into the app's private fallback folder.
        const char* xdg = std::getenv("XDG_CACHE_HOME");
        const char* home = std::getenv("HOME");
        if (!(xdg && *xdg == '/') && !(home && *home == '/')) {
            std::string fallback = storage::AppFolders::privateFallback();
            if (!fallback.empty()) {
                std::string cache = "<fontconfig><cachedir>" + xmlText(fallback + "/cache/fontconfig") + "</cachedir></fontconfig>";
                FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(cache.c_str()), FcFalse);
            }
        }
        FcConfigBuildFonts(config);
        FcConfigSetCurrent(config);
        // A font map made before this point keeps its configuration: give it this one.
        PangoFontMap* map = pango_cairo_font_map_get_default();
        if (PANGO_IS_FC_FONT_MAP(map))
            pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
        g_pinnedFile = file;
    });
}

std::string pinnedFontSetup()
{
    pinFonts();
    return g_pinnedFile;
}

TextPainter::TextPainter(cairo_t* cr)
    : m_cr(cr)
{
    pinFonts();
    m_context = LayoutCache::current().context();
}

TextPainter::~TextPainter() = default;

double TextPainter::width(std::string_view text, const ui::Font& font)
{
    LayoutCache& cache = LayoutCache::current();
    cache.follow(m_cr);
    std::string key = "w" + fontKey(font); // measured as a whole text, not as one line
    key += '\x1f';
    key += text;
    bool kept = false;
    PangoLayout* layout = cache.layout(
        key,
        [&](PangoLayout* made) {
            auto d = describeFont(font);
            pango_layout_set_font_description(made, d.get());
            pango_layout_set_text(made, text.data(), static_cast<int>(text.size()));
        },
        kept);
    const HeldLayout held { layout, kept };
    PangoRectangle logical;
    pango_layout_get_extents(held.layout, nullptr, &logical);
    return double(logical.width) / PANGO_SCALE;
}

std::string TextPainter::family(const ui::Font& font)
{
    PangoFont* loaded = pango_context_load_font(m_context, describeFont(font).get());
    if (!loaded)
        return {};
    PangoFontDescription* d = pango_font_describe(loaded);
    std::string name = pango_font_description_get_family(d) ? pango_font_description_get_family(d) : "";
    pango_font_description_free(d);
    g_object_unref(loaded);
    return name;
}

void TextPainter::drawLine(const std::string& text, const std::vector<ui::TextRun>* runs, size_t runsOffset, const ui::Font& font,
    const ui::Color& color, const ui::Rect& lineBox, ui::TextAlignment alignment)
{
    if (text.empty())
        return;
    LayoutCache& cache = LayoutCache::current();
    cache.follow(m_cr);

    // The parts of the runs in this line: where they start and end in it, and their run.
    struct Part {
        size_t from, to;
        const ui::TextRun* run;
    };
    std::vector<Part> parts;
    if (runs) {
        size_t start = 0;
        for (const auto& run : *runs) {
            size_t runStart = start, runEnd = start + run.text.size();
            start = runEnd;
            size_t from = std::max(runStart, runsOffset), to = std::min(runEnd, runsOffset + text.size());
            if (from < to)
                parts.push_back({ from - runsOffset, to - runsOffset, &run });
        }
    }
    // The layout's key: the font, each part's looks and the text (colours of plain text are
    // the drawing's, not the layout's).
    std::string key = fontKey(font);
    for (const auto& part : parts) {
        const ui::TextRun& run = *part.run;
        key += '\x1e' + std::to_string(part.from) + "-" + std::to_string(part.to);
        if (run.font)
            key += "f" + fontKey(*run.font);
        if (run.color)
            key += "c" + run.color->hexText();
        if (run.underline)
            key += "u";
        if (run.strikethrough)
            key += "s";
        if (run.backgroundColor)
            key += "b" + run.backgroundColor->hexText();
        if (!run.attachmentImage.empty())
            key += "p" + std::to_string(run.attachmentSide) + "/" + std::to_string(run.attachmentLowered);
    }
    key += '\x1f';
    key += text;
    bool kept = false;
    PangoLayout* layout = cache.layout(
        key,
        [&](PangoLayout* made) {
            auto d = describeFont(font);
            pango_layout_set_font_description(made, d.get());
            pango_layout_set_text(made, text.data(), static_cast<int>(text.size()));
            pango_layout_set_single_paragraph_mode(made, TRUE);
            PangoAttrList* attributes = pango_attr_list_new();
            for (const auto& part : parts) {
                const ui::TextRun& run = *part.run;
                auto add = [&](PangoAttribute* a) {
                    a->start_index = static_cast<guint>(part.from);
                    a->end_index = static_cast<guint>(part.to);
                    pango_attr_list_insert(attributes, a);
                };
                if (run.font)
                    add(pango_attr_font_desc_new(describeFont(*run.font).get()));
                if (run.color) {
                    add(pango_attr_foreground_new(channel(run.color->red), channel(run.color->green), channel(run.color->blue)));
                    add(pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(run.color->alpha))));
                }
                if (run.underline)
                    add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
                if (run.strikethrough)
                    add(pango_attr_strikethrough_new(TRUE));
                if (run.backgroundColor)
                    add(pango_attr_background_new(channel(run.backgroundColor->red), channel(run.backgroundColor->green),
                        channel(run.backgroundColor->blue)));
                if (!run.attachmentImage.empty()) {
                    // An inline picture keeps its square of space, standing on the baseline less its drop.
                    int side = static_cast<int>(run.attachmentSide * PANGO_SCALE);
                    int lowered = static_cast<int>(run.attachmentLowered * PANGO_SCALE);
                    PangoRectangle box { 0, lowered - side, side, side };
                    add(pango_attr_shape_new(&box, &box));
                }
            }
            pango_layout_set_attributes(made, attributes);
            pango_attr_list_unref(attributes);
        },
        kept);
    const HeldLayout held { layout, kept };
    std::unique_ptr<PangoLayout, decltype(&g_object_unref)> cut(nullptr, g_object_unref);

    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    double w = double(logical.width) / PANGO_SCALE, h = double(logical.height) / PANGO_SCALE;
    // The real face is a little wider than the layout's metrics now and then: such a line is
    // narrowed to its box; a line much too long is cut with an ellipsis (on a copy: the kept
    // layout stays whole).
    double squeeze = 1;
    if (w > lineBox.width() && lineBox.width() > 0) {
        if (w <= lineBox.width() * kMostSqueeze) {
            squeeze = lineBox.width() / w;
        } else {
            cut.reset(pango_layout_copy(layout));
            layout = cut.get();
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
            pango_layout_set_width(layout, static_cast<int>(lineBox.width() * kMostSqueeze * PANGO_SCALE));
            pango_layout_get_extents(layout, nullptr, &logical);
            squeeze = lineBox.width() / std::max(1.0, double(logical.width) / PANGO_SCALE);
        }
        w = lineBox.width();
    }
    double x = lineBox.x();
    if (alignment == ui::TextAlignment::Center)
        x += (lineBox.width() - w) / 2;
    else if (alignment == ui::TextAlignment::Right)
        x += lineBox.width() - w;
    double y = lineBox.y() + (lineBox.height() - h) / 2;
    cairo_save(m_cr);
    setSource(m_cr, color);
    cairo_translate(m_cr, x, y);
    if (squeeze < 1)
        cairo_scale(m_cr, squeeze, 1);
    cairo_move_to(m_cr, 0, 0);
    pango_cairo_show_layout(m_cr, layout);
    if (drawPicture) {
        const double baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
        for (const auto& part : parts) {
            if (part.run->attachmentImage.empty())
                continue;
            PangoRectangle at;
            pango_layout_index_to_pos(layout, static_cast<int>(part.from), &at);
            const double side = part.run->attachmentSide;
            drawPicture(part.run->attachmentImage, ui::Rect(double(at.x) / PANGO_SCALE, baseline + part.run->attachmentLowered - side, side, side));
        }
    }
    cairo_restore(m_cr);
}

void TextPainter::drawLines(const std::vector<std::string>& lines, const ui::Font& font, const ui::Color& color, const ui::Rect& box,
    ui::TextAlignment alignment, Vertical vertical, double lineSpacing)
{
    double step = font.lineHeight() + lineSpacing;
    double total = lines.empty() ? 0 : step * lines.size() - lineSpacing;
    double top = vertical == Vertical::Center ? box.y() + (box.height() - total) / 2 : box.y();
    for (size_t i = 0; i < lines.size(); ++i)
        drawLine(lines[i], nullptr, 0, font, color, ui::Rect(box.x(), top + step * i, box.width(), font.lineHeight()), alignment);
}

void TextPainter::drawAttributed(const ui::AttributedString& text, const std::vector<std::string>& lines, const ui::Font& font,
    const ui::Color& color, const ui::Rect& box, ui::TextAlignment alignment, Vertical vertical)
{
    std::string whole = text.string();
    // The line height of the largest font in the text, as the layout measured it.
    const ui::Font tallest = ui::TextMetrics::lineFont(text, font);
    double step = tallest.lineHeight() + text.lineSpacing;
    double total = lines.empty() ? 0 : step * lines.size() - text.lineSpacing;
    double top = vertical == Vertical::Center ? box.y() + (box.height() - total) / 2 : box.y();
    size_t cursor = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        ui::Rect lineBox(box.x(), top + step * i, box.width(), tallest.lineHeight());
        size_t at = whole.find(lines[i], cursor);
        if (at == std::string::npos) {
            drawLine(lines[i], nullptr, 0, font, color, lineBox, alignment);
            continue;
        }
        drawLine(lines[i], &text.runs, at, font, color, lineBox, alignment);
        cursor = at + lines[i].size();
    }
}

}
