/*
 * Answers a request path under kStaticPath with a compressed body built from the UpdateFeed. The
 * rest of the path selects the ratings text or one packet document, and a body that stays unset
 * becomes a 404. The fault acts at three stages: a missing child while the document is written,
 * wrong content before compression, and truncation after it.
 */
#include "static_files.h"

#include <charconv>

#include "compression.h"
#include "base/text.h"

namespace pzr::dev {
namespace {

constexpr const char* kOctets = "application/octet-stream";
constexpr std::string_view kNotXml = "dit is geen XML";

// The name as the client writes it: decimal digits without sign or leading zeros.
std::optional<int64_t> packetName(std::string_view text) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow and empty text set ec, and trailing characters leave end short. Writing the number
    // back catches the rest: "007" parses to 7, which prints as "7" and is refused.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 ||
        std::to_string(value) != text)
        return std::nullopt;
    return value;
}

// The packet named in "dumps/NAME.gz" or "bigdumps/NAME.gz".
std::optional<std::pair<PacketKind, int64_t>> packetOf(std::string_view file) {
    // For example, "bigdumps/120.gz" loses its suffix, fails the "dumps/" prefix, matches
    // "bigdumps/" and gives Big with 120.
    constexpr std::string_view kSuffix = ".gz";
    if (!file.ends_with(kSuffix)) return std::nullopt;
    file.remove_suffix(kSuffix.size());
    for (auto [folder, kind] : {std::pair{std::string_view("dumps/"), PacketKind::Ordinary},
                                std::pair{std::string_view("bigdumps/"), PacketKind::Big}}) {
        if (!startsWith(file, folder)) continue;
        auto name = packetName(file.substr(folder.size()));
        if (name) return std::pair{kind, *name};
    }
    return std::nullopt;
}

Reply notFound() {
    return {404, "Not Found\n", kPlainText};
}

}  // namespace

std::optional<Reply> serveStatic(std::string_view path, UpdateFeed& feed,
                                 const PacketFault& fault) {
    if (!startsWith(path, kStaticPath)) return std::nullopt;
    const std::string_view file = path.substr(kStaticPath.size());

    std::optional<std::string> body;
    StreamHeader header = StreamHeader::Gzip;
    if (file == "ratings.pzr.gz") {
        body = feed.ratingsText();
    } else if (auto packet = packetOf(file)) {
        const bool omit = fault.kind == PacketFault::MissingChild;
        // Posts are counted from 1, so position 0 leaves the document whole.
        body = feed.packetDocument(packet->first, packet->second, omit ? fault.child : "",
                                   omit ? fault.at : 0);
        if (packet->first == PacketKind::Ordinary) header = StreamHeader::Zlib;
    }
    if (!body) return notFound();

    if (fault.kind == PacketFault::NotXml) *body = kNotXml;
    std::string compressed = deflateData(*body, header);
    // Cutting after compression leaves the client a stream that ends early, under a normal 200.
    if (fault.kind == PacketFault::Truncate) compressed.resize(compressed.size() / 2);
    return Reply{200, std::move(compressed), kOctets};
}

}  // namespace pzr::dev
