/*
 * Turns a record's stored texts into display texts and lays out the title, value and unit labels
 * that show them. A caller makes a figure, sets its value text and then places it, because
 * placement measures the text.
 */
#include "firna/skiing/FNRecordFigures.h"

#include "firna/common/StringCategory.h"
#include "platform/sdk/stopwatch/StopwatchLabel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace record_figures {

std::string decimal(const std::string& text)
{
    if (text.empty())
        return "0";
    // strtod reads the leading number and ignores the rest, so "12.5km" counts as 12.5. It also
    // accepts "inf" and "nan", hence the finiteness test before formatting.
    const double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value) || std::fabs(value) >= kFNUnbelievableFigure)
        return "0";
    return FNDecimalText(static_cast<float>(value), 2, "0");
}

std::string slopeAngle(double ratio)
{
    // The limit applies to the ratio, before it becomes an angle.
    if (!std::isfinite(ratio) || std::fabs(ratio) >= kFNUnbelievableFigure)
        return "0";
    // atan gives radians: a ratio of 1 yields about 0.7854, which times 180 / pi is 45 degrees.
    return FNDecimalText(static_cast<float>(std::atan(ratio) * 180.0 / std::numbers::pi), 2, "0");
}

std::string slopeAngle(const std::string& ratio)
{
    if (ratio.empty())
        return "0";
    return slopeAngle(std::strtod(ratio.c_str(), nullptr));
}

std::shared_ptr<stopwatch::StopwatchLabel> showDuration(const std::shared_ptr<ui::Label>& label, const std::string& seconds)
{
    auto watch = stopwatch::StopwatchLabel::create(label);
    watch->timeFormat = "HH:mm:ss";
    watch->resetTimerAfterFinish = true;
    watch->reset();
    // Only the leading whole number counts: "3725.8" becomes 3725 seconds, or 01:02:05, and an
    // empty text becomes 0.
    watch->startWithSeconds(static_cast<double>(std::strtoll(seconds.c_str(), nullptr, 10)));
    watch->pause();
    return watch;
}

Figure makeFigure(ui::View& parent, const std::string& title, const std::string& unit, const ui::Font& valueFont,
    const ui::Color& valueColor, const std::string& identifier)
{
    auto label = [&](const std::string& text, const ui::Font& font, const ui::Color& color) {
        auto l = ui::Label::create();
        l->setText(text);
        l->setFont(font);
        l->setTextColor(color);
        parent.addSubview(l);
        return l;
    };
    const ui::Font small = ui::Font::system(14, ui::FontWeight::Medium);
    Figure f;
    f.title = label(title, small, ui::Color::whiteColor());
    // Starts without text; the caller fills it before placeFigure.
    f.value = label("", valueFont, valueColor);
    f.value->setIdentifier(identifier);
    f.unit = label(unit, small, ui::Color::whiteColor());
    return f;
}

// Each label is positioned from the one before, so the order matters. Call it again after the
// value text changes, or the unit stays at the old width. With y at 10 and a title 17 high, the
// value starts at 10 + 17 + 15 = 42.
void placeFigure(Figure& figure, double x, double y)
{
    figure.title->sizeToFit();
    figure.title->setFrame(ui::Rect(x, y, figure.title->frame().width(), figure.title->frame().height()));
    figure.value->sizeToFit();
    figure.value->setFrame(ui::Rect(x, figure.title->frame().maxY() + 15, figure.value->frame().width(), figure.value->frame().height()));
    figure.unit->sizeToFit();
    const ui::Rect v = figure.value->frame();
    figure.unit->setFrame(ui::Rect(v.maxX() + 12, v.maxY() - figure.unit->frame().height(), figure.unit->frame().width(),
        figure.unit->frame().height()));
}

}
