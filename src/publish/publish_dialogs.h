#pragma once
#include <string>

namespace pzr {

struct ParDialog;

// The small publishing dialogs as the window shows them, each modal; they call back into
// the client's publishing owners. Without a window, nothing is shown.
class PublishDialogs {
public:
    virtual ~PublishDialogs() = default;
    // A PAR request or offer: the dialog's page, whose "ok" link sends it.
    virtual void showParDialog(const ParDialog& dialog) = 0;
    // The block size of the first PAR2 offer on a post without PARs.
    virtual void askBlockSize() = 0;
    // "Post verwijderen": the public reason of a deletion.
    virtual void askDeleteReason(const std::string& postId) = 0;
    // "Parbeleid" of one's own post.
    virtual void editParPolicy(const std::string& postId) = 0;
    // A status change earned kudos.
    virtual void showReceivedKudos(int kudos) = 0;
};

}  // namespace pzr
