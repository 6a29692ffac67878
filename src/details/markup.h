#pragma once
#include <string>
#include <string_view>

#include "base/page_text.h"

namespace pzr {

// What the markup conversion needs to know of the program.
struct MarkupOptions {
    PageText smileyFolder;  // folderAddress() of the smiley pictures, name + ".gif"
    bool showEmoticons = true;
};

// The start of a small page the client composes ("<html><head>" and its UTF-8 and policy
// tags): the composer puts PageText::scriptPolicy() in place of "<!-- POLICY -->" last.
PageText composedPageStart();

// Member text for a page, escaped, with its line breaks kept: CR LF, and the "<br />"
// the service writes for one (the only markup it may bring along).
PageText memberTextLines(std::string_view text);

// A member's text with its bracket markup as HTML: smileys ("[img=name]"), links to
// posts ("[pzr]123[/pzr]"), [b] [i] [u] (any case), named and plain quotes. Everything
// between the tags is member text (memberTextLines).
PageText UBBParse(std::string_view text, const MarkupOptions& options);

// `find` replaced by `replacement`: the first occurrence, or with `all` every one,
// repeatedly until none is left. Case-sensitive; a text without `find` comes back as it
// was.
std::string Replace(std::string_view find, std::string_view replacement, bool all,
                    std::string text);

// Each CR LF becomes "<br>" and the LF.
std::string CRLFToBr(std::string_view text);

// The text holds "http" or "www." in any case.
bool CheckForLinks(std::string_view text);

}  // namespace pzr
