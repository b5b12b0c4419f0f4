#pragma once

#include "firna/social/chat/FNAntiFraudBanner.h"

#include <memory>

namespace chatkit {
class ChatController;
struct Conversation;
}
namespace ui {
class ViewController;
}

// The chat kit's view of `conversation` as a child screen of `screen`, from FNChatViewTop() to the
// bottom edge, with the banner over its top.
struct FNEmbeddedChat {
    std::shared_ptr<chatkit::ChatController> chat;
    FNAntiFraudBanner banner;
};
FNEmbeddedChat FNEmbedChat(ui::ViewController& screen, const chatkit::Conversation& conversation);
