#pragma once
#include <string>
#include <string_view>

namespace pzr {

// What the markup conversion needs to know of the program.
struct MarkupOptions {
    std::string smileyFolder;  // the smiley pictures: folder + "/" + name + ".gif"
    bool showEmoticons = true;
};

// Text from the network or another member made safe for a page: "<", ">", '"' and "'"
// escaped; entities the service already sent ("&amp;", ...) stay as they are.
std::string escapeMemberText(std::string_view text);

// Member text for a page, escaped, with its line breaks kept: CR LF, and the "<br />"
// the service writes for one (the only markup it may bring along).
std::string memberTextLines(std::string_view text);

// The bracket markup of descriptions, comments and mail as HTML: smileys ("[img=name]"),
// links to posts ("[pzr]123[/pzr]"), [b] [i] [u] (any case), named and plain quotes.
// Text outside the tags is copied as it is: escape member text first.
std::string UBBParse(std::string text, const MarkupOptions& options);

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
