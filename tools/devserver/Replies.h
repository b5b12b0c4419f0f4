#pragma once

// The demo services' replies: the app server's envelope, and the one way every service reads a
// request's fields (a field may arrive as a number, as text or not at all).

#include "tools/devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// The app server's answer, `{"status":STATUS,"msg":MSG,"data":DATA}`, as text.
std::string envelope(int status, std::string_view msg, const nlohmann::json& data = nullptr);

// The start of an envelope whose data the caller writes itself, `{"status":STATUS,"msg":MSG,"data":`;
// the caller closes it with `}`.
std::string envelopeOpening(int status, std::string_view msg);

// The envelope as a JSON reply; its HTTP status is 200 unless told.
Reply answer(int status, std::string_view msg, const nlohmann::json& data = nullptr, int httpStatus = 200);

// The app server's answer to an address it serves nothing at: its error body
// (`{"timestamp", "status":404, "error":"Not Found", "message":"No reply for PATH", "path"}`) as text.
std::string missingBody(std::string_view path);

// What a request (or a reply) holds under `data`, as it stands; an empty object when `body` is no
// object or holds no `data`.
nlohmann::json dataOf(const nlohmann::json& body);

// A value as text: a string as it stands, a number as its text ("12", "39.9"), anything else
// (null, a boolean, an object) "".
std::string textOf(const nlohmann::json& value);

// A value as a whole number: an integer, a whole floating number, or a text that is a decimal
// integer ("12", "-3"); none for anything else ("12abc", "1.5", out of range, null).
std::optional<int64_t> integerOf(const nlohmann::json& value);

// A value as a number: a finite number, or a text that reads wholly as one ("39.9"); none otherwise.
std::optional<double> numberOf(const nlohmann::json& value);

// The same for a field of `object`: "" or none when `object` is no object or lacks the field.
std::string fieldText(const nlohmann::json& object, std::string_view key);
std::optional<int64_t> fieldInteger(const nlohmann::json& object, std::string_view key);
std::optional<double> fieldNumber(const nlohmann::json& object, std::string_view key);
// The field as a whole number, `fallback` when it is none.
int64_t fieldIntegerOr(const nlohmann::json& object, std::string_view key, int64_t fallback);

}
