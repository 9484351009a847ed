#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// What the battle uses of the game-server client. The null client is never
// connected, so nothing is sent and every client counts as single-player.
class VX_ServerApi {
public:
    virtual ~VX_ServerApi() = default;
    virtual bool isConnected() const { return false; }
    virtual std::string myName() const { return ""; }
    virtual int myUserId() const { return 0; }
    virtual bool isSpectator() const { return false; }
    virtual int activeRoomId() const { return -1; }
    // A room public message (in-game chat); the room hands it back to its sender too.
    virtual void sendPublicMessage(const std::string& /*text*/) {}
    // To the others in the room; the server never returns it to its sender.
    virtual void sendCmd(const std::string& /*text*/, int /*recordId*/ = -1) {}
    virtual void sendCmdToGroup(const std::string& /*text*/, const std::vector<int>& /*userIds*/) {}
    virtual void setRoomVariables(const std::vector<std::pair<std::string, std::string>>& /*vars*/,
                                  int /*roomId*/) {}
    virtual void sendExtensionMessage(const std::string& /*extension*/, const std::string& /*name*/,
                                      const nlohmann::json& /*params*/, const std::string& /*format*/) {}
    virtual void sendGameHostVariables() {}
    // True between this host's "Make Game Host" and the server's word on it.
    virtual bool handingOverGameHost() const { return false; }
    virtual void leaveGameRoom() {}
};
