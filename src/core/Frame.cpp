/*
 * Packs payloads behind a length header and cuts them back out of a byte stream that may arrive in
 * pieces. feed appends to one buffer, and next reads from readPos_ onward, so a caller feeds once
 * and then calls next until it returns NeedMore or the decoder has failed.
 */
#include "core/Frame.hpp"

#include <algorithm>

namespace platform {

std::string encodeFrame(std::string_view payload) {
    const auto size = static_cast<std::uint32_t>(payload.size());
    std::string out;
    out.reserve(kFrameHeaderBytes + payload.size());
    out.push_back(static_cast<char>((size >> 24) & 0xFF));
    out.push_back(static_cast<char>((size >> 16) & 0xFF));
    out.push_back(static_cast<char>((size >> 8) & 0xFF));
    out.push_back(static_cast<char>(size & 0xFF));
    out.append(payload);
    return out;
}

void FrameDecoder::feed(const char* data, std::size_t size) {
    if (failed()) return;
    // Drop consumed bytes before growing, so a long-lived connection keeps a small buffer.
    if (readPos_ > 0 && (readPos_ == buffer_.size() || readPos_ > 64 * 1024)) {
        buffer_.erase(0, readPos_);
        readPos_ = 0;
    }
    // Skipping begins only once the buffer is used up, so these bytes come before the next header.
    // With 250 announced and 40 buffered, 210 remain to drop; a feed of 300 then buffers its last
    // 90.
    if (skipBytes_ > 0) {
        const auto dropped = static_cast<std::size_t>(std::min<std::uint64_t>(skipBytes_, size));
        skipBytes_ -= dropped;
        data += dropped;
        size -= dropped;
    }
    buffer_.append(data, size);
}

FrameDecoder::Status FrameDecoder::next(std::string& payload) {
    if (failed()) return failed_;
    if (bufferedBytes() < kFrameHeaderBytes) return Status::NeedMore;
    const auto* p = reinterpret_cast<const unsigned char*>(buffer_.data() + readPos_);
    const std::uint64_t size = (std::uint64_t{p[0]} << 24) | (std::uint64_t{p[1]} << 16) |
                               (std::uint64_t{p[2]} << 8) | std::uint64_t{p[3]};
    if (size == 0 || size > maxFrameBytes_) {
        const Status bad = size == 0 ? Status::Empty : Status::TooLarge;
        if (onBadLength_ == OnBadLength::Fail) return failed_ = bad;
        // Skip the header and whatever of the payload is here; feed drops the rest.
        readPos_ += kFrameHeaderBytes;
        const std::uint64_t here = std::min<std::uint64_t>(size, bufferedBytes());
        readPos_ += static_cast<std::size_t>(here);
        skipBytes_ = size - here;
        return bad;
    }
    // The header stays unread until the whole payload is here, so the next call parses it again
    // from the same position.
    if (bufferedBytes() < kFrameHeaderBytes + size) return Status::NeedMore;
    payload.assign(buffer_, readPos_ + kFrameHeaderBytes, size);
    readPos_ += kFrameHeaderBytes + size;
    return Status::Frame;
}

}  // namespace platform
