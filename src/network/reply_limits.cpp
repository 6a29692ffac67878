#include "network/reply_limits.h"

#include <array>
#include <utility>

namespace pzr {

ReplyLimit replyLimitFor(std::string_view url) {
    static constexpr std::array<std::pair<std::string_view, size_t>, 4> kLarger = {{
        {"xml-dyn.php", 4u << 20},   // every comment of a post, when forced
        {"xml-meta.php", 8u << 20},  // a search: up to thousands of posts
        {"xml.php", 2u << 20},       // the update index: every newsgroup after a reset
        {"xml-mail.php", 4u << 20},  // a mailbox
    }};
    const std::string_view path = url.substr(0, url.find('?'));
    const std::string_view endpoint = path.substr(path.rfind('/') + 1);
    ReplyLimit limit;  // a reply token or a short document
    for (const auto& [name, bytes] : kLarger)
        if (endpoint == name) limit.bytes = bytes;
    return limit;
}

}  // namespace pzr
