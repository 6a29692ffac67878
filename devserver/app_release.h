#pragma once
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "reply.h"

namespace pzr::dev {

// The version document sits at the service host's root, beside the base address.
inline constexpr std::string_view kVersionDocumentPath = "/autoupdater/init.php";
// Mirror N serves the new build at kMirrorPath + N + "/DERo3".
inline constexpr std::string_view kMirrorPath = "/autoupdater/mirror/";
inline constexpr std::string_view kDefaultBuildName = "DERo3 3.9.0";
inline constexpr int kMirrors = 3;

// How one mirror misbehaves.
enum class MirrorFault {
    Ok,
    Unreachable,  // listed with an address nobody listens on
    NotFound,     // HTTP 404
    Wrong,        // other bytes of the same length
    Short,        // full Content-Length, half the body, then the connection closes
    Hang,         // no answer until the server stops
};

// How the version document is malformed.
enum class DocumentFault {
    Ok,
    NotXml,     // plain text
    NoHash,     // AppMD5 left out
    UpperHash,  // AppMD5 in capitals
    NoName,     // AppName left out
    Count,      // MirrorCount one more than the mirrors listed
    Zero,       // MirrorCount 0, no mirrors, and a hash that differs from the client's
};

std::optional<MirrorFault> mirrorFaultNamed(std::string_view name);
std::optional<DocumentFault> documentFaultNamed(std::string_view name);

// What the stand-in starts with, and what a reset returns to.
struct ReleaseSettings {
    std::string currentHash;  // MD5 of the client build in use (32 lower-case hex digits)
    std::string build;        // the new build's bytes; empty: none
    std::string name{kDefaultBuildName};
};

// A mirror's answer and how it goes out.
struct MirrorReply {
    Reply reply;
    bool truncate = false;
    bool hang = false;
};

// The current client version as the version check and the updater see it, and the mirrors
// that serve it. Shared by all request threads and the control interface.
class AppRelease {
public:
    explicit AppRelease(ReleaseSettings defaults);

    // The version document; mirrors on this server are addressed through `host`
    // ("127.0.0.1:PORT").
    Reply versionDocument(std::string_view host) const;
    // nullopt for a path outside kMirrorPath.
    std::optional<MirrorReply> serveMirror(std::string_view path) const;

    // An empty build is refused: a changed copy of the same length needs a byte to change.
    bool setBuild(std::string bytes);
    void setName(std::string name);
    void setFault(int mirror, MirrorFault fault);
    void setDocument(DocumentFault fault);
    void reset();

private:
    struct State {
        std::shared_ptr<const std::string> build;  // nullptr: no new build
        std::string buildHash;
        std::string name;
        std::array<MirrorFault, kMirrors> faults{};
        DocumentFault document = DocumentFault::Ok;
    };
    State initial() const;

    const ReleaseSettings defaults_;
    mutable std::mutex mutex_;
    State state_;
};

}  // namespace pzr::dev
