/*
 * Builds the six captioned figures once, in the constructor, and later only changes their texts
 * and positions. setModel copies a record, turns its fields into texts and asks for a layout.
 * layoutSubviews then sets the frames in two columns. The left column has to be placed first,
 * because the rows of the right column are aligned to the frames it produces.
 */
#include "firna/skiing/FNSkilingRecordInfoView.h"

#include "firna/common/StringCategory.h"

#include <cmath>
#include <numbers>

#include "firna/common/ColorCategory.h"
#include "platform/sdk/stopwatch/StopwatchLabel.h"

#include <cstdio>
#include <cstdlib>

using namespace record_figures;

FNSkilingRecordInfoView::FNSkilingRecordInfoView(ui::Rect frame)
    : ui::View(frame)
{
    loadSubViews();
}

void FNSkilingRecordInfoView::loadSubViews()
{
    setBackgroundColor(ui::Color::rgb255(30, 29, 34, 0.75));
    layer().cornerRadius = 10;
    setClipsToBounds(true);
    const ui::Font bold = ui::Font::named("Arial-BoldMT", 24);
    const ui::Color value = colorWithHexString("#FDFFFE");
    duration = makeFigure(*this, "滑行时长", "", bold, value, "timeValue");
    distance = makeFigure(*this, "滑行里程", "公里", ui::Font::system(24, ui::FontWeight::Medium), ui::Color::whiteColor(), "kmValue");
    drop = makeFigure(*this, "累计滑降落差", "米", bold, value, "slopeValue");
    topSpeed = makeFigure(*this, "最高速度", "公里/小时", bold, value, "speedValue");
    runs = makeFigure(*this, "滑行趟数", "趟", bold, value, "numberValue");
    steepest = makeFigure(*this, "最大坡度", "度", bold, value, "maxSlopeValue");
}

void FNSkilingRecordInfoView::layoutSubviews()
{
    ui::View::layoutSubviews();
    // Two columns: rows of duration | distance, drop | top speed, runs | steepest step.
    placeFigure(duration, 30, 25);
    // Each left figure starts 25 below the value of the one above, so these calls must run from
    // top to bottom.
    placeFigure(drop, 30, duration.value->frame().maxY() + 25);
    placeFigure(runs, 30, drop.value->frame().maxY() + 25);
    Figure* right[] = { &distance, &topSpeed, &steepest };
    Figure* left[] = { &duration, &drop, &runs };
    for (int i = 0; i < 3; ++i) {
        right[i]->title->sizeToFit(); // measured before it is centred on its neighbour
        // The first row starts at 25, like duration. Further rows centre their title on the left
        // title: a left middle of 100 and a title height of 20 give y = 90.
        double y = i == 0 ? 25 : left[i]->title->frame().midY() - right[i]->title->frame().height() / 2;
        placeFigure(*right[i], 177, y);
        // Each further label lies on the middle line of its left neighbour.
        ui::Rect v = right[i]->value->frame();
        right[i]->value->setFrame(ui::Rect(v.x(), left[i]->value->frame().midY() - v.height() / 2, v.width(), v.height()));
        ui::Rect u = right[i]->unit->frame();
        // Puts the unit's bottom edge on the value's bottom edge, so it has to come after the
        // value has been moved: a value ending at 80 and a unit 14 high give y = 66.
        right[i]->unit->setFrame(ui::Rect(u.x(), right[i]->value->frame().maxY() - u.height(), u.width(), u.height()));
    }
}

void FNSkilingRecordInfoView::setModel(const FNUserSkiingRecordDataModel& model)
{
    m_model = model;
    distance.value->setText(decimal(model.km));
    topSpeed.value->setText(decimal(model.speed));
    drop.value->setText(decimal(model.slope));
    steepest.value->setText(slopeAngle(model.maxSlope));
    runs.value->setText(std::to_string(model.number));
    // The duration text goes through showDuration. Its result is kept in a member and replaced
    // when the next record is set.
    m_stopwatch = showDuration(duration.value, model.time);
    setNeedsLayout();
}
