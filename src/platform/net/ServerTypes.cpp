/*
 * Finds variables and users inside room and user records. A found one is returned in place, so
 * changing the record can invalidate it.
 */
#include "platform/net/ServerTypes.hpp"

namespace platform {

namespace {
// One shared null stands for a missing variable, so lookup can return a reference either way.
const ServerValue kUnset;

const ServerValue& lookup(const ServerVariables& vars, const std::string& key) {
    auto it = vars.find(key);
    return it == vars.end() ? kUnset : it->second;
}
}  // namespace

const ServerValue& UserRecord::variable(const std::string& key) const { return lookup(variables, key); }

const ServerValue& RoomRecord::variable(const std::string& key) const { return lookup(variables, key); }

const UserRecord* RoomRecord::user(int userId) const {
    for (const auto& u : users)
        if (u.id == userId) return &u;
    return nullptr;
}

const UserRecord* RoomRecord::userByName(const std::string& name) const {
    for (const auto& u : users)
        if (u.name == name) return &u;
    return nullptr;
}

}  // namespace platform
