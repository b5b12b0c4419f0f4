#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The app server's envelope, as the screen tests serve it.
namespace testing_support {

// `data` is JSON text, "null" unless given.
inline std::string reply(int status, const std::string& msg, const std::string& data = "null")
{
    return "{\"status\":" + std::to_string(status) + ",\"msg\":\"" + msg + "\",\"data\":" + data + "}";
}

// `data` is a JSON value, null unless given.
inline std::string jsonReply(int status, const std::string& msg, const nlohmann::json& data = nullptr)
{
    return nlohmann::json { { "status", status }, { "msg", msg }, { "data", data } }.dump();
}

}
