#pragma once
#include <filesystem>

#include "updater/updater_run.h"

namespace pzr {

// Starts `program` on its own, not as a child that this process waits for.
bool startDetached(const std::filesystem::path& program);

// The update for scripts and tests: one line a step ("N<TAB>action<TAB>OK|FOUT"), the
// explanation on stderr. Exit 0 installed (the new client started with `startClient`),
// 1 already current, 10 + the step that failed, 20 when the new client did not start.
int runHeadless(const std::filesystem::path& programDir, bool startClient);

}  // namespace pzr
