#pragma once

namespace pzr {

class PostStore;

// The list query orders by Updated with a LIMIT. Without statistics SQLite takes the
// five statuses of its first condition for a selective use of the status index, reads
// nearly every post and sorts them all; with statistics it walks the Updated index and
// stops at the limit. Statistics gathered on a much smaller table mislead it the same
// way. ANALYZE of the post table takes a few tens of milliseconds.

// Gathers the statistics when there are none, or when the table has since grown or
// shrunk more than twofold.
void ensureListStatistics(PostStore& store);
// Gathers them again after an update changed the table in bulk.
void refreshListStatistics(PostStore& store);

}  // namespace pzr
