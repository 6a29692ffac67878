#pragma once
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace pzr {

// The text of an XML reply as UTF-8, decoded by the encoding its declaration names
// (UTF-8, ISO-8859-1 or Windows-1252; none declared: UTF-8). Parse the result as UTF-8.
std::string xmlToUtf8(std::string_view bytes);

// True when the document declares an 8-bit encoding that xmlToUtf8 converts.
bool xmlNeedsConversion(std::string_view bytes);

// A reply read into `doc`: converted as xmlToUtf8 does, parsed with `options`, and
// refused (false) when it is not well-formed or holds more than `maxElements` elements,
// so that a flood of tiny elements never reaches the code that walks the document.
// `text` receives the UTF-8 text the document's strings point into with in-place parsing.
bool loadXml(pugi::xml_document& doc, std::string_view reply, unsigned options, size_t maxElements);
bool loadXmlInPlace(pugi::xml_document& doc, std::string& text, unsigned options,
                    size_t maxElements);

}  // namespace pzr
