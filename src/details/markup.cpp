#include "details/markup.h"

#include <algorithm>

#include "base/text.h"

namespace pzr {
namespace {

constexpr std::string_view kSmileyCharacters = "abcdefghijklmnopqrstuvwxyz0123456789_";

bool isSmileyName(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
        const char lower = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
        return kSmileyCharacters.find(lower) != std::string_view::npos;
    });
}

// Step 1: "[img=name]" tags, each judged on its own name.
void smileys(std::string& text, const MarkupOptions& o) {
    for (size_t p; (p = text.find("[img=")) != std::string::npos;) {
        const size_t close = text.find(']', p);
        if (close == std::string::npos) return;
        const std::string name = trim(std::string_view(text).substr(p + 5, close - p - 5));
        std::string picture;
        if (o.showEmoticons && isSmileyName(name))
            picture = "<img alt=\"" + name + "\" border=0 src=\"" +
                      escapeMemberText(o.smileyFolder) + "/" + name + ".gif\">";
        text.replace(p, close - p + 1, picture);
    }
}

// Step 2: "[pzr]number[/pzr]" becomes a link to that post; anything else goes.
void postLinks(std::string& text) {
    for (size_t p; (p = text.find("[pzr]")) != std::string::npos;) {
        const size_t close = text.find("[/pzr]", p);
        if (close == std::string::npos) return;
        const auto n = parseInteger(std::string_view(text).substr(p + 5, close - p - 5));
        const int64_t number = n.value_or(0);
        std::string link;
        if (number != 0) {
            const std::string id = std::to_string(number);
            link = "<a href=\"#post" + id + "\">" + id + " <img src=\"icon_pzr.gif\" border=0></a>";
        }
        text.replace(p, close + 6 - p, link);
    }
}

// Step 4: "[quote=name]" opens a quote with its header.
void namedQuotes(std::string& text) {
    for (size_t p; (p = text.find("[quote=")) != std::string::npos;) {
        const size_t close = text.find(']', p);
        if (close == std::string::npos) return;
        const std::string name = text.substr(p + 7, close - p - 7);
        text.replace(p, close - p + 1,
                     "<div class=\"quotehdr\">Quote <b>" + name + "</b></div><div class=\"quote\">");
    }
}

}  // namespace

std::string escapeMemberText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#039;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string UBBParse(std::string text, const MarkupOptions& options) {
    smileys(text, options);
    postLinks(text);
    for (const auto& [tag, html] : {std::pair{"[b]", "<b>"}, {"[/b]", "</b>"}, {"[i]", "<i>"},
                                    {"[/i]", "</i>"}, {"[u]", "<u>"}, {"[/u]", "</u>"}})
        replaceAllIgnoreCaseAscii(text, tag, html);
    namedQuotes(text);
    replaceAllIgnoreCaseAscii(text, "[quote]", "<div class=\"quote\">");
    replaceAllIgnoreCaseAscii(text, "[/quote]", "</div>");
    return text;
}

std::string Replace(std::string_view find, std::string_view replacement, bool all,
                    std::string text) {
    if (find.empty()) return text;
    size_t p = text.find(find);
    if (p == std::string::npos) return text;
    if (!all) return text.replace(p, find.size(), replacement);
    // Repeated until none is left; a replacement holding `find` would never end, so it
    // gets one pass instead.
    const bool repeat = replacement.find(find) == std::string_view::npos;
    do {
        for (; p != std::string::npos; p = text.find(find, p + replacement.size()))
            text.replace(p, find.size(), replacement);
    } while (repeat && (p = text.find(find)) != std::string::npos);
    return text;
}

std::string memberTextLines(std::string_view text) {
    return CRLFToBr(Replace("&lt;br /&gt;", "<br />", true, escapeMemberText(text)));
}

std::string CRLFToBr(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            out += "<br>";
        else
            out += text[i];
    }
    return out;
}

bool CheckForLinks(std::string_view text) {
    const std::string lower = lowerAscii(text);
    return lower.find("http") != std::string::npos || lower.find("www.") != std::string::npos;
}

}  // namespace pzr
