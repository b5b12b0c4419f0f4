/*
 * Keeps the chosen items in the order they were added, limited by number and by kind. addSelected
 * asks canAdd first, so a refused item leaves the selection unchanged.
 */
#include "firna/account/PhotoPickerManager.h"

namespace photopicker {

PhotoManager::PhotoManager(SelectType type)
    : m_type(type)
{
}

bool PhotoManager::canAdd(const PhotoModel& model) const
{
    if (m_selected.size() >= photoMaxNum)
        return false;
    switch (m_type) {
    case SelectType::Photo:
        // Testing for "not a video" also lets network pictures in.
        return model.type != PhotoModel::Type::Video;
    case SelectType::Video:
        return model.type == PhotoModel::Type::Video;
    case SelectType::PhotoAndVideo:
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
    // An index past the end is ignored.
    if (index < m_selected.size())
        m_selected.erase(m_selected.begin() + static_cast<long>(index));
}

}
