#pragma once
#include <filesystem>
#include <string>

namespace pzr {

class Client;

// Opens the profile selected in the client's program folder as the window does; false
// (with a message on stderr) when there is no profile or no store.
bool openProfile(Client& client);

// The folder of pzr-cli itself.
std::filesystem::path executableDir();
// Requests are signed as the window program next to pzr-cli signs them.
std::string windowProgramHash();

}  // namespace pzr
