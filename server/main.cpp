// vexmoor-server: the game server. Reads an optional JSON config file, then the
// flags; serves until SIGINT or SIGTERM.
#include "Server.hpp"
#include "ServerConfig.hpp"
#include "StoreBridge.hpp"
#include "storage/OpenStorage.hpp"
#include "storage/PostgresStorage.hpp"

#include "platform/net/SHA1.hpp"

#include <CLI/CLI.hpp>

#include <asio.hpp>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>

// Settles the configuration, opens the storage, then takes one of three roads: add a news item,
// create an account, or serve until a signal. The two one-off roads return before the server is
// built, and the news item wins when both are asked for. Bad configuration or account input ends
// with code 2, a failure of the storage, the account or the start with 1, and a flag error with
// the code the flag parser picks.
int main(int argc, char** argv) {
    CLI::App app{"Vexmoor game server"};
    std::string configPath;
    std::string newAccount;
    std::string newRole = "member";
    app.add_option("--config", configPath, "JSON config file; flags override its keys");
    app.add_option("--create-account", newAccount,
                   "Create an account (password read from standard input) and exit");
    app.add_option("--role", newRole, "Role of --create-account: member, moderator or admin");
    std::string newsItem;
    app.add_option("--add-news", newsItem, "Add an item (HTML) to the news of the Login reply and exit");

    vxserver::ServerConfig config;
    config.addFlags(app);
    // The file is read first, then the flags are parsed again over it.
    try {
        // This first pass is needed to learn `configPath`. Loading the file may overwrite what the
        // flags had set, which is why they are applied a second time.
        app.parse(argc, argv);
        if (!configPath.empty()) {
            if (auto error = config.loadFile(configPath)) {
                std::cerr << "vexmoor-server: " << *error << "\n";
                return 2;
            }
            app.parse(argc, argv);
        }
    } catch (const CLI::ParseError& e) {
        // CLI11 reports `--help` as a ParseError too, so `exit` prints either the help or the
        // error and gives the matching code.
        return app.exit(e);
    }

    // Declared in order of dependence: the bridge works on `*storage`, and locals are destroyed in
    // reverse, so the bridge goes before the storage it uses.
    std::unique_ptr<server::storage::Storage> storage;
    std::unique_ptr<vxserver::StoreBridge> store;
    try {
        storage = server::storage::openStorage(config.databasePath, config.databasePasswordFile);
        store = std::make_unique<vxserver::StoreBridge>(*storage, config.passwordHashStrength == "min"
                                                                     ? server::storage::PasswordHasher::minimumCost()
                                                                     : server::storage::PasswordHasher::interactiveCost());
    } catch (const std::exception& e) {
        std::cerr << "vexmoor-server: " << e.what() << "\n";
        return 1;
    }

    // The item is stamped with the present time in whole seconds since the epoch.
    if (!newsItem.empty()) {
        storage->addNewsItem(newsItem, std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count());
        std::cerr << "vexmoor-server: news item added\n";
        return 0;
    }

    if (!newAccount.empty()) {
        const auto role = newRole == "member"      ? std::optional(vxserver::AccountRole::Member)
                          : newRole == "moderator" ? std::optional(vxserver::AccountRole::Moderator)
                          : newRole == "admin"     ? std::optional(vxserver::AccountRole::Administrator)
                                                   : std::nullopt;
        std::string password;
        // An unknown role is seen before standard input is touched, so a mistyped role fails
        // without waiting for a password line.
        if (!role || !std::getline(std::cin, password)) {
            std::cerr << "vexmoor-server: give a role of member, moderator or admin and the password on stdin\n";
            return 2;
        }
        const auto digest = platform::SHA1::getHashedPassword(newAccount, password);
        const auto id = store->createAccount(newAccount, digest, *role);
        if (!id) {
            std::cerr << "vexmoor-server: the name is taken or not allowed\n";
            return 1;
        }
        std::cerr << "vexmoor-server: account " << newAccount << " created with id " << *id << "\n";
        return 0;
    }

    vxserver::Server server(config, store.get());
    // The lambda refers to `store`, which is declared before the server and so outlives it.
    server.setZoneSetup([&](vxserver::Zone& zone) { store->attach(zone); });
    try {
        server.start();
    } catch (const std::exception& e) {
        std::cerr << "vexmoor-server: " << e.what() << "\n";
        return 1;
    }
    std::error_code ec;
    const auto listenAddress = asio::ip::make_address(config.address, ec);
    if (!config.tlsEnabled() && !ec && !listenAddress.is_loopback())
        std::cerr << "vexmoor-server: warning: plain TCP on a non-loopback address; set --tls-cert and --tls-key\n";
    std::cerr << "vexmoor-server: listening on " << config.address << ":" << server.port()
              << (config.tlsEnabled() ? " (TLS)" : "") << ", database " << server::storage::withoutPassword(config.databasePath) << "\n";

    // Signals get a context of their own on the main thread. `run` blocks until the single wait
    // completes and then returns for lack of work, which is what lets `stop` run here as ordinary
    // code instead of inside a handler.
    asio::io_context signals;
    asio::signal_set set(signals, SIGINT, SIGTERM);
    set.async_wait([](const std::error_code&, int signal) {
        std::cerr << "vexmoor-server: signal " << signal << ", stopping\n";
    });
    signals.run();
    server.stop();
    std::cerr << "vexmoor-server: stopped\n";
    return 0;
}
