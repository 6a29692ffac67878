/*
 * Turns the bracket markup of member text into HTML and holds a few smaller text helpers. UBBParse
 * hands the text to a MarkupReader, which walks it once from left to right: it writes its own HTML
 * for each tag it recognises and sends the stretches between tags through memberTextLines, where
 * they are escaped. Anything not recognised as a tag is treated as such a stretch. Replace,
 * CRLFToBr and CheckForLinks work on plain strings and do no escaping.
 */
#include "details/markup.h"

#include <algorithm>

#include "base/text.h"

namespace pzr {
namespace {

constexpr std::string_view kSmileyCharacters = "abcdefghijklmnopqrstuvwxyz0123456789_";

// The name becomes part of a picture's address, so a dot, slash, space or quote in it rules it
// out.
bool isSmileyName(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
        const char lower = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
        return kSmileyCharacters.find(lower) != std::string_view::npos;
    });
}

struct SimpleTag {
    std::string_view tag;
    PageText html;
};

// Reads the text left to right: a tag becomes our markup, everything between tags is
// member text and goes through escaping.
class MarkupReader {
public:
    // Keeps a view of the text and a reference to the options, so both must outlive the reader.
    // One reader serves one read(), as copied_ and out_ are not reset.
    MarkupReader(std::string_view text, const MarkupOptions& o) : text_(text), o_(o) {}

    PageText read() {
        static const SimpleTag kSimple[] = {{"[b]", "<b>"},
                                            {"[/b]", "</b>"},
                                            {"[i]", "<i>"},
                                            {"[/i]", "</i>"},
                                            {"[u]", "<u>"},
                                            {"[/u]", "</u>"},
                                            {"[quote]", "<div class=\"quote\">"},
                                            {"[/quote]", "</div>"}};
        for (size_t p = text_.find('['); p != std::string_view::npos; p = text_.find('[', p + 1)) {
            const std::string_view at = text_.substr(p);
            // Offset from p of the tag's last character; npos means that no tag starts here and
            // the bracket stays text.
            size_t end = 0;
            PageText html;
            if (at.starts_with("[img=")) {
                end = at.find(']');
                const std::string name = end == at.npos ? "" : trim(at.substr(5, end - 5));
                // With emoticons off or a name that is refused, html stays empty but end is set,
                // so the tag vanishes from the page.
                if (end != at.npos && o_.showEmoticons && isSmileyName(name))
                    html = "<img alt=\"" + attributeValue(name) + "\" border=0 src=\"" +
                           o_.smileyFolder + attributeValue(name) + ".gif\">";
            } else if (at.starts_with("[pzr]")) {
                end = at.find("[/pzr]");
                if (end != at.npos) {
                    const int64_t n = parseInteger(at.substr(5, end - 5)).value_or(0);
                    if (n != 0)
                        html = "<a href=\"#post" + PageText::number(n) + "\">" +
                               PageText::number(n) + " <img src=\"icon_pzr.gif\" border=0></a>";
                    // Moves end from the start of the closing tag to its last bracket: in
                    // "[pzr]123[/pzr]" from 8 to 13. A number that is 0 or unreadable drops the
                    // whole tag, content included.
                    end += 5;
                }
            } else if (at.starts_with("[quote=")) {
                end = at.find(']');
                if (end != at.npos)
                    html = "<div class=\"quotehdr\">Quote <b>" + htmlText(at.substr(7, end - 7)) +
                           "</b></div><div class=\"quote\">";
            } else {
                end = at.npos;
                for (const SimpleTag& t : kSimple)
                    if (startsWithIgnoreCase(at, t.tag)) {
                        // The closing bracket is part of the compared tag, so its size gives the
                        // end: 2 for "[b]".
                        end = t.tag.size() - 1;
                        html = t.html;
                        break;
                    }
            }
            if (end == at.npos) continue;  // not a tag: text
            out_ += memberTextLines(text_.substr(copied_, p - copied_)) + html;
            copied_ = p + end + 1;
            // The loop searches from p + 1, which is now the first character after the tag.
            p = copied_ - 1;
        }
        return out_ + memberTextLines(text_.substr(copied_));
    }

private:
    std::string_view text_;
    const MarkupOptions& o_;
    // Start of the text not yet written to out_.
    size_t copied_ = 0;
    PageText out_;
};

}  // namespace

PageText composedPageStart() {
    return "<html><head><meta charset=\"utf-8\"><meta http-equiv=\"Content-Security-Policy\" "
           "content=\"<!-- POLICY -->\">";
}

PageText UBBParse(std::string_view text, const MarkupOptions& options) {
    return MarkupReader(text, options).read();
}

PageText memberTextLines(std::string_view text) {
    PageText out = htmlText(text);
    // Escaping comes first, so the service's line break is looked for in its escaped form. Done
    // the other way round, the breaks put in here would be escaped as well.
    out.replaceAll("&lt;br /&gt;", "<br />");
    out.replaceAll("\r\n", "<br>\n");
    return out;
}

std::string Replace(std::string_view find, std::string_view replacement, bool all,
                    std::string text) {
    // An empty search text is found at every position, so the loops below would not end.
    if (find.empty()) return text;
    size_t p = text.find(find);
    if (p == std::string::npos) return text;
    if (!all) return text.replace(p, find.size(), replacement);
    // Repeated until none is left; a replacement holding `find` would never end, so it
    // gets one pass instead.
    const bool repeat = replacement.find(find) == std::string_view::npos;
    // A pass continues behind what it put in, so matches formed across a seam wait for the next
    // one: "aaaa" with "aa" replaced by "a" is "aa" after the first pass and "a" after the second.
    do {
        for (; p != std::string::npos; p = text.find(find, p + replacement.size()))
            text.replace(p, find.size(), replacement);
    } while (repeat && (p = text.find(find)) != std::string::npos);
    return text;
}

std::string CRLFToBr(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the CR is swapped; the LF is copied in the next round. A CR without an LF stays as
        // it is.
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
