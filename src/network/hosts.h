#pragma once
#include <string>

namespace pzr {

// The four hosts are build settings; the environment variables PZR_SERVICE_URL,
// PZR_FORUM_URL, PZR_STATIC_URL and PZR_BANNER_URL override them (tests, scripts).
// Each is a scheme and host without a trailing "/", e.g. "http://127.0.0.1:8385".
std::string serviceHost();
std::string forumHost();
std::string staticHost();
std::string bannerHost();
// The hosting sponsor's page (a full address; PZR_SPONSOR_URL overrides it).
std::string sponsorPage();

// The service host followed by "/3.8.5/free/"; endpoint paths are appended to it.
std::string BaseURL();

}  // namespace pzr
