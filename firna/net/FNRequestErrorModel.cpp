/*
 * Turns the result of a failed request into an error model or a text to show; failureText handles
 * the fixed network texts itself and leaves the rest to modelWithFailure.
 */
#include "firna/net/FNRequestErrorModel.h"

#include "firna/net/NetRequestManager.h"
#include "platform/core/ModelMapping.h"

FN_MODEL_DEFINE(FNRequestErrorModel, timestamp, status, error, message, path)

FNRequestErrorModel FNRequestErrorModel::modelWithFailure(const core::Json& result)
{
    if (!result.is_string())
        return {};
    auto parsed = core::parseJson(result.get_ref<const std::string&>());
    if (!parsed)
        return {};
    return fromJson(*parsed);
}

std::string FNRequestErrorModel::failureText(const core::Json& result)
{
    if (!result.is_string())
        return {};
    const auto& text = result.get_ref<const std::string&>();
    // These are plain texts, not error bodies, so they must be matched before the JSON reading,
    // which would lose them and give an empty message.
    if (text == NetRequestManager::kTimeoutText || text == NetRequestManager::kOfflineText || text == NetRequestManager::kTooLargeText)
        return text;
    return modelWithFailure(result).message;
}
