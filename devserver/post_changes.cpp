/*
 * Changes posts and newsgroups while the update feed is held for writing. The functions that
 * publish, edit or delete posts first record a cut at the newest Updated, then give the touched
 * rows higher values, in one transaction, so earlier packets keep their contents and a failure
 * takes the cut back too. setRating and addNewsgroup run a single statement without a cut.
 */
#include "post_changes.h"

#include <algorithm>

#include "base/text.h"
#include "seed.h"

namespace pzr::dev {
namespace {

// Added posts draw from their own stream per post, so the same seed gives the same posts
// however the additions were batched.
constexpr uint64_t kAddedStream = 0xADDED00000000000ull;

std::optional<int64_t> newestUpdated(Database& db) {
    return db.integer("SELECT MAX(Updated) FROM Posts");
}

// Packets published so far end at `updated`: what comes later starts a new packet.
void cutAfter(Database& db, int64_t updated) {
    // OR IGNORE lets a cut that is already recorded stand.
    Statement(db.handle(), "INSERT OR IGNORE INTO PacketCuts (Updated) VALUES (?)")
        .bind(1, updated)
        .run();
}

// Sorted by ID, so the same rows give the same pools, and the same random numbers then pick the
// same groups.
std::vector<Newsgroup> newsgroups(Database& db) {
    std::vector<Newsgroup> out;
    Statement rows(db.handle(), "SELECT ID, Name FROM Newsgroups ORDER BY ID");
    while (rows.step()) out.push_back({rows.integer(0), rows.text(1)});
    return out;
}

std::vector<std::string> posterNames(Database& db) {
    std::vector<std::string> out;
    for (Member& m : db.members()) out.push_back(std::move(m.name));
    return out;
}

}  // namespace

std::optional<std::vector<int64_t>> addPosts(Database& db, UpdateFeed& feed, int64_t count,
                                             int64_t maxPosts) {
    // Declared before the transaction and therefore destroyed after it: the commit or rollback is
    // finished before the feed is let go. The other functions with a transaction keep this order
    // too.
    UpdateFeed::Writing writing(feed);
    Transaction transaction(db);
    // Reaching the limit is allowed, passing it is not: with 4990 posts and a limit of 5000, a
    // count of 10 goes through and 11 is refused before anything is written.
    if (db.integer("SELECT COUNT(*) FROM Posts").value_or(0) + count > maxPosts)
        return std::nullopt;
    const std::optional<int64_t> newest = newestUpdated(db);
    if (newest) cutAfter(db, *newest);
    // An empty database starts at the reference time.
    const int64_t before = newest.value_or(feed.now() - 1);
    // In an empty table the first added post gets a number from 200001 to 200003.
    int64_t id = db.integer("SELECT MAX(ID) FROM Posts").value_or(200000);
    // Counts the posts added by earlier calls. One call for 5 posts and two calls for 2 and 3 both
    // use the stream numbers 0 to 4.
    const int64_t added = leadingInteger(db.meta("added-posts").value_or("0"));
    const uint64_t seed = uint64_t(leadingInteger(db.meta("seed").value_or("1")));

    PostMaker maker(posterNames(db), newsgroups(db));
    PostWriter writer(db);
    for (int64_t k = 0; k < count; ++k) {
        Random rng(seed ^ (kAddedStream + uint64_t(added + k)));
        id += 1 + int64_t(rng.below(3));
        // One second per post above the cut: with `before` at 1000 the posts get 1001, 1002 and so
        // on. Passing the stamp as `now` too leaves PostMaker no room to move Updated further.
        const int64_t stamp = before + 1 + k;
        writer.insert(maker.make(rng, added + k, id, stamp, stamp));
    }
    db.setMeta("added-posts", std::to_string(added + count));
    transaction.commit();

    // Read after the commit, so the packets include the new posts, and still under the guard.
    // Names above `before` belong to this call.
    std::vector<int64_t> names;
    for (const Packet& p : *writing.packets())
        if (p.name > before) names.push_back(p.name);
    return names;
}

std::optional<int64_t> updatePost(Database& db, UpdateFeed& feed, int64_t id,
                                  const PostEdit& edit) {
    UpdateFeed::Writing writing(feed);
    Transaction transaction(db);
    const int64_t newest = newestUpdated(db).value_or(feed.now());
    cutAfter(db, newest);
    // Parameters left unbound are NULL: those columns keep their value.
    Statement change(db.handle(),
                     "UPDATE Posts SET Title = COALESCE(?1, Title), Status = COALESCE(?2, Status), "
                     "Rating = COALESCE(?3, Rating), Updated = ?4 WHERE ID = ?5");
    if (edit.title) change.bind(1, *edit.title);
    if (edit.status) change.bind(2, *edit.status);
    if (edit.rating) change.bind(3, *edit.rating);
    change.bind(4, newest + 1).bind(5, id).run();
    // Has to be read before another statement runs. It counts the rows that matched, so an edit
    // repeating the old values still counts as a known post.
    if (db.changes() == 0) return std::nullopt;  // the cut goes with the rollback
    transaction.commit();
    // Alone above the cut, it is the whole of its packet.
    return newest + 1;
}

namespace {

// The Updated of a post published now: now, but always above every packet so far (the
// sample data may lie ahead of the clock), after a cut so no earlier packet changes.
int64_t publishingTime(Database& db, int64_t now) {
    const std::optional<int64_t> newest = newestUpdated(db);
    if (!newest) return now;
    cutAfter(db, *newest);
    // With the newest at 5000, a clock at 3000 gives 5001 and a clock at 9000 gives 9000.
    return std::max(now, *newest + 1);
}

// Binds parameters 1 to 11, which the INSERT and the UPDATE below share. Both must keep these
// columns in this order and number their own parameters from 12.
void bindPublication(Statement& st, const Publication& post) {
    st.bind(1, post.title)
        .bind(2, post.groups)
        .bind(3, post.fname)
        .bind(4, post.link)
        .bind(5, post.img)
        .bind(6, post.tag)
        .bind(7, post.tags)
        .bind(8, post.scheme)
        .bind(9, post.files)
        .bind(10, post.cat)
        .bind(11, post.scat);
}

}  // namespace

int64_t publishPost(Database& db, UpdateFeed& feed, const std::string& poster, int64_t status,
                    bool review, const Publication& post, int64_t now) {
    UpdateFeed::Writing writing(feed);
    Transaction transaction(db);
    const int64_t updated = publishingTime(db, now);
    const int64_t id = db.integer("SELECT MAX(ID) FROM Posts").value_or(200000) + 1;
    // The details are finished by a later call (section 2).
    Statement insert(db.handle(),
                     "INSERT INTO Posts (Title, Groups, FName, Link, Img, Tag, Tags, FType, Files, "
                     "Cat, SCat, ID, Status, Poster, Stamp, Updated, Review, Rating, DetailsDone) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
                     "?16, ?17, 0, 0)");
    bindPublication(insert, post);
    // Stamp keeps the clock's time, while Updated may lie ahead of it.
    insert.bind(12, id).bind(13, status).bind(14, poster).bind(15, now).bind(16, updated);
    insert.bind(17, int64_t(review)).run();
    transaction.commit();
    return id;
}

// Stamp, Poster and Rating are not in the UPDATE and keep their values. The caller must know that
// the post exists, because an unknown id is not reported.
void republishPost(Database& db, UpdateFeed& feed, int64_t id, int64_t status, bool review,
                   const Publication& post, int64_t now) {
    UpdateFeed::Writing writing(feed);
    Transaction transaction(db);
    const int64_t updated = publishingTime(db, now);
    Statement change(db.handle(),
                     "UPDATE Posts SET Title = ?1, Groups = ?2, FName = ?3, Link = ?4, Img = ?5, "
                     "Tag = ?6, Tags = ?7, FType = ?8, Files = ?9, Cat = ?10, SCat = ?11, "
                     "Status = ?12, Updated = ?13, Review = ?15 WHERE ID = ?14");
    bindPublication(change, post);
    change.bind(12, status).bind(13, updated).bind(14, id).bind(15, int64_t(review)).run();
    transaction.commit();
}

bool deletePost(Database& db, UpdateFeed& feed, int64_t id, const std::string& reason) {
    UpdateFeed::Writing writing(feed);
    Transaction transaction(db);
    const int64_t newest = newestUpdated(db).value_or(feed.now());
    cutAfter(db, newest);
    // The test on Status makes a second deletion match no row, so the kudos are not paid back
    // twice.
    Statement(db.handle(),
              "UPDATE Posts SET Status = -2, Reason = ?, Updated = ? WHERE ID = ? AND Status <> -2")
        .bind(1, reason)
        .bind(2, newest + 1)
        .bind(3, id)
        .run();
    if (db.changes() == 0) return false;  // the cut goes with the rollback
    // Has to run before the rows in PostKudos are deleted, since it reads the amounts from them: a
    // giver with 40 who gave 10 ends at 50. The outer WHERE keeps other members out, whose
    // subquery would yield NULL and wipe their balance.
    Statement(db.handle(),
              "UPDATE Members SET Kudos = Kudos + (SELECT k.Kudos FROM PostKudos k WHERE "
              "k.PostID = ?1 AND k.Member = Members.Name) WHERE Name IN (SELECT Member FROM "
              "PostKudos WHERE PostID = ?1)")
        .bind(1, id)
        .run();
    Statement(db.handle(), "DELETE FROM PostKudos WHERE PostID = ?").bind(1, id).run();
    transaction.commit();
    return true;
}

bool setRating(Database& db, UpdateFeed& feed, int64_t id, int64_t rating) {
    UpdateFeed::Writing writing(feed);
    Statement(db.handle(), "UPDATE Posts SET Rating = ? WHERE ID = ?")
        .bind(1, rating)
        .bind(2, id)
        .run();
    return db.changes() > 0;
}

void addNewsgroup(Database& db, UpdateFeed& feed, int64_t id, const std::string& name) {
    UpdateFeed::Writing writing(feed);
    // Replacing the row on a rename also sets Added anew, to the newest Updated, or to 0 when
    // there are no posts.
    Statement(db.handle(), "INSERT OR REPLACE INTO Newsgroups (ID, Name, Added) VALUES (?, ?, ?)")
        .bind(1, id)
        .bind(2, name)
        .bind(3, newestUpdated(db).value_or(0))
        .run();
}

}  // namespace pzr::dev
