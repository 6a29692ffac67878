#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace pzr {

class PageScript;

// Text of a page the client composes. It grows only from the composer's own markup
// (string literals) and from values escaped for the place they land in, so appending a
// std::string to a page does not compile. It also remembers which scripts it holds: the
// page's policy admits those and nothing else.
class PageText {
public:
    PageText() = default;
    // The composer's own markup.
    template <size_t N>
    PageText(const char (&markup)[N]) : text_(markup, N - 1) {}

    PageText& operator+=(const PageText& more);
    friend PageText operator+(PageText a, const PageText& b) {
        a += b;
        return a;  // moved, not copied
    }

    const std::string& str() const { return text_; }
    bool empty() const { return text_.empty(); }

    // `placeholder` (the composer's own) replaced by `with`: the first occurrence, or
    // every one; false when there was none.
    template <size_t N>
    bool replaceFirst(const char (&placeholder)[N], const PageText& with) {
        return replace(std::string_view(placeholder, N - 1), with, false);
    }
    template <size_t N>
    void replaceAll(const char (&placeholder)[N], const PageText& with) {
        replace(std::string_view(placeholder, N - 1), with, true);
    }

    // The value of a Content-Security-Policy that runs only the scripts this text holds:
    // its script elements and event handlers by hash; pictures from the cache folder
    // and the web, style from the cache folder; nothing else loads, posts or embeds.
    PageText scriptPolicy() const;

    // A page template from the program's own files: its script elements are trusted.
    static PageText fromInstalledTemplate(std::string_view fileText);
    static PageText number(int64_t n);

private:
    explicit PageText(std::string text) : text_(std::move(text)) {}
    bool replace(std::string_view placeholder, const PageText& with, bool all);

    std::string text_;
    std::set<std::string> scriptHashes_;  // "sha256-..." of what may run

    friend PageText htmlText(std::string_view);
    friend PageText attributeValue(std::string_view);
    friend PageText webAddress(std::string_view);
    friend PageText folderAddress(const std::filesystem::path&);
    friend PageText eventHandlerAttribute(std::string_view name, const PageScript& code);
    friend PageScript scriptString(const PageText&);
};

// Script code of an event handler: the composer's own code, with outside values only
// as quoted strings.
class PageScript {
public:
    template <size_t N>
    PageScript(const char (&code)[N]) : code_(code, N - 1) {}

    PageScript& operator+=(const PageScript& more);
    friend PageScript operator+(PageScript a, const PageScript& b) {
        a += b;
        return a;
    }
    const std::string& code() const { return code_; }

private:
    explicit PageScript(std::string code) : code_(std::move(code)) {}
    std::string code_;
    std::set<std::string> scriptHashes_;  // of handlers inside quoted markup

    friend PageScript scriptString(std::string_view);
    friend PageScript scriptString(const PageText&);
    friend PageText eventHandlerAttribute(std::string_view name, const PageScript& code);
};

// Text between tags: "<", ">", '"' and "'" escaped. Entities the service already sent
// ("&amp;", "&eacute;") are kept, so they show as meant; they cannot open a tag.
PageText htmlText(std::string_view text);

// The value of a double-quoted attribute, exactly as given ("&" escaped too).
PageText attributeValue(std::string_view value);

// An "http" or "https" address (scheme in any case) for a link or a picture, escaped for
// an attribute; empty for anything else (javascript:, data:, file:, relative names),
// and for an address holding white space or control characters.
PageText webAddress(std::string_view address);
bool isWebAddress(std::string_view address);

// A local folder as a "file://" address ending in "/", every byte but letters, digits,
// "-._~/" percent-encoded: safe in an attribute, a script string and a style alike.
PageText folderAddress(const std::filesystem::path& folder);

// A single-quoted script string: "\" and "'" and line ends escaped, "<" too (no end tag
// can form). The markup form is for strings the script puts into the page as HTML.
PageScript scriptString(std::string_view value);
PageScript scriptString(const PageText& markup);

// ' name="code"': an event handler the composer wrote (its code escaped for the
// attribute); the page's policy admits it by hash.
PageText eventHandlerAttribute(std::string_view name, const PageScript& code);
template <size_t N>
PageText eventHandler(const char (&name)[N], const PageScript& code) {
    return eventHandlerAttribute(std::string_view(name, N - 1), code);
}

// "sha256-" and the base64 SHA-256 of `text`, as a policy names a script.
std::string scriptHash(std::string_view text);

}  // namespace pzr
