#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/codec.h"

namespace pzr::dev {

// Plain-text replies (tokens, lists) travel as Windows-1252, like the service's.
inline constexpr const char* kPlainText = "text/plain; charset=windows-1252";

struct Reply {
    Reply() = default;
    Reply(int status, std::string body, std::string contentType)
        : status(status), body(std::move(body)), contentType(std::move(contentType)) {}

    int status = 200;
    std::string body;  // bytes as sent
    std::string contentType = kPlainText;
    std::vector<std::pair<std::string, std::string>> headers;  // beyond the usual ones
};

// A plain-text reply from UTF-8 text.
inline Reply textReply(std::string_view utf8) {
    return {200, utf8ToCp1252(utf8), kPlainText};
}

}  // namespace pzr::dev
