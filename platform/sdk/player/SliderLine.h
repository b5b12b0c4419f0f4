#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/View.h"

#include <memory>

namespace player {

class SliderLine;

// Supplies and updates the time preview that stands above a slider line while it is dragged.
class SliderLinePreviewDelegate : public ui::DelegateProtocol {
public:
    virtual std::shared_ptr<ui::Button> sliderViewSetupPreview(SliderLine& slider) = 0;
    virtual double sliderViewPreviewMargin(SliderLine&) { return 0; }
    virtual void sliderViewPreviewValueChanged(SliderLine&, ui::Button& preview, double value) = 0;
};

// A progress line with a thumb: the part before the value in the minimum track colour, the rest
// in the maximum one, the line `sliderHeight` high and centred vertically, the thumb centred on
// the value. A tap on the line moves the value only with `isSliderAllowTapped`; the owner moves
// it otherwise. A preview from the delegate stands `previewMargin` above the line, over the
// thumb, while shown. The loading line runs along the track while loading.
class SliderLine : public ui::View {
public:
    static std::shared_ptr<SliderLine> create(ui::Rect frame = {});
    explicit SliderLine(ui::Rect frame = {});

    double value() const { return m_value; }
    void setValue(double value); // clamped to 0...1
    double sliderHeight = 2;
    double bgCornerRadius = 0;
    ui::Color maximumTrackTintColor = ui::Color::rgba(0.8, 0.8, 0.8, 1);
    ui::Color minimumTrackTintColor = ui::Color::whiteColor();
    bool isSliderAllowTapped = true;
    bool isPreviewChangePosition = true;
    void setPreviewDelegate(SliderLinePreviewDelegate* delegate) { m_previewDelegate = delegate; }
    SliderLinePreviewDelegate* previewDelegate() const { return m_previewDelegate.get(); }

    ui::View& thumbView() { return *m_thumb; }
    // The thumb's size; its centre stays on the value.
    void setThumbSize(ui::Size size);
    ui::Size thumbSize() const { return m_thumbSize; }

    // The preview (made through the delegate on first use).
    void showPreview(bool shown);
    ui::Button* preview() const { return m_preview.get(); }
    // Asks the delegate to write the preview for the current value.
    void updatePreview();

    void startAnimating();
    void stopAnimating();
    bool isLoading() const { return m_loading; }

    void layoutSubviews() override;

private:
    double m_value = 0;
    ui::Size m_thumbSize { 8, 8 };
    bool m_loading = false;
    std::shared_ptr<ui::View> m_background, m_progress, m_loadingLine, m_thumb;
    std::shared_ptr<ui::Button> m_preview;
    ui::DelegateRef<SliderLinePreviewDelegate> m_previewDelegate;
};

}
