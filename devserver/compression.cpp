/*
 * Compresses a whole buffer in one zlib call and returns the finished stream with a zlib or gzip
 * wrapper; a failure is thrown as a runtime_error.
 */
#include "compression.h"

#include <zlib.h>

#include <stdexcept>

namespace pzr::dev {

std::string deflateData(std::string_view data, StreamHeader header) {
    z_stream zs{};
    // Adding 16 to the window size of 15 bits asks zlib for a gzip wrapper.
    const int windowBits = header == StreamHeader::Gzip ? 15 + 16 : 15;
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // The bound counts the header deflateInit2 chose, so one call finishes the stream.
    std::string out(deflateBound(&zs, uLong(data.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    // Freed before the check, so the throw below does not leak the stream's state.
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    return out;
}

}  // namespace pzr::dev
