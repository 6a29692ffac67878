#pragma once
#include <string>
#include <string_view>

namespace pzr {

// The text of an XML reply as UTF-8, decoded by the encoding its declaration names
// (UTF-8, ISO-8859-1 or Windows-1252; none declared: UTF-8). Parse the result as UTF-8.
std::string xmlToUtf8(std::string_view bytes);

// True when the document declares an 8-bit encoding that xmlToUtf8 converts.
bool xmlNeedsConversion(std::string_view bytes);

}  // namespace pzr
