/*
 * Draws a progress line from four plain views, with an optional preview supplied by a delegate.
 * The setters only store state and ask for layout; layoutSubviews turns the value, sizes and
 * colours into frames. The public fields are read there too, so a change to one shows at the next
 * layout.
 */
#include "platform/sdk/player/SliderLine.h"

#include <algorithm>

namespace player {

std::shared_ptr<SliderLine> SliderLine::create(ui::Rect frame) { return std::make_shared<SliderLine>(frame); }

SliderLine::SliderLine(ui::Rect frame)
    : ui::View(frame)
{
    m_background = ui::View::create();
    m_background->setIdentifier("sliderTrack");
    // The progress view lies inside the track, so clipping lets the track's rounded corners cut it
    // as well. The loading line and the thumb are siblings and stay uncut.
    m_background->setClipsToBounds(true);
    addSubview(m_background);
    m_progress = ui::View::create();
    m_progress->setIdentifier("sliderProgress");
    m_background->addSubview(m_progress);
    m_loadingLine = ui::View::create();
    m_loadingLine->setIdentifier("sliderLoading");
    m_loadingLine->setBackgroundColor(ui::Color::whiteColor());
    m_loadingLine->setHidden(true);
    addSubview(m_loadingLine);
    m_thumb = ui::View::create();
    m_thumb->setIdentifier("sliderThumb");
    addSubview(m_thumb);
}

void SliderLine::setValue(double value)
{
    m_value = std::clamp(value, 0.0, 1.0);
    setNeedsLayout();
    // Laid out at once, so the thumb's frame is right when the call returns.
    layoutIfNeeded();
}

void SliderLine::setThumbSize(ui::Size size)
{
    m_thumbSize = size;
    setNeedsLayout();
    layoutIfNeeded();
}

void SliderLine::showPreview(bool shown)
{
    // Asked for once and then kept. If the delegate returns none, the next showing asks again;
    // hiding never creates one.
    if (!m_preview && shown && m_previewDelegate) {
        m_preview = m_previewDelegate->sliderViewSetupPreview(*this);
        if (m_preview)
            addSubview(m_preview);
    }
    if (m_preview) {
        m_preview->setHidden(!shown);
        setNeedsLayout();
        layoutIfNeeded();
    }
}

void SliderLine::updatePreview()
{
    if (m_preview && m_previewDelegate)
        m_previewDelegate->sliderViewPreviewValueChanged(*this, *m_preview, m_value);
    // Laid out after the delegate has written the preview, so a size it changed is used for
    // centring.
    setNeedsLayout();
    layoutIfNeeded();
}

void SliderLine::startAnimating()
{
    m_loading = true;
    m_loadingLine->setHidden(false);
    setNeedsLayout();
}

void SliderLine::stopAnimating()
{
    m_loading = false;
    m_loadingLine->setHidden(true);
}

void SliderLine::layoutSubviews()
{
    ui::View::layoutSubviews();
    const ui::Rect area = bounds();
    // In an area 200 by 20 with line height 2 and value 0.25, the track lies at y 9, the progress
    // is 50 wide and an 8 wide thumb spans 46 to 54. At value 0 half the thumb hangs over the left
    // edge.
    const double y = (area.height() - sliderHeight) / 2;
    m_background->setFrame(ui::Rect(0, y, area.width(), sliderHeight));
    m_background->setBackgroundColor(maximumTrackTintColor);
    m_background->layer().cornerRadius = bgCornerRadius;
    m_progress->setFrame(ui::Rect(0, 0, area.width() * m_value, sliderHeight));
    m_progress->setBackgroundColor(minimumTrackTintColor);
    // The loading line: a quarter of the track, in the middle.
    m_loadingLine->setFrame(ui::Rect(area.width() * 0.375, y, area.width() * 0.25, sliderHeight));
    const double x = area.width() * m_value;
    m_thumb->setFrame(ui::Rect(x - m_thumbSize.width / 2, (area.height() - m_thumbSize.height) / 2, m_thumbSize.width, m_thumbSize.height));
    if (m_preview && !m_preview->isHidden()) {
        const ui::Size size = m_preview->frame().size;
        const double margin = m_previewDelegate ? m_previewDelegate->sliderViewPreviewMargin(*this) : 0;
        // Centred over the thumb or over the whole line; a preview 60 wide with the thumb at 50
        // starts at 20.
        const double left = isPreviewChangePosition ? x - size.width / 2 : (area.width() - size.width) / 2;
        m_preview->setFrame(ui::Rect(left, -margin, size.width, size.height));
    }
}

}
