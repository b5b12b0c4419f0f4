#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <optional>
#include <string>

// Every reply of the app server is {status, msg, data}: `status` 200 success, 403 login expired,
// anything else a refusal whose `msg` is shown; `data` the payload.
//
// Paged lists (NetPageData) send {page (from 1), size (20, some lists 10), data (filters)} and
// receive data {list, total, pages}.
struct NetResponseEnvelope {
    // `status` read as an integer (number or number text); 0 when absent.
    static int64_t statusOf(const core::Json& reply);
    static std::string msgOf(const core::Json& reply);
    // `data`, or null.
    static const core::Json& dataOf(const core::Json& reply);
    // The handler's flag is YES and `status` is 200.
    static bool isSuccess(bool success, const core::Json& reply);
    // What a screen shows when a reply is not a success: the failure's text (the error body's
    // `message`, the fixed network text, or "" offline) or the refusal's `msg`; nothing on success.
    static std::optional<std::string> failureMessage(bool success, const core::Json& reply);
};
