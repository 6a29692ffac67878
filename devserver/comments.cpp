/*
 * Fills the sample posts with comments, kudos and PAR entries, then answers checks for what
 * changed and applies members' changes. Seeding is a pass over the posts with a single random
 * stream, so the order of the draws decides the rows. Afterwards the Changed and DetailsChanged
 * columns carry the state: adding, editing, deleting and touching stamp them through changeTime,
 * past every earlier change of the post, and commentDelta selects what lies after the client's
 * last check and reports a time that covers it. An Edited value of -2 marks a deleted comment, 0
 * an untouched one, and anything else is the time of the edit.
 */
#include "comments.h"

#include <algorithm>
#include <array>
#include <vector>

#include "random.h"
#include "seed.h"
#include "xml_writer.h"

namespace pzr::dev {
namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;

// ---- seeding ----

constexpr std::array<std::string_view, 9> kSmileys = {
    "smile", "wink", "grin", "sad", "cool", "tongue", "laugh", "confused", "surprised"};

constexpr std::array<std::string_view, 14> kOpenings = {
    "Bedankt voor het posten!",
    "Werkt prima hier, alle delen binnen.",
    "Mist er niet een PAR2-bestand? Bij mij blijven er twee blokken over.",
    "[b]Top[/b] kwaliteit, precies wat ik zocht.",
    "Helaas incompleet op mijn server, iemand een repost?",
    "Na het uitpakken vraagt hij om een wachtwoord, staat dat ergens?",
    "Geluid loopt een halve seconde achter, verder prima.",
    "Eindelijk! Hier heb ik lang op gewacht.",
    "[i]Kleine tip:[/i] eerst de PAR2 laten controleren, dan gaat het vanzelf goed.",
    "Is dit dezelfde versie als de vorige keer?",
    "Gebruik geen <b>HTML</b> in een reactie, dat wordt gewoon tekst.",
    "Download ging in tien minuten, snelle server vandaag.",
    "Ondertitels lopen synchroon, netjes gedaan.",
    "Deze is beter dan de vorige aanmelding.",
};

constexpr std::array<std::string_view, 8> kAnswers = {
    "Klopt, bij mij ook.",
    "Nee hoor, hier ging alles goed. Andere server proberen?",
    "Dank je, dat was het!",
    "Staat in de beschrijving, even goed lezen [img=wink]",
    "Gewoon even opnieuw proberen, soms is de server traag.",
    "Welke nieuwslezer gebruik je?",
    "Die van de vorige keer was een andere uitgave.",
    "Kan ik bevestigen.",
};

// The newest post opens with a conversation that shows every kind of comment.
struct ScriptedComment {
    int author;  // index into the member list
    std::string_view body;
    int answers;  // index of the comment answered, -1 for none
    // scripted() turns these into the Edited column: 0, a time, or -2.
    enum { Plain, Edited, Deleted } kind;
};
// An answer must name an earlier entry, because scripted() looks its MessID up among those already
// handed out. Entries 1, 2, 3 and 4 answer one another in a chain, which nests four levels.
constexpr std::array<ScriptedComment, 9> kShowcase = {{
    {0, "Bedankt voor het posten! [img=smile]", -1, ScriptedComment::Plain},
    {1, "Mist er niet een PAR2-bestand? Bij mij blijven er twee blokken over.", -1,
     ScriptedComment::Edited},
    {2,
     "[quote=Sjaak]Mist er niet een PAR2-bestand?[/quote]Nee hoor, hier ging alles goed. "
     "Andere server proberen? [img=wink]",
     1, ScriptedComment::Plain},
    {1, "Dank je, dat was het! [img=love]", 2, ScriptedComment::Plain},
    {3, "Kan ik bevestigen, met een andere server is hij compleet.", 3, ScriptedComment::Plain},
    {4, "Dit bericht is door de schrijver verwijderd.", -1, ScriptedComment::Deleted},
    {5,
     "[b]Let op:[/b] het wachtwoord staat onderaan de beschrijving.\r\n\r\n"
     "Gebruik geen <b>HTML</b> in een reactie, dat wordt gewoon tekst. [img=cool]",
     -1, ScriptedComment::Plain},
    {6, "[i]Kleine tip:[/i] eerst de PAR2 laten controleren [img=grin]", 6, ScriptedComment::Plain},
    {7, "Eindelijk! Hier heb ik lang op gewacht. [img=laugh]", -1, ScriptedComment::Plain},
}};

struct SeededComment {
    int64_t messId, stamp;
    std::string author, body;
};

std::string smiley(Random& rng) {
    return " [img=" + std::string(rng.pick(kSmileys)) + "]";
}

// A comment text: an opening or an answer, now and then a quote of the comment it answers,
// a smiley, a second line or a link to another post.
std::string commentBody(Random& rng, const SeededComment* answered, int64_t otherPost) {
    std::string body;
    if (answered && rng.chance(0.35)) {
        // Only the first line is quoted; a body without a line break is taken whole, since substr
        // accepts npos as a length.
        std::string quoted = answered->body.substr(0, answered->body.find("\r\n"));
        // A first line that itself holds a quote is not quoted again, so quotes do not nest.
        if (quoted.find("[quote") == std::string::npos)
            body += "[quote=" + answered->author + "]" + quoted + "[/quote]";
    }
    body += std::string(answered ? rng.pick(kAnswers) : rng.pick(kOpenings));
    if (rng.chance(0.3)) body += smiley(rng);
    if (rng.chance(0.2)) body += "\r\n\r\nGroet, en nog een fijne dag.";
    if (otherPost > 0 && rng.chance(0.05))
        body += "\r\nZie ook [pzr]" + std::to_string(otherPost) + "[/pzr]";
    return body;
}

// Writes the seeded rows in run(). The random choices come from rng_ in sequence, so adding,
// dropping or moving a draw can change the rows after it. commenters_ is handed from one step to
// the next: a thread fills it, and kudos() picks the givers from it.
class CommentSeeder {
public:
    CommentSeeder(Database& db, uint64_t seed, int64_t now)
        : db_(db),
          rng_(seed ^ 0xC0AA3E47ull),
          now_(now),
          insert_(db.handle(),
                  "INSERT INTO Comments (MessID, PostID, Stamp, Author, Body, Reply, Edited, "
                  "Changed) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
          kudos_(db.handle(),
                 "INSERT OR REPLACE INTO PostKudos (PostID, Member, Kudos) VALUES (?, ?, ?)"),
          par_(db.handle(),
               "INSERT INTO ParEntries (PostID, Kind, Name, N, Stamp, Status) "
               "VALUES (?, ?, ?, ?, ?, ?)"),
          lock_(db.handle(), "UPDATE Posts SET Locked = 1 WHERE ID = ?"),
          block_(db.handle(), "UPDATE Posts SET Block = 1 WHERE ID = ?") {
        // The fixed order matters: the author indexes of kShowcase and the choice of who gets a
        // picture count positions in this list. Banned members are left out of both.
        Statement members(db.handle(), "SELECT Name FROM Members WHERE Banned = 0 ORDER BY rowid");
        while (members.step()) names_.push_back(members.text(0));
        // Two of three members show a picture next to their comments.
        Statement avatar(db.handle(), "UPDATE Members SET Avatar = 1 WHERE Name = ?");
        for (size_t i = 0; i < names_.size(); ++i)
            if (i % 3 != 2) avatar.bind(1, names_[i]).run();
    }

    void run() {
        // Read in full first, because the loop needs the number of posts and updates Posts through
        // lock_ and block_ while it runs.
        Statement posts(db_.handle(), "SELECT ID, Stamp FROM Posts ORDER BY ID");
        std::vector<std::pair<int64_t, int64_t>> all;
        while (posts.step()) all.emplace_back(posts.integer(0), posts.integer(1));
        for (size_t i = 0; i < all.size(); ++i) {
            const auto [id, stamp] = all[i];
            const int64_t other = all[size_t(rng_.below(all.size()))].first;
            // The newest post and every 25th one carry a lively thread; every 400th one
            // so many comments that they need three pages.
            if (i + 1 == all.size()) {
                scripted(id, stamp);
                continue;
            }
            const bool showcase = i % 25 == 0;
            // Indexes such as 17 and 417 get 125 comments. They are not multiples of 25, so the
            // first two cases cannot meet; a showcase gets 10 to 15, and about a third of the rest
            // 1 to 6.
            const int count = i % 400 == 17       ? 125
                              : showcase          ? 10 + int(rng_.below(6))
                              : rng_.chance(0.35) ? 1 + int(rng_.below(6))
                                                  : 0;
            if (count > 0) thread(id, stamp, count, showcase ? 0.6 : 0.25, other);
            // Must follow thread(), which leaves this post's authors in commenters_.
            if (count > 0 && rng_.chance(0.3)) kudos(id);
            if (rng_.chance(0.1)) parEntries(id, stamp);
            if (!showcase && rng_.chance(0.02)) lock_.bind(1, id).run();
        }
        demoPosts();
    }

private:
    void write(int64_t messId, int64_t post, int64_t stamp, const std::string& author,
               std::string_view body, int64_t reply, int64_t edited, int64_t changed) {
        insert_.bind(1, messId)
            .bind(2, post)
            .bind(3, stamp)
            .bind(4, author)
            .bind(5, body)
            .bind(6, reply)
            .bind(7, edited)
            .bind(8, changed)
            .run();
    }

    void scripted(int64_t post, int64_t postStamp) {
        std::vector<int64_t> ids;
        // Splits the time since the post into ten steps for nine comments, so the last one falls
        // before now. For a post 1000 seconds old the step is 100: comments land at 100 to 900
        // seconds, and the edit of the second one at 250. The minimum of 1 keeps the stamps
        // distinct on a very fresh post.
        const int64_t step =
            std::max<int64_t>((now_ - postStamp) / int64_t(kShowcase.size() + 1), 1);
        commenters_.clear();
        for (size_t n = 0; n < kShowcase.size(); ++n) {
            const ScriptedComment& c = kShowcase[n];
            const int64_t stamp = postStamp + step * int64_t(n + 1);
            // Wraps around when there are fewer members than the script has authors; at least one
            // is needed.
            const std::string& author = names_[size_t(c.author) % names_.size()];
            const int64_t edited = c.kind == ScriptedComment::Deleted  ? -2
                                   : c.kind == ScriptedComment::Edited ? stamp + step / 2
                                                                       : 0;
            // ids maps script positions to MessIDs: entry 2 answers position 1 and so stores
            // ids[1] as its Reply.
            ids.push_back(++lastMessId_);
            write(ids.back(), post, stamp, author, c.body,
                  c.answers < 0 ? 0 : ids[size_t(c.answers)], edited,
                  c.kind == ScriptedComment::Plain ? stamp : stamp + step / 2);
            commenters_.push_back(author);
        }
        kudos(post);
    }

    void thread(int64_t post, int64_t postStamp, int count, double answerChance, int64_t other) {
        std::vector<SeededComment> written;
        int64_t stamp = postStamp;
        const int64_t window = std::max<int64_t>(now_ - postStamp, 60);
        for (int n = 0; n < count; ++n) {
            // Stamps climb by 60 seconds plus a random share of the window and stop at now_. With
            // four comments on a day-old post the share is 0 to 21600 seconds. The + 1 keeps the
            // bound above zero: 125 comments in a window of 60 seconds divide to 0.
            stamp = std::min(now_, stamp + 60 + int64_t(rng_.below(uint64_t(window / count + 1))));
            // Points into written, so it must not be used after the push_back at the end of the
            // round, which may move the elements.
            const SeededComment* answered = nullptr;
            // The first comment has nothing to answer. With five written, the pick falls on index
            // 4, 3 or 2.
            if (!written.empty() && rng_.chance(answerChance))
                // Answers lean to the newest comments, so threads grow deep.
                answered = &written[written.size() - 1 -
                                    size_t(rng_.below(std::min<size_t>(written.size(), 3)))];
            const std::string author(rng_.pick(names_));
            const std::string body = commentBody(rng_, answered, other);
            int64_t edited = 0, changed = stamp;
            // About one in twenty is deleted and 8 percent of the others edited. A deleted comment
            // keeps its text in the table; commentDelta blanks it when sending.
            if (rng_.chance(0.05)) {
                edited = -2;
                changed = std::min(now_, stamp + 600);
            } else if (rng_.chance(0.08)) {
                edited = changed = std::min(now_, stamp + 120 + int64_t(rng_.below(kDay)));
            }
            const int64_t messId = ++lastMessId_;
            write(messId, post, stamp, author, body, answered ? answered->messId : 0, edited,
                  changed);
            written.push_back({messId, stamp, author, body});
        }
        // One entry per comment, not per author, so somebody who wrote often is more likely to
        // give kudos.
        commenters_.clear();
        for (const SeededComment& c : written) commenters_.push_back(c.author);
    }

    // Some commenters gave the post kudos; the list shows their picture next to comments.
    void kudos(int64_t post) {
        // Needs a non-empty commenters_. One to four rows are written, and a member drawn twice
        // replaces the earlier amount where the table allows one row per post and member.
        const int givers = 1 + int(rng_.below(4));
        for (int g = 0; g < givers; ++g)
            kudos_.bind(1, post)
                .bind(2, rng_.pick(commenters_))
                .bind(3, 1 + int64_t(rng_.below(22)))
                .run();
    }

    // The demo account's own posts always show comments, kudos from others, a PAR request
    // and an offer of blocks.
    void demoPosts() {
        std::vector<std::string> others;
        for (const std::string& n : names_)
            if (n != kDemoUser) others.push_back(n);
        if (others.empty()) return;
        Statement own(db_.handle(), "SELECT ID, Stamp FROM Posts WHERE Poster = ? ORDER BY ID");
        own.bind(1, kDemoUser);
        std::vector<std::pair<int64_t, int64_t>> posts;
        while (own.step()) posts.emplace_back(own.integer(0), own.integer(1));
        for (const auto& [id, stamp] : posts) {
            thread(id, stamp, 2 + int(rng_.below(4)), 0.5, 0);
            // Set after thread(), which would overwrite it, so that the demo account gives no
            // kudos to itself.
            commenters_ = others;
            kudos(id);
            const int64_t since = std::max<int64_t>(now_ - stamp, 1);
            for (const int64_t kind : {5, 6})  // a PAR request and an offer
                par_.bind(1, id)
                    .bind(2, kind)
                    .bind(3, rng_.pick(others))
                    .bind(4, 1 + int64_t(rng_.below(20)))
                    .bind(5, stamp + int64_t(rng_.below(uint64_t(since))))
                    .bind(6, 0)
                    .run();
        }
    }

    void parEntries(int64_t post, int64_t postStamp) {
        const int requests = 1 + int(rng_.below(3));
        for (int r = 0; r < requests; ++r)
            par_.bind(1, post)
                .bind(2, 5)
                .bind(3, rng_.pick(names_))
                .bind(4, 1 + int64_t(rng_.below(20)))
                .bind(5, postStamp +
                             int64_t(rng_.below(uint64_t(std::max<int64_t>(now_ - postStamp, 1)))))
                .bind(6, 0)
                .run();
        // Some posters hold requests back for a while; by number, so the stream stays as it was.
        if (post % 3 == 0) block_.bind(1, post).run();
        // Half of these posts get an offer too, dated a day after the post but not past now_.
        if (rng_.chance(0.5))
            par_.bind(1, post)
                .bind(2, 6)
                .bind(3, rng_.pick(names_))
                .bind(4, 1 + int64_t(rng_.below(20)))
                .bind(5, std::min(now_, postStamp + kDay))
                .bind(6, int64_t(rng_.below(3)))
                .run();
    }

    Database& db_;
    Random rng_;
    int64_t now_;
    Statement insert_, kudos_, par_, lock_, block_;
    std::vector<std::string> names_, commenters_;
    // Raised before each use, so seeded comments start at 1001.
    int64_t lastMessId_ = 1000;
};

// ---- the delta ----

void item(std::string& out, int code,
          std::initializer_list<std::pair<std::string_view, std::string>> fields) {
    out += "<Item Code=\"" + std::to_string(code) + "\">";
    for (const auto& [name, value] : fields) appendElement(out, name, value);
    out += "</Item>";
}

}  // namespace

// Members and posts must be stored before this runs, as both are read from the database.
void seedComments(Database& db, uint64_t seed, int64_t now) {
    CommentSeeder(db, seed, now).run();
}

namespace {

// The latest change of the post: its comments and its details.
int64_t lastChange(Database& db, int64_t postId) {
    // MAX with two arguments is SQLite's scalar function and yields NULL if either is NULL, so
    // COALESCE covers a post without comments. An unknown post gives no row and so 0.
    Statement st(db.handle(),
                 "SELECT MAX(DetailsChanged, COALESCE((SELECT MAX(Changed) FROM Comments "
                 "WHERE PostID = ?1), 0)) FROM Posts WHERE ID = ?1");
    st.bind(1, postId);
    return st.step() ? st.integer(0) : 0;
}

// When a change made now counts as made: after this second, which a check may already
// have answered, and after every earlier change, which a check may have named as its time.
int64_t changeTime(Database& db, int64_t postId, int64_t now) {
    // At second 100 with no later change the result is 101; if an earlier change already stands at
    // 105, it is 106.
    return std::max(now, lastChange(db, postId)) + 1;
}

}  // namespace

bool requestsHeld(Database& db, int64_t postId, int64_t now) {
    // Held until just before BlockUntil: at that very second the hold is over. An unknown post
    // counts as not held.
    Statement st(
        db.handle(),
        "SELECT Block <> 0 AND (BlockUntil = 0 OR BlockUntil > ?) FROM Posts WHERE ID = ?");
    st.bind(1, now).bind(2, postId);
    return st.step() && st.integer(0) != 0;
}

std::string commentDelta(Database& db, int64_t postId, int64_t lastCheck,
                         std::string_view avatarBase, int64_t now) {
    std::string items;
    // Not below any change already made to the post. A comment added in second 100 is stamped 101,
    // so a check in that same second reports 101; the next comment gets 102, and a check after 101
    // finds it alone.
    const int64_t checkTime = std::max(now, lastChange(db, postId));

    // Selected by Changed, not Stamp, so edits and deletions of old comments come back too. The
    // LEFT JOIN keeps comments whose author has no row in Members.
    Statement comments(db.handle(),
                       "SELECT c.MessID, c.Stamp, c.Author, c.Body, c.Reply, c.Edited, c.Changed, "
                       "m.Avatar FROM Comments c LEFT JOIN Members m ON m.Name = c.Author "
                       "WHERE c.PostID = ? AND c.Changed > ? ORDER BY c.MessID");
    comments.bind(1, postId).bind(2, lastCheck);
    while (comments.step()) {
        const int64_t stamp = comments.integer(1), edited = comments.integer(5);
        // After a check at 500, a comment stamped 600 is sent as code 1, and one stamped 400 but
        // changed at 550 as code 2.
        const bool isNew = stamp > lastCheck;
        // A comment written and deleted since the last check was never seen: nothing to say.
        if (isNew && edited == -2) continue;
        const std::string author = comments.text(2);
        // Only seeded members have a picture; their names need no escaping in an address.
        const std::string avatar =
            comments.integer(7) ? std::string(avatarBase) + "/avatars/" + author + ".png" : "";
        item(items, isNew ? 1 : 2,
             {{"MessID", std::to_string(comments.integer(0))},
              {"Stamp", std::to_string(stamp)},
              {"Body", edited == -2 ? "" : comments.text(3)},
              {"Author", author},
              {"Edit", std::to_string(edited)},
              {"Reply", std::to_string(comments.integer(4))},
              {"Avatar", avatar}});
    }

    Statement kudos(db.handle(), "SELECT Member, Kudos FROM PostKudos WHERE PostID = ?");
    kudos.bind(1, postId);
    // The kudos list is sent whole at each check, whatever lastCheck is, and its sum goes into the
    // state item below.
    int64_t totalKudos = 0;
    while (kudos.step()) {
        totalKudos += kudos.integer(1);
        item(items, 3, {{"User", kudos.text(0)}, {"Kudos", std::to_string(kudos.integer(1))}});
    }

    Statement post(db.handle(),
                   "SELECT Status, Rating, Locked, DetailsChanged, ParType, Pars, BlockSize, "
                   "Reason FROM Posts WHERE ID = ?");
    post.bind(1, postId);
    // For an unknown post the state, PAR entries and code 7 are left out, but the answer is still
    // a complete document.
    const bool known = post.step();
    if (known) {
        const int64_t status = post.integer(0);
        std::string reason = post.text(7);
        if (reason.empty() && status == -2) reason = "Verwijderd door de moderatie";
        item(items, 4,
             {{"BlockSize", std::to_string(post.integer(6))},
              {"Pars", std::to_string(post.integer(5))},
              {"ParType", std::to_string(post.integer(4))},
              {"Locked", std::to_string(post.integer(2))},
              {"Block", requestsHeld(db, postId, now) ? "1" : "0"},
              {"Views", std::to_string(postViews(post.integer(1)))},
              {"Kudos", std::to_string(totalKudos)},
              {"Reason", reason},
              {"Status", std::to_string(status)}});

        Statement entries(db.handle(),
                          "SELECT Kind, Name, N, Stamp, Status FROM ParEntries WHERE PostID = ? "
                          "ORDER BY Kind, Stamp");
        entries.bind(1, postId);
        while (entries.step()) {
            // Any kind other than 5 goes out as code 6, which has a status as well.
            const int kind = int(entries.integer(0));
            if (kind == 5)
                item(items, 5,
                     {{"Name", entries.text(1)},
                      {"N", std::to_string(entries.integer(2))},
                      {"Stamp", std::to_string(entries.integer(3))}});
            else
                item(items, 6,
                     {{"Name", entries.text(1)},
                      {"N", std::to_string(entries.integer(2))},
                      {"Stamp", std::to_string(entries.integer(3))},
                      {"Status", std::to_string(entries.integer(4))}});
        }
        // A first check with lastCheck 0 has no older details to replace, so it gets no code 7.
        const int64_t detailsChanged = post.integer(3);
        if (lastCheck > 0 && detailsChanged > lastCheck) item(items, 7, {});
    }

    std::string out(kXmlDeclaration);
    out += "<Forum>";
    item(out, 0, {{"Stamp", std::to_string(checkTime)}});
    out += items;
    out += "</Forum>\n";
    return out;
}

namespace {

bool postExists(Database& db, int64_t postId) {
    Statement st(db.handle(), "SELECT 1 FROM Posts WHERE ID = ?");
    st.bind(1, postId);
    return st.step();
}

std::optional<int64_t> commentPost(Database& db, int64_t messId) {
    Statement st(db.handle(), "SELECT PostID FROM Comments WHERE MessID = ?");
    st.bind(1, messId);
    if (!st.step()) return std::nullopt;
    return st.integer(0);
}

}  // namespace

std::optional<int64_t> addComment(Database& db, int64_t postId, std::string_view author,
                                  std::string_view body, int64_t reply, int64_t now) {
    if (!postExists(db, postId)) return std::nullopt;
    Statement st(db.handle(),
                 "INSERT INTO Comments (PostID, Stamp, Author, Body, Reply, Edited, Changed) "
                 "VALUES (?, ?, ?, ?, ?, 0, ?)");
    // Written when it counts as changed, so the next check sends it as new.
    const int64_t at = changeTime(db, postId, now);
    st.bind(1, postId).bind(2, at).bind(3, author).bind(4, body).bind(5, reply).bind(6, at);
    st.run();
    // Valid only until the next insert on this connection, so it is read at once.
    return db.integer("SELECT last_insert_rowid()");
}

// Edited keeps the real time of the edit, while Changed may run ahead of the clock. A deleted
// comment is not matched, so the result is false for it as for an unknown one.
bool editComment(Database& db, int64_t messId, std::string_view body, int64_t now) {
    const auto post = commentPost(db, messId);
    if (!post) return false;
    Statement st(db.handle(),
                 "UPDATE Comments SET Body = ?, Edited = ?, Changed = ? "
                 "WHERE MessID = ? AND Edited <> -2");
    st.bind(1, body).bind(2, now).bind(3, changeTime(db, *post, now)).bind(4, messId).run();
    return db.changes() > 0;
}

// The row and its text stay, because commentDelta has to report the deletion; deleting twice
// succeeds and is reported again.
bool deleteComment(Database& db, int64_t messId, int64_t now) {
    const auto post = commentPost(db, messId);
    if (!post) return false;
    Statement st(db.handle(), "UPDATE Comments SET Edited = -2, Changed = ? WHERE MessID = ?");
    st.bind(1, changeTime(db, *post, now)).bind(2, messId).run();
    return db.changes() > 0;
}

// Leaves Changed alone, so the comment still turns up at the next check; with a stamp at or before
// lastCheck it goes out as code 2.
bool setCommentStamp(Database& db, int64_t messId, int64_t stamp) {
    Statement st(db.handle(), "UPDATE Comments SET Stamp = ? WHERE MessID = ?");
    st.bind(1, stamp).bind(2, messId).run();
    return db.changes() > 0;
}

// DetailsChanged also counts in lastChange, so later comments are stamped past it.
bool touchDetails(Database& db, int64_t postId, int64_t now) {
    Statement st(db.handle(), "UPDATE Posts SET DetailsChanged = ? WHERE ID = ?");
    st.bind(1, changeTime(db, postId, now)).bind(2, postId).run();
    return db.changes() > 0;
}

}  // namespace pzr::dev
