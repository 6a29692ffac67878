#include "search/found_posts.h"

#include <pugixml.hpp>

#include <mutex>

#include "base/text.h"
#include "base/xml_text.h"
#include "store/post_store.h"

namespace pzr {
namespace {

// A search answers at most a few thousand posts of some fifteen fields each.
constexpr size_t kMaxSearchElements = 200000;

bool parse(pugi::xml_document& doc, std::string_view xml) {
    return loadXml(doc, xml, pugi::parse_default, kMaxSearchElements);
}

// The columns from the children of the same names; a missing one reads as empty.
FoundPost readColumns(const pugi::xml_node& post) {
    auto text = [&](const char* name) { return std::string(post.child(name).text().get()); };
    auto number = [&](const char* name) { return S2I(post.child(name).text().get()); };
    FoundPost p;
    p.Status = text("Status");
    p.FName = text("FName");
    p.Title = text("Title");
    p.Poster = text("Poster");
    p.Link = text("Link");
    p.Stamp = number("Stamp");
    p.Groups = text("Groups");
    p.Cat = number("Cat");
    p.SCat = number("SCat");
    p.Updated = number("Updated");
    p.Rating = number("Rating");
    p.Tags = text("Tags");
    p.Tag = text("Tag");
    return p;
}

}  // namespace

std::optional<std::vector<FoundPost>> parseSearchReply(std::string_view xml) {
    pugi::xml_document doc;
    if (!parse(doc, xml) || !doc.document_element()) return std::nullopt;
    std::vector<FoundPost> posts;
    for (pugi::xml_node e : doc.document_element().children()) {
        if (e.type() != pugi::node_element) continue;
        FoundPost p = readColumns(e);
        p.ID = S2I(e.attribute("ID").value());
        if (p.ID > 0) posts.push_back(std::move(p));
    }
    return posts;
}

std::optional<FoundPost> parseFoundPost(std::string_view xml) {
    pugi::xml_document doc;
    if (!parse(doc, xml)) return std::nullopt;
    const pugi::xml_node first = doc.document_element();
    if (!first) return std::nullopt;
    FoundPost p = readColumns(first);
    p.ID = S2I(first.child("PostID").text().get());
    if (p.ID <= 0) return std::nullopt;
    return p;
}

void storeFoundPosts(PostStore& store, const std::vector<FoundPost>& posts,
                     const std::function<void(size_t, size_t)>& progress) {
    // An update that is writing owns the open transaction: join it rather than commit it.
    const bool ownTransaction = !store.inTransaction();
    if (ownTransaction) store.TransActionHandler(true);
    try {
        for (size_t i = 0; i < posts.size(); ++i) {
            if (progress) progress(i, posts.size());
            const FoundPost& p = posts[i];
            std::lock_guard lock(store.updateLock());
            store.FeedMeSQL(
                {"REPLACE INTO PZRPosts (ID, Status, FName, Title, Poster, Link, Stamp, Groups, "
                 "Cat, SCat, Updated, Rating, Tags, Tag) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                 {p.ID, p.Status, p.FName, p.Title, p.Poster, p.Link, p.Stamp, p.Groups, p.Cat,
                  p.SCat, p.Updated, p.Rating, "|" + p.Tags + "|", p.Tag}});
        }
    } catch (...) {
        if (ownTransaction) {
            try {
                store.exec({"ROLLBACK", {}});
            } catch (const StoreError&) {
            }
        }
        throw;
    }
    if (ownTransaction) store.TransActionHandler(false);
}

}  // namespace pzr
