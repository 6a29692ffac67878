#include "client/protocol_registration.h"

#include <cstdlib>
#include <system_error>

#include "base/files.h"
#include "base/ini.h"
#include "port/ui_port.h"
#include "profile/profile.h"

namespace pzr {
namespace {

constexpr char kDesktopName[] = "pzr-dero3.desktop";
constexpr char kDefaults[] = "Default Applications";
constexpr char kScheme[] = "x-scheme-handler/pzr";

// An empty variable counts as unset. With neither the variable nor HOME the path is empty, which
// writeProtocolRegistration turns into Failed.
std::filesystem::path xdgDir(const char* var, const char* fallbackUnderHome) {
    if (const char* d = std::getenv(var); d && *d) return d;
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::filesystem::path(h) / fallbackUnderHome;
    return {};
}

// Quotes a path for an Exec line of a desktop entry.
std::string quoteExec(const std::string& path) {
    // Example: /opt/a$b becomes "/opt/a\$b" here, and escapeValue then doubles the backslash. A
    // percent sign is doubled because a single one starts a field code.
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

// The desktop entry format escapes a backslash in every value.
std::string escapeValue(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

ProtocolFiles protocolFiles() {
    ProtocolFiles f;
    auto data = xdgDir("XDG_DATA_HOME", ".local/share");
    auto config = xdgDir("XDG_CONFIG_HOME", ".config");
    if (!data.empty()) f.desktopFile = data / "applications" / kDesktopName;
    if (!config.empty()) f.mimeappsList = config / "mimeapps.list";
    return f;
}

// Quoting goes first and value escaping second, since a reader undoes them in the opposite order.
// The %u stays outside quoteExec, which would turn it into a literal percent sign.
std::string protocolDesktopEntry(const std::filesystem::path& programFile) {
    const std::string exe = programFile.string();
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=PZR\n"
           "Comment=URL:PZR Protocol\n"
           "Exec=" +
           escapeValue(quoteExec(exe)) +
           " %u\n"
           "Icon=" +
           escapeValue((programFile.parent_path() / "pzr.png").string()) +
           "\n"
           "MimeType=x-scheme-handler/pzr;\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

RegisterOutcome writeProtocolRegistration(const std::filesystem::path& programFile,
                                          const ProtocolFiles& files, std::string* error) {
    if (files.desktopFile.empty() || files.mimeappsList.empty()) {
        if (error) *error = "geen persoonlijke map gevonden";
        return RegisterOutcome::Failed;
    }
    const std::string entry = protocolDesktopEntry(programFile);
    // The whole text is compared, so a program file that has moved gives another Exec line and the
    // entry is written again.
    const bool entryRight = readFile(files.desktopFile) == entry;
    IniFile mime = IniFile::load(files.mimeappsList);
    const bool defaultRight = mime.readString(kDefaults, kScheme, "") == kDesktopName;
    if (entryRight && defaultRight) return RegisterOutcome::AlreadyRight;

    // ec is not checked after create_directories; the result of the write that follows decides.
    std::error_code ec;
    if (!entryRight) {
        std::filesystem::create_directories(files.desktopFile.parent_path(), ec);
        if (!writeFileAtomic(files.desktopFile, entry, error)) return RegisterOutcome::Failed;
    }
    if (!defaultRight) {
        std::filesystem::create_directories(files.mimeappsList.parent_path(), ec);
        mime.writeString(kDefaults, kScheme, kDesktopName);
        // A linked list (dotfiles kept elsewhere) stays a link: write to its target.
        std::filesystem::path target = files.mimeappsList;
        if (std::filesystem::is_symlink(target, ec)) {
            // A link whose target does not exist makes canonical fail; target then remains the
            // link's own path.
            const auto resolved = std::filesystem::canonical(target, ec);
            if (!ec) target = resolved;
        }
        if (!mime.save(target, error)) return RegisterOutcome::Failed;
    }
    return RegisterOutcome::Written;
}

RegisterOutcome RegisterProtocol(const std::filesystem::path& programFile, Profile& profile,
                                 UiPort& ui, const ProtocolFiles& files) {
    RegisterOutcome r = writeProtocolRegistration(programFile, files);
    if (r != RegisterOutcome::Failed) return r;
    auto answer = ui.message(kRegisterQuestion, UiPort::Icon::Information, UiPort::Buttons::YesNo);
    // Just "No" is stored; the outcome stays Failed whatever the answer.
    if (answer == UiPort::Answer::No) {
        profile.set(&Settings::DoNotRegister, true);
    }
    return r;
}

}  // namespace pzr
