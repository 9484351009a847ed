#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A room or user variable: a JSON scalar (text, number, flag); null means unset.
using ServerValue = nlohmann::json;
using ServerVariables = std::map<std::string, ServerValue>;
// Name and value pairs of a write, in the order given; a null value unsets.
using ServerVariableList = std::vector<std::pair<std::string, ServerValue>>;

struct UserRecord {
    int id = -1;
    std::string name;
    ServerVariables variables;

    // The variable, or null when unset.
    const ServerValue& variable(const std::string& key) const;
};

struct RoomRecord {
    int id = -1;
    std::string name;
    bool isGame = false;
    bool isPrivate = false;  // the room has a password
    bool isTemp = false;
    int maxUsers = 0;
    int maxSpectators = 0;
    int userCount = 0;
    int spectatorCount = 0;
    ServerVariables variables;
    std::vector<UserRecord> users;  // filled for the joined room only

    const ServerValue& variable(const std::string& key) const;
    const UserRecord* user(int userId) const;
    const UserRecord* userByName(const std::string& name) const;
};

// The settings of a room a client creates.
struct RoomSettings {
    std::string name;
    std::string password;
    int maxUsers = 2;
    int maxSpectators = 0;
    bool isGame = true;
    bool isTemp = true;
    ServerVariableList vars;
};

}  // namespace platform
