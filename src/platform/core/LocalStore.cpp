#include "platform/core/LocalStore.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/Trace.hpp"
#include "core/Frame.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFormatKey = "format";
constexpr const char* kFormatName = "vexmoor-store";
constexpr const char* kValuesKey = "values";
// A store far larger than anything the program writes is not ours.
constexpr std::uintmax_t kMaxStoreBytes = 64u << 20;
// Values nest no deeper than what a server may send (the roster of a login reply), and the
// file adds its own two levels. Writing out goes down the nesting by recursion, so a value
// nested deeper is never kept, and a file nested deeper is set aside.
constexpr int kMaxValueDepth = kMaxJsonDepth;
constexpr int kMaxFileDepth = kMaxValueDepth + 2;

// How deep a value nests (a number or a text is 0), without recursion; stops counting
// past `limit`.
int nestingOf(const nlohmann::json& value, int limit) {
    int deepest = 0;
    std::vector<std::pair<const nlohmann::json*, int>> open{{&value, 0}};
    while (!open.empty()) {
        auto [v, depth] = open.back();
        open.pop_back();
        if (!v->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        if (deepest > limit) return deepest;
        for (const auto& child : *v) open.emplace_back(&child, depth + 1);
    }
    return deepest;
}

const nlohmann::json& nullValue() {
    static const nlohmann::json v;
    return v;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string LocalStore::defaultDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/vexmoor";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/vexmoor";
}

LocalStore::OpenResult LocalStore::open(const std::string& directory, const std::string& name) {
    data_ = nlohmann::json::object();
    message_.clear();
    std::error_code ec;
    fs::create_directories(directory, ec);
    path_ = (fs::path(directory) / (name + ".json")).string();
    if (!fs::exists(path_, ec)) {
        if (!fs::is_directory(directory, ec)) {
            message_ = "The local store folder " + directory + " cannot be created; nothing will be kept.";
            return result_ = OpenResult::Unavailable;
        }
        return result_ = OpenResult::Fresh;
    }
    std::string why;
    const auto size = fs::file_size(path_, ec);
    if (ec || size > kMaxStoreBytes) {
        why = ec ? "it cannot be read" : "it is far too large";
    } else {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string bytes = text.str();
        const bool tooDeep = jsonNestsDeeperThan(bytes, kMaxFileDepth);
        nlohmann::json parsed = tooDeep ? nlohmann::json() : nlohmann::json::parse(bytes, nullptr, false);
        if (tooDeep) {
            why = "it nests deeper than any store Vexmoor writes";
        } else if (parsed.is_discarded()) {
            why = "it is not readable JSON";
        } else if (!parsed.is_object() || !parsed.contains(kFormatKey) || parsed[kFormatKey] != kFormatName ||
                   !parsed.contains(kValuesKey) || !parsed[kValuesKey].is_object()) {
            why = "it is not a Vexmoor store";
        } else {
            data_ = std::move(parsed[kValuesKey]);
            return result_ = OpenResult::Loaded;
        }
    }
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const std::string aside = path_ + ".damaged-" + std::to_string(stamp);
    fs::rename(path_, aside, ec);
    message_ = "The saved settings and game in " + path_ + " could not be read (" + why +
               "). Vexmoor starts with the defaults" +
               (ec ? std::string(".") : "; the damaged file was kept as " + aside + ".");
    trace("LocalStore: " + message_);
    return result_ = OpenResult::Damaged;
}

bool LocalStore::has(const std::string& key) const { return data_.contains(key); }

const nlohmann::json& LocalStore::get(const std::string& key) const {
    auto it = data_.find(key);
    return it == data_.end() ? nullValue() : *it;
}

std::string LocalStore::getText(const std::string& key, const std::string& fallback) const {
    const auto& v = get(key);
    return v.is_string() ? v.get<std::string>() : fallback;
}

bool LocalStore::set(const std::string& key, nlohmann::json value) {
    if (nestingOf(value, kMaxValueDepth) > kMaxValueDepth) {
        trace("LocalStore: the value of " + key + " nests too deep to be kept; not stored");
        return false;
    }
    data_[key] = std::move(value);
    return true;
}

void LocalStore::remove(const std::string& key) { data_.erase(key); }

bool LocalStore::flush() {
    if (!isOpen()) return false;
    nlohmann::json file = {{kFormatKey, kFormatName}, {kValuesKey, data_}};
    const std::string bytes = file.dump();
    const std::string tmp = path_ + ".tmp";
    // Whatever stands under the temporary name (the leftover of a crash, or a link put there
    // to have the store written through it) goes first: unlink takes a link away, never what
    // it points to. The file is then made new, and a link made in between is refused.
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT)
        trace("LocalStore: cannot remove " + tmp + ": " + std::strerror(errno));
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool made = fd >= 0;
    bool ok = fd >= 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), path_.c_str()) == 0;
    if (!ok) {
        message_ = "The local store " + path_ + " cannot be written: " + std::strerror(errno);
        trace("LocalStore: " + message_);
        if (made) ::unlink(tmp.c_str());
        return false;
    }
    syncDirectory(fs::path(path_).parent_path());
    ++flushes_;
    return true;
}

}  // namespace platform
