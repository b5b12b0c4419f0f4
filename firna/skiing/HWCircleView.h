#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

#include <memory>

// A progress ring that fills clockwise from 12 o'clock: a full-circle track and the filled arc
// (1 and more draw a full circle). Transparent background.
class HWCircleView : public ui::View {
public:
    static std::shared_ptr<HWCircleView> create(ui::Rect frame = {});
    explicit HWCircleView(ui::Rect frame = {});

    double progress() const { return m_progress; }
    void setProgress(double progress);
    ui::Color progerssColor = ui::Color::rgba(0, 0, 1);
    ui::Color progerssBackgroundColor = ui::Color::white(2.0 / 3.0);
    double progerWidth = 15;

    void drawRect(ui::Canvas& canvas, const ui::Rect& rect) override;
    void describe(ui::ViewDescription& description) const override;

private:
    double m_progress = 0;
};
