#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vxserver {

enum class AccountRole { Member, Moderator, Administrator };

struct Account {
    int id = 0;  // the account id clients know as vxId; 0 is never a member
    std::string name;  // spelled as registered
    AccountRole role = AccountRole::Member;
    std::int64_t lastLogin = 0;  // seconds since the epoch, 0 before the first login
};

// What the handlers need of stored accounts. The handlers see only this
// interface, so the storage behind it can grow without touching them.
class AccountStore {
public:
    virtual ~AccountStore() = default;
    // The account whose name matches case-insensitively, when the login digest
    // matches what is stored. May be slow (password hashing): called off the
    // network thread, so implementations must be thread-safe.
    virtual std::optional<Account> authenticate(const std::string& name, const std::string& loginDigest) = 0;
    // Records a successful login.
    virtual void markLogin(int accountId, std::int64_t when) = 0;
    // Extra fields of the "Login" reply (roster, maps, friends...); empty here.
    virtual nlohmann::json loginReplyFields(const Account&) { return nlohmann::json::object(); }
    // Server-owned user variables of a logged-in member (ratings, wins...).
    virtual nlohmann::json userVariables(const Account&) { return nlohmann::json::object(); }
    // Appends a command, or a "<c>" list of them, to a recorded game's command list; the
    // refusal a player reads, or empty when kept.
    virtual std::string appendGameCommand(int recordId, int /*accountId*/, const std::string& /*command*/) {
        return "The command was not kept in game #" + std::to_string(recordId) + ".";
    }
    // True when that recorded game is an asynchronous one, whose turns the server checks.
    virtual bool isAsyncGame(int /*recordId*/) { return false; }
    // Why the rules refuse what a player sent for an asynchronous game now (not its turn, not its
    // seat); empty when it may be kept. Plays the game again: slow, called on a worker.
    virtual std::string turnRefusal(int /*recordId*/, int /*accountId*/, const std::string& /*command*/) {
        return {};
    }
    // True when the member plays that recorded game.
    virtual bool isGamePlayer(int /*recordId*/, int /*accountId*/) { return false; }
    // The players' names of a recorded game, in the order of its start command; empty when
    // there is no such game.
    virtual std::vector<std::string> gamePlayerNames(int /*recordId*/) { return {}; }
};

}  // namespace vxserver
