// Whole details pages composed from records of random fields, read back the way the
// browser reads them: every script element, event handler and address is one the
// composer wrote, so member text only ever lands inside escaped strings and text.
#include <array>

#include "details/comment_list.h"
#include "details/post_page.h"
#include "store/cache_tables.h"
#include "support.h"
#include "support/page_check.h"

using namespace pzr;

namespace {

// The template's shape: its script, the policy and every placeholder.
constexpr char kTemplate[] =
    "<html><head><meta charset=\"utf-8\"><meta http-equiv=\"Content-Security-Policy\" "
    "content=\"<!-- POLICY -->\">"
    "<meta name=\"pzr-page\" content=\"<!-- PAGE -->\"><link rel=\"stylesheet\" "
    "type=\"text/css\" href=\"$CACHEpzr.css\"><script>var x = '$';</script></head>"
    "<body data-toggle=\"<!-- TOGGLE -->\"<!-- BODYSCRIPT -->><table><tr><td><img "
    "src=\"$CACHE<!-- ICON -->\"></td><td><!-- CAT --> <!-- TITLE --> <!-- NZB --> <!-- URL --> "
    "<!-- DLL --><div><!-- POSTER --> <!-- DATE --> #<!-- N_ID --> <!-- N_KUDOS --> "
    "<!-- N_VIEWS --> <!-- N_GROUPS --></div></td></tr><!-- DESC -->";

// The input cut into fields at each 0x1F byte; missing ones are empty.
struct Fields {
    // Views into the fuzzer's input, valid only while that buffer lives; operator[] hands out
    // copies.
    std::vector<std::string_view> parts;
    // An index past the end gives an empty string, so callers can number fields freely and take
    // substr(0, n) of a short or missing one without an exception.
    std::string operator[](size_t i) const { return i < parts.size() ? std::string(parts[i]) : ""; }
};

}  // namespace

// The field numbers are the input format: 0 to 18 fill the post, its details, tracks and group
// names, 19 to 30 the two comments, 31 to 34 the user and page options. Renumbering one changes
// what existing inputs mean.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in = fuzz::bytes(data, size);
    Fields f;
    // Splits at each separator and keeps empty fields: "a", two separators and "b" give "a", ""
    // and "b". Empty input gives one empty field, and a separator at the very end gives a last
    // empty one, as substr accepts a start equal to the size.
    for (size_t start = 0;;) {
        const size_t end = in.find('\x1f', start);
        f.parts.push_back(in.substr(start, end == in.npos ? in.npos : end - start));
        if (end == in.npos) break;
        start = end + 1;
    }
    ListRow post;
    post.ID = 4711;
    post.Status = f[0].empty() ? "1" : f[0].substr(0, 2);
    post.Title = f[1];
    post.Poster = f[2];
    post.Link = f[3];
    post.Groups = "|1|2|";
    post.Tag = f[4];
    post.FName = f[5];
    post.Tags = f[6];
    Rec_Static details;
    details.Des = f[7];
    details.Files = f[8].substr(0, 2);
    details.FType = f[9].substr(0, 1);
    details.FStart = f[10].substr(0, 3);
    details.Img = f[11];
    details.Kudos = f[12];
    details.Views = f[13];
    details.Reason = f[14];
    const std::vector<std::string> tracks{f[15], f[16]};
    const std::vector<GroupEntry> groups{{"1", f[17]}, {"2", f[18]}};
    std::vector<Rec_Forum> comments(2);
    // Six fields per comment: the first takes 19 to 24, the second 25 to 30.
    for (size_t c = 0; c < comments.size(); ++c) {
        Rec_Forum& r = comments[c];
        r.MessID = f[19 + c * 6];
        r.Author = f[20 + c * 6];
        r.Body = f[21 + c * 6];
        r.Avatar = f[22 + c * 6];
        r.Kudos = f[23 + c * 6];
        r.Edited = f[24 + c * 6];
        // The second comment answers the first, whose MessID was filled in the previous round.
        r.Reply = c == 0 ? "0" : comments[0].MessID;
        // Equal to forumIn.now below, so the comments have the same age in every run.
        r.Stamp = "1700000000";
    }
    // The folder itself holds both kinds of quote and a "</", so an address put into the page
    // without escaping would break out of its string or attribute.
    const PageText cache = folderAddress("/pzr/ca'che\"</x");
    CommentListInput forumIn;
    forumIn.poster = post.Poster;
    forumIn.user = f[31];
    forumIn.cache = cache;
    forumIn.now = 1700000000;
    forumIn.threaded = !f[32].empty();
    forumIn.markup = {folderAddress("/pzr/ca'che\"</x/images"), true};
    int page = 1;
    const CommentSection section = composeCommentList(comments, page, forumIn);
    const std::string html =
        composePostPage(kTemplate, {post, details, tracks, groups, cache, 12, !f[33].empty(), f[34],
                                    forumIn.markup, section.html, 7})
            .str();
    const auto problems =
        test::pageProblems(html, {cache.str(), /*allowRelative=*/true, /*allowUnusedHashes=*/true});
    // Printed before the check, which aborts and shows only its own condition.
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    FUZZ_CHECK(problems.empty());
    return 0;
}
