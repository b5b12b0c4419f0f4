#include "firna/common/widgets/PhotoPickerManager.h"

namespace photopicker {

PhotoManager::PhotoManager(SelectType type)
    : m_type(type)
{
}

bool PhotoManager::canAdd(const PhotoModel& model) const
{
    if (m_selected.size() >= photoMaxNum)
        return false;
    if (model.type == PhotoModel::Type::Video) {
        const bool recording = !model.videoFile.empty();
        if (recording ? model.videoDuration < 3 || model.videoDuration > 60 : model.videoDuration > 180)
            return false;
    }
    switch (m_type) {
    case SelectType::Photo:
        return !model.isVideo();
    case SelectType::Video:
        return model.isVideo() && m_selected.empty();
    case SelectType::PhotoAndVideo:
        if (model.isVideo())
            return m_selected.empty();
        for (const auto& chosen : m_selected)
            if (chosen.isVideo())
                return false;
        return true;
    }
    return false;
}

bool PhotoManager::addSelected(const PhotoModel& model)
{
    if (!canAdd(model))
        return false;
    m_selected.push_back(model);
    return true;
}

void PhotoManager::removeSelectedAt(size_t index)
{
    if (index < m_selected.size())
        m_selected.erase(m_selected.begin() + static_cast<long>(index));
}

}
