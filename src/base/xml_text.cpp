#include "base/xml_text.h"

#include "base/codec.h"
#include "base/text.h"

namespace pzr {
namespace {

// The value of encoding="..." in a leading XML declaration, lower-cased; empty when
// there is none.
std::string declaredEncoding(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (!startsWith(bytes, "<?xml")) return {};
    std::string_view decl = bytes.substr(0, bytes.find("?>"));
    size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return {};
    size_t q = decl.find_first_of("\"'", at);
    if (q == std::string_view::npos) return {};
    size_t end = decl.find(decl[q], q + 1);
    if (end == std::string_view::npos) return {};
    return lowerAscii(trimView(decl.substr(q + 1, end - q - 1)));
}

}  // namespace

bool xmlNeedsConversion(std::string_view bytes) {
    const std::string enc = declaredEncoding(bytes);
    // Browsers read ISO-8859-1 as Windows-1252 too; the service's texts do the same.
    return enc == "windows-1252" || enc == "cp1252" || enc == "iso-8859-1" || enc == "latin1";
}

std::string xmlToUtf8(std::string_view bytes) {
    return xmlNeedsConversion(bytes) ? cp1252ToUtf8(bytes) : std::string(bytes);
}

}  // namespace pzr
