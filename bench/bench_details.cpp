// Composing a details page with 1000 threaded comments, against the template's
// placeholder replacement alone (no comments), in one run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/files.h"
#include "details/comment_list.h"
#include "details/post_page.h"
#include "store/cache_tables.h"

namespace {

// Composes the HTML of one post's details page again and again, with and without a comment
// section. World holds the input, built once before the timed loop, and compose() first turns the
// comments into HTML, then passes that to composePostPage as the section. The two benchmarks
// differ only in that section, so their gap is the cost of the comments. The fixed time gives each
// run the same page, whatever the clock says.
constexpr int64_t kNow = 1800000000;

// 1000 comments: every fourth answers the one before it, a few quotes and smileys.
std::vector<pzr::Rec_Forum> comments() {
    std::vector<pzr::Rec_Forum> list;
    for (int i = 1; i <= 1000; ++i) {
        pzr::Rec_Forum c;
        c.MessID = std::to_string(i);
        // One minute apart, from kNow - 99940 to kNow - 40000, so every comment lies in the past.
        c.Stamp = std::to_string(kNow - 100000 + i * 60);
        c.Edited = i % 50 == 0 ? std::to_string(kNow - 50) : "0";
        // Comment 4 answers 3 and 8 answers 7. The answered ones are never multiples of four, so
        // no thread is deeper than one reply.
        c.Reply = i % 4 == 0 ? std::to_string(i - 1) : "0";
        // The names run from lid0 to lid36, so the poster (lid1) and the user (lid2) set in
        // compose() both occur among the authors.
        c.Author = "lid" + std::to_string(i % 37);
        c.Avatar = i % 3 ? "http://avatars.example/" + c.Author + ".png" : "";
        c.Kudos = std::to_string(i % 21);
        c.Body =
            "[quote=lid7]Eerder gezegd[/quote]Dank je wel [img=smile], werkt prima. "
            "Een wat langere zin om de regel te vullen, zoals leden dat doen.";
        list.push_back(std::move(c));
    }
    return list;
}

struct World {
    // An unreadable template becomes an empty string, which ComposePage tests for.
    std::string templ =
        pzr::readFile(std::string(PZR_DIST_DIR) + "/cache/post-header.dat").value_or("");
    pzr::ListRow post;
    pzr::Rec_Static details;
    std::vector<std::string> tracks;
    std::vector<pzr::GroupEntry> groups{{"1", "alt.binaries.x"}};
    std::vector<pzr::Rec_Forum> forum = comments();
    World() {
        post.ID = 4711;
        post.Status = "1";
        post.Title = "Een titel";
        post.Poster = "lid1";
        // Refers to the one entry in groups by its id.
        post.Groups = "|1|";
        post.FName = "bestand";
        details.Files = "40";
        details.FType = "1";
        details.Des = "Een beschrijving [b]vet[/b].\r\nTweede regel.";
    }
    std::string compose(bool withComments) {
        // Stays empty without comments and is still passed on, so both benchmarks take the same
        // path through composePostPage.
        pzr::PageText section;
        if (withComments) {
            pzr::CommentListInput in;
            in.poster = "lid1";
            in.user = "lid2";
            in.now = kNow;
            in.cache = pzr::folderAddress("/pzr/cache");
            // At this size the 1000 comments come to ten pages, of which page 1 is asked for.
            in.postsPerPage = 100;  // the largest page
            in.markup = {pzr::folderAddress("/pzr/cache/images"), true};
            int page = 1;
            section = pzr::composeCommentList(forum, page, in).html;
        }
        // The braces fill the page's input by position, so a new or moved field there must be
        // followed here.
        return pzr::composePostPage(templ, {post,
                                            details,
                                            tracks,
                                            groups,
                                            pzr::folderAddress("/pzr/cache"),
                                            12,
                                            false,
                                            "",
                                            {pzr::folderAddress("/pzr/cache/images"), true},
                                            section})
            .str();
    }
};

void ComposePage(benchmark::State& state, bool withComments) {
    World w;
    if (w.templ.empty()) {
        // Timing an empty template would give a meaningless low figure, so the benchmark reports
        // an error instead.
        state.SkipWithError("no template in the program folder");
        return;
    }
    size_t bytes = 0;
    // Taking the size uses the result; each round composes the whole page anew.
    for (auto _ : state) bytes = w.compose(withComments).size();
    state.counters["bytes"] = double(bytes);
}

}  // namespace

BENCHMARK_CAPTURE(ComposePage, template_only, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(ComposePage, threaded_1000_comments, true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK_MAIN();
