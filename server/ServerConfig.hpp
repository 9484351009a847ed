#pragma once

#include "core/Frame.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace vxserver {

// Everything the operator can set: a JSON config file first, then command-line flags.
struct ServerConfig {
    std::string address = "0.0.0.0";
    std::uint16_t port = 9339;
    // A SQLite file, or a PostgreSQL address: postgresql://user@host:port/name.
    std::string databasePath = "vexmoor.sqlite";
    // The PostgreSQL password's file (first line), to keep it out of the address and the log.
    std::string databasePasswordFile;
    std::string tlsCertificate;  // PEM chain; TLS is on when this and the key are set
    std::string tlsPrivateKey;

    std::size_t maxFrameBytes = 256 * 1024;
    int idleTimeoutMs = 90'000;  // longer than the client's 30 s keep-alive; only whole messages count
    int loginTimeoutMs = 30'000;  // a connection not logged in by then is closed
    std::size_t maxConnections = 20'000;
    std::size_t maxConnectionsPerAddress = 32;
    int newConnectionsPerAddressPerSecond = 10;
    double messagesPerSecond = 40;  // sustained rate per connection
    double messageBurst = 120;
    int maxDroppedMessages = 200;  // a connection past this many dropped messages is closed
    std::size_t maxQueuedBytesPerConnection = 4 * 1024 * 1024;  // a reader further behind is dropped
    std::size_t maxQueuedBytesTotal = 256 * 1024 * 1024;
    int maxJsonDepth = platform::kMaxJsonDepth;  // the client's limit too
    int chatMessagesPerWindow = 6;
    int chatWindowMs = 5'000;
    std::size_t maxChatLength = 500;
    std::size_t maxCommandLength = 200 * 1024;
    int freeLoginFailures = 3;  // failures per address, and per account, before back-off starts
    int maxLoginBackoffMs = 60'000;
    int maxGameRooms = 5'000;
    int maxSpectatorsPerRoom = 32;
    int protocolErrorsBeforeClose = 10;
    int registrationsPerAddressPerHour = 10;
    int maxPendingSlowRequests = 64;  // password hashes waiting for a worker, in all
    int lobbyMaxUsers = 50'000;
    // Cost of the stored password hash: "interactive" for service, "min" for tests.
    std::string passwordHashStrength = "interactive";
    int workerThreads = 2;
    // Threads that read, parse and write the connections; 0 is one per hardware thread (at most 16).
    int networkThreads = 0;

    bool tlsEnabled() const { return !tlsCertificate.empty() && !tlsPrivateKey.empty(); }

    // Reads the keys present in a JSON object file; returns an error text or nothing.
    std::optional<std::string> loadFile(const std::string& path);
    // Adds the command-line flags that override the file.
    void addFlags(CLI::App& app);
};

}  // namespace vxserver
