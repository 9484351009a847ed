#pragma once

// A game server of one connection that speaks the protocol only as far as a test scripts
// it: every message the program sends is handed to the test's answer, which gives the
// payloads to send back (anything at all, hostile ones too) and whether to close then.
#include "core/Frame.hpp"

#include <asio.hpp>
#include <nlohmann/json.hpp>
#include <sys/socket.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fakeserver {

using Json = nlohmann::json;

struct Answer {
    std::vector<std::string> payloads;
    bool close = false;
};

// The frames of the plain replies a program needs to come in as a guest.
inline std::string xtObject(const Json& data) { return Json{{"t", "xt"}, {"form", "object"}, {"data", data}}.dump(); }
inline std::string loginOk(const std::string& name, int userId) {
    return xtObject({{"cmd", "Login"},     {"error", ""},           {"name", name},
                     {"myUserId", userId}, {"vxId", 0},             {"heroesList", Json::array()},
                     {"mapList", Json::array()}, {"mapSlots", 0},   {"newsItems", Json::array()},
                     {"friends", Json::array()}, {"defaultMapList", Json::array()}});
}

class FakeServer {
public:
    using Script = std::function<Answer(const Json& message)>;

    explicit FakeServer(Script script)
        : script_(std::move(script)), acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
        port = acceptor_.local_endpoint().port();
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeServer() {
        bool accepted = false;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            accepted = accepted_;
            if (socket_) ::shutdown(socket_->native_handle(), SHUT_RDWR);
        }
        std::error_code ec;
        if (!accepted) {
            // Nobody came: a connection of our own ends the wait in accept.
            asio::io_context io;
            asio::ip::tcp::socket poke(io);
            poke.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
        }
        thread_.join();
        acceptor_.close(ec);
    }
    std::uint16_t port = 0;

    // Every message the program sent so far.
    std::vector<Json> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void serve() {
        asio::ip::tcp::socket s(io_);
        std::error_code ec;
        acceptor_.accept(s, ec);
        if (ec) return;
        {
            std::lock_guard lock(mutex_);
            accepted_ = true;
            if (stopping_) return;
            socket_ = &s;
        }
        platform::FrameDecoder decoder(platform::kDefaultMaxFrameBytes);
        std::array<char, 16 * 1024> buffer{};
        bool open = true;
        while (open) {
            const std::size_t n = s.read_some(asio::buffer(buffer), ec);
            if (ec) break;
            decoder.feed(buffer.data(), n);
            std::string payload;
            while (open && decoder.next(payload) == platform::FrameDecoder::Status::Frame) {
                const auto message = Json::parse(payload, nullptr, false);
                {
                    std::lock_guard lock(mutex_);
                    received_.push_back(message);
                }
                const Answer answer = script_(message);
                for (const auto& p : answer.payloads) asio::write(s, asio::buffer(platform::encodeFrame(p)), ec);
                if (answer.close) open = false;
            }
        }
        std::lock_guard lock(mutex_);
        socket_ = nullptr;
        s.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        s.close(ec);
    }

    Script script_;
    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Json> received_;
    asio::ip::tcp::socket* socket_ = nullptr;
    bool stopping_ = false;
    bool accepted_ = false;
};

}  // namespace fakeserver
