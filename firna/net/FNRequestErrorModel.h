#pragma once

#include "platform/core/Model.h"

#include <string>

// The error body of a failed request: {timestamp, status, error, message, path}, all read as text.
// `message` is what the user is shown.
struct FNRequestErrorModel {
    std::string timestamp;
    std::string status;
    std::string error;
    std::string message;
    std::string path;
    FN_MODEL_DECLARE(FNRequestErrorModel)

    // The error object of a failure result: the result's text read as JSON (a default model when
    // it is not JSON, not a text, or null).
    static FNRequestErrorModel modelWithFailure(const core::Json& result);

    // What a screen shows for a failure result (the handler's NO case): one of the fixed network
    // texts as it stands, the error body's `message`, or "" when there is nothing to show
    // (offline: no result; an error body without a message).
    static std::string failureText(const core::Json& result);
};
