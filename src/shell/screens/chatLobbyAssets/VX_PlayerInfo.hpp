#pragma once

#include "platform/display/Shape.hpp"
#include "platform/net/ServerTypes.hpp"

#include <memory>
#include <string>

class VX_ProfilePane;
namespace platform {
class TextField;
}

// The name block of the chat lobby's header and of the account screen: the avatar, the
// name and, for a member, wins, losses and rating. Takes no pointer input.
class VX_PlayerInfo : public platform::Sprite {
public:
    VX_PlayerInfo(double width = 260, double height = 60);

    // Fills the block and the avatar pane from a user of a room (nothing for none). The
    // avatar names art only when it is a known portrait; the texts are shown as text.
    static void setPlayerStats(VX_PlayerInfo& info, const platform::UserRecord* user);
    std::string nameText() const;
    // "W: 3  L: 1  R: 1016", or "" for a guest.
    std::string figuresText() const;
    void destruct() override;

    std::shared_ptr<VX_ProfilePane> profilePane;
    std::shared_ptr<platform::TextField> playerName, figures;
};
