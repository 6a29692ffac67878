/*
 * Keeps a small table of strings in memory and turns it into a checked file image and back. open()
 * reads the file through deserialize; edits change rows_ and set dirty_; close() writes the image
 * from serialize only when dirty_ is set, then drops the rows. Values are held as text, also for
 * integer fields, and setValue first brings them into the form the field allows. Writer and Reader
 * must agree on the layout, and deserialize refuses an image whose fields differ from def_.
 */
#include "store/cache_table.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/files.h"
#include "base/text.h"

namespace pzr {
namespace {

constexpr char kMagic[8] = {'P', 'Z', 'R', 'C', 'T', 'B', 'L', '\n'};
constexpr uint32_t kVersion = 1;

// Writes the lowest byte first, whatever the machine's own order: 258 becomes 02 01 00 00.
void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}
void putU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out += char((v >> (8 * i)) & 0xFF);
}
void putText(std::string& out, std::string_view s) {
    putU32(out, uint32_t(s.size()));
    out.append(s);
}

// Walks through a byte range. Each read checks the bytes left before it takes them and returns
// false when there are too few, so p_ never passes the end.
class Reader {
public:
    explicit Reader(std::string_view d) : d_(d) {}
    bool u32(uint32_t& v) {
        if (left() < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(d_[p_ + i])) << (8 * i);
        p_ += 4;
        return true;
    }
    bool u64(uint64_t& v) {
        if (left() < 8) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= uint64_t(uint8_t(d_[p_ + i])) << (8 * i);
        p_ += 8;
        return true;
    }
    // A failed read may already have moved p_ past the length, so the caller must give up rather
    // than try again.
    bool text(std::string& s) {
        uint32_t n;
        if (!u32(n) || left() < n) return false;
        s.assign(d_.substr(p_, n));
        p_ += n;
        return true;
    }
    size_t left() const { return d_.size() - p_; }

private:
    std::string_view d_;
    size_t p_ = 0;
};

}  // namespace

CacheTable::CacheTable(CacheTableDef def) : def_(std::move(def)) {}

int CacheTable::fieldIndex(std::string_view field) const {
    for (size_t i = 0; i < def_.fields.size(); ++i)
        if (equalsIgnoreCaseAscii(def_.fields[i].name, field)) return int(i);
    return -1;
}

std::string CacheTable::normalise(int f, std::string_view value) const {
    const CacheField& fd = def_.fields[size_t(f)];
    if (fd.integer) return std::to_string(leadingInteger(value));
    // The max keeps a negative size from turning into a huge limit when cast to size_t.
    return cutUtf8(value, size_t(std::max(fd.size, 0)));
}

std::string CacheTable::value(size_t row, std::string_view field) const {
    int f = fieldIndex(field);
    if (f < 0 || row >= rows_.size()) return {};
    return rows_[row][size_t(f)];
}

int64_t CacheTable::intValue(size_t row, std::string_view field) const {
    return leadingInteger(value(row, field));
}

void CacheTable::setValue(size_t row, std::string_view field, std::string_view value) {
    int f = fieldIndex(field);
    if (f < 0 || row >= rows_.size()) return;
    rows_[row][size_t(f)] = normalise(f, value);
    dirty_ = true;
}

size_t CacheTable::appendRow() {
    std::vector<std::string> row(def_.fields.size());
    for (size_t i = 0; i < row.size(); ++i)
        if (def_.fields[i].integer) row[i] = "0";
    rows_.push_back(std::move(row));
    dirty_ = true;
    return rows_.size() - 1;
}

void CacheTable::removeRow(size_t row) {
    if (row >= rows_.size()) return;
    rows_.erase(rows_.begin() + std::ptrdiff_t(row));
    dirty_ = true;
}

void CacheTable::clear() {
    rows_.clear();
    dirty_ = true;
}

std::optional<size_t> CacheTable::findRow(std::string_view field, std::string_view value) const {
    int f = fieldIndex(field);
    if (f < 0) return std::nullopt;
    // Compares the stored text exactly and returns the first match: where setValue stored the
    // number 7, "7" finds it and "007" does not.
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r][size_t(f)] == value) return r;
    return std::nullopt;
}

// Sorts row numbers and leaves rows_ in place. Integer fields compare as numbers, so 9 comes
// before 10, where text order would put "10" first.
std::vector<size_t> CacheTable::orderedRows() const {
    std::vector<size_t> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto active = std::find_if(def_.indexes.begin(), def_.indexes.end(),
                               [](const CacheIndex& i) { return i.active; });
    if (active == def_.indexes.end()) return order;
    int f = fieldIndex(active->field);
    if (f < 0) return order;
    const bool num = def_.fields[size_t(f)].integer;
    const bool desc = active->descending;
    // The sort is stable, and descending order uses its own strict comparison instead of negating
    // less, so equal values keep file order in both directions.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const std::string& x = rows_[a][size_t(f)];
        const std::string& y = rows_[b][size_t(f)];
        bool less = num ? leadingInteger(x) < leadingInteger(y) : x < y;
        bool greater = num ? leadingInteger(y) < leadingInteger(x) : y < x;
        return desc ? greater : less;
    });
    return order;
}

std::string CacheTable::serialize() const {
    std::string out(kMagic, sizeof kMagic);
    putU32(out, kVersion);
    putText(out, def_.name);
    putU32(out, uint32_t(def_.fields.size()));
    for (const CacheField& f : def_.fields) {
        putText(out, f.name);
        putU32(out, f.integer ? 1 : 0);
        putU32(out, uint32_t(f.size));
    }
    putU64(out, rows_.size());
    for (const auto& row : rows_)
        for (const std::string& v : row) putText(out, v);
    // The checksum comes last because it covers all bytes before it, magic included.
    putU32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(out.data()), uInt(out.size()))));
    return out;
}

// Checks the magic, the checksum, the header and then the rows. rows_ is replaced only at the end,
// so a refused image leaves the current rows as they were.
bool CacheTable::deserialize(std::string_view data) {
    // Eight bytes of magic plus four of checksum make 12 the least length, which keeps the
    // subtraction below from wrapping.
    if (data.size() < sizeof kMagic + 4 || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0)
        return false;
    std::string_view body = data.substr(0, data.size() - 4);
    Reader crcReader(data.substr(data.size() - 4));
    uint32_t crc;
    crcReader.u32(crc);
    if (crc != uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))))
        return false;

    Reader r(body.substr(sizeof kMagic));
    uint32_t version, fieldCount;
    std::string name;
    if (!r.u32(version) || version != kVersion || !r.text(name) || name != def_.name ||
        !r.u32(fieldCount) || fieldCount != def_.fields.size())
        return false;
    for (const CacheField& f : def_.fields) {
        std::string fname;
        uint32_t integer, size;
        if (!r.text(fname) || fname != f.name || !r.u32(integer) ||
            integer != (f.integer ? 1u : 0u) || !r.u32(size) || size != uint32_t(f.size))
            return false;
    }
    // With 4 fields a row takes at least 16 bytes, so 100 bytes left allow a count of up to 6.
    uint64_t count;
    if (!r.u64(count)) return false;
    // Every value takes at least its 4-byte length: refuse counts the data cannot hold.
    if (fieldCount > 0 && count > r.left() / (4 * fieldCount)) return false;
    std::vector<std::vector<std::string>> rows(count, std::vector<std::string>(fieldCount));
    for (auto& row : rows)
        for (std::string& v : row)
            if (!r.text(v)) return false;
    // Leftover bytes mean the image does not fit this layout.
    if (r.left() != 0) return false;
    rows_ = std::move(rows);
    return true;
}

CacheTable::OpenResult CacheTable::open() {
    // close() saves pending changes, which clearing the rows would lose.
    if (open_) close();
    rows_.clear();
    dirty_ = false;
    auto data = readFile(file_);
    if (!data) {
        std::error_code ec;
        if (std::filesystem::exists(file_, ec))
            return OpenResult::Damaged;  // there, but unreadable
        // The table opens empty and not dirty, so closing it without edits creates no file.
        open_ = true;
        return OpenResult::Created;
    }
    if (!deserialize(*data)) {
        rows_.clear();
        return OpenResult::Damaged;
    }
    open_ = true;
    return OpenResult::Loaded;
}

bool CacheTable::close(std::string* error) {
    if (!open_) return true;
    open_ = false;
    bool ok = true;
    // With no file set, nothing is written and the call still succeeds.
    if (dirty_ && !file_.empty()) ok = writeFileAtomic(file_, serialize(), error);
    dirty_ = false;
    rows_.clear();
    return ok;
}

}  // namespace pzr
