#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace hud {

enum class Mode { Indeterminate,
    Determinate,
    AnnularDeterminate,
    CustomView,
    Text };

// The progress HUD: a box in the middle of a view with an activity indicator (or a custom view,
// or nothing) above a text and a detail text. While shown it covers the whole view it was added
// to and takes its touches. A hidden HUD leaves its view (unless told to stay).
//
// Texts: a toast is a HUD in text or custom-view mode with its detail text, hidden after N
// seconds (showText does all of it).
class ProgressHud : public ui::View {
public:
    static constexpr double FadeDuration = 0.3;

    // A new HUD added on top of `view` and shown.
    static std::shared_ptr<ProgressHud> showHUDAddedTo(ui::View& view, bool animated);
    // The topmost HUD on the view (its direct subviews), or null.
    static ProgressHud* HUDForView(ui::View& view);
    static bool hideHUDForView(ui::View& view, bool animated);
    // Hides every HUD of the view; returns how many.
    static size_t hideAllHUDsForView(ui::View& view, bool animated);
    // A text toast on `view` for `seconds` (0: until hidden): reuses the view's HUD when it has
    // one, else adds one; text in the detail label, no indicator.
    static std::shared_ptr<ProgressHud> showText(ui::View& view, const std::string& text, double seconds);

    explicit ProgressHud(ui::Rect frame = {});

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    ui::Label& label() { return *m_label; }
    ui::Label& detailsLabel() { return *m_details; }
    const ui::Label& label() const { return *m_label; }
    const ui::Label& detailsLabel() const { return *m_details; }
    const std::shared_ptr<ui::View>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<ui::View> view);
    ui::View& bezelView() { return *m_bezel; }
    double progress = 0;
    double margin = 20;
    ui::Point offset;
    bool removeFromSuperViewOnHide = true;
    std::function<void()> completionBlock;

    void showAnimated(bool animated);
    void hideAnimated(bool animated);
    // Hides after `delay` seconds on the clock; a later show does not cancel it when the app
    // schedules its own hide, but this one is cancelled by a show.
    void hideAnimated(bool animated, double delay);
    bool isShown() const { return m_shown; }
    // The clock time at which a delayed hide is due, or nullopt when none is waiting.
    std::optional<double> hideDueAt() const { return m_delayedHide ? std::optional<double>(m_hideDue) : std::nullopt; }

    void layoutSubviews() override;
    void describe(ui::ViewDescription& d) const override;
    std::vector<std::string> shownTexts() const override;
    bool dumpsSubviews() const override { return m_mode == Mode::CustomView && m_customView; }

private:
    void done();

    Mode m_mode = Mode::Indeterminate;
    std::shared_ptr<ui::View> m_bezel;
    std::shared_ptr<ui::Label> m_label;
    std::shared_ptr<ui::Label> m_details;
    std::shared_ptr<ui::View> m_indicator;
    std::shared_ptr<ui::View> m_customView;
    bool m_shown = false;
    uint64_t m_delayedHide = 0;
    double m_hideDue = 0;
    uint64_t m_generation = 0;
};

}
