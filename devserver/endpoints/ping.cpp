#include "endpoints/endpoint.h"

namespace pzr::dev {

// Lets a client test its account and connection.
Reply ping(const Call&) {
    return textReply("OK");
}

}  // namespace pzr::dev
