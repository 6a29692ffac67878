#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace pzr {

// Percent-encoding of a query value: the text is converted to Windows-1252, then
// every byte but A-Z a-z 0-9 ! ' ( ) * - . _ ~ becomes "%" and two upper-case hex
// digits (a space is "%20").
std::string URLEncode(std::string_view utf8);

class URLDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The reverse, byte for byte ("+" stays "+"). Throws URLDecodeError with the message
// "Invalid URL-encoded string passed to URLDecode." when a "%" has fewer than two
// characters after it, "Invalid HEX digits in string passed to URLDecode." when they
// are not hex digits.
std::string URLDecode(std::string_view text);

}  // namespace pzr
