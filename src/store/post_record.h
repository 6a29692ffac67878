#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "store/post_store.h"

namespace pzr {

// One row of PZRPosts. `Tags` is held as the service sends it; the store keeps it
// enclosed in "|" (so a tag matches as "|tag|").
struct PostRecord {
    int64_t ID = 0;
    std::string Status, FName, Title, Poster, Link;
    int64_t Stamp = 0;
    std::string Groups;
    int64_t Cat = 0, SCat = 0, Updated = 0, Rating = 0;
    std::string Tags, Tag;
};

// The columns of PZRPosts in table order: the element that carries the column in the
// service's post XML, and the field of the record (a number or a text).
struct PostColumn {
    const char* name;
    const char* element;
    int64_t PostRecord::*number;
    std::string PostRecord::*text;
};
inline constexpr std::array<PostColumn, 14> kPostColumns{{
    {"ID", "PostID", &PostRecord::ID, nullptr},
    {"Status", "Status", nullptr, &PostRecord::Status},
    {"FName", "FName", nullptr, &PostRecord::FName},
    {"Title", "Title", nullptr, &PostRecord::Title},
    {"Poster", "Poster", nullptr, &PostRecord::Poster},
    {"Link", "Link", nullptr, &PostRecord::Link},
    {"Stamp", "Stamp", &PostRecord::Stamp, nullptr},
    {"Groups", "Groups", nullptr, &PostRecord::Groups},
    {"Cat", "Cat", &PostRecord::Cat, nullptr},
    {"SCat", "SCat", &PostRecord::SCat, nullptr},
    {"Updated", "Updated", &PostRecord::Updated, nullptr},
    {"Rating", "Rating", &PostRecord::Rating, nullptr},
    {"Tags", "Tags", nullptr, &PostRecord::Tags},
    {"Tag", "Tag", nullptr, &PostRecord::Tag},
}};

// Sets a column of the record from its text (a number column reads it as leadingInteger does).
void setPostColumn(PostRecord& post, size_t column, std::string_view text);

// Writes whole posts by insert-or-replace, through writeQueued under the update lock, with
// one statement prepared once (the update writes thousands of rows a packet). Used by one
// thread at a time; the caller owns the transaction.
class PostWriter {
public:
    explicit PostWriter(PostStore& store);
    ~PostWriter();
    PostWriter(const PostWriter&) = delete;
    PostWriter& operator=(const PostWriter&) = delete;

    void write(const PostRecord& post);

private:
    PostStore& store_;
    std::unique_ptr<PreparedStatement> replace_;
    SqlStatement statement_;
    std::string tags_;
};

}  // namespace pzr
