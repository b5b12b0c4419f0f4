#pragma once

#include "firna/net/ApiRequest.h"

#include <string>

namespace net {
struct HttpRequest;
}

// A request's form on the wire: its address on the app server's roots (NetInstance), its method,
// its headers (JSON accepted; the sign-in token as Authorization) and its parameters: a GET's in
// the query, a POST's as a JSON body, an upload's as a multipart form of JPEG pictures.
class RequestForms {
public:
    // `token` is the sign-in token ("" when signed out).
    static net::HttpRequest httpRequestOf(const ApiRequest& request, const std::string& token);

    // JPEG bytes of a picture at a quality from 0 to 1; "" when it has no pixels.
    static std::string jpegData(const ui::Image* image, double quality);
};
