#include "service.h"

#include <cstdio>
#include <thread>

#include "avatars.h"
#include "base/text.h"
#include "compression.h"
#include "control.h"
#include "endpoints/endpoint.h"
#include "forum_pages.h"
#include "http_server.h"
#include "static_files.h"
#include "watch_page.h"
#include "web_pages.h"

namespace pzr::dev {
namespace {

using namespace std::chrono_literals;

// Delayed and hanging requests each hold a worker; the control interface must still answer.
constexpr size_t kWorkers = 16;
constexpr auto kHangLimit = 15min;

// The body goes out byte for byte through a provider, so the library never compresses it
// on its own, and a truncated reply can announce its full length.
void send(httplib::Response& res, Reply reply, const ForcedReply& how) {
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    std::string body = std::move(reply.body);
    if (how.gzip) {
        body = deflateData(body, StreamHeader::Gzip);
        res.set_header("Content-Encoding", "gzip");
    }
    if (body.empty()) {
        res.set_content("", reply.contentType);
        return;
    }
    auto data = std::make_shared<const std::string>(std::move(body));
    size_t end = how.truncate ? data->size() / 2 : data->size();
    const auto trickle = std::chrono::milliseconds(how.trickleMs);
    res.set_content_provider(
        data->size(), reply.contentType,
        [data, end, trickle](size_t offset, size_t length, httplib::DataSink& sink) {
            if (offset >= end) return false;  // the library then closes the connection
            if (trickle.count() > 0) {
                // A byte now and then: never idle long enough for a read time-out.
                std::this_thread::sleep_for(trickle);
                length = 1;
            }
            return sink.write(data->data() + offset, std::min(length, end - offset));
        });
}

// Tabs and line breaks would break the log's columns.
std::string logField(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

const Endpoint* endpointFor(std::string_view path) {
    if (!startsWith(path, Service::kBasePath)) return nullptr;
    return findEndpoint(path.substr(Service::kBasePath.size()));
}

}  // namespace

struct Service::Impl {
    Database& db;
    RequestChecker checker;
    ControlState control;
    UpdateFeed feed;
    AppRelease release;
    HttpServer server;
    std::string ownHost;  // "127.0.0.1:PORT", for a request without a Host header

    Impl(Database& d, AppHashes& hashes, std::string constant, ReleaseSettings settings)
        : db(d), checker(std::move(constant), d, hashes), feed(d), release(std::move(settings)) {}

    void handle(const httplib::Request& req, httplib::Response& res);
    Reply answer(const Endpoint& endpoint, const Target& target, const Member& member,
                 const std::string& host);
};

void Service::Impl::handle(const httplib::Request& req, httplib::Response& res) {
    Target target = parseTarget(req.target);
    if (startsWith(target.path, kControlPath)) {
        std::string_view name = std::string_view(target.path).substr(kControlPath.size());
        const std::string* posted = req.method == "POST" ? &req.body : nullptr;
        send(res, handleControl(name, target, posted, {control, db, feed, release}), {});
        return;
    }

    ForcedReply how = control.take(req.target).value_or(ForcedReply{});
    std::string host = req.get_header_value("Host");
    std::string authorization = req.get_header_value("Authorization");
    std::string userAgent = req.get_header_value("User-Agent");

    // Static files are unsigned; everything else must be a signed request to an endpoint.
    std::optional<Reply> file = serveStatic(target.path, feed, how.packet);
    if (!file) file = serveWebPage(target.path);
    if (!file) file = serveForumPage(target);
    if (!file) file = serveWatchPage(db, target);
    if (!file) file = serveAvatar(db, target.path);
    if (!file) {
        if (auto mirror = release.serveMirror(target.path)) {
            file = std::move(mirror->reply);
            // A forced reply decides on its own how it goes out.
            if (!how.body && !how.status) {
                how.truncate = how.truncate || mirror->truncate;
                how.hang = how.hang || mirror->hang;
            }
        }
    }
    // The version document comes signed from the client's version check and as a plain
    // download from the updater; a signature, when there is one, must hold.
    const std::string documentHost = host.empty() ? ownHost : host;
    const bool versionCheck = !file && target.path == kVersionDocumentPath;
    if (versionCheck && authorization.empty()) file = release.versionDocument(documentHost);
    const Endpoint* endpoint = file ? nullptr : endpointFor(target.path);
    const bool checked = endpoint || (versionCheck && !file);
    std::optional<Member> member;
    if (checked) member = checker.check({host, req.target, authorization, userAgent});
    const char* verdict = file       ? (file->status == 200 ? "STATIC" : "NOTFOUND")
                          : !checked ? "NOTFOUND"
                          : member   ? "OK"
                                     : "UNAUTH";

    auto credentials = parseBasicAuth(authorization);
    // The e-mail notification page carries a password in its address.
    control.log(logField(maskQueryValue(req.target, "login[pass]")) + "\t" +
                logField(credentials ? credentials->user : "") + "\t" +
                logField(req.get_header_value("Accept")) + "\t" + logField(userAgent) + "\t" +
                logField(req.get_header_value("Accept-Encoding")) + "\t" +
                logField(req.get_header_value("Connection")) + "\t" + verdict);

    if (how.hang)
        control.wait(kHangLimit);
    else if (how.delayMs > 0)
        control.wait(std::chrono::milliseconds(how.delayMs));

    Reply reply;
    if (how.body)
        reply = {how.status ? how.status : 200, *how.body, kPlainText};
    else if (how.status)
        reply = {how.status, "status " + std::to_string(how.status) + "\n", kPlainText};
    else if (file)
        reply = std::move(*file);
    else if (!checked)
        reply = {404, "Not Found\n", kPlainText};
    else if (!member)
        reply = textReply("UNAUTH");
    else if (!endpoint)
        reply = release.versionDocument(documentHost);
    else
        reply = answer(*endpoint, target, *member, host);
    send(res, std::move(reply), how);
}

Reply Service::Impl::answer(const Endpoint& endpoint, const Target& target, const Member& member,
                            const std::string& host) {
    try {
        return endpoint.handler({target, member, db, host, feed});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pzr-devserver: %s failed: %s\n", target.path.c_str(), e.what());
        return {500, "internal error\n", kPlainText};
    }
}

Service::Service(Database& db, AppHashes& hashes, std::string requestConstant,
                 ReleaseSettings release)
    : impl_(std::make_unique<Impl>(db, hashes, std::move(requestConstant), std::move(release))) {
    auto& server = impl_->server;
    server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server.set_keep_alive_timeout(5);
    server.set_payload_max_length(64 << 20);
    // Every path goes through handle(); a POST body is read first (forced bodies).
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        try {
            impl_->handle(req, res);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pzr-devserver: %s\n", e.what());
            res.status = 500;
            res.set_content("internal error\n", kPlainText);
        }
    };
    const std::string everything = R"([\s\S]*)";
    server.Get(everything, handler);
    server.Post(everything, handler);
}

Service::~Service() = default;

int Service::bind(int port) {
    auto& server = impl_->server;
    if (port == 0)
        port = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", port))
        port = -1;
    impl_->ownHost = "127.0.0.1:" + std::to_string(port);
    return port;
}

bool Service::run() {
    bool ok = impl_->server.listen_after_bind();
    finished_ = true;
    return ok;
}

void Service::stop() {
    impl_->control.stop();  // wakes delayed and hanging requests
    // The library ignores stop() until it listens; wait for that, but not for ever.
    for (int i = 0; i < 500 && !finished_; ++i) {
        if (impl_->server.is_running()) {
            impl_->server.stop();
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
}

}  // namespace pzr::dev
