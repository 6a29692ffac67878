#include "base/xml_text.h"

#include <algorithm>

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

namespace {

// Every element starts with "<", and one holds at most two of them: more than twice the
// limit is refused before a document of them is built.
bool fewEnoughTags(std::string_view text, size_t maxElements) {
    return size_t(std::count(text.begin(), text.end(), '<')) <= 2 * maxElements + 16;
}

bool withinElements(const pugi::xml_document& doc, size_t maxElements) {
    size_t count = 0;
    for (pugi::xml_node n = doc.first_child(); n;) {
        if (n.type() == pugi::node_element && ++count > maxElements) return false;
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && !n.next_sibling()) n = n.parent();
        if (n) n = n.next_sibling();
    }
    return true;
}

}  // namespace

bool loadXml(pugi::xml_document& doc, std::string_view reply, unsigned options,
             size_t maxElements) {
    const std::string text = xmlToUtf8(reply);
    return fewEnoughTags(text, maxElements) &&
           doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8) &&
           withinElements(doc, maxElements);
}

bool loadXmlInPlace(pugi::xml_document& doc, std::string& text, unsigned options,
                    size_t maxElements) {
    if (xmlNeedsConversion(text)) text = xmlToUtf8(text);
    return fewEnoughTags(text, maxElements) &&
           doc.load_buffer_inplace(text.data(), text.size(), options, pugi::encoding_utf8) &&
           withinElements(doc, maxElements);
}

}  // namespace pzr
