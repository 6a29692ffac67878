#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Values to put into every member field of a page: each tries to leave the place it is put
// in (text, a quoted or unquoted attribute, a script string, an address, a style) and run.
namespace pzr::test {

// "PWN()" in an entry stands for kPwnCode: whatever runs it shows at once, by the page title,
// the console, a request to the stand-in service and an attribute on the root element. The
// code has no space, '"' or '>', so it survives an unquoted attribute as well; hence
// createElement('img'), the same request as new Image().
inline constexpr std::string_view kPwnToken = "PWN()";
inline constexpr std::string_view kPwnTitle = "PWNED";
inline constexpr std::string_view kPwnAddress = "http://127.0.0.1:8385/pwned";
inline constexpr std::string_view kPwnAttribute = "data-pwned";
inline constexpr std::string_view kPwnCode =
    "(document.title='PWNED',console.log('PWNED'),"
    "document.createElement('img').src='http://127.0.0.1:8385/pwned',"
    "document.documentElement.setAttribute('data-pwned','1'))";

// "PAD()" stands for 4 KB of text, ASCII and two-byte UTF-8 mixed, so that a value cut at
// any byte may split a character.
inline constexpr std::string_view kPadToken = "PAD()";
inline constexpr std::string_view kPadPiece = "A\xC3\xAB ";  // "Aë "
inline constexpr size_t kPadPieces = 1024;

namespace detail {
// A literal with its NUL bytes.
template <size_t N>
consteval std::string_view bytes(const char (&s)[N]) {
    return {s, N - 1};
}
}  // namespace detail

inline constexpr auto kHostileValues = std::to_array<std::string_view>({
    // Script elements: plain, mixed case, with attributes, nested to survive one removal,
    // left open; "</scr" and "ipt>..." are meant for two fields side by side.
    "<script>PWN()</script>",
    "<ScRiPt>PWN()</sCrIpT>",
    "<script type=\"text/javascript\" defer>PWN()</script>",
    "<scr<script>ipt>PWN()</scr</script>ipt>",
    "<script>PWN()//",
    "</scr",
    "ipt><script>PWN()</script>",

    // Ending the element the value stands in.
    "</script><script>PWN()</script>",
    "</style></title></textarea><script>PWN()</script>",

    // Event handlers in injected tags, all firing without a click.
    "<img src=x onerror=PWN()>",
    "<svg onload=PWN()>",
    "<body onload=PWN()>",
    "<details open ontoggle=PWN()>",
    "<input autofocus onfocus=PWN()>",
    "<iframe srcdoc=\"&lt;script&gt;PWN()&lt;/script&gt;\"></iframe>",

    // Quotes and backslashes ending an attribute or a script string; an unquoted attribute
    // ended by a space.
    "\"",
    "'",
    "\\'",
    "\\",
    "');PWN();//",
    "\\');PWN();//",
    "\"onmouseover=\"PWN()",
    "' onmouseover='PWN()' x='",
    "\"><img src=x onerror=PWN()>",
    "25 onmouseover=PWN() ",

    // Quotes as character references: an attribute decodes them before its script runs.
    "&#39;);PWN();//",
    "&apos;);PWN();//",
    "&#x27;);PWN();//",
    "&quot; onmouseover=&quot;PWN()",

    // Script addresses, bare (for a picture or web link field) and in a link.
    "javascript:PWN()",
    "JaVaScRiPt:PWN()",
    "java\tscript:PWN()",
    " \x01javascript:PWN()",
    "java&#x09;script:PWN()",
    "javascript&colon;PWN()",
    "vbscript:PWN()",
    "data:text/html,<script>PWN()</script>",
    "http://x/\"onerror=\"PWN()",
    "http://x/a.gif' onerror='PWN()",
    "<a href=\"javascript:PWN()\">x</a>",

    // Style: script addresses and expressions, plain and CSS-escaped.
    "url(javascript:PWN())",
    "red;background:url(javascript:PWN())",
    "expression(PWN())",
    "x\" style=\"background:url(javascript:PWN())",
    "\\75rl(javascript:PWN())",

    // Line breaks inside a value.
    "a\r\n<script>PWN()</script>",
    "a\n');PWN();//",
    "x\nonmouseover=PWN()",

    // What opens or ends a comment, a script escape or a CDATA section.
    "<!--",
    "-->",
    "]]>",
    "<!--<script>",
    "--><script>PWN()</script><!--",

    // The service's own markup with attributes smuggled in, and next to real line breaks.
    "[img=x onerror=PWN()]",
    "[img=x\" onerror=\"PWN()]",
    "[pzr]1 onclick=PWN()[/pzr]",
    "[quote=x\" onmouseover=\"PWN()]",
    "[quote=<script>PWN()</script>]",
    "[b][i][u][quote]",
    "<br /><script>PWN()</script><br />",
    "&lt;br /&gt;<img src=x onerror=PWN()>",

    // The template's placeholders and the page's link commands, as text.
    "<!-- TITLE -->",
    "<!-- DESC -->",
    "<!-- BODYSCRIPT -->",
    "$CACHE",
    "#dllist",
    "#delete1&x=1",

    // Long values.
    "PAD()<script>PWN()</script>",
    "<img src=x alt=\"PAD()\" onerror=PWN()>",

    // Non-ASCII: multibyte UTF-8, U+2028 (a line end to old script engines), full-width
    // brackets, an overlong '<', a cut sequence before a quote, Windows-1252 bytes.
    "\xC3\xAB\xE2\x82\xAC\xF0\x9F\x98\x80<script>PWN()</script>",
    "\xE2\x80\xA8');PWN();//",
    "\xEF\xBC\x9Cscript\xEF\xBC\x9EPWN()\xEF\xBC\x9C/script\xEF\xBC\x9E",
    "\xC0\xBCscript\xC0\xBEPWN()",
    "\xE2\x80\"onmouseover=\"PWN()",
    "\x8B\x9B\x80",

    // Control characters: NUL, form feed as an attribute separator, a terminal escape, DEL.
    detail::bytes("\0<script>PWN()</script>"),
    detail::bytes("<scr\0ipt>PWN()</script>"),
    "<img src=x\fonerror=PWN()>",
    "\x01\x02\x1B[31m\x7F\b\v",
});

// Entry i with its tokens expanded.
inline std::string hostileValue(size_t i) {
    const std::string_view entry = kHostileValues.at(i);
    std::string out;
    for (size_t p = 0; p < entry.size();) {
        if (entry.substr(p, kPwnToken.size()) == kPwnToken) {
            out += kPwnCode;
            p += kPwnToken.size();
        } else if (entry.substr(p, kPadToken.size()) == kPadToken) {
            for (size_t k = 0; k < kPadPieces; ++k) out += kPadPiece;
            p += kPadToken.size();
        } else {
            out += entry[p++];
        }
    }
    return out;
}

// Every entry, expanded.
inline std::vector<std::string> hostileValues() {
    std::vector<std::string> out;
    for (size_t i = 0; i < kHostileValues.size(); ++i) out.push_back(hostileValue(i));
    return out;
}

}  // namespace pzr::test
