/*
 * Sends signed requests to the service and sorts out the replies. GetData blocks by handling
 * interface events until its worker stops running, then acts on the reply tokens; fetch returns at
 * once and later hands the raw body to a callback. Both get their worker from makeWorker.
 * askService adds the check for a refused login to GetData. The shared requestBusy flag keeps a
 * second GetData from starting while one is under way, but fetch doesn't look at it.
 */
#include "network/request_layer.h"

#include "base/codec.h"
#include "base/text.h"
#include "network/auth.h"
#include "network/hosts.h"
#include "network/reply_limits.h"
#include "port/activity.h"
#include "port/ui_port.h"
#include "profile/settings.h"

namespace pzr {
namespace {

// Reply texts are Windows-1252; shown from their fifth character on.
std::string textAfterToken(const std::string& reply, size_t maxChars = std::string::npos) {
    // The limit counts Windows-1252 bytes, one per character, so cutting before the conversion
    // can't split a UTF-8 sequence.
    return reply.size() > 4 ? cp1252ToUtf8(reply.substr(4, maxChars)) : std::string();
}

}  // namespace

RequestLayer::RequestLayer(UiPort& ui, Activity& activity, const PZR_Connection& connection,
                           std::string appHash, std::string machineId)
    : ui_(ui),
      activity_(activity),
      connection_(connection),
      appHash_(std::move(appHash)),
      machineId_(std::move(machineId)) {}

std::string RequestLayer::requestPassword(const std::string& url) const {
    return AuthPassword(url, connection_.Password, appHash_);
}

std::shared_ptr<TConnThread> RequestLayer::makeWorker(const std::string& url,
                                                      const std::string& authPassword) const {
    auto w = TConnThread::create();
    w->URL = url;
    w->AuthPassword = authPassword;
    // The connection is held by reference, so a changed login or proxy applies from the next
    // worker on.
    w->Username = connection_.Username;
    w->Proxy = proxyOf(connection_);
    w->Accept = machineId_;
    w->Limit = replyLimitFor(url);
    return w;
}

void RequestLayer::fetch(const std::string& url, std::function<void(Reply)> onReply) {
    // The callback captures this weak pointer instead of the layer itself; it expires when the
    // layer is destroyed, and a late answer is then dropped.
    std::weak_ptr<bool> alive = alive_;
    makeWorker(url, requestPassword(url))
        ->start(ui_, [alive, onReply = std::move(onReply)](TConnThread& w) {
            if (alive.expired() || !onReply) return;
            onReply(w.State == TConnThread::kDone ? Reply(std::move(w.Data)) : std::nullopt);
        });
}

std::string RequestLayer::GetData(const std::string& url) {
    if (activity_.requestBusy) return "ERROR";
    // Events handled in the waiting loop can lead back into GetData, which the flag turns away.
    // Its destructor also clears it should something below throw.
    BusyFlag busy(activity_.requestBusy);
    ui_.showRequestBusy(true);

    auto worker = makeWorker(url, requestPassword(url));
    worker->AppHash = appHash_;
    worker->start(ui_, nullptr);
    while (worker->State == TConnThread::kRunning) ui_.processEvents();
    std::string reply = worker->State == TConnThread::kFailed ? "CONN_TIMEOUT" : worker->Data;
    if (worker->TooLarge) {
        // Not the line's fault: say what happened, keep nothing of it.
        ui_.showNotice("error", kReplyTooLargeNotice);
        reply = "ERROR";
    }
    // The reply is a copy by now, so the worker can go before a message box keeps this call open.
    worker.reset();

    reply = applyReplyTokens(std::move(reply), ui_);
    ui_.showRequestBusy(false);
    // The order matters here: the indicator goes off before the listeners run, so it can't switch
    // off one that a listener's new request has just turned on. The flag must be free too, or that
    // request would get "ERROR" at once.
    busy.release();
    requestEnded();
    return reply;
}

std::string applyReplyTokens(std::string reply, UiPort& ui) {
    using Icon = UiPort::Icon;
    if (reply == "CONN_TIMEOUT") {
        ui.showNotice("error", kNoConnectionNotice);
        ui.message(kConnectionProblemText, Icon::Error);
        return "ERROR";
    }
    if (startsWith(reply, "MSG")) {
        const std::string text = textAfterToken(reply, 1000);
        ui.showNotice("error", text);
        ui.message(text, Icon::Error);
        return "ERROR";
    }
    if (reply == "BAN") {
        ui.showNotice("error", kBanNotice);
        ui.message(kBanText, Icon::Error);
        return "ERROR";
    }
    if (startsWith(reply, "UPD")) {
        ui.showNotice("succes", kUpdateNotice);
        if (ui.message(textAfterToken(reply), Icon::Information, UiPort::Buttons::OkCancel) ==
            UiPort::Answer::Ok)
            ui.openUrl(serviceHost() + "/upd");
        // The request counts as failed whichever button was chosen, since the reply held no data
        // for the caller.
        return "ERROR";
    }
    return reply;
}

ReplyStatus replyStatus(std::string_view reply) {
    if (reply == "ERROR") return ReplyStatus::Failed;
    if (reply == "UNAUTH") return ReplyStatus::Refused;
    return ReplyStatus::Ok;
}

ReplyStatus RequestLayer::checkReply(std::string_view reply) {
    const ReplyStatus status = replyStatus(reply);
    if (status == ReplyStatus::Refused) FailAuth();
    return status;
}

std::optional<std::string> RequestLayer::askService(const std::string& path) {
    std::string reply = GetData(BaseURL() + path);
    // An empty reply passes as Ok, so the caller gets an empty string then and not nullopt.
    if (checkReply(reply) != ReplyStatus::Ok) return std::nullopt;
    return reply;
}

void RequestLayer::FailAuth() {
    ui_.showNotice("error", kFailAuthNotice);
    ui_.setBrowsingEnabled(true);
}

}  // namespace pzr
