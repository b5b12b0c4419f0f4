#pragma once

#include "firna/circle/FNCommentModel.h"

#include <memory>
#include <vector>

namespace core {
class JsonArrayText;
}

// The records of a comment list's reply, shared with the request layer's kept copy of it: the
// list as the text it came in, or values.
struct FNCommentRecords {
    std::shared_ptr<const core::JsonArrayText> list; // null: the records are values
    std::shared_ptr<const core::Json> reply; // what holds `records`
    const core::Json* records = nullptr; // null: none
};

// A post's comment list as its screens hold it: the top-level records of the list's reply, each
// decoded and mapped to a model the first time its row asks for it, so that a list of thousands
// of threads makes models only for the rows that show. Records that are not dictionaries are left out, as
// FNCommentModel::arrayFromJson leaves them.
class FNCommentArray {
public:
    FNCommentArray() = default;
    // The dictionaries of `records` (anything but an array gives none); the value is kept.
    explicit FNCommentArray(core::Json records);
    // The records of a reply, read where they are (never copied nor changed).
    explicit FNCommentArray(FNCommentRecords records);
    FNCommentArray(FNCommentArray&&) noexcept;
    FNCommentArray& operator=(FNCommentArray&&) noexcept;
    ~FNCommentArray();

    size_t size() const { return m_at.size(); }
    bool empty() const { return m_at.empty(); }
    // The model of the i-th record (kept: a change to it stays, as in an array of models).
    FNCommentModel& operator[](size_t i);
    const FNCommentModel& operator[](size_t i) const;

private:
    void indexRecords();
    std::shared_ptr<const core::JsonArrayText> m_list; // the records as text, or
    std::shared_ptr<const core::Json> m_owner; // what holds m_records
    const core::Json* m_records = nullptr;
    std::vector<size_t> m_at; // where each dictionary stands in the records
    mutable std::vector<std::unique_ptr<FNCommentModel>> m_models;
};

// In the comment list's response handler: the reply's `data`, the list kept as text by the request
// layer, or its values taken over without a copy, or shared with the copy it keeps (the handler
// reads the reply no more).
FNCommentRecords FNCommentsOfReply(const core::Json& reply);
