/*
 * Gives plain TCP and TLS connections one asynchronous interface, so a caller picks the kind once,
 * through a factory, and then handles both alike. The caller runs the handshake first, then reads
 * and writes; each operation reports through its handler. Buffers are passed on without copying
 * their bytes, so the caller keeps these alive until the handler has run.
 */
#include "platform/net/NetStream.hpp"

#include <openssl/ssl.h>

namespace platform {

namespace {

class PlainStream final : public NetStream {
public:
    explicit PlainStream(asio::ip::tcp::socket socket) : socket_(std::move(socket)) {}
    // Completes with whatever has arrived, perhaps a part of a message, so the caller must
    // assemble messages itself.
    void asyncReadSome(asio::mutable_buffer buffer, Handler handler) override {
        socket_.async_read_some(buffer, std::move(handler));
    }
    // Completes after the whole buffer is written or on an error. It may take several socket
    // writes, so a second write must wait for the handler or the bytes could mix.
    void asyncWrite(asio::const_buffer buffer, Handler handler) override {
        asio::async_write(socket_, buffer, std::move(handler));
    }
    void asyncWrite(const std::vector<asio::const_buffer>& buffers, Handler handler) override {
        asio::async_write(socket_, buffers, std::move(handler));
    }
    void asyncHandshake(bool, DoneHandler handler) override {
        // Posted instead of called here, so the handler runs after this call has returned, as it
        // does with a real handshake.
        asio::post(socket_.get_executor(), [handler = std::move(handler)] { handler({}); });
    }
    asio::ip::tcp::socket& socket() override { return socket_; }

private:
    asio::ip::tcp::socket socket_;
};

class TlsStream final : public NetStream {
public:
    TlsStream(asio::ip::tcp::socket socket, asio::ssl::context& context) : stream_(std::move(socket), context) {}
    void asyncReadSome(asio::mutable_buffer buffer, Handler handler) override {
        stream_.async_read_some(buffer, std::move(handler));
    }
    void asyncWrite(asio::const_buffer buffer, Handler handler) override {
        asio::async_write(stream_, buffer, std::move(handler));
    }
    void asyncWrite(const std::vector<asio::const_buffer>& buffers, Handler handler) override {
        asio::async_write(stream_, buffers, std::move(handler));
    }
    void asyncHandshake(bool asServer, DoneHandler handler) override {
        stream_.async_handshake(asServer ? asio::ssl::stream_base::server : asio::ssl::stream_base::client,
                                std::move(handler));
    }
    // The TCP socket beneath the TLS layer, for socket options and closing; data written to it
    // directly would bypass the encryption.
    asio::ip::tcp::socket& socket() override { return stream_.next_layer(); }
    asio::ssl::stream<asio::ip::tcp::socket>& stream() { return stream_; }

private:
    asio::ssl::stream<asio::ip::tcp::socket> stream_;
};

}  // namespace

std::unique_ptr<NetStream> NetStream::plain(asio::ip::tcp::socket socket) {
    return std::make_unique<PlainStream>(std::move(socket));
}

std::unique_ptr<NetStream> NetStream::tls(asio::ip::tcp::socket socket, asio::ssl::context& context) {
    return std::make_unique<TlsStream>(std::move(socket), context);
}

std::unique_ptr<NetStream> NetStream::tlsClient(asio::ip::tcp::socket socket, asio::ssl::context& context,
                                                const std::string& hostName) {
    auto stream = std::make_unique<TlsStream>(std::move(socket), context);
    auto& ssl = stream->stream();
    // Verification has to be set up before the handshake, which then fails when the certificate
    // chain is not accepted or the certificate does not match the host name. The stream is
    // returned with that handshake still to be run.
    ssl.set_verify_mode(asio::ssl::verify_peer);
    ssl.set_verify_callback(asio::ssl::host_name_verification(hostName));
    // Server name indication, so a server with several certificates picks the right one.
    SSL_set_tlsext_host_name(ssl.native_handle(), hostName.c_str());
    return stream;
}

}  // namespace platform
