#pragma once

#include <string>

// The app server's two roots, read from the settings at each call: the API root is "https://",
// the app server's host (setting FIRNA_API_HOST) and "/app/"; the upload root is "https://", the
// upload host (FIRNA_UPLOAD_HOST) and "/api/". When the run-time setting FIRNA_SERVER_URL is set
// (a scheme, host and port such as "http://127.0.0.1:8080", for tests and the runner), it takes
// the place of "https://" and the host in both roots; the paths stay. The request layer builds
// its addresses on them and the picture address rule trusts the upload root.
namespace server_roots {

std::string api();
std::string upload();

}
