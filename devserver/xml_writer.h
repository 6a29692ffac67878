#pragma once
#include <string>
#include <string_view>

namespace pzr::dev {

// Documents are written by hand: they are flat, and a hand-written escape is easy to check
// against the client's parser.
inline constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Element text from UTF-8: all five markup characters escaped (quotes too, as the service
// does), and controls that XML 1.0 forbids written as spaces.
inline void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                const auto u = static_cast<unsigned char>(c);
                out += u < 0x20 && c != '\t' && c != '\n' && c != '\r' ? ' ' : c;
        }
    }
}

inline std::string escapedText(std::string_view text) {
    std::string out;
    appendEscaped(out, text);
    return out;
}

// <name>text</name>
inline void appendElement(std::string& out, std::string_view name, std::string_view text) {
    out.append("<").append(name).append(">");
    appendEscaped(out, text);
    out.append("</").append(name).append(">");
}

}  // namespace pzr::dev
