#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One connection's byte stream, plain TCP or TLS over TCP, so that the framing
// and the sessions above it are written once.
class NetStream {
public:
    using Handler = std::function<void(const std::error_code&, std::size_t)>;
    using DoneHandler = std::function<void(const std::error_code&)>;

    virtual ~NetStream() = default;
    virtual void asyncReadSome(asio::mutable_buffer buffer, Handler handler) = 0;
    virtual void asyncWrite(asio::const_buffer buffer, Handler handler) = 0;
    // Writes several buffers in one go (one system call where the stream allows).
    virtual void asyncWrite(const std::vector<asio::const_buffer>& buffers, Handler handler) = 0;
    // TLS handshake; the plain stream completes at once.
    virtual void asyncHandshake(bool asServer, DoneHandler handler) = 0;
    virtual asio::ip::tcp::socket& socket() = 0;
    void close() {
        std::error_code ignored;
        socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket().close(ignored);
    }

    static std::unique_ptr<NetStream> plain(asio::ip::tcp::socket socket);
    static std::unique_ptr<NetStream> tls(asio::ip::tcp::socket socket, asio::ssl::context& context);
    // A client-side TLS stream that checks the server's certificate against `hostName`.
    static std::unique_ptr<NetStream> tlsClient(asio::ip::tcp::socket socket, asio::ssl::context& context,
                                                const std::string& hostName);
};

}  // namespace platform
