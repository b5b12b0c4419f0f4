/*
 * Decides whether an item may join the current choice, and explains a refusal. canAdd is the
 * single judge: addSelected, needsEditing and refusal all call it, so a new rule belongs there,
 * with a matching message in refusal. `m_selected` grows only through addSelected, and the answers
 * depend on what it holds at the time of the call.
 */
#include "firna/common/widgets/PhotoPickerManager.h"

namespace photopicker {

PhotoManager::PhotoManager(SelectType type)
    : m_type(type)
{
}

std::shared_ptr<PhotoManager> PhotoManager::circlePreset()
{
    auto manager = std::make_shared<PhotoManager>(SelectType::PhotoAndVideo);
    manager->photoMaxNum = 9;
    manager->videoMaximumDuration = 15;
    manager->cropsSquare = true;
    return manager;
}

namespace {

    // Checks the played length, so a cut video is judged by its clip. A positive `maximum`
    // replaces both the 60 and 180 limits, but the 3 s minimum for recordings stays. Network
    // videos are not measured.
    bool lengthFits(const PhotoModel& model, double maximum)
    {
        if (model.type != PhotoModel::Type::Video)
            return true;
        const bool recording = !model.videoFile.empty();
        const double length = model.playedDuration();
        if (recording && length < 3)
            return false;
        if (maximum > 0)
            return length <= maximum;
        return recording ? length <= 60 : length <= 180;
    }

}

bool PhotoManager::needsEditing(const PhotoModel& model) const
{
    if (videoMaximumDuration <= 0 || model.type != PhotoModel::Type::Video || model.playedDuration() <= videoMaximumDuration)
        return false;
    // Asks canAdd about a copy cut to the limit, so kind and room still count. With a limit of 15,
    // a 40 s video passes when nothing is chosen, but not beside a chosen photo.
    PhotoModel cut = model;
    cut.videoClipDuration = videoMaximumDuration;
    return canAdd(cut);
}

bool PhotoManager::canAdd(const PhotoModel& model) const
{
    if (m_selected.size() >= photoMaxNum)
        return false;
    if (!lengthFits(model, videoMaximumDuration))
        return false;
    switch (m_type) {
    case SelectType::Photo:
        return !model.isVideo();
    case SelectType::Video:
        // One video fills this kind of choice, whatever `photoMaxNum` says.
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

std::string PhotoManager::refusal(const PhotoModel& model) const
{
    if (canAdd(model))
        return "";
    const bool video = model.isVideo();
    if (m_type == SelectType::Photo && video)
        return "只能选择图片";
    if (m_type == SelectType::Video && !video)
        return "只能选择视频";
    bool videoChosen = false;
    for (const auto& chosen : m_selected)
        videoChosen = videoChosen || chosen.isVideo();
    if (video && videoChosen)
        return "最多选择1个视频";
    // Tested before the count, so a video offered beside 9 photos is told about mixing, not about
    // the limit of 9.
    if (m_type == SelectType::PhotoAndVideo && !m_selected.empty() && (video || videoChosen))
        return "图片和视频不能同时选择";
    if (m_selected.size() >= photoMaxNum)
        return "最多选择" + std::to_string(photoMaxNum) + "张图片";
    if (video) {
        const bool recording = !model.videoFile.empty();
        if (recording && model.playedDuration() < 3)
            return "视频时长不能少于3秒";
        // Follows the same limits as lengthFits; the two must change together or the message will
        // name the wrong length.
        const double longest = videoMaximumDuration > 0 ? videoMaximumDuration : recording ? 60
                                                                                           : 180;
        return "视频时长不能超过" + std::to_string(static_cast<long>(longest)) + "秒";
    }
    return "无法选择该项";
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
