#pragma once

#include "AccountStore.hpp"

#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

namespace vxserver {

// The server's SQLite file: WAL journal, schema version in PRAGMA user_version,
// upgraded step by step on open. Passwords are kept as a libsodium hash of the
// login digest, never the digest itself.
class SqliteStore final : public AccountStore {
public:
    static constexpr int kSchemaVersion = 1;

    // Opens or creates the file; throws std::runtime_error with the reason.
    SqliteStore(const std::string& path, bool fastPasswordHash);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<Account> authenticate(const std::string& name, const std::string& loginDigest) override;
    void markLogin(int accountId, std::int64_t when) override;

    // Operator and test use: makes an account from a login digest; returns its
    // id, or 0 when the name is taken or not allowed.
    int createAccount(const std::string& name, const std::string& loginDigest, AccountRole role);
    int schemaVersion();

private:
    void migrate();
    void exec(const char* sql);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    bool fastHash_;
};

// Text forms of roles, for the command line.
std::optional<AccountRole> roleFromText(const std::string& text);

}  // namespace vxserver
