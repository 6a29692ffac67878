#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pzr {

// An INI file in memory. Sections and keys keep their file order; lines the class does
// not understand (comments, lines without "=") are kept and written back unchanged.
// Section and key lookups ignore ASCII case, as the Windows INI functions did; with a
// key written twice, the first one counts. Reading never fails: a missing or
// malformed file reads as empty, and a missing key gives the caller's default.
class IniFile {
  public:
    IniFile() = default;

    static IniFile parse(std::string_view text);
    // Missing or unreadable file: an empty IniFile. Text that is not UTF-8 is read
    // as Windows-1252.
    static IniFile load(const std::filesystem::path& file);

    std::string serialize() const;
    // Atomic write; false (with a reason) when the file cannot be written.
    bool save(const std::filesystem::path& file, std::string* error = nullptr) const;

    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    // Non-numeric text gives the default.
    int64_t readInteger(std::string_view section, std::string_view key, int64_t def) const;
    bool readBool(std::string_view section, std::string_view key, bool def) const;

    // Replaces the first occurrence or appends the key at the end of its section
    // (the section is appended when missing). Line breaks in keys and values are
    // replaced by spaces so a value can never start a new line of the file.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int64_t value);
    void writeBool(std::string_view section, std::string_view key, bool value);

    void deleteKey(std::string_view section, std::string_view key);
    void eraseSection(std::string_view section);

    std::vector<std::string> sections() const;
    // Every key = value line of a section in file order, duplicates included; keys as
    // written in the file.
    std::vector<std::pair<std::string, std::string>> entries(std::string_view section) const;

  private:
    struct Line {
        bool isEntry = false;
        std::string key, value;  // when isEntry
        std::string raw;         // otherwise
    };
    struct Section {
        std::string name;
        bool preamble = false;  // lines before the first section header
        std::vector<Line> lines;
    };

    const Section* find(std::string_view section) const;
    Section* find(std::string_view section);
    Section& findOrAdd(std::string_view section);

    std::vector<Section> sections_;
};

}  // namespace pzr
