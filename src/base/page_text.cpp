/*
 * Builds page text in which outside values are escaped for their place and each script is known by
 * its hash. Hashes travel with the text: quoting markup into script code, making a handler of that
 * code and joining or inserting pieces all pass the sets on. The policy is read from the set at
 * the end, so a script whose hash was lost on the way would not run.
 */
#include "base/page_text.h"

#include <openssl/evp.h>

#include "base/secret.h"
#include "base/text.h"

namespace pzr {
namespace {

// With `ampersand` false, entities in the input stay: "&eacute; <b>" becomes "&eacute; &lt;b&gt;".
// With true, the "&" is escaped as well and the reader sees the entity's letters.
std::string escapedForHtml(std::string_view s, bool ampersand, bool apostrophe = true) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (char c : s) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '\'' && apostrophe)
            out += "&#039;";
        else if (c == '&' && ampersand)
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// The text as the browser decodes it: every ill-formed UTF-8 sequence one U+FFFD.
std::string wellFormedUtf8(std::string_view s) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        int need = 0;
        // These limits hold for the second byte only. The narrower ones after E0, ED, F0 and F4
        // shut out overlong forms, surrogates and values above U+10FFFF.
        unsigned char lower = 0x80, upper = 0xBF;
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            if (c == 0xE0) lower = 0xA0;
            if (c == 0xED) upper = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            if (c == 0xF0) lower = 0x90;
            if (c == 0xF4) upper = 0x8F;
        }
        size_t j = i + 1;
        int have = 0;
        for (; need > 0 && have < need && j < s.size(); ++j, ++have) {
            const unsigned char d = s[j];
            if (d < lower || d > upper) break;
            lower = 0x80;
            upper = 0xBF;
        }
        if (need > 0 && have == need)
            out.append(s.substr(i, j - i));
        else
            out += kReplacement;
        // The byte that broke a sequence is not consumed but read again as a new start: E2 82 41
        // gives one U+FFFD, then "A".
        i = j;
    }
    return out;
}

}  // namespace

std::string scriptHash(std::string_view text) {
    // The browser reads CR LF and a lone CR as LF before it hashes.
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Of a CR LF pair the CR is dropped here and the LF copied on the next turn: "a\r\nb\rc"
        // becomes "a\nb\nc".
        if (text[i] != '\r')
            lines += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            lines += '\n';
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(lines.data(), lines.size(), digest, &size, EVP_sha256(), nullptr);
    return "sha256-" + base64Encode(std::string_view(reinterpret_cast<const char*>(digest), size));
}

PageText& PageText::operator+=(const PageText& more) {
    text_ += more.text_;
    scriptHashes_.insert(more.scriptHashes_.begin(), more.scriptHashes_.end());
    return *this;
}

bool PageText::replace(std::string_view placeholder, const PageText& with, bool all) {
    size_t p = text_.find(placeholder);
    // Leaves before the hashes are merged, so markup that was not put in admits no scripts.
    if (p == std::string::npos) return false;
    // The search goes on behind the inserted text, so a placeholder inside `with` is not replaced
    // again and cannot keep the loop going.
    for (; p != std::string::npos;
         p = all ? text_.find(placeholder, p + with.text_.size()) : std::string::npos)
        text_.replace(p, placeholder.size(), with.text_);
    scriptHashes_.insert(with.scriptHashes_.begin(), with.scriptHashes_.end());
    return true;
}

// Reflects the hashes held at the time of the call, so take it after the last script is in. With
// no hashes the source is 'none', which must stand alone; otherwise 'unsafe-hashes' is what lets a
// hash admit an event handler.
PageText PageText::scriptPolicy() const {
    std::string scripts;
    for (const std::string& hash : scriptHashes_) scripts += " '" + hash + "'";
    // Event handlers are admitted by hash too; nothing else the page holds may run.
    scripts = scripts.empty() ? " 'none'" : " 'unsafe-hashes'" + scripts;
    return PageText("default-src 'none'; script-src" + scripts +
                    "; style-src 'unsafe-inline' file:; img-src file: http: https:; "
                    "base-uri 'none'; form-action 'none'; object-src 'none'; frame-src 'none'");
}

PageText PageText::fromInstalledTemplate(std::string_view fileText) {
    PageText page{std::string(fileText)};
    // Used for searching only. Its offsets index `fileText`, so lowering must keep the length; the
    // hash is taken from the original, where case counts.
    const std::string lower = lowerAscii(fileText);
    for (size_t open = lower.find("<script"); open != std::string::npos;
         open = lower.find("<script", open + 1)) {
        const size_t start = lower.find('>', open);
        const size_t end = start == std::string::npos ? start : lower.find("</script", start);
        // An element without an end tag stops the scan and gets no hash.
        if (end == std::string::npos) break;
        page.scriptHashes_.insert(scriptHash(fileText.substr(start + 1, end - start - 1)));
    }
    return page;
}

PageText PageText::number(int64_t n) {
    return PageText(std::to_string(n));
}

PageScript& PageScript::operator+=(const PageScript& more) {
    code_ += more.code_;
    scriptHashes_.insert(more.scriptHashes_.begin(), more.scriptHashes_.end());
    return *this;
}

PageText htmlText(std::string_view text) {
    return PageText(escapedForHtml(text, false));
}

PageText attributeValue(std::string_view value) {
    return PageText(escapedForHtml(value, true));
}

bool isWebAddress(std::string_view address) {
    const std::string lower = lowerAscii(address.substr(0, 8));
    if (!startsWith(lower, "http://") && !startsWith(lower, "https://")) return false;
    // Unsigned, so bytes from 0x80 up pass instead of comparing as negative numbers below 0x20.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

PageText webAddress(std::string_view address) {
    return isWebAddress(address) ? attributeValue(address) : PageText();
}

PageText folderAddress(const std::filesystem::path& folder) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string path = folder.generic_string();
    if (path.empty() || path.back() != '/') path += '/';
    std::string out = "file://";
    if (path.front() != '/') out += '/';
    for (unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return PageText(out);
}

PageScript scriptString(std::string_view value) {
    // Well-formed first: the browser hashes the handler as it decodes it.
    std::string out = "'";
    for (char c : wellFormedUtf8(value)) {
        switch (c) {
            // An HTML parser does not keep a raw NUL, so the hash would not match. The two-digit
            // form also stays apart from a digit that follows.
            case '\0':
                out += "\\x00";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\'':
                out += "\\'";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '<':
                out += "\\x3C";
                break;
            default:
                out += c;
        }
    }
    return PageScript(out + "'");
}

PageScript scriptString(const PageText& markup) {
    PageScript s = scriptString(markup.str());
    // Handlers inside the markup run once the script has put it into the page, so their hashes
    // must reach the page's policy through this code.
    s.scriptHashes_ = markup.scriptHashes_;
    return s;
}

PageText eventHandlerAttribute(std::string_view name, const PageScript& code) {
    // The browser decodes the attribute, then hashes and runs exactly `code`; "'" may stay
    // as it is between double quotes.
    PageText out(" " + std::string(name) + "=\"" + escapedForHtml(code.code(), true, false) + "\"");
    // Assign first, then insert: the other way round would lose the handler's own hash. That hash
    // covers the unescaped code, not the attribute text.
    out.scriptHashes_ = code.scriptHashes_;
    out.scriptHashes_.insert(scriptHash(code.code()));
    return out;
}

}  // namespace pzr
