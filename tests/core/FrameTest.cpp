/*
 * Checks the framing of messages as a four-byte length followed by the payload. Encoded frames are
 * fed to a decoder in chunks of several sizes, and next() is called until it has nothing more to
 * give, so the results must not depend on where the stream was cut. Bad lengths are tested in both
 * modes: by default the decoder stays failed, and with Skip it reports them and goes on.
 */
#include "core/Frame.hpp"

#include <gtest/gtest.h>

using platform::FrameDecoder;

TEST(Frame, HeaderIsBigEndianLength) {
    const auto f = platform::encodeFrame(std::string(258, 'x'));
    // 258 is 0x0102, so the header bytes are 0, 0, 1, 2 and the total is 4 + 258. The expected
    // header needs its explicit length, as the literal begins with zero bytes.
    ASSERT_EQ(f.size(), 262u);
    EXPECT_EQ(f.substr(0, 4), std::string("\0\0\x01\x02", 4));
}

TEST(Frame, FramesSplitAnywhereComeOutWhole) {
    const std::string stream = platform::encodeFrame("{\"t\":\"a\"}") + platform::encodeFrame("{}") +
                               platform::encodeFrame(std::string(70000, 'y'));
    // Chunks of 1 and 3 cut through the headers, 4096 cuts only the long payload, and the last
    // size delivers all three frames at once.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}, stream.size()}) {
        FrameDecoder d;
        std::vector<std::string> out;
        for (std::size_t i = 0; i < stream.size(); i += chunk) {
            d.feed(stream.data() + i, std::min(chunk, stream.size() - i));
            std::string p;
            while (d.next(p) == FrameDecoder::Status::Frame) out.push_back(p);
        }
        ASSERT_EQ(out.size(), 3u) << chunk;
        EXPECT_EQ(out[0], "{\"t\":\"a\"}");
        EXPECT_EQ(out[2].size(), 70000u);
        EXPECT_EQ(d.bufferedBytes(), 0u);
    }
}

TEST(Frame, BadLengthsFailForGood) {
    struct Case {
        std::string bytes;
        FrameDecoder::Status status;
    };
    // 0x0401 is 1025, one byte over the decoder's limit of 1024. The header alone is enough for
    // the verdict.
    for (const auto& c : {Case{std::string("\0\0\0\0", 4), FrameDecoder::Status::Empty},
                          Case{std::string("\0\0\x04\x01", 4), FrameDecoder::Status::TooLarge}}) {
        FrameDecoder d(1024);
        d.feed(c.bytes.data(), c.bytes.size());
        std::string p;
        EXPECT_EQ(d.next(p), c.status);
        EXPECT_TRUE(d.failed());
        const auto good = platform::encodeFrame("x");
        d.feed(good.data(), good.size());
        EXPECT_EQ(d.next(p), c.status);  // nothing after a bad length is trusted
    }
    // The limit is inclusive: a payload of exactly four bytes passes a limit of 4.
    FrameDecoder atLimit(4);
    const auto f = platform::encodeFrame("four");
    atLimit.feed(f.data(), f.size());
    std::string p;
    EXPECT_EQ(atLimit.next(p), FrameDecoder::Status::Frame);
}

TEST(Frame, SkippingDecoderDropsBadFramesAndReadsOn) {
    // An oversized frame, split anywhere, then an empty one, then a good one.
    const std::string stream = platform::encodeFrame(std::string(5000, 'z')) + std::string("\0\0\0\0", 4) +
                               platform::encodeFrame("after");
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, stream.size()}) {
        FrameDecoder d(1024, FrameDecoder::OnBadLength::Skip);
        std::vector<FrameDecoder::Status> seen;
        std::vector<std::string> frames;
        for (std::size_t i = 0; i < stream.size(); i += chunk) {
            d.feed(stream.data() + i, std::min(chunk, stream.size() - i));
            std::string p;
            // Loops until NeedMore rather than while Frame, because a bad length also gives a
            // status and good frames may follow it in the same chunk.
            for (auto s = d.next(p); s != FrameDecoder::Status::NeedMore; s = d.next(p)) {
                seen.push_back(s);
                if (s == FrameDecoder::Status::Frame) frames.push_back(p);
            }
        }
        // Each bad frame is reported once, however many chunks its 5000 bytes were spread over.
        EXPECT_EQ(seen, (std::vector{FrameDecoder::Status::TooLarge, FrameDecoder::Status::Empty,
                                     FrameDecoder::Status::Frame}))
            << chunk;
        EXPECT_EQ(frames, std::vector<std::string>{"after"});
        EXPECT_FALSE(d.failed());
        EXPECT_EQ(d.bufferedBytes(), 0u);
    }
}
