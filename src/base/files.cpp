/*
 * Reads and replaces whole files and finds the program folder. writeFileAtomic works in a fixed
 * order: it writes a temporary file, flushes it to disk and only then renames it over the target,
 * so the old content stays in place until the new is complete.
 */
#include "base/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

namespace pzr {

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // A folder opens like a file here, and the library throws once it is read.
    try {
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return data;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

bool writeFileAtomic(const std::filesystem::path& file, std::string_view data, std::string* error) {
    // Reads errno at the moment it is called, so the error paths save it first and put it back:
    // close and unlink may overwrite it.
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    std::random_device rd;
    std::filesystem::path tmp = file;
    tmp += ".tmp" + std::to_string(rd() % 1000000);
    // O_EXCL makes a clash with an existing temporary name fail instead of writing into that file.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("kan " + tmp.string() + " niet aanmaken");
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            errno = saved;
            return fail("kan " + file.string() + " niet schrijven");
        }
        // write may accept only part of the data, so the loop goes on with the rest.
        p += n;
        left -= size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("kan " + file.string() + " niet schrijven");
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("kan " + file.string() + " niet vervangen");
    }
    return true;
}

std::filesystem::path programDir() {
    // An empty PZR_HOME counts as not set.
    if (const char* home = std::getenv("PZR_HOME"); home && *home) return home;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path();
    return exe.parent_path();
}

}  // namespace pzr
