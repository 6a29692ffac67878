#pragma once
#include <string>
#include <string_view>

namespace pzr {

// Windows-1252 bytes to UTF-8. Every byte maps to a character (the five bytes the
// code page leaves undefined map to the C1 control of the same number).
std::string cp1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252 bytes; a character the code page lacks, or a broken UTF-8
// sequence, becomes "?".
std::string utf8ToCp1252(std::string_view utf8);

bool isValidUtf8(std::string_view s);

// Text of a file that may come from the Windows version: UTF-8 (an optional BOM is
// dropped) when valid, Windows-1252 otherwise.
std::string decodeLegacyText(std::string_view bytes);

}  // namespace pzr
