#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pzr {

class OpenPost;
class Profile;
class RequestLayer;
class UiPort;

inline constexpr char kParServerProblem[] =
    "Er is iets mis met de server. Probeer het later nogmaals.";
inline constexpr char kBlockSizeRetry[] =
    "Oops, er is iets mis met de server. Wil je het nogmaals proberen ?";
inline constexpr char kParTemplateMissing[] =
    "Het venster voor PAR-verzoeken kan niet worden getoond: het sjabloon ontbreekt.";

// The dialog of a PAR request (modes 0 and 2) or offer (1 and 3) on the open post: its
// page in the cache folder, and what it was composed with.
struct ParDialog {
    int mode = 0;
    std::string caption;  // " PARS Aanvragen" or " PARS Toevoegen"
    std::filesystem::path file;
    int64_t mark = 0;         // the page's own mark: links of any other page are not ours
    bool ownRequest = false;  // the member asked before: the request is changed
    int32_t post = 0;         // the post it was opened on
};

// The number an "ok" link of the dialog's page carries ("#ok" and up to ten characters);
// nullopt for any other link.
std::optional<int64_t> parChoice(std::string_view address);

// PAR requests and offers on the open post: the dialog's page, what its "ok" link sends,
// and the block size of the first PAR2 offer on a post without PARs.
class ParRequests {
public:
    struct Links {
        // The block-size dialog for the open post; it calls sendBlockSize.
        std::function<void()> askBlockSize;
        // The open post's page composed again with its comments and state fetched anew.
        std::function<void()> refreshPage;
    };
    ParRequests(OpenPost& post, RequestLayer& requests, Profile& profile, UiPort& ui,
                Links links = {});

    // The page for `mode` written from its template; nullopt (told) when the template or
    // the page cannot be read or written.
    std::optional<ParDialog> compose(int mode);
    // A link clicked in the dialog's page marked `mark`; true when the dialog closes.
    bool follow(const ParDialog& dialog, int64_t mark, const std::string& address);
    // The request or offer of `n` blocks itself; true when the service took it.
    bool send(const ParDialog& dialog, int64_t n);
    // "OK" of the block-size dialog: the size typed, digits only. True when the dialog
    // closes (sent, or the member gives up after a failure).
    bool sendBlockSize(const std::string& typed);
    // The block size itself, for the post the last dialog was opened on; true when the
    // service took it. A size without digits is not sent.
    bool sendBlockSizeRequest(const std::string& typed);

private:
    enum class Answer { NotSent, Taken, Told, LoginRefused, Other };
    Answer blockSizeAnswer(const std::string& typed);

    OpenPost& post_;
    RequestLayer& requests_;
    Profile& profile_;
    UiPort& ui_;
    Links links_;
    int64_t marks_ = 0;
    int32_t dialogPost_ = 0;  // the post the last dialog was opened on
};

// ---- The PAR policy of one's own post ("Parbeleid")

struct ParPolicy {
    bool par2 = true;  // "PAR2"; false: "Geen pars"
    std::string blocks = "0", blockSize = "0";
    int hours = 0;  // PAR requests accepted after this many hours (0..24)
};

// The policy as the service has it; the defaults when it cannot be read.
ParPolicy readParPolicy(RequestLayer& requests, const std::string& postId);
// The label of the hours slider.
std::string acceptRequestsLabel(int hours);
// The caption of the group "PAR-informatie" for what is typed.
std::string parInfoCaption(const ParPolicy& policy);
// The query that sets the policy, or the message that refuses it (`problem`).
std::string parPolicyQuery(const std::string& postId, const ParPolicy& policy,
                           std::string* problem);
// "Instellen": the policy sent, or its refusal shown. True when sent (its reply is not
// read).
bool setParPolicy(RequestLayer& requests, UiPort& ui, const std::string& postId,
                  const ParPolicy& policy);

}  // namespace pzr
