#pragma once

#include "firna/base/FNBaseViewCell.h"
#include "firna/skiing/FNUserSkiingRecordDataModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>

// A row of the mileage diary: the resort, the address of the session's place, its start and
// end, and the detail button that opens the session's trajectory.
class FNMileageDiaryCell : public FNBaseViewCell {
public:
    void awakeFromNib() override;
    void layoutSubviews() override;
    // Fills the row and asks for the address of the record's place. The address of a record the
    // row showed before never appears: the label is cleared and earlier answers are ignored.
    void setModel(const FNUserSkiingRecordDataModel& model);
    const FNUserSkiingRecordDataModel& model() const { return m_model; }
    // The tag the row's detail button answers to.
    void setDetailTag(int tag) { detailButton->setTag(tag); }

private:
    void detailButtonClickEvent(ui::Button& sender);

    std::shared_ptr<ui::Label> snowNameLabel, snowLocationLabel, startTimeLabel, endTimeLabel;
    std::shared_ptr<ui::Button> detailButton;
    // The row's address request: replaced for every record.
    std::shared_ptr<int> search;

    FNUserSkiingRecordDataModel m_model;
};
