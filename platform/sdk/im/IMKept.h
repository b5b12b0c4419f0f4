#pragma once

#include "platform/core/Json.h"
#include "platform/sdk/im/IMManager.h"

#include <optional>

namespace im {

// The forms in which the messaging service keeps its users, groups and messages (IMStore). A
// reader takes what it can and refuses (nullopt) a value without its id.
core::Json messageJson(const Message& message);
std::optional<Message> messageFrom(const core::Json& value);
core::Json groupJson(const GroupInfo& group);
std::optional<GroupInfo> groupFrom(const core::Json& value);
core::Json userJson(const UserProfile& user);
std::optional<UserProfile> userFrom(const core::Json& value);

}
