/*
 * Turns two kinds of XML reply into post records and writes such records to the store. Both
 * parsers keep failure and emptiness apart: nullopt for a reply that cannot be parsed, an empty
 * vector for one without a usable post. Storing is a separate step that takes either parser's
 * result.
 */
#include "search/found_posts.h"

#include <pugixml.hpp>

#include "base/text.h"
#include "base/xml_text.h"
#include "store/post_store.h"
#include "update/update_formats.h"

namespace pzr {
namespace {

// A search answers at most a few thousand posts of some fifteen fields each.
constexpr size_t kMaxSearchElements = 200000;

bool parse(pugi::xml_document& doc, std::string_view xml) {
    return loadXml(doc, xml, pugi::parse_default, kMaxSearchElements);
}

}  // namespace

std::optional<std::vector<PostRecord>> parseSearchReply(std::string_view xml) {
    pugi::xml_document doc;
    if (!parse(doc, xml) || !doc.document_element()) return std::nullopt;
    std::vector<PostRecord> posts;
    for (pugi::xml_node e : doc.document_element().children()) {
        // Children can also be text or comments, which hold no post.
        if (e.type() != pugi::node_element) continue;
        PostRecord p;
        readPostElement(e, p);
        // Set after readPostElement so that the attribute decides the number, whatever the fields
        // held.
        p.ID = leadingInteger(e.attribute("ID").value());
        if (p.ID > 0) posts.push_back(std::move(p));
    }
    return posts;
}

std::optional<std::vector<PostRecord>> parseFoundPost(std::string_view xml) {
    pugi::xml_document doc;
    if (!parse(doc, xml) || !doc.document_element()) return std::nullopt;
    PostRecord p;
    readPostElement(doc.document_element(), p);
    // Here the number comes from the fields read by readPostElement; zero or less counts as not
    // found.
    if (p.ID <= 0) return std::vector<PostRecord>{};
    return std::vector<PostRecord>{std::move(p)};
}

void storeFoundPosts(PostStore& store, const std::vector<PostRecord>& posts,
                     const std::function<void(size_t, size_t)>& progress) {
    // An update that is writing owns the open transaction: join it rather than commit it.
    const bool ownTransaction = !store.inTransaction();
    if (ownTransaction) store.beginTransaction();
    try {
        PostWriter writer(store);
        for (size_t i = 0; i < posts.size(); ++i) {
            if (progress) progress(i, posts.size());
            writer.write(posts[i]);
        }
    } catch (...) {
        // Only a transaction begun here is rolled back. A failing ROLLBACK is swallowed so that
        // the original error reaches the caller.
        if (ownTransaction) {
            try {
                store.exec({"ROLLBACK", {}});
            } catch (const StoreError&) {
            }
        }
        throw;
    }
    if (ownTransaction) store.commitTransaction();
}

}  // namespace pzr
