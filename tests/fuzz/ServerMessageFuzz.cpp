// The server's reading of what connections send: the byte stream cut into frames, each
// frame checked and parsed as a session does, then handled by the zone. The frames go to
// two connections in turn, so guests meet in rooms, chat and send commands to each other.
// The zone runs without an account store (guests only), on the fuzzer's thread.
#include "Session.hpp"
#include "Zone.hpp"

#include "core/Frame.hpp"

#include <asio.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

class QuietPeer : public vxserver::Peer {
public:
    void send(std::shared_ptr<const std::string> frame) override { bytes += frame->size(); }
    void close() override { closed = true; }
    std::size_t bytes = 0;
    bool closed = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vxserver::ServerConfig config;
    config.passwordHashStrength = "min";
    asio::io_context io;
    vxserver::Zone zone(config, nullptr, io, nullptr);
    std::shared_ptr<QuietPeer> peers[2] = {std::make_shared<QuietPeer>(), std::make_shared<QuietPeer>()};
    const vxserver::ConnId conns[2] = {zone.addConnection(peers[0], "10.0.0.1"), zone.addConnection(peers[1], "10.0.0.2")};
    platform::FrameDecoder decoder(config.maxFrameBytes);
    decoder.feed(reinterpret_cast<const char*>(data), size);
    std::string payload;
    int turn = 0;
    while (decoder.next(payload) == platform::FrameDecoder::Status::Frame) {
        const int who = turn++ % 2;
        if (peers[who]->closed) continue;
        if (vxserver::jsonNestsDeeperThan(payload, config.maxJsonDepth)) continue;
        const auto message = vxserver::Json::parse(payload, nullptr, false);
        if (message.is_discarded() || !message.is_object()) continue;
        const auto t = message.find("t");
        if (t == message.end() || !t->is_string()) continue;
        zone.handle(conns[who], message);
        io.poll();
    }
    for (auto conn : conns) zone.removeConnection(conn);
    io.poll();
    return 0;
}
