/*
 * Reads and changes the settings of the profile in use, and switches the profile that a folder
 * uses. Both commands check the shape of their arguments before they build a Client, so a
 * malformed command line ends with 64 before anything is opened. For "config", the current
 * settings are loaded into one ConfigValues; "get" prints a single value from it, while "set"
 * applies its pairs in memory and saves once after the last, so one refused pair leaves the stored
 * settings as they were.
 */
#include "cli/config_command.h"

#include <cstdio>

#include "base/text.h"
#include "cli/console_ui.h"
#include "cli/open_profile.h"
#include "client/client.h"

namespace pzr {

const char kConfigUsage[] =
    "       pzr-cli [--home MAP] config get SLEUTEL | config set SLEUTEL WAARDE [...]\n"
    "       pzr-cli [--home MAP] profile use NAAM\n";

namespace {

int usage() {
    std::fprintf(stderr, "gebruik:\n%s", kConfigUsage);
    return 64;
}

}  // namespace

int runConfig(const std::filesystem::path& home, const std::vector<std::string>& args) {
    const bool get = args.size() == 2 && args[0] == "get";
    // An odd count means "set" plus whole pairs: "set A 1 B 2" has five words and passes, while
    // "set A" (two) and "set A 1 B" (four) end in the usage text.
    const bool set = args.size() >= 3 && args.size() % 2 == 1 && args[0] == "set";
    if (!get && !set) return usage();

    ConsoleUi ui(true);
    Client client(home, ui, windowProgramHash());
    // A folder without a profile yet may get its first one here.
    client.openProfile();
    const ConfigForm form = client.configForm();
    // Loading needs a user name, so a folder without a user starts from default values.
    ConfigValues values = client.profile().hasUser()
                              ? form.load(client.profile().userName(), client.tables().GroupTable)
                              : ConfigValues{};
    if (get) {
        const auto value = ConfigForm::get(values, args[1]);
        if (!value) {
            std::string keys;
            for (const std::string& k : ConfigForm::keys()) keys += (keys.empty() ? "" : ", ") + k;
            printLine(stderr, "Onbekende sleutel \"" + args[1] + "\". Sleutels: " + keys);
            return 64;
        }
        printLine(stdout, *value);
        return 0;
    }
    for (size_t i = 1; i + 1 < args.size(); i += 2) {
        std::string value = args[i + 1];
        // "-" reads a password from standard input, so it stays out of the process list
        // and the shell's history.
        if (value == "-" && (args[i] == "Password" || args[i] == "Proxy.Password")) {
            char line[1024] = {};
            // Each "-" takes one line; end of input gives an empty value. fgets keeps the line
            // break, so it is stripped next, including the "\r" of a Windows line end.
            value = std::fgets(line, sizeof line, stdin) ? line : "";
            while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
        }
        if (auto problem = ConfigForm::set(values, args[i], value)) {
            printLine(stderr, *problem);
            // The exit code depends on how the message starts (rfind with 0 matches only at the
            // beginning), so rewording these messages would turn a 64 into a 1.
            const bool usage = problem->rfind("onbekende sleutel", 0) == 0 ||
                               problem->rfind(kNotAChoice, 0) == 0;
            return usage ? 64 : 1;
        }
    }
    if (auto problem = client.saveConfiguration(values)) {
        printLine(stderr, trim(*problem));
        return 1;
    }
    return 0;
}

int runProfile(const std::filesystem::path& home, const std::vector<std::string>& args) {
    if (args.size() != 2 || args[0] != "use") return usage();
    ConsoleUi ui(true);
    Client client(home, ui, windowProgramHash());
    for (const std::string& name : client.configForm().profileNames()) {
        // Case is ignored in the comparison, but the profile is selected under the folder's own
        // spelling: "test" selects "Test".
        if (!equalsIgnoreCaseAscii(name, args[1])) continue;
        std::string error;
        if (!client.profile().selectProfile(name, &error)) {
            printLine(stderr, "PZR.pzr kon niet worden geschreven: " + error);
            return 1;
        }
        return 0;
    }
    printLine(stderr, "Geen profiel \"" + args[1] + "\" in deze map.");
    return 2;
}

}  // namespace pzr
