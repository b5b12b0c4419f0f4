// The reply decoder: a reply body as the request layer takes it (parse, normalise every number,
// read the envelope and the error text).
#include "firna/net/FNRequestErrorModel.h"
#include "firna/net/NetRequestManager.h"
#include "firna/net/NetResponseEnvelope.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static core::LogCapture quiet; // the log of a million inputs helps nobody
    quiet.clear();
    std::string body(reinterpret_cast<const char*>(data), size);
    auto parsed = core::parseJson(body);
    core::Json reply = parsed ? NetRequestManager::setDecimalPointPrecisionProcessing(*parsed) : core::Json(body);
    (void)NetResponseEnvelope::statusOf(reply);
    (void)NetResponseEnvelope::msgOf(reply);
    (void)FNRequestErrorModel::failureText(reply);
    (void)NetRequestManager::dictionaryWithJsonString(body);
    return 0;
}
