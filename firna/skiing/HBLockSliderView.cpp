/*
 * Draws a bar with a fill and a draggable thumb, both positioned by place(). Drags, programmed
 * values, new thumb pictures and layouts all pass an x to place(), which derives the value, the
 * picture and the frames from it. A touch sets m_tracking when it begins on the touch view; moves
 * then place the slider and tell the delegate. The release tells the delegate first and afterwards
 * slides the thumb back if thumbBack is set.
 */
#include "firna/skiing/HBLockSliderView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/ViewDescription.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr double kPlainThumbWidth = 15;
}

std::shared_ptr<HBLockSliderView> HBLockSliderView::create(ui::Rect frame)
{
    return std::make_shared<HBLockSliderView>(frame);
}

HBLockSliderView::HBLockSliderView(ui::Rect frame)
    : ui::View(frame)
    , m_font(ui::Font::system(20))
{
    layer().cornerRadius = 5;
    setClipsToBounds(true);
    layer().borderWidth = 0.2;
    layer().borderColor = ui::Color::black();
    setBackgroundColor(ui::Color::white(1.0 / 3.0));
    m_fillView = ui::View::create();
    m_fillView->setIdentifier("fillView");
    m_fillView->setBackgroundColor(ui::Color::rgba(1, 0.5, 0));
    m_fillView->setUserInteractionEnabled(false);
    addSubview(m_fillView);
    m_thumbView = ui::ImageView::create();
    m_thumbView->setIdentifier("thumbView");
    m_thumbView->layer().cornerRadius = 5;
    m_thumbView->setClipsToBounds(true);
    m_thumbView->setBackgroundColor(ui::Color::white(2.0 / 3.0));
    m_thumbView->setUserInteractionEnabled(true);
    addSubview(m_thumbView);
    place(0);
}

// The picture sets the thumb's width, and with it the distance from the end at which the value
// reaches 1.
double HBLockSliderView::thumbWidth() const
{
    return m_thumbImage ? m_thumbImage->size().width : kPlainThumbWidth;
}

// The view on which a touch must begin to start a drag: the thumb, or the whole bar while the
// thumb is hidden.
ui::View& HBLockSliderView::touchView()
{
    return m_thumbHidden ? static_cast<ui::View&>(*this) : static_cast<ui::View&>(*m_thumbView);
}

// The value is measured at x plus half a thumb width, limited to the bar. With a bar of 300 and a
// thumb of 15, x = 0 gives 0.025, x = 150 gives 0.525 and x = 292.5 or more gives 1. An x further
// left than minus half a thumb gives 0, and a bar without width gives 0 instead of dividing by
// zero.
void HBLockSliderView::place(double x)
{
    double W = bounds().size.width, H = bounds().size.height;
    double t = thumbWidth(), h = t / 2;
    m_x = x;
    double d = std::min(x + h, W);
    // The finish picture appears from the same x at which the value becomes 1. Without one, the
    // thumb's picture is left alone.
    if (m_finishImage)
        m_thumbView->setImage(x < W - h ? m_thumbImage : m_finishImage);
    m_value = W > 0 ? std::max(d, 0.0) / W : 0;
    double fill = std::max(0.0, x);
    m_fillView->setFrame({ 0, 0, fill, H });
    if (fill <= 0)
        m_thumbView->setFrame({ 0, 0.2, t, H - 0.2 });
    else
        m_thumbView->setFrame({ fill >= W ? fill - t : fill - h, 0.2, t, H - 0.4 });
}

void HBLockSliderView::layoutSubviews()
{
    ui::View::layoutSubviews();
    if (m_label)
        m_label->setFrame(bounds());
    // m_x is a distance, not a fraction, so a new width changes the value: x = 150 with a thumb of
    // 15 gives 0.525 on a bar of 300 and about 0.39 on one of 400.
    place(m_x);
}

void HBLockSliderView::setText(std::string text)
{
    m_text = std::move(text);
    // The label is made on the first text, from the stored font and colour, so setFont and the
    // colour setter also work before setText.
    if (!m_label) {
        m_label = ui::Label::create(bounds());
        m_label->setIdentifier("hintLabel");
        m_label->setTextAlignment(ui::TextAlignment::Center);
        m_label->setFont(m_font);
        m_label->setTextColor(m_textColor);
        // Between fill and thumb: the fill passes beneath the text and the thumb covers it.
        insertSubviewAbove(m_label, *m_fillView);
    }
    m_label->setText(m_text);
}

void HBLockSliderView::setFont(const ui::Font& font)
{
    m_font = font;
    if (m_label)
        m_label->setFont(font);
}

void HBLockSliderView::setColorForBackgroud(const ui::Color& background, const ui::Color& foreground, const ui::Color& thumb,
    const ui::Color& border, const ui::Color& textColor)
{
    setBackgroundColor(background);
    m_fillView->setBackgroundColor(foreground);
    m_thumbView->setBackgroundColor(thumb);
    layer().borderColor = border;
    m_textColor = textColor;
    if (m_label)
        m_label->setTextColor(textColor);
}

void HBLockSliderView::setThumbImage(ui::ImagePtr image)
{
    m_thumbImage = std::move(image);
    m_thumbView->setImage(m_thumbImage);
    // A new picture can change the thumb's width, so the slider is placed again, which also
    // returns it to the start.
    place(0);
}

void HBLockSliderView::setThumbBeginImage(ui::ImagePtr begin, ui::ImagePtr finish)
{
    // Must be stored before setThumbImage, whose place(0) reads it to choose the picture.
    m_finishImage = std::move(finish);
    setThumbImage(std::move(begin));
}

void HBLockSliderView::setSliderValue(double value)
{
    setSliderValue(value, false, {});
}

void HBLockSliderView::setSliderValue(double value, bool animation, std::function<void(bool)> completion)
{
    // Values outside 0 to 1 are clamped: 1.5 is treated as 1. The delegate is not told of values
    // set this way.
    double x = std::clamp(value, 0.0, 1.0) * bounds().size.width;
    if (!animation) {
        place(x);
        return;
    }
    ui::Animation::animate(
        0.5, [this, x]() { place(x); }, [completion = std::move(completion)](bool finished) {
        if (completion)
            completion(finished); });
}

void HBLockSliderView::setThumbHidden(bool hidden)
{
    m_thumbHidden = hidden;
    m_thumbView->setHidden(hidden);
}

// Each flag only takes something away; passing false leaves that part as it is and does not bring
// it back.
void HBLockSliderView::removeRoundCorners(bool corners, bool border)
{
    if (corners) {
        layer().cornerRadius = 0;
        setClipsToBounds(false);
        m_thumbView->layer().cornerRadius = 0;
        m_thumbView->setClipsToBounds(false);
    }
    if (border)
        layer().borderWidth = 0;
}

void HBLockSliderView::touchesBegan(const ui::Touch& touch)
{
    m_tracking = touch.view && touch.view->isDescendantOf(touchView());
    // With a hidden thumb the fill jumps to the finger at once, but the delegate hears nothing
    // until the finger moves.
    if (m_thumbHidden)
        place(touch.locationIn(*this).x);
}

void HBLockSliderView::touchesMoved(const ui::Touch& touch)
{
    if (!m_tracking)
        return;
    place(touch.locationIn(*this).x);
    if (auto* d = delegate.get())
        d->sliderValueChanging(*this);
}

void HBLockSliderView::touchesEnded(const ui::Touch& touch)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    (void)touch;
    // The delegate may drop the last outside reference to this slider; this one keeps it alive for
    // the lines below. It requires the slider to be owned by a shared_ptr, as create() ensures.
    auto keep = shared_from_this();
    if (auto* d = delegate.get())
        d->sliderEndValueChanged(*this);
    if (thumbBack)
        setSliderValue(0, true, {});
}

void HBLockSliderView::describe(ui::ViewDescription& d) const
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", m_value);
    d.attribute("value", buffer);
    ui::View::describe(d);
}
