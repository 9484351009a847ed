#pragma once

#include "foundation/RDrawClip.hpp"
#include "platform/net/ServerTypes.hpp"
#include "shell/multiuser/VX_RoomSummary.hpp"

#include <memory>
#include <string>

class VX_ProfilePane;
namespace platform {
class TextField;
}

// A row of the chat lobby's user list: the avatar, the name in bold and, for a member,
// wins, losses and rating. Everything it shows was written by others, so it is escaped.
class VX_UserListItem : public RDrawClip {
public:
    VX_UserListItem(const std::string& name, const platform::ServerVariables& vars);
    std::string nameText() const;
    std::string figuresText() const;
    void destruct() override;

    // The avatar; art only of a known portrait, else the default emblem.
    std::shared_ptr<VX_ProfilePane> profilePane;
    std::shared_ptr<platform::Shape> cellBG;
    std::shared_ptr<platform::TextField> username, figures;

protected:
    std::uint32_t origWidth() const override { return 226; }
    std::uint32_t origHeight() const override { return 52; }
    void handleDraw() override;
};

// A row of the chat lobby's game list: the room's name and, after its first summary,
// players, spectators and the status in its colour.
class VX_RoomListItem : public RDrawClip {
public:
    explicit VX_RoomListItem(const std::string& roomName);
    void showSummary(const RoomSummary& summary, bool ownAccountIsGuest);
    std::string nameText() const;
    std::string figuresText() const;

    std::shared_ptr<platform::Shape> cellBG;
    std::shared_ptr<platform::TextField> roomName, players;

protected:
    std::uint32_t origWidth() const override { return 226; }
    std::uint32_t origHeight() const override { return 52; }
    void handleDraw() override;
};
