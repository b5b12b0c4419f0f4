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

// The request type codes of a request; any other code is treated as a POST.
enum NetRequestType : int64_t {
    NetRequestTypeGET = 1, // parameters in the query string
    NetRequestTypePOST = 2, // a JSON body
    NetRequestTypeUploadImage = 3, // multipart upload of one picture
    NetRequestTypeUploadImages = 4 // multipart upload of a list of pictures
};

// One request to the app server: what a domain client makes of a screen's call, and what the
// request layer sends (RequestForms gives its form on the wire). It keeps this one shape from the
// screen to the HTTP client.
struct ApiRequest {
    std::string path; // relative to the API root (to the upload root for the uploads)
    int64_t type = NetRequestTypePOST; // a NetRequestType code; any other is a POST
    std::shared_ptr<core::Json> params; // as sent: a dictionary or an array (none: an empty dictionary)
    bool showsActivity = false; // the loading indicator shows while it is on its way
    bool listAsText = false; // its reply's `data` list is kept as text (NetRequestManager::listOfReply)
    // A multipart upload of one picture (NetRequestTypeUploadImage): the part "file".
    std::shared_ptr<const ui::Image> picture;
    std::string pictureName;
    // A multipart upload of a list of pictures (NetRequestTypeUploadImages): the parts "fileList".
    std::vector<std::shared_ptr<const ui::Image>> pictures;

    // The parameters as they go: a dictionary or an array, else an empty dictionary.
    const core::Json& sentParams() const;
    bool isGet() const { return type == NetRequestTypeGET; }
    bool isMultipart() const { return type == NetRequestTypeUploadImage || type == NetRequestTypeUploadImages; }
};
