#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The wire unit between the game server and its clients: a 4-byte big-endian
// length, then that many bytes of one UTF-8 JSON object.
constexpr std::size_t kFrameHeaderBytes = 4;
constexpr std::size_t kDefaultMaxFrameBytes = 256 * 1024;

// Header plus payload, ready to write.
std::string encodeFrame(std::string_view payload);

// Cuts a byte stream into frames. Bytes arrive in any split; a length of zero or
// above the limit is a framing error after which the stream cannot be trusted,
// unless the decoder skips such frames: then it reports each one once and reads on
// after it, without keeping its bytes.
class FrameDecoder {
public:
    enum class Status { NeedMore, Frame, TooLarge, Empty };
    enum class OnBadLength { Fail, Skip };

    explicit FrameDecoder(std::size_t maxFrameBytes = kDefaultMaxFrameBytes, OnBadLength onBadLength = OnBadLength::Fail)
        : maxFrameBytes_(maxFrameBytes), onBadLength_(onBadLength) {}

    void feed(const char* data, std::size_t size);
    // Takes the next complete frame into `payload`. After TooLarge or Empty a failing
    // decoder stays failed: the caller closes the connection.
    Status next(std::string& payload);
    bool failed() const { return failed_ != Status::NeedMore; }
    std::size_t bufferedBytes() const { return buffer_.size() - readPos_; }
    std::size_t maxFrameBytes() const { return maxFrameBytes_; }

private:
    std::size_t maxFrameBytes_;
    OnBadLength onBadLength_;
    std::uint64_t skipBytes_ = 0;  // payload bytes of an oversized frame still to drop
    std::string buffer_;
    std::size_t readPos_ = 0;
    Status failed_ = Status::NeedMore;
};

}  // namespace platform
