/*
 * Builds the address of the service's version document and turns its XML into a VersionDocument or
 * a refusal with a reason. Parsing limits the element count, trims the name and hash, and refuses
 * when either is missing. Mirrors are read last and more loosely: an unusable one is skipped, so
 * the list may come back empty.
 */
#include "updater/version_document.h"

#include <pugixml.hpp>

#include "base/text.h"
#include "base/xml_text.h"
#include "network/hosts.h"

namespace pzr {
namespace {

// A document of a name, a hash and a few mirrors.
constexpr size_t kMaxElements = 1000;
constexpr int64_t kMaxMirrors = 100;

bool isHexHash(std::string_view s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string versionDocumentUrl() {
    return serviceHost() + "/autoupdater/init.php";
}

std::optional<VersionDocument> parseVersionDocument(std::string_view xml, std::string* problem) {
    auto refuse = [&](const char* why) -> std::optional<VersionDocument> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    pugi::xml_document doc;
    if (!loadXml(doc, xml, pugi::parse_default, kMaxElements) || !doc.document_element())
        return refuse(kVersionNotXml);
    const pugi::xml_node root = doc.document_element();
    VersionDocument d;
    d.name = trim(root.child("AppName").text().get());
    d.md5 = lowerAscii(trim(root.child("AppMD5").text().get()));
    if (!isHexHash(d.md5)) return refuse(kVersionWithoutHash);
    if (d.name.empty()) return refuse(kVersionWithoutName);
    // The document supplies this count, so it is capped at 100 lookups; zero or less skips the
    // loop.
    const int64_t count =
        std::min(leadingInteger(root.child("MirrorCount").text().get()), kMaxMirrors);
    for (int64_t i = 0; i < count; ++i) {
        const std::string url =
            trim(root.child(("Mirror" + std::to_string(i)).c_str()).text().get());
        const std::string scheme = lowerAscii(url.substr(0, 8));
        if (scheme.starts_with("http://") || scheme.starts_with("https://"))
            d.mirrors.push_back(url);
    }
    return d;
}

}  // namespace pzr
