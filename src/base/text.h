#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pzr {

// Integer value of the leading part of a text: optional spaces, optional sign, then
// decimal digits ("$" or "0x" reads hexadecimal). Stops at the first other character;
// no digits gives 0.
int64_t leadingInteger(std::string_view text);

// Value of one hexadecimal digit (either case); -1 for any other character.
int hexDigitValue(char c);

// Whole-text integer as an INI file reads it (trimmed, decimal or "$"/"0x" hex);
// nullopt when the text is not entirely a number.
std::optional<int64_t> parseInteger(std::string_view text);
// One to maxLength ASCII digits and nothing else: no sign, space or hexadecimal.
bool isDigits(std::string_view text, size_t maxLength);

// Upper/lower case of ASCII letters only; other bytes stay as they are.
std::string upperAscii(std::string_view s);
std::string lowerAscii(std::string_view s);
bool equalsIgnoreCaseAscii(std::string_view a, std::string_view b);

std::string_view trimView(std::string_view s);
std::string trim(std::string_view s);
std::vector<std::string> split(std::string_view s, char sep);
// The characters of a UTF-8 text (every byte but a continuation byte starts one).
size_t utf8Length(std::string_view s);
// The first n characters of a UTF-8 text (never half a character); in broken UTF-8 a
// stray continuation byte counts as a character, so the cut is never over 4n bytes.
std::string cutUtf8(std::string_view s, size_t n);

bool startsWith(std::string_view s, std::string_view prefix);
// The same with ASCII letters compared without regard to case.
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);

// Outside text made harmless for a terminal: C0 controls (but tab and line feed), DEL and
// the C1 controls U+0080..U+009F are shown escaped ("\x1B", "\r", "\u009B"), and so is
// every byte that is not part of valid UTF-8 ("\x9B": a terminal may take a lone byte
// as a control). Everything else stays as it is. With keepCrLf a CR directly before a
// line feed stays too, for text with CR LF line ends (a composed page).
std::string terminalText(std::string_view text, bool keepCrLf = false);

// Every occurrence of `from` (ASCII letters in either case) replaced by `to`, in one
// pass from the left: a replacement is never searched again.
void replaceAllIgnoreCaseAscii(std::string& text, std::string_view from, std::string_view to);

}  // namespace pzr
