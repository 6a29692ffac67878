#pragma once

namespace pzr {

class Client;

// Opens the profile selected in the client's program folder as the window does; false
// (with a message on stderr) when there is no profile or no store.
bool openProfile(Client& client);

}  // namespace pzr
