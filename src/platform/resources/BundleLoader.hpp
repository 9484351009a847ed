#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/resources/Bundle.hpp"

namespace platform {

class ResourceRegistry;

// Loads bundle files one after another, a chunk per step, so that the frame loop
// keeps running while they arrive. Each finished file is checked and added to the
// registry before the next one starts. The first failure stops the loading.
class BundleLoader {
public:
    static constexpr std::size_t kDefaultChunkBytes = 256 * 1024;

    enum class State { Idle, Loading, Done, Failed };

    // `files` are full paths; a bundle is named after its file name without the extension.
    BundleLoader(std::vector<std::string> files, ResourceRegistry& registry,
                 std::size_t chunkBytes = kDefaultChunkBytes);

    // Reads at most one chunk; returns the bytes read by this step. Starts the loading
    // on the first call. Does nothing once Done or Failed.
    std::size_t step();
    // Steps until done or failed (tools and tests).
    void loadAll();

    State state() const { return state_; }
    bool finished() const { return state_ == State::Done || state_ == State::Failed; }
    const std::string& error() const { return error_; }
    // Bytes read so far over every file.
    std::uint64_t bytesLoaded() const { return bytesLoaded_; }
    // Index of the file being read (the number of files when done).
    std::size_t currentFile() const { return current_; }

    static std::string bundleNameOf(const std::string& path);

private:
    bool openCurrent();
    void finishCurrent();
    void failWith(std::string why);

    std::vector<std::string> files_;
    ResourceRegistry& registry_;
    std::size_t chunkBytes_;
    State state_ = State::Idle;
    std::string error_;
    std::uint64_t bytesLoaded_ = 0;
    std::size_t current_ = 0;
    std::ifstream stream_;
    std::string buffer_;
};

}  // namespace platform
