/*
 * Fills the server's settings from a JSON file and from command-line flags. Both write straight
 * into the same ServerConfig fields, so whichever runs last wins: load the file first, then parse
 * the flags. A setting named in neither keeps the default from its declaration. File problems come
 * back as text for the caller to show rather than as exceptions.
 */
#include "ServerConfig.hpp"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <fstream>

namespace vxserver {

namespace {

// An absent key leaves the field as it was. A value of the wrong type, null included, makes get()
// throw, which loadFile turns into its error text.
template <typename T>
void take(const nlohmann::json& j, const char* key, T& field) {
    if (j.contains(key)) field = j.at(key).get<T>();
}

}  // namespace

std::optional<std::string> ServerConfig::loadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return "cannot open config file " + path;
    try {
        // Malformed JSON throws here and is reported with the parser's own message.
        const auto j = nlohmann::json::parse(in);
        if (!j.is_object()) return "config file " + path + " is not a JSON object";
        // Fields are set one by one, so an error part-way leaves the earlier ones changed: with a
        // good "port" and a text for "maxFrameBytes", the new port stays although an error is
        // returned. Keys not listed here are ignored without a message, so a new setting needs its
        // own line.
        take(j, "address", address);
        take(j, "port", port);
        take(j, "databasePath", databasePath);
        take(j, "databasePasswordFile", databasePasswordFile);
        // TLS needs both this and tlsPrivateKey; with one alone tlsEnabled() is false and the
        // server starts without TLS.
        take(j, "tlsCertificate", tlsCertificate);
        take(j, "tlsPrivateKey", tlsPrivateKey);
        take(j, "maxFrameBytes", maxFrameBytes);
        take(j, "idleTimeoutMs", idleTimeoutMs);
        take(j, "loginTimeoutMs", loginTimeoutMs);
        take(j, "newConnectionsPerAddressPerSecond", newConnectionsPerAddressPerSecond);
        take(j, "maxQueuedBytesPerConnection", maxQueuedBytesPerConnection);
        take(j, "maxQueuedBytesTotal", maxQueuedBytesTotal);
        take(j, "maxJsonDepth", maxJsonDepth);
        take(j, "registrationsPerAddressPerHour", registrationsPerAddressPerHour);
        take(j, "maxPendingSlowRequests", maxPendingSlowRequests);
        take(j, "maxConnections", maxConnections);
        take(j, "maxConnectionsPerAddress", maxConnectionsPerAddress);
        // The rate and the burst may be fractions: 0.5 a second refills one message every two
        // seconds.
        take(j, "messagesPerSecond", messagesPerSecond);
        take(j, "messageBurst", messageBurst);
        take(j, "maxDroppedMessages", maxDroppedMessages);
        take(j, "chatMessagesPerWindow", chatMessagesPerWindow);
        take(j, "chatWindowMs", chatWindowMs);
        take(j, "maxChatLength", maxChatLength);
        take(j, "maxCommandLength", maxCommandLength);
        take(j, "freeLoginFailures", freeLoginFailures);
        take(j, "maxLoginBackoffMs", maxLoginBackoffMs);
        take(j, "maxGameRooms", maxGameRooms);
        take(j, "maxSpectatorsPerRoom", maxSpectatorsPerRoom);
        take(j, "protocolErrorsBeforeClose", protocolErrorsBeforeClose);
        take(j, "lobbyMaxUsers", lobbyMaxUsers);
        take(j, "passwordHashStrength", passwordHashStrength);
        take(j, "workerThreads", workerThreads);
        take(j, "networkThreads", networkThreads);
    } catch (const std::exception& e) {
        return "config file " + path + ": " + e.what();
    }
    return std::nullopt;
}

// CLI11 keeps references to the fields and writes them when the app parses, so this object must
// stay in place until then; a copy made earlier misses the flags. A flag not given leaves its
// field alone, which preserves the file's value. Settings without a flag here, such as the chat
// limits, come from the file.
void ServerConfig::addFlags(CLI::App& app) {
    app.add_option("--address", address, "Address to listen on");
    app.add_option("--port", port, "TCP port");
    // Flag names do not always follow the file's keys: this one is "databasePath" there.
    app.add_option("--database", databasePath,
                   "SQLite database file (created when missing), or postgresql://user@host:port/name");
    app.add_option("--database-password-file", databasePasswordFile,
                   "File whose first line is the PostgreSQL password (else the address, PGPASSWORD or ~/.pgpass)");
    app.add_option("--tls-cert", tlsCertificate, "PEM certificate chain; with --tls-key turns TLS on");
    app.add_option("--tls-key", tlsPrivateKey, "PEM private key");
    app.add_option("--max-frame-bytes", maxFrameBytes, "Largest message accepted");
    app.add_option("--idle-timeout-ms", idleTimeoutMs, "Close connections silent for this long");
    app.add_option("--max-connections", maxConnections, "Connections at once");
    app.add_option("--max-connections-per-address", maxConnectionsPerAddress, "Connections from one address");
    app.add_option("--messages-per-second", messagesPerSecond, "Sustained messages per connection");
    app.add_option("--max-game-rooms", maxGameRooms, "Game rooms at once");
    // Values above 64 are accepted here but cut to 64 when the server starts.
    app.add_option("--network-threads", networkThreads,
                   "Threads for the connections; 0 is one per hardware thread, at most 16");
}

}  // namespace vxserver
