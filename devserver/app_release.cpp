/*
 * Plays the release side of an updater: a version document with a name, a hash and mirror
 * addresses, and mirrors that serve the build, each able to fail in a chosen way. The addresses
 * versionDocument writes are the paths serveMirror later takes apart, so both use the same prefix
 * and file name. All changeable data is in state_ under mutex_. Readers copy what they need and
 * compose their answer after unlocking, and setBuild and reset do their hashing before they lock,
 * so a large build does not hold up other threads.
 */
#include "app_release.h"

#include "base/md5.h"
#include "base/text.h"
#include "xml_writer.h"

namespace pzr::dev {
namespace {

constexpr std::string_view kFileName = "/DERo3";
constexpr std::string_view kClosedPort = "127.0.0.1:1";
constexpr std::string_view kNotXml = "dit is geen XML";
constexpr const char* kOctets = "application/octet-stream";

std::string mirrorUrl(std::string_view host, int index) {
    return "http://" + std::string(host) + std::string(kMirrorPath) + std::to_string(index) +
           std::string(kFileName);
}

// A hash that is sure to differ from `hash`: every hex digit changed.
std::string otherHash(std::string hash) {
    // A 0 becomes 1 and every other digit becomes 0, so 3f0 turns into 001: still hex, the same
    // length and different in each place.
    for (char& c : hash) c = c == '0' ? '1' : '0';
    return hash;
}

// The mirror named in "N/DERo3", N one decimal digit.
std::optional<int> mirrorIndex(std::string_view rest) {
    // The length is tested first, so rest[0] exists. 1/DERo3 gives 1; 12/DERo3 fails on length,
    // and 3/DERo3 fails below because kMirrors is 3.
    if (rest.size() != 1 + kFileName.size() || rest.substr(1) != kFileName) return std::nullopt;
    const int index = rest[0] - '0';
    if (index < 0 || index >= kMirrors) return std::nullopt;
    return index;
}

}  // namespace

// Names must match exactly, in lower case; an unknown one gives nullopt, so the caller can tell it
// from "ok".
std::optional<MirrorFault> mirrorFaultNamed(std::string_view name) {
    if (name == "ok") return MirrorFault::Ok;
    if (name == "unreachable") return MirrorFault::Unreachable;
    if (name == "404") return MirrorFault::NotFound;
    if (name == "wrong") return MirrorFault::Wrong;
    if (name == "short") return MirrorFault::Short;
    if (name == "hang") return MirrorFault::Hang;
    return std::nullopt;
}

std::optional<DocumentFault> documentFaultNamed(std::string_view name) {
    if (name == "ok") return DocumentFault::Ok;
    if (name == "notxml") return DocumentFault::NotXml;
    if (name == "nohash") return DocumentFault::NoHash;
    if (name == "upperhash") return DocumentFault::UpperHash;
    if (name == "noname") return DocumentFault::NoName;
    if (name == "count") return DocumentFault::Count;
    if (name == "zero") return DocumentFault::Zero;
    return std::nullopt;
}

// initial() reads defaults_, which works because defaults_ is declared before state_ and so is
// initialized first.
AppRelease::AppRelease(ReleaseSettings defaults)
    : defaults_(std::move(defaults)), state_(initial()) {}

AppRelease::State AppRelease::initial() const {
    State s;
    s.name = defaults_.name;
    // An empty build leaves the pointer null, which the other methods read as no new build. The
    // faults all start as Ok, the enum's zero value.
    if (!defaults_.build.empty()) {
        s.build = std::make_shared<const std::string>(defaults_.build);
        s.buildHash = md5Hex(defaults_.build);
    }
    return s;
}

Reply AppRelease::versionDocument(std::string_view host) const {
    std::unique_lock lock(mutex_);
    // Copies the whole state, so the document cannot mix values from before and after a change.
    // The build's bytes are shared through the pointer and not copied.
    const State s = state_;
    lock.unlock();

    if (s.document == DocumentFault::NotXml) return {200, std::string(kNotXml), kPlainText};
    // Without a new build the document names the client's own hash and lists no mirrors, so
    // nothing looks new.
    std::string hash = s.build ? s.buildHash : defaults_.currentHash;
    int listed = s.build ? kMirrors : 0;
    if (s.document == DocumentFault::Zero) {
        listed = 0;
        // Only needed without a build, as the hash would then equal the client's own.
        if (!s.build) hash = otherHash(hash);
    }
    if (s.document == DocumentFault::UpperHash) hash = upperAscii(hash);

    std::string out(kXmlDeclaration);
    out += "<Update>";
    if (s.document != DocumentFault::NoName) appendElement(out, "AppName", s.name);
    if (s.document != DocumentFault::NoHash) appendElement(out, "AppMD5", hash);
    // Says 4 for three listed mirrors, or 1 when none is listed.
    const int count = s.document == DocumentFault::Count ? listed + 1 : listed;
    appendElement(out, "MirrorCount", std::to_string(count));
    for (int i = 0; i < listed; ++i) {
        // The one mirror fault visible in the document; the others show up only when the mirror is
        // asked.
        const bool closed = s.faults[size_t(i)] == MirrorFault::Unreachable;
        appendElement(out, "Mirror" + std::to_string(i), mirrorUrl(closed ? kClosedPort : host, i));
    }
    out += "</Update>";
    return {200, std::move(out), "text/xml; charset=UTF-8"};
}

std::optional<MirrorReply> AppRelease::serveMirror(std::string_view path) const {
    if (!startsWith(path, kMirrorPath)) return std::nullopt;
    MirrorReply out;
    // The answer for each refusal below: a malformed path, a mirror number out of range, no build,
    // or the NotFound fault.
    out.reply = {404, "Not Found\n", kPlainText};
    const std::optional<int> index = mirrorIndex(path.substr(kMirrorPath.size()));
    if (!index) return out;

    std::unique_lock lock(mutex_);
    // This copy of the pointer keeps the bytes alive if setBuild or reset replaces the build after
    // the unlock.
    const std::shared_ptr<const std::string> build = state_.build;
    const MirrorFault fault = state_.faults[size_t(*index)];
    lock.unlock();
    if (!build || fault == MirrorFault::NotFound) return out;

    out.reply = {200, *build, kOctets};
    // Inverting every bit changes each byte and keeps the length, so only the content gives the
    // fault away.
    if (fault == MirrorFault::Wrong)
        for (char& c : out.reply.body) c = char(~c);
    // The body stays complete here; cutting it short or holding it back is left to whoever sends
    // the reply.
    out.truncate = fault == MirrorFault::Short;
    out.hang = fault == MirrorFault::Hang;
    return out;
}

bool AppRelease::setBuild(std::string bytes) {
    if (bytes.empty()) return false;
    // Must come before the move on the next line, which empties `bytes`.
    std::string hash = md5Hex(bytes);
    auto build = std::make_shared<const std::string>(std::move(bytes));
    std::lock_guard lock(mutex_);
    // Build and hash change under one lock, so no document can pair new bytes with an old hash.
    state_.build = std::move(build);
    state_.buildHash = std::move(hash);
    return true;
}

void AppRelease::setName(std::string name) {
    std::lock_guard lock(mutex_);
    state_.name = std::move(name);
}

void AppRelease::setFault(int mirror, MirrorFault fault) {
    std::lock_guard lock(mutex_);
    // at() throws std::out_of_range for a mirror that does not exist; a negative number becomes a
    // huge index and throws as well.
    state_.faults.at(size_t(mirror)) = fault;
}

void AppRelease::setDocument(DocumentFault fault) {
    std::lock_guard lock(mutex_);
    state_.document = fault;
}

void AppRelease::reset() {
    // Declared before the lock, so the old state swapped or moved out of use is also cleaned up
    // only after the mutex is free.
    State fresh = initial();
    std::lock_guard lock(mutex_);
    state_ = std::move(fresh);
}

}  // namespace pzr::dev
