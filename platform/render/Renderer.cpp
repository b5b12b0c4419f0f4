#include "platform/render/Renderer.h"

#include "platform/core/RunLoop.h"
#include "platform/core/Text.h"
#include "platform/render/DrawnView.h"
#include "platform/render/KeyboardPanel.h"
#include "platform/render/NamedPictures.h"
#include "platform/render/Shapes.h"

#include "platform/render/TextDrawing.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PictureBudget.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace render {

namespace {

    const ui::Color kSystemBlue = ui::Color::rgb255(0, 122, 255);
    const ui::Color kPlaceholderGrey = ui::Color::rgb255(196, 196, 199);
    // How strongly a disabled button's picture and title show.
    constexpr double kDisabledAlpha = 0.4;

    ui::Rect inset(const ui::Rect& r, double dx, double dy) { return ui::Rect(r.x() + dx, r.y() + dy, r.width() - 2 * dx, r.height() - 2 * dy); }

    ui::TextAlignment drawnAlignment(ui::TextAlignment a)
    {
        return a == ui::TextAlignment::Natural || a == ui::TextAlignment::Justified ? ui::TextAlignment::Left : a;
    }

    // Decoded pictures, kept while their image lives and the pictures' one budget has room for
    // them: drawing a list again does not decode again. The least recently drawn go first.
    class PictureStore : public ui::PictureBudget::Pool {
    public:
        static PictureStore& shared()
        {
            static PictureStore store;
            return store;
        }
        PictureStore() { ui::PictureBudget::shared().attach(this); }
        ~PictureStore() override
        {
            ui::PictureBudget::shared().detach(this);
            std::lock_guard lock(m_mutex);
            while (!m_uses.empty())
                dropLocked(m_entries.find(m_uses.back()));
        }

        // The decoded picture, held by the caller while it draws it.
        Picture pictureFor(const ui::ImagePtr& image)
        {
            Picture picture;
            {
                std::lock_guard lock(m_mutex);
                auto it = m_entries.find(image.get());
                if (it != m_entries.end() && !it->second.image.expired()) {
                    m_uses.splice(m_uses.begin(), m_uses, it->second.use);
                    it->second.stamp = ui::PictureBudget::shared().nextUse();
                    return it->second.picture;
                }
                if (it != m_entries.end())
                    dropLocked(it); // another image now lives at that address
                if (m_entries.size() > 256)
                    dropExpiredLocked();
                auto bitmap = image->bitmap();
                if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0)
                    return {};
                picture = Picture(bitmap->width, bitmap->height);
                cairo_surface_t* s = picture.surface();
                if (!s)
                    return {};
                cairo_surface_flush(s);
                unsigned char* data = cairo_image_surface_get_data(s);
                int stride = cairo_image_surface_get_stride(s);
                for (int y = 0; y < bitmap->height; ++y) {
                    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
                    for (int x = 0; x < bitmap->width; ++x) {
                        const uint8_t* p = &bitmap->rgba[(static_cast<size_t>(y) * bitmap->width + x) * 4];
                        uint32_t a = p[3];
                        uint32_t r = p[0] * a / 255, g = p[1] * a / 255, b = p[2] * a / 255;
                        row[x] = (a << 24) | (r << 16) | (g << 8) | b;
                    }
                }
                cairo_surface_mark_dirty(s);
                const uint64_t bytes = static_cast<uint64_t>(stride) * bitmap->height;
                m_uses.push_front(image.get());
                m_entries[image.get()] = Entry { image, picture, bytes, ui::PictureBudget::shared().nextUse(), m_uses.begin() };
                m_bytes += bytes;
                ui::PictureBudget::shared().charge(bytes);
            }
            ui::PictureBudget::shared().trim();
            return picture;
        }

    private:
        struct Entry {
            std::weak_ptr<const ui::Image> image;
            Picture picture;
            uint64_t bytes = 0;
            uint64_t stamp = 0;
            std::list<const ui::Image*>::iterator use;
        };
        std::optional<uint64_t> oldestUse() const override
        {
            std::lock_guard lock(m_mutex);
            if (m_uses.empty())
                return std::nullopt;
            return m_entries.find(m_uses.back())->second.stamp;
        }
        bool dropOldest() override
        {
            std::lock_guard lock(m_mutex);
            if (m_uses.empty())
                return false;
            // Pictures whose image is gone go first.
            if (dropExpiredLocked() == 0)
                dropLocked(m_entries.find(m_uses.back()));
            return true;
        }
        void dropLocked(std::map<const ui::Image*, Entry>::iterator it)
        {
            m_bytes -= it->second.bytes;
            ui::PictureBudget::shared().release(it->second.bytes);
            m_uses.erase(it->second.use);
            m_entries.erase(it);
        }
        size_t dropExpiredLocked()
        {
            size_t dropped = 0;
            for (auto it = m_entries.begin(); it != m_entries.end();) {
                auto next = std::next(it);
                if (it->second.image.expired()) {
                    dropLocked(it);
                    ++dropped;
                }
                it = next;
            }
            return dropped;
        }
        mutable std::mutex m_mutex;
        std::map<const ui::Image*, Entry> m_entries;
        std::list<const ui::Image*> m_uses; // most recently drawn first
        uint64_t m_bytes = 0;
    };

    // Halves a picture of 32-bit pixels, each new pixel the mean of four: a box filter that is
    // cheap and keeps what a single sample per pixel would alias away.
    cairo_surface_t* halve(cairo_surface_t* source)
    {
        const int w = cairo_image_surface_get_width(source) / 2, h = cairo_image_surface_get_height(source) / 2;
        cairo_surface_t* half = cairo_image_surface_create(cairo_image_surface_get_format(source), std::max(1, w), std::max(1, h));
        if (cairo_surface_status(half) != CAIRO_STATUS_SUCCESS || w < 1 || h < 1)
            return half;
        cairo_surface_flush(source);
        const unsigned char* in = cairo_image_surface_get_data(source);
        const int inStride = cairo_image_surface_get_stride(source);
        unsigned char* out = cairo_image_surface_get_data(half);
        const int outStride = cairo_image_surface_get_stride(half);
        for (int y = 0; y < h; ++y) {
            const auto* a = reinterpret_cast<const uint32_t*>(in + static_cast<size_t>(2 * y) * inStride);
            const auto* b = reinterpret_cast<const uint32_t*>(in + static_cast<size_t>(2 * y + 1) * inStride);
            auto* row = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outStride);
            for (int x = 0; x < w; ++x) {
                const uint32_t p[4] = { a[2 * x], a[2 * x + 1], b[2 * x], b[2 * x + 1] };
                uint32_t mixed = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    uint32_t sum = 2;
                    for (uint32_t q : p)
                        sum += (q >> shift) & 0xFF;
                    mixed |= (sum / 4) << shift;
                }
                row[x] = mixed;
            }
        }
        cairo_surface_mark_dirty(half);
        return half;
    }

    // A copy of a picture softened by a small binomial blur (one pixel each way, the edges
    // repeated), made once and kept with the picture: a picture blown up several times over its
    // pixels is drawn from it, so that its pixels' stairs do not show. Null for formats other than
    // 32-bit colour.
    cairo_surface_t* softened(cairo_surface_t* source)
    {
        static cairo_user_data_key_t key;
        static std::mutex guard;
        std::lock_guard<std::mutex> lock(guard);
        if (auto* made = static_cast<cairo_surface_t*>(cairo_surface_get_user_data(source, &key)))
            return made;
        const cairo_format_t format = cairo_image_surface_get_format(source);
        const int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
        if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) || w < 1 || h < 1)
            return nullptr;
        cairo_surface_flush(source);
        cairo_surface_t* soft = cairo_image_surface_create(format, w, h);
        const int from = cairo_image_surface_get_stride(source) / 4, to = cairo_image_surface_get_stride(soft) / 4;
        const auto* in = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(source));
        auto* out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(soft));
        // Premultiplied channels blur as they are: (1 2 1) across, then (1 2 1) down.
        std::vector<uint32_t> across(static_cast<size_t>(w) * static_cast<size_t>(h));
        auto mix = [](uint32_t a, uint32_t b, uint32_t c) {
            uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t v = (((a >> shift) & 0xFF) + 2 * ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) + 2) / 4;
                result |= v << shift;
            }
            return result;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t* row = in + static_cast<ptrdiff_t>(y) * from;
                across[static_cast<size_t>(y) * w + x] = mix(row[std::max(0, x - 1)], row[x], row[std::min(w - 1, x + 1)]);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out[static_cast<ptrdiff_t>(y) * to + x] = mix(across[static_cast<size_t>(std::max(0, y - 1)) * w + x],
                    across[static_cast<size_t>(y) * w + x], across[static_cast<size_t>(std::min(h - 1, y + 1)) * w + x]);
        cairo_surface_mark_dirty(soft);
        cairo_surface_set_user_data(source, &key, soft, [](void* made) { cairo_surface_destroy(static_cast<cairo_surface_t*>(made)); });
        return soft;
    }

    // A picture scaled to width × height pixels: halved while it is well over twice as large,
    // then drawn once with a bilinear filter.
    Picture scaledTo(cairo_surface_t* source, int width, int height)
    {
        cairo_surface_reference(source);
        while (cairo_image_surface_get_width(source) >= 3 * width && cairo_image_surface_get_height(source) >= 3 * height) {
            cairo_surface_t* half = halve(source);
            cairo_surface_destroy(source);
            source = half;
        }
        const double sw = cairo_image_surface_get_width(source), sh = cairo_image_surface_get_height(source);
        cairo_surface_t* scaled = cairo_image_surface_create(cairo_image_surface_get_format(source), width, height);
        cairo_t* cr = cairo_create(scaled);
        cairo_scale(cr, width / sw, height / sh);
        cairo_set_source_surface(cr, source, 0, 0);
        // Mostly within a factor of two: bilinear reads every pixel and is far cheaper than the
        // convolution of the good filter.
        cairo_pattern_set_filter(cairo_get_source(cr), sw > 1.5 * width || sh > 1.5 * height ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(source);
        cairo_surface_flush(scaled);
        return Picture(scaled, 1);
    }

    // Movie frames scaled to the pixels they take on screen, once per frame and size: a frame
    // drawn again (the window draws for other reasons too) is copied, not scaled again.
    class ScaledFrames {
    public:
        static ScaledFrames& shared()
        {
            static ScaledFrames frames;
            return frames;
        }
        Picture get(const std::shared_ptr<const void>& frame, cairo_surface_t* source, int width, int height)
        {
            std::lock_guard lock(m_mutex);
            for (auto& e : m_entries)
                if (e.frame.lock() == frame && e.width == width && e.height == height)
                    return e.picture;
            std::erase_if(m_entries, [](const Entry& e) { return e.frame.expired(); });
            if (m_entries.size() >= kKept)
                m_entries.erase(m_entries.begin());
            m_entries.push_back(Entry { frame, width, height, scaledTo(source, width, height) });
            return m_entries.back().picture;
        }

    private:
        static constexpr size_t kKept = 4; // a few movies on screen at once
        struct Entry {
            std::weak_ptr<const void> frame;
            int width = 0, height = 0;
            Picture picture;
        };
        std::mutex m_mutex;
        std::vector<Entry> m_entries;
    };

    // Gradients as drawn, by their look and pixel size.
    class GradientStore {
    public:
        static GradientStore& shared()
        {
            static thread_local GradientStore store;
            return store;
        }
        Picture& find(const std::string& key, const std::function<Picture()>& draw)
        {
            auto it = m_pictures.find(key);
            if (it != m_pictures.end())
                return it->second;
            if (m_pictures.size() >= 32)
                m_pictures.clear();
            return m_pictures.emplace(key, draw()).first->second;
        }

    private:
        std::map<std::string, Picture> m_pictures;
    };

    // What of a tree a drawing draws: all of it, or, split at one of its views, that view with
    // everything drawn before it (under it), or only what is drawn after it (over it).
    enum class Part { All,
        Under,
        Over };

    class Painter {
    public:
        explicit Painter(cairo_t* cr)
            : m_cr(cr)
            , m_text(cr)
        {
            m_text.drawPicture = [this](const std::string& name, const ui::Rect& box) {
                drawImage(ui::Image::named(name), box, ui::ContentMode::ScaleAspectFit, std::nullopt);
            };
        }

        void drawView(ui::View& view);
        // Draws only `part` of the trees drawn next, split at `split`.
        void split(const ui::View* split, Part part)
        {
            m_split = split;
            m_part = split ? part : Part::All;
            m_passed = false;
        }

    private:
        // Whether what is reached now is drawn: the split view passed or not, as the part asks.
        bool drawing() const { return m_part == Part::All || (m_part == Part::Under) != m_passed; }

        void drawSubview(ui::View& child);
        void drawShadow(const ui::View& view, const ui::Rect& bounds);
        void drawBackground(const ui::View& view, const ui::Rect& bounds);
        void drawLayer(const ui::Layer& layer);
        void drawGradient(const ui::Layer& layer);
        void drawBorder(const ui::View& view, const ui::Rect& bounds);
        void drawContent(ui::View& view, const ui::Rect& bounds);
        void drawOverContent(ui::View& view, const ui::Rect& bounds);
        void drawCanvas(const ui::Canvas& canvas);
        void drawImage(const ui::ImagePtr& image, const ui::Rect& box, ui::ContentMode mode, const std::optional<ui::Color>& tint);
        // `frame`: the movie frame the surface shows, scaled once for its size on screen.
        ui::Size drawSurface(cairo_surface_t* surface, ui::Size natural, const ui::Rect& box, ui::ContentMode mode,
            const std::shared_ptr<const void>& frame = nullptr);
        void drawPlaceholder(const ui::Image& image, const ui::Rect& box, const std::optional<ui::Color>& tint);
        void drawLabel(const ui::Label& label, const ui::Rect& bounds);
        void drawTextField(const ui::TextField& field, const ui::Rect& bounds);
        struct TextPiece {
            size_t from = 0, to = 0; // bytes
            double width = 0;
            bool whole = false; // the piece reaches the text's start (or end)
        };
        TextPiece pieceOf(const std::string& text, size_t at, bool forward, double enough, const ui::Font& font);
        void drawTextView(const ui::TextView& view, const ui::Rect& bounds);
        void drawSwitch(const ui::Switch& control, const ui::Rect& bounds);
        void drawBadge(const ui::TabBarButton& button);

        friend class PainterCanvas;
        cairo_t* m_cr;
        TextPainter m_text;
        const ui::View* m_split = nullptr;
        Part m_part = Part::All;
        bool m_passed = false; // the split view is drawn (or passed over)
    };

    // What a view that draws itself draws with: this painter's context and drawing.
    class PainterCanvas : public Canvas {
    public:
        explicit PainterCanvas(Painter& painter)
            : m_painter(painter)
        {
        }
        cairo_t* context() override { return m_painter.m_cr; }
        TextPainter& text() override { return m_painter.m_text; }
        void drawImage(const ui::ImagePtr& image, const ui::Rect& box, ui::ContentMode mode) override
        {
            m_painter.drawImage(image, box, mode, std::nullopt);
        }
        ui::Size drawSurface(cairo_surface_t* surface, ui::Size natural, const ui::Rect& box, ui::ContentMode mode,
            const std::shared_ptr<const void>& frame) override
        {
            return m_painter.drawSurface(surface, natural, box, mode, frame);
        }

    private:
        Painter& m_painter;
    };

    void Painter::drawView(ui::View& view)
    {
        if (view.isHidden() || view.layer().hidden)
            return;
        double alpha = view.alpha() * view.layer().opacity;
        if (alpha < 0.01)
            return;
        if (m_part == Part::Under && m_passed)
            return; // over the split view
        if (&view == m_split && m_part == Part::Over) {
            m_passed = true; // it and what it holds lie under
            return;
        }
        const ui::Rect bounds = view.bounds();
        cairo_save(m_cr);
        if (view.layer().transformScale != 1 && view.layer().transformScale > 0) {
            double s = view.layer().transformScale;
            double ax = bounds.midX(), ay = bounds.y() + bounds.height() * view.layer().anchorY;
            cairo_translate(m_cr, ax, ay);
            cairo_scale(m_cr, s, s);
            cairo_translate(m_cr, -ax, -ay);
        }
        bool group = alpha < 0.999;
        if (group)
            cairo_push_group(m_cr);
        if (const auto& mask = view.layer().mask; mask && mask->pathRect) {
            roundedRect(m_cr, mask->pathRect->offsetBy(bounds.x(), bounds.y()), mask->pathCornerRadius, mask->pathCorners);
            cairo_clip(m_cr);
        }
        // A view the split view lies in is drawn in part: before its subviews under it, after
        // them over it.
        const bool before = drawing();
        if (before) {
            drawShadow(view, bounds);
            drawBackground(view, bounds);
            for (const auto& sublayer : view.layer().sublayers())
                drawLayer(*sublayer);
        }
        cairo_save(m_cr);
        if (view.clipsToBounds()) {
            roundedRect(m_cr, bounds, view.layer().cornerRadius, view.layer().maskedCorners);
            cairo_clip(m_cr);
        }
        // A disabled button without a look of its own for it shows its picture and title dimmed.
        auto* button = dynamic_cast<ui::Button*>(&view);
        bool dimmed = button && button->dimsWhenDisabled();
        if (dimmed)
            cairo_push_group(m_cr);
        if (before) {
            drawContent(view, bounds);
            drawCanvas(view.drawing());
        }
        auto children = view.subviews(); // a drawing never changes the tree, but hold the views anyway
        for (const auto& child : children)
            drawSubview(*child);
        if (&view == m_split)
            m_passed = true;
        if (dimmed) {
            cairo_pop_group_to_source(m_cr);
            cairo_paint_with_alpha(m_cr, kDisabledAlpha);
        }
        const bool after = drawing();
        if (after)
            drawOverContent(view, bounds);
        cairo_restore(m_cr);
        if (after)
            drawBorder(view, bounds);
        if (group) {
            cairo_pop_group_to_source(m_cr);
            cairo_paint_with_alpha(m_cr, alpha);
        }
        cairo_restore(m_cr);
    }

    void Painter::drawSubview(ui::View& child)
    {
        const ui::Rect b = child.bounds();
        const auto& t = child.transform();
        if (t.scaleX == 0 || t.scaleY == 0)
            return;
        cairo_save(m_cr);
        cairo_translate(m_cr, child.center().x + t.translateX, child.center().y + t.translateY);
        cairo_scale(m_cr, t.scaleX, t.scaleY);
        cairo_translate(m_cr, -b.x() - b.width() / 2, -b.y() - b.height() / 2);
        drawView(child);
        cairo_restore(m_cr);
    }

    void Painter::drawShadow(const ui::View& view, const ui::Rect& bounds)
    {
        const auto& layer = view.layer();
        if (layer.shadowOpacity <= 0 || !layer.shadowColor || layer.shadowColor->isClear())
            return;
        // The shadow takes the shape of the view's background; a view without one casts its shadow
        // through what it holds, which is not drawn here.
        std::optional<ui::Color> ground = view.backgroundColor() ? view.backgroundColor() : layer.backgroundColor;
        if (!ground || ground->isClear())
            return;
        // A soft edge: a few widening outlines, each faint, stand in for the blur. The view covers
        // its own shape, so only what lies outside it is shaded.
        constexpr int kSteps = 4;
        ui::Rect shape = bounds.offsetBy(layer.shadowOffset.width, layer.shadowOffset.height);
        double strength = layer.shadowOpacity * layer.shadowColor->alpha / kSteps;
        cairo_save(m_cr);
        cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
        for (int i = kSteps; i >= 1; --i) {
            double grow = layer.shadowRadius * i / kSteps;
            roundedRect(m_cr, inset(shape, -grow, -grow), layer.cornerRadius + grow, layer.maskedCorners);
            if (ground->alpha >= 1)
                roundedRect(m_cr, bounds, layer.cornerRadius, layer.maskedCorners);
            setSource(m_cr, layer.shadowColor->withAlpha(strength));
            cairo_fill(m_cr);
        }
        cairo_restore(m_cr);
    }

    void Painter::drawBackground(const ui::View& view, const ui::Rect& bounds)
    {
        std::optional<ui::Color> color = view.backgroundColor() ? view.backgroundColor() : view.layer().backgroundColor;
        if (!color || color->isClear())
            return;
        ui::Rect area = bounds;
        if (dynamic_cast<const ui::NavigationBar*>(&view)) {
            // A bar right under the status bar spreads its background up behind it, as on the
            // phone: what scrolls under the bars never shows through the status bar.
            const double top = view.convertPointTo(ui::Point { bounds.x(), bounds.y() }, nullptr).y;
            if (top > 0 && top <= ui::Screen::main().statusBarHeight + 0.5)
                area = ui::Rect(bounds.x(), bounds.y() - top, bounds.width(), bounds.height() + top);
        }
        roundedRect(m_cr, area, view.layer().cornerRadius, view.layer().maskedCorners);
        setSource(m_cr, *color);
        cairo_fill(m_cr);
    }

    void Painter::drawLayer(const ui::Layer& layer)
    {
        if (layer.hidden || layer.opacity < 0.01)
            return;
        cairo_save(m_cr);
        const ui::Rect& f = layer.frame;
        if (layer.kind() == ui::Layer::Kind::Gradient && layer.colors.size() >= 1 && !f.isEmpty()) {
            drawGradient(layer);
        } else if (layer.kind() == ui::Layer::Kind::Shape && layer.pathRect) {
            // The path is in the layer's own coordinates.
            if (layer.backgroundColor && !layer.backgroundColor->isClear()) {
                cairo_new_path(m_cr);
                if (layer.cutOutPath)
                    cairo_rectangle(m_cr, f.x(), f.y(), f.width(), f.height());
                roundedRect(m_cr, layer.pathRect->offsetBy(f.x(), f.y()), layer.pathCornerRadius, layer.pathCorners);
                cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
                setSource(m_cr, layer.backgroundColor->withAlpha(layer.backgroundColor->alpha * layer.opacity));
                cairo_fill(m_cr);
                cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
            }
        } else if (layer.backgroundColor && !layer.backgroundColor->isClear()) {
            roundedRect(m_cr, f, layer.cornerRadius, layer.maskedCorners);
            setSource(m_cr, layer.backgroundColor->withAlpha(layer.backgroundColor->alpha * layer.opacity));
            cairo_fill(m_cr);
        }
        if (layer.borderWidth > 0 && layer.borderColor) {
            double half = layer.borderWidth / 2;
            roundedRect(m_cr, inset(f, half, half), std::max(0.0, layer.cornerRadius - half), layer.maskedCorners);
            setSource(m_cr, *layer.borderColor);
            cairo_set_line_width(m_cr, layer.borderWidth);
            cairo_stroke(m_cr);
        }
        cairo_translate(m_cr, f.x(), f.y());
        for (const auto& sublayer : layer.sublayers())
            drawLayer(*sublayer);
        cairo_restore(m_cr);
    }

    // A gradient is worked out per pixel, which costs many times a plain fill: each one is drawn
    // once at the device's pixels and kept, so redrawing a screen only copies it.
    void Painter::drawGradient(const ui::Layer& layer)
    {
        const ui::Rect& f = layer.frame;
        double xx = 1, yx = 0;
        cairo_user_to_device_distance(m_cr, &xx, &yx);
        double scale = std::hypot(xx, yx);
        int w = std::max(1, static_cast<int>(std::ceil(f.width() * scale))), h = std::max(1, static_cast<int>(std::ceil(f.height() * scale)));
        std::string key = std::to_string(w) + "x" + std::to_string(h) + "/" + std::to_string(layer.opacity);
        // Appended piece by piece: "/" + a temporary string is a GCC 12 -Wstringop-overflow false alarm.
        for (double v : { layer.startPoint.x, layer.startPoint.y, layer.endPoint.x, layer.endPoint.y })
            key.append("/").append(std::to_string(v));
        for (const auto& c : layer.colors)
            key.append("/").append(c.hexText());
        for (double at : layer.locations)
            key.append("/").append(std::to_string(at));
        Picture& picture = GradientStore::shared().find(key, [&] {
            Picture drawn(w, h, scale);
            cairo_t* cr = cairo_create(drawn.surface());
            cairo_pattern_t* pattern = cairo_pattern_create_linear(layer.startPoint.x * w, layer.startPoint.y * h, layer.endPoint.x * w, layer.endPoint.y * h);
            size_t n = layer.colors.size();
            for (size_t i = 0; i < n; ++i) {
                double at = i < layer.locations.size() ? layer.locations[i] : (n == 1 ? 0.0 : double(i) / double(n - 1));
                const auto& c = layer.colors[i];
                cairo_pattern_add_color_stop_rgba(pattern, at, c.red, c.green, c.blue, c.alpha * layer.opacity);
            }
            cairo_set_source(cr, pattern);
            cairo_paint(cr);
            cairo_pattern_destroy(pattern);
            cairo_destroy(cr);
            return drawn;
        });
        cairo_save(m_cr);
        roundedRect(m_cr, f, layer.cornerRadius, layer.maskedCorners);
        cairo_clip(m_cr);
        cairo_translate(m_cr, f.x(), f.y());
        cairo_scale(m_cr, f.width() / w, f.height() / h);
        cairo_set_source_surface(m_cr, picture.surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_FAST);
        // An opaque gradient in a plain rectangle replaces what lies under it: a copy, not a blend.
        bool opaque = layer.opacity >= 1 && std::all_of(layer.colors.begin(), layer.colors.end(), [](const ui::Color& c) { return c.alpha >= 1; });
        if (opaque && layer.cornerRadius <= 0)
            cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(m_cr);
        cairo_restore(m_cr);
    }

    void Painter::drawBorder(const ui::View& view, const ui::Rect& bounds)
    {
        const auto& layer = view.layer();
        if (layer.borderWidth <= 0 || !layer.borderColor || layer.borderColor->isClear())
            return;
        double half = layer.borderWidth / 2;
        roundedRect(m_cr, inset(bounds, half, half), std::max(0.0, layer.cornerRadius - half), layer.maskedCorners);
        setSource(m_cr, *layer.borderColor);
        cairo_set_line_width(m_cr, layer.borderWidth);
        cairo_stroke(m_cr);
    }

    void Painter::drawContent(ui::View& view, const ui::Rect& bounds)
    {
        if (auto* label = dynamic_cast<ui::Label*>(&view)) {
            drawLabel(*label, bounds);
        } else if (auto* imageView = dynamic_cast<ui::ImageView*>(&view)) {
            drawImage(imageView->image(), bounds, imageView->shownContentMode(), imageView->tintColor());
        } else if (auto* button = dynamic_cast<ui::Button*>(&view)) {
            if (auto background = button->currentBackgroundImage()) {
                // A photo behind a button (a video's cover, an album's thumbnail) fills the button
                // keeping its proportions, cut at the button's edges; colours and the app's drawn
                // pictures stretch to the button as made.
                const bool photo = background->kind() == ui::Image::Kind::Data;
                drawImage(background, bounds, photo ? ui::ContentMode::ScaleAspectFill : ui::ContentMode::ScaleToFill, button->tintColor());
            }
        } else if (auto* field = dynamic_cast<ui::TextField*>(&view)) {
            drawTextField(*field, bounds);
        } else if (auto* textView = dynamic_cast<ui::TextView*>(&view)) {
            drawTextView(*textView, bounds);
        } else if (auto* control = dynamic_cast<ui::Switch*>(&view)) {
            drawSwitch(*control, bounds);
        } else if (auto* bar = dynamic_cast<ui::TabBar*>(&view)) {
            if (bar->backgroundImage() && bar->backgroundImage()->color())
                drawImage(bar->backgroundImage(), bounds, ui::ContentMode::ScaleToFill, std::nullopt);
            else if (!view.backgroundColor()) {
                setSource(m_cr, bar->barTintColor.value_or(ui::Color::white(0.98)));
                cairo_rectangle(m_cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
                cairo_fill(m_cr);
            }
            if (!bar->shadowImage) {
                setSource(m_cr, ui::Color::white(0, 0.3));
                cairo_rectangle(m_cr, bounds.x(), bounds.y(), bounds.width(), 0.5);
                cairo_fill(m_cr);
            }
        } else if (auto* drawn = dynamic_cast<const DrawnView*>(&view)) {
            PainterCanvas canvas(*this);
            drawn->drawContent(canvas, bounds);
        }
    }

    void Painter::drawOverContent(ui::View& view, const ui::Rect&)
    {
        if (auto* tab = dynamic_cast<ui::TabBarButton*>(&view))
            drawBadge(*tab);
    }

    void Painter::drawCanvas(const ui::Canvas& canvas)
    {
        using Kind = ui::Canvas::Op::Kind;
        for (const auto& op : canvas.ops()) {
            const ui::Rect& r = op.rect;
            switch (op.kind) {
            case Kind::FillRect:
                setSource(m_cr, op.color);
                cairo_rectangle(m_cr, r.x(), r.y(), r.width(), r.height());
                cairo_fill(m_cr);
                break;
            case Kind::StrokeRect:
                setSource(m_cr, op.color);
                cairo_set_line_width(m_cr, op.lineWidth);
                cairo_rectangle(m_cr, r.x(), r.y(), r.width(), r.height());
                cairo_stroke(m_cr);
                break;
            case Kind::FillEllipse:
                if (r.width() <= 0 || r.height() <= 0)
                    break;
                cairo_save(m_cr);
                cairo_translate(m_cr, r.midX(), r.midY());
                cairo_scale(m_cr, r.width() / 2, r.height() / 2);
                cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(m_cr);
                setSource(m_cr, op.color);
                cairo_fill(m_cr);
                break;
            case Kind::Text:
                m_text.drawLines(ui::TextMetrics::lines(op.text, op.font, r.width()), op.font, op.color, r, drawnAlignment(op.alignment),
                    TextPainter::Vertical::Top);
                break;
            case Kind::StrokeArc:
                cairo_new_sub_path(m_cr);
                cairo_arc(m_cr, r.midX(), r.midY(), r.width() / 2, op.startAngle, op.endAngle);
                cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
                cairo_set_line_width(m_cr, op.lineWidth);
                setSource(m_cr, op.color);
                cairo_stroke(m_cr);
                break;
            }
        }
    }

    void Painter::drawImage(const ui::ImagePtr& image, const ui::Rect& box, ui::ContentMode mode, const std::optional<ui::Color>& tint)
    {
        if (!image || box.isEmpty())
            return;
        if (auto color = image->color()) {
            setSource(m_cr, *color);
            cairo_rectangle(m_cr, box.x(), box.y(), box.width(), box.height());
            cairo_fill(m_cr);
            return;
        }
        cairo_surface_t* surface = nullptr;
        Picture decoded; // held while it is drawn
        if (image->kind() == ui::Image::Kind::Named) {
            // Drawn from its file at the size it takes on screen (at this picture's scale); a name
            // without a drawing stays a labelled box.
            const ui::Size natural = image->size();
            double w = natural.width, h = natural.height;
            if (mode == ui::ContentMode::ScaleToFill || mode == ui::ContentMode::Redraw) {
                w = box.width();
                h = box.height();
            } else if (mode == ui::ContentMode::ScaleAspectFit || mode == ui::ContentMode::ScaleAspectFill) {
                const double s = mode == ui::ContentMode::ScaleAspectFit ? std::min(box.width() / w, box.height() / h)
                                                                         : std::max(box.width() / w, box.height() / h);
                w *= s;
                h *= s;
            }
            double sx = 1, sy = 1;
            cairo_user_to_device_distance(m_cr, &sx, &sy);
            const int pw = std::max(1, static_cast<int>(std::lround(w * std::fabs(sx)))), ph = std::max(1, static_cast<int>(std::lround(h * std::fabs(sy))));
            surface = NamedPictures::shared().surface(image->name(), pw, ph);
            if (!surface) {
                drawPlaceholder(*image, box, tint);
                return;
            }
        } else {
            decoded = PictureStore::shared().pictureFor(image);
            surface = decoded.surface();
        }
        if (!surface)
            return;
        ui::Size natural = image->size();
        if (image->kind() == ui::Image::Kind::Named)
            natural = ui::Size(std::max(1.0, natural.width), std::max(1.0, natural.height));
        drawSurface(surface, natural, box, mode);
    }

    ui::Size Painter::drawSurface(cairo_surface_t* surface, ui::Size natural, const ui::Rect& box, ui::ContentMode mode,
        const std::shared_ptr<const void>& frame)
    {
        double pw = cairo_image_surface_get_width(surface), ph = cairo_image_surface_get_height(surface);
        // A movie frame may come scaled already: it is placed by the movie's own shape.
        const double shapeW = frame && natural.width > 0 ? natural.width : pw, shapeH = frame && natural.height > 0 ? natural.height : ph;
        double w = natural.width, h = natural.height;
        switch (mode) {
        case ui::ContentMode::ScaleToFill:
        case ui::ContentMode::Redraw:
            w = box.width();
            h = box.height();
            break;
        case ui::ContentMode::ScaleAspectFit:
        case ui::ContentMode::ScaleAspectFill: {
            double sx = box.width() / shapeW, sy = box.height() / shapeH;
            double s = mode == ui::ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            w = shapeW * s;
            h = shapeH * s;
            break;
        }
        default:
            break;
        }
        double x = box.x() + (box.width() - w) / 2, y = box.y() + (box.height() - h) / 2;
        if (mode == ui::ContentMode::Top || mode == ui::ContentMode::Left)
            (mode == ui::ContentMode::Top ? y : x) = mode == ui::ContentMode::Top ? box.y() : box.x();
        if (mode == ui::ContentMode::Bottom)
            y = box.maxY() - h;
        if (mode == ui::ContentMode::Right)
            x = box.maxX() - w;
        cairo_save(m_cr);
        cairo_rectangle(m_cr, box.x(), box.y(), box.width(), box.height());
        cairo_clip(m_cr);
        cairo_matrix_t m;
        cairo_get_matrix(m_cr, &m);
        if (frame && m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0) {
            // A movie frame: copied pixel for pixel at its size on screen, scaled to it first
            // (once) when it comes in another size.
            double left = x, top = y, right = x + w, bottom = y + h;
            cairo_user_to_device(m_cr, &left, &top);
            cairo_user_to_device(m_cr, &right, &bottom);
            const long dw = std::lround(right - left), dh = std::lround(bottom - top);
            if (dw > 0 && dh > 0 && dw <= 8192 && dh <= 8192) {
                Picture scaled;
                cairo_surface_t* shown = surface;
                if (pw != dw || ph != dh) {
                    scaled = ScaledFrames::shared().get(frame, surface, static_cast<int>(dw), static_cast<int>(dh));
                    shown = scaled.surface();
                }
                if (shown) {
                    cairo_identity_matrix(m_cr);
                    cairo_set_source_surface(m_cr, shown, std::round(left), std::round(top));
                    cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_NEAREST);
                    cairo_paint(m_cr);
                    cairo_restore(m_cr);
                    return ui::Size(double(dw), double(dh));
                }
            }
        }
        cairo_translate(m_cr, x, y);
        cairo_scale(m_cr, w / pw, h / ph);
        // A picture blown up more than twice over its pixels (a camera's frame over the whole
        // screen) is drawn from its softened copy: its pixels' edges do not show as stairs.
        cairo_matrix_t device;
        cairo_get_matrix(m_cr, &device);
        cairo_surface_t* drawn = surface;
        if (std::fabs(device.xx) > 2 && std::fabs(device.yy) > 2)
            if (cairo_surface_t* soft = softened(surface))
                drawn = soft;
        cairo_set_source_surface(m_cr, drawn, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_GOOD);
        cairo_paint(m_cr);
        cairo_restore(m_cr);
        return ui::Size();
    }

    // A named picture without a drawing: a tinted box with its name, so a missing one is seen.
    void Painter::drawPlaceholder(const ui::Image& image, const ui::Rect& box, const std::optional<ui::Color>& tint)
    {
        ui::Color color = image.renderingMode() == ui::ImageRenderingMode::AlwaysTemplate && tint ? *tint : ui::Color::rgb255(142, 142, 147);
        cairo_save(m_cr);
        roundedRect(m_cr, inset(box, 0.5, 0.5), std::min(4.0, std::min(box.width(), box.height()) / 4));
        setSource(m_cr, color.withAlpha(0.15));
        cairo_fill_preserve(m_cr);
        setSource(m_cr, color.withAlpha(0.5));
        cairo_set_line_width(m_cr, 1);
        cairo_stroke(m_cr);
        double size = std::clamp(box.height() / 3, 5.0, 10.0);
        if (box.width() >= 12 && box.height() >= 10) {
            cairo_rectangle(m_cr, box.x(), box.y(), box.width(), box.height());
            cairo_clip(m_cr);
            ui::Font font = ui::Font::system(size);
            // A large box (a backdrop) has its name in a corner, out of the way of what lies over it.
            if (box.height() > 60)
                m_text.drawLines({ image.name() }, font, color.withAlpha(0.9), inset(box, 4, 4), ui::TextAlignment::Left,
                    TextPainter::Vertical::Top);
            else
                m_text.drawLines({ image.name() }, font, color.withAlpha(0.9), inset(box, 1, 0), ui::TextAlignment::Center,
                    TextPainter::Vertical::Center);
        }
        cairo_restore(m_cr);
    }

    void Painter::drawLabel(const ui::Label& label, const ui::Rect& bounds)
    {
        if (label.text().empty())
            return;
        const auto& lines = label.displayedLines();
        auto alignment = drawnAlignment(label.textAlignment());
        // The lines stand in the middle of the label; lines taller than it start at its top and
        // run on below it, never up over what is above the label.
        double lineHeight = label.font().lineHeight(), spacing = 0;
        if (const auto& attributed = label.attributedText()) {
            lineHeight = ui::TextMetrics::lineFont(*attributed, label.font()).lineHeight();
            spacing = attributed->lineSpacing;
        }
        const double total = lines.empty() ? 0 : (lineHeight + spacing) * static_cast<double>(lines.size()) - spacing;
        const auto vertical = total > bounds.height() + 0.5 ? TextPainter::Vertical::Top : TextPainter::Vertical::Center;
        if (label.attributedText())
            m_text.drawAttributed(*label.attributedText(), lines, label.font(), label.textColor(), bounds, alignment, vertical);
        else
            m_text.drawLines(lines, label.font(), label.textColor(), bounds, alignment, vertical);
    }

    // The text on one side of byte `at` (after it when `forward`), a whole number of code
    // points, grown until it is at least `enough` points wide in the real face or takes the whole
    // side: what of a long text can show around a place in it, laid out without the rest.
    Painter::TextPiece Painter::pieceOf(const std::string& text, size_t at, bool forward, double enough, const ui::Font& font)
    {
        auto continuation = [&](size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
        size_t edge = at, taken = 0;
        for (size_t wanted = 32;; wanted *= 2) {
            for (; taken < wanted && (forward ? edge < text.size() : edge > 0); ++taken) {
                if (forward)
                    for (++edge; edge < text.size() && continuation(edge); ++edge) { }
                else
                    for (--edge; edge > 0 && continuation(edge); --edge) { }
            }
            const size_t from = forward ? at : edge, to = forward ? edge : at;
            const bool whole = forward ? edge == text.size() : edge == 0;
            const double width = from == to ? 0 : m_text.width(std::string_view(text).substr(from, to - from), font);
            if (whole || width >= enough)
                return TextPiece { from, to, width, whole };
        }
    }

    void Painter::drawTextField(const ui::TextField& field, const ui::Rect& bounds)
    {
        ui::Rect box = bounds;
        if (field.borderStyle == ui::TextBorderStyle::RoundedRect) {
            roundedRect(m_cr, inset(bounds, 0.5, 0.5), 5);
            setSource(m_cr, ui::Color::white(0.8));
            cairo_set_line_width(m_cr, 1);
            cairo_stroke(m_cr);
            box = inset(bounds, 7, 0);
        }
        auto shows = [](ui::TextFieldViewMode mode) { return mode != ui::TextFieldViewMode::Never; };
        if (field.leftView && shows(field.leftViewMode))
            box = ui::Rect(box.x() + field.leftView->frame().width(), box.y(), box.width() - field.leftView->frame().width(), box.height());
        if (field.rightView && shows(field.rightViewMode))
            box = ui::Rect(box.x(), box.y(), box.width() - field.rightView->frame().width(), box.height());
        auto alignment = drawnAlignment(field.textAlignment);
        std::string dots;
        if (field.secureTextEntry)
            for (size_t i = 0, n = core::text::decodeUtf8(field.text()).size(); i < n; ++i)
                dots += "\u2022";
        const std::string& shown = field.secureTextEntry ? dots : field.text();
        // A focused field whose text is wider than its box scrolls it: the caret, and the end of
        // what is typed when the caret is there, stay in view; the text is cut at the box's
        // edges, not ended with an ellipsis. Only the text around the caret that can show is laid
        // out: however long the text, a key costs the same.
        constexpr double kCaretWidth = 2, kCaretRoom = 4; // the caret and a little room after it
        if (field.isFirstResponder() && !shown.empty()) {
            size_t caret = field.caretByteOffset();
            if (field.secureTextEntry)
                caret = core::text::decodeUtf8(std::string_view(field.text()).substr(0, caret)).size() * std::string_view("\u2022").size();
            // Each side measured well past the box, so that a character cut at a piece's far end
            // lies outside it.
            const double enough = box.width() + 2 * field.font().lineHeight();
            const TextPiece before = pieceOf(shown, caret, false, enough, field.font());
            const TextPiece after = pieceOf(shown, caret, true, enough, field.font());
            std::string drawn;
            double drawnX = 0, drawnWidth = 0, caretX = 0;
            if (before.whole && after.whole) {
                // Short enough to lay out whole.
                const double fullWidth = m_text.width(shown, field.font());
                const double caretAt = caret == shown.size() ? fullWidth : before.width;
                const double shift = std::max(0.0, std::min(fullWidth + kCaretWidth + kCaretRoom - box.width(), caretAt));
                drawn = fullWidth + kCaretWidth > box.width() ? shown : std::string();
                drawnX = box.x() - shift;
                drawnWidth = fullWidth;
                caretX = box.x() + caretAt - shift;
            } else if (!after.whole || after.width + kCaretWidth + kCaretRoom >= box.width()) {
                // The caret at the box's left edge, the text after it running on to the right.
                drawn = shown.substr(caret, after.to - caret);
                drawnX = caretX = box.x();
                drawnWidth = after.width;
            } else {
                // The end of the text at the box's right edge (less the caret's room), the caret
                // before what follows it.
                drawn = shown.substr(before.from);
                drawnWidth = m_text.width(drawn, field.font());
                const double end = box.maxX() - kCaretWidth - kCaretRoom;
                drawnX = end - drawnWidth;
                caretX = end - after.width;
            }
            if (!drawn.empty()) {
                cairo_save(m_cr);
                cairo_rectangle(m_cr, box.x(), box.y(), box.width(), box.height());
                cairo_clip(m_cr);
                m_text.drawLines({ drawn }, field.font(), field.textColor.value_or(ui::Color::black()),
                    ui::Rect(drawnX, box.y(), drawnWidth + 2 * kCaretWidth, box.height()), ui::TextAlignment::Left,
                    TextPainter::Vertical::Center);
                const double h = field.font().lineHeight();
                setSource(m_cr, field.tintColor().value_or(kSystemBlue));
                cairo_rectangle(m_cr, caretX, box.midY() - h / 2, kCaretWidth, h);
                cairo_fill(m_cr);
                cairo_restore(m_cr);
                return;
            }
        }
        if (shown.empty()) {
            if (field.attributedPlaceholder())
                m_text.drawAttributed(*field.attributedPlaceholder(), { field.attributedPlaceholder()->string() }, field.font(),
                    kPlaceholderGrey, box, alignment, TextPainter::Vertical::Center);
            else if (!field.placeholder().empty())
                m_text.drawLines({ field.placeholder() }, field.font(), kPlaceholderGrey, box, alignment, TextPainter::Vertical::Center);
        } else {
            m_text.drawLines({ shown }, field.font(), field.textColor.value_or(ui::Color::black()), box, alignment,
                TextPainter::Vertical::Center);
        }
        if (field.isFirstResponder()) {
            double textWidth = shown.empty() ? 0 : std::min(box.width(), m_text.width(shown, field.font()));
            double x = box.x() + textWidth;
            if (alignment == ui::TextAlignment::Center)
                x = box.midX() + textWidth / 2;
            else if (alignment == ui::TextAlignment::Right)
                x = box.maxX();
            double h = field.font().lineHeight();
            setSource(m_cr, field.tintColor().value_or(kSystemBlue));
            cairo_rectangle(m_cr, x, box.midY() - h / 2, 2, h);
            cairo_fill(m_cr);
        }
    }

    void Painter::drawTextView(const ui::TextView& view, const ui::Rect& bounds)
    {
        const bool focused = view.isFirstResponder();
        if (view.text().empty() && !focused)
            return;
        const auto& inset = view.textContainerInset;
        constexpr double kPadding = 5;
        // The text lies in the content (its origin at the top of the text, wherever the view is
        // scrolled): the bounds' origin is the scroll offset.
        ui::Rect box(inset.left + kPadding, inset.top, bounds.width() - inset.left - inset.right - 2 * kPadding,
            std::max(bounds.height(), view.contentSize().height) - inset.top - inset.bottom);
        const auto alignment = drawnAlignment(view.textAlignment);
        // The lines the view wrapped its text into (kept between keys), when it wrapped them for
        // this box; only those inside what is drawn are laid out.
        const auto& wrapped = view.wrappedLines();
        std::vector<std::string> ownLines;
        if (!view.text().empty() && !(wrapped.maxWidth() == box.width() && wrapped.font() == view.font()))
            ownLines = ui::TextMetrics::lines(view.text(), view.font(), box.width());
        const std::vector<std::string>& lines = view.text().empty() ? ownLines : ownLines.empty() ? wrapped.lines()
                                                                                                  : ownLines;
        const double lineHeight = view.font().lineHeight();
        // The reserved bottom of the visible area (a counter's line) holds no text.
        cairo_save(m_cr);
        cairo_rectangle(m_cr, bounds.x(), bounds.y(), bounds.width(), std::max(0.0, bounds.height() - view.reservedBottom()));
        cairo_clip(m_cr);
        double clipLeft, clipTop, clipRight, clipBottom;
        cairo_clip_extents(m_cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
        const auto rowAt = [&](double y) {
            return static_cast<size_t>(std::clamp(std::floor((y - box.y()) / lineHeight), 0.0, static_cast<double>(lines.size())));
        };
        for (size_t row = rowAt(clipTop), last = std::min(lines.size(), rowAt(clipBottom) + 1); row < last; ++row)
            m_text.drawLines({ lines[row] }, view.font(), view.textColor.value_or(ui::Color::black()),
                ui::Rect(box.x(), box.y() + lineHeight * static_cast<double>(row), box.width(), lineHeight), alignment,
                TextPainter::Vertical::Top);
        if (!focused) {
            cairo_restore(m_cr);
            return;
        }
        // The caret stands after the text: at the end of its last line, or at the start of a
        // new line after a line break.
        const std::string& text = view.text();
        size_t row = lines.empty() ? 0 : lines.size() - 1;
        std::string last = lines.empty() ? std::string() : lines.back();
        if (!text.empty() && text.back() == '\n' && !lines.empty() && !last.empty()) {
            ++row;
            last.clear();
        }
        const double textWidth = last.empty() ? 0 : std::min(box.width(), m_text.width(last, view.font()));
        double x = box.x() + textWidth;
        if (alignment == ui::TextAlignment::Center)
            x = box.midX() + textWidth / 2;
        else if (alignment == ui::TextAlignment::Right)
            x = box.maxX();
        setSource(m_cr, view.tintColor().value_or(kSystemBlue));
        cairo_rectangle(m_cr, x, box.y() + lineHeight * static_cast<double>(row), 2, lineHeight);
        cairo_fill(m_cr);
        cairo_restore(m_cr);
    }

    void Painter::drawSwitch(const ui::Switch& control, const ui::Rect& bounds)
    {
        ui::Rect track(bounds.x(), bounds.midY() - 15.5, std::min(51.0, bounds.width()), 31);
        roundedRect(m_cr, track, track.height() / 2);
        if (control.isOn()) {
            setSource(m_cr, control.onTintColor.value_or(ui::Color::rgb255(52, 199, 89)));
            cairo_fill(m_cr);
        } else {
            setSource(m_cr, ui::Color::white(0.9));
            cairo_fill(m_cr);
        }
        double knob = track.height() - 4;
        double x = control.isOn() ? track.maxX() - 2 - knob : track.x() + 2;
        cairo_arc(m_cr, x + knob / 2, track.midY(), knob / 2, 0, 2 * M_PI);
        setSource(m_cr, control.thumbTintColor.value_or(ui::Color::whiteColor()));
        cairo_fill_preserve(m_cr);
        setSource(m_cr, ui::Color::white(0, 0.1));
        cairo_set_line_width(m_cr, 0.5);
        cairo_stroke(m_cr);
    }

    void Painter::drawBadge(const ui::TabBarButton& button)
    {
        const auto& badge = button.item()->badgeValue();
        if (!badge)
            return;
        ui::Rect image = const_cast<ui::TabBarButton&>(button).imageView().frame();
        ui::Font font = ui::Font::system(13);
        double width = badge->empty() ? 10 : std::max(18.0, m_text.width(*badge, font) + 10);
        double height = badge->empty() ? 10 : 18;
        ui::Rect box(image.maxX() - 6, image.y() - 4, width, height);
        roundedRect(m_cr, box, height / 2);
        setSource(m_cr, ui::Color::rgb255(255, 59, 48));
        cairo_fill(m_cr);
        if (!badge->empty())
            m_text.drawLines({ *badge }, font, ui::Color::whiteColor(), box, ui::TextAlignment::Center, TextPainter::Vertical::Center);
    }

}

namespace {
    // While a field of the window has the keyboard, the keyboard over the window's views.
    void drawKeyboardOf(cairo_t* cr, ui::Window& window)
    {
        const auto& keyboard = ui::Keyboard::shared();
        ui::View* responder = window.firstResponder();
        if (!keyboard.isVisible() || !responder)
            return;
        ui::KeyboardType type;
        if (auto* field = dynamic_cast<ui::TextField*>(responder))
            type = field->keyboardType;
        else if (auto* text = dynamic_cast<ui::TextView*>(responder))
            type = text->keyboardType;
        else
            return;
        const double inset = ui::Screen::main().safeAreaInsets.bottom;
        drawKeyboardPanel(cr, keyboard.frame(), keyboard.toolbarDoneTitle(), type, inset);
    }
}

void drawInto(cairo_t* cr, ui::View& view)
{
    Painter painter(cr);
    painter.drawView(view);
}

namespace {

    // Draws the laid out `view` into `picture` (of its size), within `area` (pixels) when given;
    // with `split`, only `part` of it (what lies over the split view on a clear ground).
    void paint(ui::View& view, Picture& picture, double scale, const PixelArea* area, const ui::View* split = nullptr, Part part = Part::All)
    {
        const ui::Rect bounds = view.bounds();
        cairo_t* cr = cairo_create(picture.surface());
        if (area) {
            cairo_rectangle(cr, area->x, area->y, area->width, area->height);
            cairo_clip(cr);
        }
        // The ground: white under a window, clear under any other view and over a split view.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        if (dynamic_cast<ui::Window*>(&view) && !(split && part == Part::Over))
            cairo_set_source_rgb(cr, 1, 1, 1);
        else
            cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -bounds.x(), -bounds.y());
        Painter painter(cr);
        painter.split(split, part);
        painter.drawView(view);
        if (auto* window = dynamic_cast<ui::Window*>(&view); window && !(split && part == Part::Under))
            drawKeyboardOf(cr, *window);
        cairo_destroy(cr);
        cairo_surface_flush(picture.surface());
    }

    // Whether what lies over `changed` in `view` can be drawn apart and laid over it again as it
    // is: no view it lies in is drawn as a group (see-through, or a dimmed button), whose look
    // would mix what is under and over it.
    bool splittable(const ui::View& changed, const ui::View& view)
    {
        for (const ui::View* v = changed.superview(); v; v = v->superview()) {
            if (v->alpha() * v->layer().opacity < 0.999)
                return false;
            if (auto* button = dynamic_cast<const ui::Button*>(v); button && button->dimsWhenDisabled())
                return false;
            if (v == &view)
                return true;
        }
        return false;
    }

    // Whether `picture` can be drawn into for `view` at `scale` as it is.
    bool fits(const ui::View& view, const Picture& picture, double scale, int& w, int& h)
    {
        const ui::Rect bounds = view.bounds();
        w = std::max(1, static_cast<int>(std::lround(bounds.width() * scale)));
        h = std::max(1, static_cast<int>(std::lround(bounds.height() * scale)));
        return !picture.isNull() && picture.width() == w && picture.height() == h && picture.scale() == scale;
    }

    struct ContentChangeLog {
        uint64_t changes = 0, tasks = 0;
        std::vector<std::weak_ptr<ui::View>> views; // each once; a few (the movies on screen)
    };
    ContentChangeLog& contentChangeLog()
    {
        static ContentChangeLog log;
        return log;
    }

}

void ContentChanges::changed(ui::View& view)
{
    auto& log = contentChangeLog();
    ++log.changes;
    view.setNeedsDisplay();
    std::erase_if(log.views, [](const std::weak_ptr<ui::View>& v) { return v.expired(); });
    for (const auto& v : log.views)
        if (v.lock().get() == &view)
            return;
    log.views.push_back(view.weak_from_this());
}

void ContentChanges::taskBegins() { ++contentChangeLog().tasks; }
uint64_t ContentChanges::changes() { return contentChangeLog().changes; }
uint64_t ContentChanges::tasks() { return contentChangeLog().tasks; }

std::vector<std::weak_ptr<ui::View>> ContentChanges::take() { return std::exchange(contentChangeLog().views, {}); }

void redraw(ui::View& view, Picture& picture, double scale)
{
    view.layoutIfNeeded();
    int w = 0, h = 0;
    if (!fits(view, picture, scale, w, h))
        picture = Picture(w, h, scale);
    if (picture.isNull())
        return;
    paint(view, picture, scale, nullptr);
}

PixelArea Redrawer::redraw(ui::View& view, Picture& picture, double scale)
{
    auto& loop = core::RunLoop::main();
    int w = 0, h = 0;
    // Nothing but content changes since the last drawing: no other task ran, and every change
    // the views counted was one of those.
    const bool onlyContent = !m_whole && m_view == &view && fits(view, picture, scale, w, h) && !view.needsLayout()
        && loop.tasksRun() - m_tasks == ContentChanges::tasks() - m_contentTasks
        && ui::View::displayChanges() - m_changes == ContentChanges::changes() - m_contentChanges;
    const auto changed = ContentChanges::take();
    PixelArea drawn;
    if (onlyContent) {
        // The changed views' rectangles, in whole pixels of the picture.
        const ui::Rect bounds = view.bounds();
        double left = 0, top = 0, right = 0, bottom = 0;
        bool any = false;
        std::shared_ptr<ui::View> one; // the changed view, when there is one only
        size_t count = 0;
        for (const auto& weak : changed) {
            auto changedView = weak.lock();
            if (!changedView || !changedView->isDescendantOf(view))
                continue;
            if (++count == 1)
                one = changedView;
            else
                one = nullptr;
            const ui::Rect r = changedView->convertRectTo(changedView->bounds(), &view);
            const double l = (r.x() - bounds.x()) * scale, t = (r.y() - bounds.y()) * scale;
            const double rr = (r.maxX() - bounds.x()) * scale, b = (r.maxY() - bounds.y()) * scale;
            left = any ? std::min(left, l) : l;
            top = any ? std::min(top, t) : t;
            right = any ? std::max(right, rr) : rr;
            bottom = any ? std::max(bottom, b) : b;
            any = true;
        }
        if (any) {
            drawn.x = std::clamp(static_cast<int>(std::floor(left)), 0, w);
            drawn.y = std::clamp(static_cast<int>(std::floor(top)), 0, h);
            drawn.width = std::clamp(static_cast<int>(std::ceil(right)), 0, w) - drawn.x;
            drawn.height = std::clamp(static_cast<int>(std::ceil(bottom)), 0, h) - drawn.y;
        }
        if (!drawn.empty() && one && splittable(*one, view)) {
            // What lies over the changed view is drawn once into a picture of its own, and laid
            // over the view's new content each time: only the view and what is under it are
            // drawn again.
            if (m_over.isNull() || m_overOf != one.get() || m_over.width() != w || m_over.height() != h) {
                m_over = Picture(w, h, scale);
                paint(view, m_over, scale, nullptr, one.get(), Part::Over);
                m_overOf = one.get();
            }
            paint(view, picture, scale, &drawn, one.get(), Part::Under);
            cairo_t* cr = cairo_create(picture.surface());
            cairo_rectangle(cr, drawn.x, drawn.y, drawn.width, drawn.height);
            cairo_clip(cr);
            cairo_set_source_surface(cr, m_over.surface(), 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_flush(picture.surface());
        } else if (!drawn.empty())
            paint(view, picture, scale, &drawn);
    } else {
        render::redraw(view, picture, scale);
        drawn = PixelArea { 0, 0, picture.width(), picture.height(), true };
    }
    if (!onlyContent) {
        // What lies over a changed view may have changed too: drawn again at the next frame.
        m_over = Picture();
        m_overOf = nullptr;
    }
    // What the drawing itself changed is in this picture.
    m_whole = picture.isNull();
    m_view = &view;
    m_tasks = loop.tasksRun();
    m_changes = ui::View::displayChanges();
    m_contentTasks = ContentChanges::tasks();
    m_contentChanges = ContentChanges::changes();
    return drawn;
}

Picture draw(ui::View& view, double scale)
{
    Picture picture;
    redraw(view, picture, scale);
    return picture;
}

}

namespace ui {

ImagePtr snapshot(View& view, double scale)
{
    render::Picture picture = render::draw(view, scale);
    return Image::fromData(picture.png(), scale);
}

}
