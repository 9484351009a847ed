#pragma once

#include "AccountStore.hpp"
#include "Zone.hpp"

#include "requests/StoreRequests.hpp"
#include "storage/PasswordHasher.hpp"
#include "storage/Storage.hpp"

#include <mutex>

namespace vxserver {

// Puts the stored part of the server (accounts, friends, statistics, recorded
// games...) behind the zone: the zone's login and "cmd" channel reach it as an
// AccountStore, and its requests are registered as extension handlers. One
// mutex keeps the store to one thread at a time; password hashing runs outside it.
class StoreBridge final : public AccountStore {
public:
    StoreBridge(server::storage::Storage& storage, server::storage::PasswordHasher::Cost cost,
                server::requests::StoreSettings settings = {});
    // The turn check's kept game goes with the store it came from.
    ~StoreBridge() override;

    // Registers every stored request with the zone.
    void attach(Zone& zone);

    std::optional<Account> authenticate(const std::string& name, const std::string& loginDigest) override;
    void markLogin(int accountId, std::int64_t when) override;
    nlohmann::json loginReplyFields(const Account& account) override;
    nlohmann::json userVariables(const Account& account) override;
    std::string appendGameCommand(int recordId, int accountId, const std::string& command) override;
    bool isAsyncGame(int recordId) override;
    std::string turnRefusal(int recordId, int accountId, const std::string& command) override;
    bool isGamePlayer(int recordId, int accountId) override;
    std::vector<std::string> gamePlayerNames(int recordId) override;

    // Operator and test use: an account from a login digest; nothing when the name is taken.
    std::optional<int> createAccount(const std::string& name, const std::string& loginDigest, AccountRole role);

private:
    void startRegistration(Zone& zone, const server::requests::Caller& caller, const Json& params);
    void startPasswordChange(Zone& zone, const server::requests::Caller& caller, const Json& params);
    void startGameReport(Zone& zone, const server::requests::Caller& caller, const Json& params);

    server::storage::Storage& storage_;
    server::storage::PasswordHasher hasher_;
    server::requests::StoreSettings settings_;
    server::requests::StoreRequests requests_;
    std::mutex mutex_;
};

}  // namespace vxserver
