/*
 * Turns a PostRecord into a row of PZRPosts; kPostColumns drives the SQL text, the setting of
 * fields and the binding, so all three keep one column order.
 */
#include "store/post_record.h"

#include <mutex>

#include "base/text.h"

namespace pzr {
namespace {

std::string replaceSql() {
    std::string names, marks;
    for (const PostColumn& c : kPostColumns) {
        names += names.empty() ? "" : ", ";
        names += c.name;
        marks += marks.empty() ? "?" : ",?";
    }
    return "REPLACE INTO PZRPosts (" + names + ") VALUES (" + marks + ")";
}

}  // namespace

// column must be below kPostColumns.size(); a null number pointer marks a text column.
void setPostColumn(PostRecord& post, size_t column, std::string_view text) {
    const PostColumn& c = kPostColumns[column];
    if (c.number)
        post.*c.number = leadingInteger(text);
    else
        (post.*c.text).assign(text);
}

// statement_ takes the raw pointer from replace_, so replace_ must be initialised first.
PostWriter::PostWriter(PostStore& store)
    : store_(store),
      replace_(std::make_unique<PreparedStatement>(store, replaceSql())),
      statement_{{}, std::vector<SqlValue>(kPostColumns.size()), replace_.get()} {}

PostWriter::~PostWriter() = default;

void PostWriter::write(const PostRecord& post) {
    // Kept in a member because the TextRef below only points at it: "a|b" is stored as "|a|b|",
    // empty Tags as "||".
    tags_ = "|" + post.Tags + "|";
    for (size_t i = 0; i < kPostColumns.size(); ++i) {
        const PostColumn& c = kPostColumns[i];
        if (c.number)
            statement_.params[i] = post.*c.number;
        else if (c.text == &PostRecord::Tags)
            statement_.params[i] = TextRef{tags_};
        else
            statement_.params[i] = TextRef{post.*c.text};
    }
    std::lock_guard lock(store_.updateLock());
    store_.writeQueued(statement_);
}

}  // namespace pzr
