#pragma once
#include <string>
#include <string_view>

namespace pzr::dev {

// The two headers a deflate stream can carry; the client must read both.
enum class StreamHeader { Zlib, Gzip };

std::string deflateData(std::string_view data, StreamHeader header);

}  // namespace pzr::dev
