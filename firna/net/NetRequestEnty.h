#pragma once

#include "platform/core/Json.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Image;
}

// The response handler of every request: a success flag and a result. Called once, on the main
// loop. (YES, reply): the server answered 2xx (the reply decoded and normalised; null for an empty
// body). (NO, text): transport failure, a status outside 2xx or a reply that is not JSON (the
// failure text: the server's error body or a fixed network text). (NO, null): offline, nothing sent.
using NetResponseHandle = std::function<void(bool success, const core::Json& result)>;

// The request type codes callers pass to the facade; any other code is treated as a POST.
enum NetRequestType : int64_t {
    NetRequestTypeGET = 1, // parameters in the query string
    NetRequestTypePOST = 2, // a JSON body
    NetRequestTypeUploadImage = 3, // multipart upload of one picture
    NetRequestTypeUploadImages = 4 // multipart upload of a list of pictures
};

// One request, built by NetInstance and the facade only.
class NetRequestEnty {
public:
    NetRequestEnty();
    ~NetRequestEnty();

    // Entity type: 0 GET, 1 POST JSON, 2 multipart single picture, 3 multipart picture list.
    int32_t requestType = 1;
    std::string requestUrl; // absolute, percent-encoded
    // A dictionary (the usual case) or an array; sent as the query or the body.
    std::shared_ptr<core::Json> params;
    NetResponseHandle responseHandle;
    std::shared_ptr<const ui::Image> singleImage;
    std::string singleImageName;
    std::vector<std::shared_ptr<const ui::Image>> imagesArray;
    std::vector<std::string> imageNamesArray; // not read by the request layer

    // The sender's step right before the handler, run once on the main loop (HttpApi's: hiding
    // the loading indicator it showed). An offline request, whose handler runs before
    // requestWithEnty returns, has it queued on the main loop, after what the sender queued.
    std::function<void()> beforeAnswer;
    // A reply's `data` list of thousands of records is checked but kept as its text: the handler
    // reads its elements one at a time (NetRequestManager::listOfReply).
    bool listAsText = false;
};
