/*
 * Declares a panel that keeps its own copy of a record and shows it through six figures.
 */
#pragma once

#include "firna/skiing/FNRecordFigures.h"
#include "firna/skiing/FNUserSkiingRecordDataModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The compact translucent panel of a record's six figures over the replay map.
class FNSkilingRecordInfoView : public ui::View {
public:
    explicit FNSkilingRecordInfoView(ui::Rect frame = {});

    void setModel(const FNUserSkiingRecordDataModel& model);
    // Refers to the panel's own copy, which the next setModel overwrites.
    const FNUserSkiingRecordDataModel& model() const { return m_model; }
    void layoutSubviews() override;

private:
    record_figures::Figure distance, duration, drop, runs, steepest, topSpeed;

    void loadSubViews();
    FNUserSkiingRecordDataModel m_model;
    // What showDuration returned for the current record, empty until setModel runs.
    std::shared_ptr<stopwatch::StopwatchLabel> m_stopwatch;
};
