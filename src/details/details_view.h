#pragma once
#include <string>

namespace pzr {

// The details tab as the core sees it. Every call is on the user-interface thread.
class DetailsView {
public:
    virtual ~DetailsView() = default;

    // The page of the open post composed again (OpenPost::composePage) and shown;
    // `jumpTarget`, when given, is scrolled to once it loads.
    virtual void showPost(const std::string& jumpTarget) = 0;
    // The open post is gone: its page is put away and the list shown.
    virtual void hidePost() = 0;
    // "switch": from the details to the list or back; false when neither move applies.
    virtual bool switchTabs() { return false; }
};

}  // namespace pzr
