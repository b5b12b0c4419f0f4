#include "firna/circle/FNCommentModel.h"

#include "firna/net/NetRequestManager.h"
#include "platform/core/ModelMapping.h"

#include <utility>

FN_MODEL_DEFINE(FNCommentModel, itemId, circleId, superiorId, content, userName, userUid, userUrl, cerateTime, love, number, children, moreType)

FNCommentArray::FNCommentArray(core::Json records)
    : m_records(std::make_unique<core::Json>(std::move(records)))
{
    if (!m_records->is_array())
        return;
    m_at.reserve(m_records->size());
    for (size_t i = 0; i < m_records->size(); ++i)
        if ((*m_records)[i].is_object())
            m_at.push_back(i);
    m_models.resize(m_at.size());
}

FNCommentArray::FNCommentArray(FNCommentArray&&) noexcept = default;
FNCommentArray& FNCommentArray::operator=(FNCommentArray&&) noexcept = default;
FNCommentArray::~FNCommentArray() = default;

const FNCommentModel& FNCommentArray::operator[](size_t i) const
{
    auto& model = m_models.at(i);
    if (!model)
        model = std::make_unique<FNCommentModel>(FNCommentModel::fromJson((*m_records)[m_at[i]]));
    return *model;
}

FNCommentModel& FNCommentArray::operator[](size_t i) { return const_cast<FNCommentModel&>(std::as_const(*this)[i]); }

core::Json FNCommentsOfReply(const core::Json& reply)
{
    core::Json taken = NetRequestManager::takeReply(reply);
    if (!taken.is_object() || !taken.contains("data"))
        return core::Json();
    return std::move(taken["data"]);
}
