#pragma once

#include "firna/app/FNBaseViewController.h"
#include "firna/skiing/FNUserSkiingRecordDataModel.h"

// The trajectory of one ski record. This first form keeps the record it was opened with; the map,
// the pins and the replay come with the record screens.
class FNMotionTrajectoryVC : public FNBaseViewController {
public:
    // 0 (the default): opened right after a live recording; 1: a stored record.
    int type = 0;
    void setDataModel(FNUserSkiingRecordDataModel model) { m_dataModel = std::move(model); }
    const FNUserSkiingRecordDataModel& dataModel() const { return m_dataModel; }

private:
    FNUserSkiingRecordDataModel m_dataModel;
};
