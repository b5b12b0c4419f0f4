#pragma once

#include "platform/core/Json.h"
#include "platform/core/Model.h"

#include <nlohmann/json.hpp> // `children` is held by value

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One comment of a post, top-level or a reply: the server's record with its direct replies
// (`children`, each of the same shape) kept as raw JSON until a cell flattens them.
struct FNCommentModel {
    int64_t itemId = 0; // JSON "id"
    int64_t circleId = 0; // the post
    int64_t superiorId = 0; // the comment answered; 0 for a top-level comment
    std::string content;
    std::string userName; // "" when the server sends null
    std::string userUid; // the author's id, kept as text
    std::string userUrl; // the author's avatar address
    std::string cerateTime; // "yyyy-MM-dd HH:mm:ss" (the server's spelling of the key)
    int64_t love = 0; // non-zero: liked by the signed-in user
    int64_t number = 0; // like count
    core::Json children; // the direct replies, raw
    int64_t moreType = 0; // on the phone only: taps on the more row so far

    FN_MODEL_DECLARE(FNCommentModel)
};

// The records of a comment list's reply, shared with the request layer's kept copy of it.
struct FNCommentRecords {
    std::shared_ptr<const core::Json> reply; // what holds `records`
    const core::Json* records = nullptr; // null: none
};

// A post's comment list as its screens hold it: the top-level records of the list's reply, each
// mapped to a model the first time its row asks for it, so that a list of thousands of threads
// makes models only for the rows that show. Records that are not dictionaries are left out, as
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
    std::shared_ptr<const core::Json> m_owner; // holds m_records
    const core::Json* m_records = nullptr;
    std::vector<size_t> m_at; // where each dictionary stands in the records
    mutable std::vector<std::unique_ptr<FNCommentModel>> m_models;
};

// In the comment list's response handler: the reply's `data`, taken over from the request layer
// without a copy, or shared with the copy it keeps (the handler reads the reply no more).
FNCommentRecords FNCommentsOfReply(const core::Json& reply);
