#pragma once
#include "store/post_store.h"

namespace pzr::fuzz {

// One post store in memory for the whole run: opening one per input would cost far more
// than the parse under test.
inline PostStore& memoryStore() {
    static PostStore* store = [] {
        auto* s = new PostStore;
        s->connect(":memory:");
        return s;
    }();
    return *store;
}

}  // namespace pzr::fuzz
