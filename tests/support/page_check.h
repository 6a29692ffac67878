#pragma once
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Checks a composed page the way the browser will read it: a small tokenizer after the
// HTML tokenization rules (no tree building), and the rules a page must keep so that
// member text never runs as script.
namespace pzr::test {

// The text the browser's tokenizer sees in a UTF-8 page: a leading byte-order mark
// dropped, every invalid byte sequence replaced by U+FFFD, CR LF and a lone CR made LF.
// Script hashes are taken over this text, not over the bytes that were written.
std::string browserText(std::string_view page);

struct HtmlAttribute {
    std::string name;   // lower case
    std::string value;  // character references decoded
};

struct HtmlToken {
    enum class Kind { StartTag, EndTag, Text, Comment, Doctype };
    Kind kind = Kind::Text;
    std::string name;                       // tags: lower case
    std::vector<HtmlAttribute> attributes;  // start tags; of equal names only the first
    bool selfClosing = false;
    // Text: as written; Comment and Doctype: their data; the start tag of a script, style
    // or other raw-text element: its content up to the end tag (or the end of the page).
    std::string text;
    bool rawText = false;  // a start tag whose content is `text`
    size_t line = 1;

    const std::string* attribute(std::string_view name) const;
};

// The tokens of `page` (raw bytes; browserText is applied first). A tag cut off by the end
// of the page is dropped, as the browser drops it. Foreign content (svg, math) is read as
// HTML: the checker forbids those elements anyway.
std::vector<HtmlToken> tokenizeHtml(std::string_view page);

// An attribute value as the browser stores it: named references (every one that stands for
// ASCII, the Latin-1 ones and common punctuation), decimal and hex references; a named one
// without ';' followed by '=' or a letter or digit stays as written.
std::string decodeAttributeValue(std::string_view raw);

// SHA-256 in standard base64, as a CSP hash source carries it after "sha256-".
std::string sha256Base64(std::string_view bytes);

// The elements the details page and its comment section are written with.
std::set<std::string, std::less<>> composerTags();

struct PageRules {
    std::string cacheAddress;        // e.g. "file:///prog/cache/": the page's own files
    bool allowRelative = false;      // names without a scheme, e.g. "icon_pzr.gif"
    bool allowUnusedHashes = false;  // script-src may list hashes no script on the page has
    std::set<std::string, std::less<>> allowedTags = composerTags();
};

// One readable line per problem ("line 12: ..."); empty when the page is sound.
std::vector<std::string> pageProblems(std::string_view page, const PageRules& rules);

}  // namespace pzr::test
