#pragma once

#include "firna/common/widgets/PhotoPickerModel.h"

#include <cstddef>
#include <vector>

namespace photopicker {

// The choice of one photo view: what may be chosen, how many, and what is chosen now.
class PhotoManager {
public:
    explicit PhotoManager(SelectType type);

    SelectType type() const { return m_type; }
    // At most this many items (9 unless set).
    size_t photoMaxNum = 9;

    // The chosen items, in the order they were chosen.
    const std::vector<PhotoModel>& afterSelectedArray() const { return m_selected; }
    // Whether the item may be chosen now: its kind fits the type and there is room. With photos
    // and videos, either up to `photoMaxNum` photos or one video, never both; an album video lasts
    // at most 180 s, a camera recording 3 to 60 s.
    bool canAdd(const PhotoModel& model) const;
    // Chooses the item when it may be chosen.
    bool addSelected(const PhotoModel& model);
    void removeSelectedAt(size_t index);
    void clearSelected() { m_selected.clear(); }

private:
    SelectType m_type;
    std::vector<PhotoModel> m_selected;
};

}
