#pragma once
// A vexmoor-server process of this build, for the tests that run the real executable.

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vxtest {

// Started with "--port 0" and the caller's arguments; it tells on its standard error the port
// it took, which start waits for. Its log is read all the while (a full pipe would stop the
// server) and kept for the test to show.
class LaunchedServer {
public:
    LaunchedServer() = default;
    LaunchedServer(const LaunchedServer&) = delete;
    LaunchedServer& operator=(const LaunchedServer&) = delete;
    ~LaunchedServer() { stop(); }

    static std::string executable() { return std::string(VX_BIN_DIR) + "/vexmoor-server"; }

    // True once the server listens; false when it ended before it did.
    bool start(const std::vector<std::string>& extra) {
        int err[2];
        if (::pipe(err) != 0) return false;
        std::vector<std::string> args{executable(), "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(err[1], 2);
            ::close(err[0]);
            ::close(err[1]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(err[1]);
        stderr_ = ::fdopen(err[0], "r");
        char line[1024];
        while (stderr_ && std::fgets(line, sizeof line, stderr_)) {
            const std::string text = line;
            append(text);
            const auto at = text.find("listening on ");
            if (at == std::string::npos) continue;
            const auto colon = text.find(':', at + 13);
            port = static_cast<std::uint16_t>(std::stoi(text.substr(colon + 1)));
            // A test may fork its roles next: the reader must be past its own start-up first, or
            // a child may inherit the allocator's lock held by that half-started thread.
            std::promise<void> running;
            auto started = running.get_future();
            reader_ = std::thread([this, f = stderr_, running = std::move(running)]() mutable {
                running.set_value();
                char rest[1024];
                while (std::fgets(rest, sizeof rest, f)) append(rest);
            });
            started.wait();
            return true;
        }
        return false;
    }
    // Ends it as an operator would (SIGTERM) and waits for it.
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (reader_.joinable()) reader_.join();
        if (stderr_) std::fclose(stderr_), stderr_ = nullptr;
    }
    // What it has logged so far.
    std::string log() {
        std::lock_guard lock(mutex_);
        return log_;
    }

    std::uint16_t port = 0;

private:
    void append(const std::string& text) {
        std::lock_guard lock(mutex_);
        log_ += text;
    }
    pid_t pid_ = -1;
    FILE* stderr_ = nullptr;
    std::thread reader_;
    std::mutex mutex_;
    std::string log_;
};

}  // namespace vxtest
