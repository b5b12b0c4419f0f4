#pragma once

#include "platform/ui/View.h"

#include <cstdint>
#include <memory>

namespace ui {
class ImageView;
class Label;
class Layer;
}

// The one loading indicator of the app: a ring of ten pulsing dots in the accent colour over the
// text "Loading...", covering the whole window and taking every touch while it is shown. Shows
// and hides are counted: it stays until every show has been matched by a hide. Main loop only.
class DSBaActivityView : public ui::View {
public:
    // Shows the indicator (made and added to the key window at its first show) and counts one show.
    static void showActiviTy();
    // Counts one show off; when none is left, fades the indicator out over 0.25 s. A hide with
    // nothing shown only repeats the fade.
    static void hideActiviTy();

    // The one instance; null before the first show.
    static std::shared_ptr<DSBaActivityView> shared();
    // The instance's `showTimes`, 0 before the first show.
    static int64_t currentShowTimes();
    // Forgets the instance (tests start without one).
    static void reset();

    explicit DSBaActivityView(ui::Rect frame);

    // For tests: the ring and its dot (layers, which no identifier names).
    struct TestView {
        const ui::Layer& reaplicator;
        const ui::Layer& showlayer;
    };
    TestView testView() const { return { *reaplicator, *showlayer }; }

private:
    std::shared_ptr<ui::Layer> reaplicator; // the ring: ten copies of the dot
    std::shared_ptr<ui::View> contentView; // full-screen view holding the ring and the label
    std::shared_ptr<ui::Layer> showlayer; // the dot the ring repeats
    std::shared_ptr<ui::Label> label; // "Loading..." under the ring
    int64_t showTimes = 0; // shows not yet matched by a hide; never below 0
    std::shared_ptr<ui::ImageView> GIFImageView; // an optional animated picture; none is set

    void buildSubviews();
    void updateAppearance();
};
