/*
 * Starts a program with fork and execv, reads its standard output line by line and collects its
 * exit code. The constructor leaves the child's pid and the read end of a pipe in the object, and
 * readLine and wait work on those, each bounded by its own time-out. A successful wait sets
 * exited_, which keeps terminate and the destructor from signalling a pid that has already been
 * reaped and may belong to another process.
 */
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pzr::test {

// A child process with its stdout on a pipe; killed when the object goes.
class Process {
public:
    Process(const std::string& exe, const std::vector<std::string>& args,
            const std::map<std::string, std::string>& env = {}) {
        int fds[2];
        // O_CLOEXEC closes both pipe ends at exec, while the dup2 copy on descriptor 1 stays open.
        // Once the parent has closed its write end too, the child's exit shows up here as end of
        // file.
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(exe.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Process() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }

    // The next line of output, or nullopt after the time-out or at the end.
    std::optional<std::string> readLine(int timeoutMs = 10000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // Buffered text is served before polling: a read that brings "a\nb\n" gives "a" now
            // and "b" on the next call.
            auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            // A poll that times out or is interrupted goes back to the deadline check above, which
            // decides whether to give up.
            if (::poll(&p, 1, int(left.count())) <= 0) continue;
            char buf[256];
            ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0) return std::nullopt;
            buffer_.append(buf, size_t(n));
        }
    }

    // Exit code, or nullopt when it did not end in time.
    std::optional<int> wait(int timeoutMs = 10000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                // Death by a signal is reported the way shells do it: SIGTERM (15) gives 143.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::usleep(20000);
        }
        return std::nullopt;
    }

    // Only asks the child to stop; wait still has to be called to reap it and get the code.
    void terminate() {
        if (pid_ > 0 && !exited_) ::kill(pid_, SIGTERM);
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string buffer_;
};

}  // namespace pzr::test
