#pragma once

#include "firna/common/widgets/PhotoPickerModel.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace photopicker {

// The choice of one photo view: what may be chosen, how many, and what is chosen now.
class PhotoManager {
public:
    explicit PhotoManager(SelectType type);

    // The circle's preset: photos and videos, up to 9 photos or one video, never both; videos of
    // at most 15 s (a longer one goes to the video editor first); pictures cropped to a square.
    static std::shared_ptr<PhotoManager> circlePreset();

    SelectType type() const { return m_type; }
    // At most this many items (9 unless set).
    size_t photoMaxNum = 9;
    // With a positive value, no video (as edited) may last longer; a longer one is offered to
    // the editor (needsEditing). 0: the default limits below.
    double videoMaximumDuration = 0;
    // Pictures are edited by cropping only, to a square (a circular crop).
    bool cropsSquare = false;

    // The chosen items, in the order they were chosen.
    const std::vector<PhotoModel>& afterSelectedArray() const { return m_selected; }
    // Whether the item may be chosen now: its kind fits the type and there is room. With photos
    // and videos, either up to `photoMaxNum` photos or one video, never both; an album video lasts
    // at most 180 s, a camera recording 3 to 60 s, unless videoMaximumDuration sets the longest.
    bool canAdd(const PhotoModel& model) const;
    // Why the item may not be chosen now, as the picker says it ("" when it may).
    std::string refusal(const PhotoModel& model) const;
    // Chooses the item when it may be chosen.
    bool addSelected(const PhotoModel& model);
    // A video that fits but for its length: it may be chosen once the editor has cut it.
    bool needsEditing(const PhotoModel& model) const;
    void removeSelectedAt(size_t index);
    void clearSelected() { m_selected.clear(); }

private:
    SelectType m_type;
    std::vector<PhotoModel> m_selected;
};

}
