#pragma once
// Requests to a running stand-in as one of its seeded members sends them.
#include <string>

#include "devserver/sqlite_rows.h"
#include "support/devserver_process.h"

namespace pzr::test {

// The first value of the first row of `sql` in the stand-in's database; "" for none.
inline std::string firstValue(const RunningDevServer& server, const std::string& sql) {
    const Rows rows = query(server.db(), sql);
    return rows.empty() ? "" : rows[0][0];
}

// A signed request of that member, as the client sends it.
inline httplib::Result memberRequest(const RunningDevServer& server, const std::string& member,
                                     const std::string& target) {
    const std::string password =
        firstValue(server, "SELECT Password FROM Members WHERE Name = '" + member + "'");
    return server.get(kBase + target, member, password, kKnownHash, kKnownHash);
}

// Its body, or "(no answer)".
inline std::string memberReply(const RunningDevServer& server, const std::string& member,
                               const std::string& target) {
    auto r = memberRequest(server, member, target);
    return r ? r->body : "(no answer)";
}

}  // namespace pzr::test
