/*
 * Reads files into one growing buffer and turns each into a bundle once its stream ends. step()
 * opens the first file, finishCurrent() registers the parsed bundle and opens the next, and
 * failWith() ends the run from any of them. The registry is held by reference, so it must outlive
 * the loader.
 */
#include "platform/resources/BundleLoader.hpp"

#include "platform/core/Trace.hpp"
#include "platform/resources/ResourceRegistry.hpp"

namespace platform {

// A chunk size of 0 becomes 1, since a read of no bytes never meets the end of the file and
// loadAll() would not end.
BundleLoader::BundleLoader(std::vector<std::string> files, ResourceRegistry& registry, std::size_t chunkBytes)
    : files_(std::move(files)), registry_(registry), chunkBytes_(chunkBytes == 0 ? 1 : chunkBytes) {}

std::string BundleLoader::bundleNameOf(const std::string& path) {
    std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    // "a/core.v2.bin" gives "core.v2"; a name whose only dot comes first, such as ".bin", stays
    // whole.
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

void BundleLoader::failWith(std::string why) {
    state_ = State::Failed;
    error_ = std::move(why);
    stream_.close();
    buffer_.clear();
    trace("BUNDLE ERROR: " + error_);
}

bool BundleLoader::openCurrent() {
    stream_ = std::ifstream(files_[current_], std::ios::binary);
    buffer_.clear();
    if (!stream_) {
        failWith("bundle " + bundleNameOf(files_[current_]) + ": cannot open " + files_[current_]);
        return false;
    }
    return true;
}

void BundleLoader::finishCurrent() {
    stream_.close();
    const std::string name = bundleNameOf(files_[current_]);
    BundleParseResult parsed = parseBundle(name, buffer_, files_[current_]);
    buffer_.clear();
    buffer_.shrink_to_fit();
    if (!parsed.ok) {
        failWith(parsed.error);
        return;
    }
    registry_.addBundle(parsed.bundle);
    ++current_;
    if (current_ == files_.size()) {
        state_ = State::Done;
        return;
    }
    openCurrent();
}

std::size_t BundleLoader::step() {
    if (finished()) return 0;
    if (state_ == State::Idle) {
        state_ = State::Loading;
        if (files_.empty()) {
            state_ = State::Done;
            return 0;
        }
        if (!openCurrent()) return 0;
    }
    const std::size_t before = buffer_.size();
    buffer_.resize(before + chunkBytes_);
    stream_.read(buffer_.data() + before, static_cast<std::streamsize>(chunkBytes_));
    const auto got = static_cast<std::size_t>(stream_.gcount());
    buffer_.resize(before + got);
    bytesLoaded_ += got;
    if (stream_.bad()) {
        failWith("bundle " + bundleNameOf(files_[current_]) + ": read error");
        return got;
    }
    // A file of exactly one chunk sets eof only on the next read, so a step can return 0 before
    // finished() holds.
    if (stream_.eof()) finishCurrent();
    return got;
}

void BundleLoader::loadAll() {
    while (!finished()) step();
}

}  // namespace platform
