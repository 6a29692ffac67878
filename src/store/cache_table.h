#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pzr {

// A small local table kept in memory while open and saved to its own file on close.
// The file format is ours: a versioned header naming the table and its fields, the
// record count, the records, and a CRC-32 over all of it, so a truncated, damaged or
// outdated file is always detected.
struct CacheField {
    std::string name;
    bool integer = false;  // otherwise a string of at most `size` characters
    int size = 0;
};

struct CacheIndex {
    std::string name;
    std::string field;
    bool descending = false;
    bool active = false;  // rows are visited in this order
};

struct CacheTableDef {
    std::string name;    // e.g. "StaticPostsDb"
    std::string suffix;  // profile file suffix, e.g. ".static"
    std::vector<CacheField> fields;
    std::vector<CacheIndex> indexes;
};

class CacheTable {
public:
    enum class OpenResult { Loaded, Created, Damaged };

    explicit CacheTable(CacheTableDef def);

    const CacheTableDef& def() const { return def_; }
    const std::string& name() const { return def_.name; }
    void setFile(std::filesystem::path file) { file_ = std::move(file); }
    const std::filesystem::path& file() const { return file_; }

    // Loads the file, or starts empty when there is none. Damaged: the table stays
    // closed and the file is left for the caller to handle.
    OpenResult open();
    // Saves (when changed) and closes. False with a reason when the file cannot be
    // written; the table is closed either way.
    bool close(std::string* error = nullptr);
    bool isOpen() const { return open_; }

    size_t rowCount() const { return rows_.size(); }
    int fieldIndex(std::string_view field) const;  // -1 when unknown
    std::string value(size_t row, std::string_view field) const;
    int64_t intValue(size_t row, std::string_view field) const;
    // Strings are cut to the field's size (whole characters); integers kept as numbers.
    void setValue(size_t row, std::string_view field, std::string_view value);
    size_t appendRow();  // an empty row; returns its number
    void removeRow(size_t row);
    void clear();
    std::optional<size_t> findRow(std::string_view field, std::string_view value) const;
    // Row numbers in the order of the active index (file order when there is none).
    std::vector<size_t> orderedRows() const;

    // The file image of the current rows, and the reading of one (for tests and tools).
    std::string serialize() const;
    bool deserialize(std::string_view data);

private:
    std::string normalise(int field, std::string_view value) const;

    CacheTableDef def_;
    std::filesystem::path file_;
    std::vector<std::vector<std::string>> rows_;
    bool open_ = false;
    bool dirty_ = false;
};

}  // namespace pzr
