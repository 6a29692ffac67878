/*
 * Keeps an INI file in memory as an ordered list of sections, each with its lines in order, so
 * comments and blank lines survive loading and saving. parse builds the list; find and value
 * search it, ignoring ASCII case; the typed readers go through value and the typed writers through
 * writeString. Changes stay in memory until save is called.
 */
#include "base/ini.h"

#include "base/codec.h"
#include "base/files.h"
#include "base/text.h"

namespace pzr {
namespace {

// A line break inside a name or value would be read back as a separate line, or even as a section
// header.
std::string oneLine(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

}  // namespace

IniFile IniFile::parse(std::string_view text) {
    IniFile ini;
    Section* cur = nullptr;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Going past the end stops the loop after a last line without a newline. For "a=1\n" a
        // second pass starts at the end and finds an empty line, which the break below drops, so
        // no blank line is added.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (nl == std::string_view::npos && line.empty()) break;

        std::string_view t = trimView(line);
        // A line with "[" but no "]" is treated as an ordinary line. Text after the "]" is not
        // kept.
        if (!t.empty() && t.front() == '[' && t.find(']') != std::string_view::npos) {
            ini.sections_.push_back({trim(t.substr(1, t.find(']') - 1)), false, {}});
            // Taken again after each push_back, since growing the vector may move the sections.
            cur = &ini.sections_.back();
            continue;
        }
        // Lines before the first header go into a nameless preamble, which find skips and
        // serialize writes without a header.
        if (!cur) {
            ini.sections_.push_back({"", true, {}});
            cur = &ini.sections_.back();
        }
        size_t eq = t.find('=');
        // Splits at the first "=", so "a=b=c" gives key a with value "b=c". A line that starts
        // with "=" is kept as raw text.
        if (!t.empty() && t.front() != ';' && eq != std::string_view::npos && eq > 0) {
            cur->lines.push_back({true, trim(t.substr(0, eq)), trim(t.substr(eq + 1)), {}});
        } else {
            cur->lines.push_back({false, {}, {}, std::string(line)});
        }
    }
    return ini;
}

IniFile IniFile::load(const std::filesystem::path& file) {
    auto data = readFile(file);
    // A file that cannot be read gives the same empty result as an empty file.
    if (!data) return {};
    return parse(decodeLegacyText(*data));
}

std::string IniFile::serialize() const {
    std::string out;
    for (const Section& s : sections_) {
        if (!s.preamble) out += "[" + s.name + "]\n";
        // Entries are written from their trimmed parts, so "a = 1" comes out as "a=1"; other lines
        // keep their text.
        for (const Line& l : s.lines)
            out += l.isEntry ? l.key + "=" + l.value + "\n" : l.raw + "\n";
    }
    return out;
}

bool IniFile::save(const std::filesystem::path& file, std::string* error) const {
    return writeFileAtomic(file, serialize(), error);
}

const IniFile::Section* IniFile::find(std::string_view section) const {
    // The first section of a name wins; a later duplicate is not searched but is still saved.
    for (const Section& s : sections_)
        if (!s.preamble && equalsIgnoreCaseAscii(s.name, section)) return &s;
    return nullptr;
}

IniFile::Section* IniFile::find(std::string_view section) {
    return const_cast<Section*>(std::as_const(*this).find(section));
}

// The reference holds until sections are added or erased, as both can move the vector's elements.
IniFile::Section& IniFile::findOrAdd(std::string_view section) {
    if (Section* s = find(section)) return *s;
    sections_.push_back({oneLine(section), false, {}});
    return sections_.back();
}

bool IniFile::hasSection(std::string_view section) const {
    return find(section) != nullptr;
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const {
    return value(section, key).has_value();
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    const Section* s = find(section);
    if (!s) return std::nullopt;
    for (const Line& l : s->lines)
        if (l.isEntry && equalsIgnoreCaseAscii(l.key, key)) return l.value;
    return std::nullopt;
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view def) const {
    auto v = value(section, key);
    return v ? *v : std::string(def);
}

int64_t IniFile::readInteger(std::string_view section, std::string_view key, int64_t def) const {
    auto v = value(section, key);
    if (!v) return def;
    return parseInteger(*v).value_or(def);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const {
    auto v = value(section, key);
    if (!v) return def;
    // Accepts true and false in any case, then a number, where anything but 0 is true. Other text
    // gives the default.
    std::string t = lowerAscii(trimView(*v));
    if (t == "true") return true;
    if (t == "false") return false;
    auto n = parseInteger(t);
    return n ? *n != 0 : def;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    Section& s = findOrAdd(section);
    // Changes the first match, the same one that value returns, so a written value is what is read
    // back.
    for (Line& l : s.lines) {
        if (l.isEntry && equalsIgnoreCaseAscii(l.key, key)) {
            l.value = oneLine(value);
            return;
        }
    }
    // Keep trailing blank lines after the new key, so sections stay visually apart.
    auto at = s.lines.end();
    while (at != s.lines.begin() && !std::prev(at)->isEntry && trimView(std::prev(at)->raw).empty())
        --at;
    s.lines.insert(at, {true, oneLine(key), oneLine(value), {}});
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int64_t value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
    Section* s = find(section);
    if (!s) return;
    // Removes duplicates too; a second entry left behind would otherwise become visible to value.
    std::erase_if(s->lines,
                  [&](const Line& l) { return l.isEntry && equalsIgnoreCaseAscii(l.key, key); });
}

void IniFile::eraseSection(std::string_view section) {
    std::erase_if(sections_, [&](const Section& s) {
        return !s.preamble && equalsIgnoreCaseAscii(s.name, section);
    });
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> out;
    for (const Section& s : sections_)
        if (!s.preamble) out.push_back(s.name);
    return out;
}

// Lists entries in file order with duplicate keys included, or nothing when the section does not
// exist.
std::vector<std::pair<std::string, std::string>> IniFile::entries(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> out;
    if (const Section* s = find(section))
        for (const Line& l : s->lines)
            if (l.isEntry) out.emplace_back(l.key, l.value);
    return out;
}

}  // namespace pzr
