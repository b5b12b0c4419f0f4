/*
 * Holds comment records either as list text or as decoded values, and turns a record into a model
 * on first access. Both constructors end by indexing the object records, and reading goes through
 * that index to whichever store is set. FNCommentsOfReply picks the store, preferring the text.
 */
#include "firna/circle/FNCommentArray.h"

#include "firna/net/NetRequestManager.h"
#include "platform/core/JsonArrayText.h"

#include <utility>

FNCommentArray::FNCommentArray(core::Json records)
    : m_owner(std::make_shared<const core::Json>(std::move(records)))
    , m_records(m_owner.get())
{
    indexRecords();
}

FNCommentArray::FNCommentArray(FNCommentRecords records)
    : m_list(std::move(records.list))
    , m_owner(std::move(records.reply))
    , m_records(m_owner ? records.records : nullptr)
{
    indexRecords();
}

// Keeps the positions of the objects only: for the records [{..}, 5, {..}] m_at holds 0 and 2, so
// element 1 reads record 2. m_models gets one empty slot for each.
void FNCommentArray::indexRecords()
{
    if (m_list) {
        m_at.reserve(m_list->size());
        for (size_t i = 0; i < m_list->size(); ++i)
            if (m_list->kindAt(i) == '{')
                m_at.push_back(i);
        m_models.resize(m_at.size());
        return;
    }
    if (!m_records || !m_records->is_array())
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
    // An index past the end throws std::out_of_range here.
    auto& model = m_models.at(i);
    if (!model)
        model = std::make_unique<FNCommentModel>(
            FNCommentModel::fromJson(m_list ? NetRequestManager::listElement(*m_list, m_at[i]) : (*m_records)[m_at[i]]));
    return *model;
}

FNCommentModel& FNCommentArray::operator[](size_t i) { return const_cast<FNCommentModel&>(std::as_const(*this)[i]); }

FNCommentRecords FNCommentsOfReply(const core::Json& reply)
{
    if (auto list = NetRequestManager::listOfReply(reply))
        return { std::move(list), nullptr, nullptr };
    auto shared = NetRequestManager::shareReply(reply);
    if (!shared->is_object())
        return {};
    auto data = shared->find("data");
    if (data == shared->end())
        return {};
    // Points into the shared value, which stays where it is when the shared_ptr is moved, so the
    // pointer holds as long as an owner does.
    const core::Json* records = &*data;
    return { nullptr, std::move(shared), records };
}
