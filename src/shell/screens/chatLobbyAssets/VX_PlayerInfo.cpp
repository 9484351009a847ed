/*
 * Shows one user as an avatar with a name and a line of figures beside it. The constructor fixes
 * the geometry from width and height, and setPlayerStats can then be called repeatedly to show
 * another user in the same block.
 */
#include "shell/screens/chatLobbyAssets/VX_PlayerInfo.hpp"

#include "platform/net/ServerFields.hpp"
#include "foundation/RM.hpp"
#include "platform/text/TextField.hpp"
#include "shell/account/VX_Avatar.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "view/VX_ProfilePane.hpp"

namespace {

using platform::varText;

}  // namespace

VX_PlayerInfo::VX_PlayerInfo(double width, double height) {
    mouseEnabled = false;
    mouseChildren = false;
    profilePane = std::make_shared<VX_ProfilePane>();
    profilePane->setSize(height, height);
    profilePane->draw();
    // The avatar is a square of the full height, so the texts begin six pixels after it: the
    // default 260 by 60 leaves them 194 pixels.
    playerName = multiuser::label("", height + 6, 2, width - height - 6, height / 2, 17);
    figures = multiuser::label("", height + 6, height / 2, width - height - 6, height / 2, 14);
    addChild(profilePane);
    addChild(playerName);
    addChild(figures);
}

void VX_PlayerInfo::setPlayerStats(VX_PlayerInfo& info, const platform::UserRecord* user) {
    // Without a user the block keeps what it showed before.
    if (!user) return;
    info.playerName->setText(user->name);
    const std::string account = varText(user->variable("vxId"));
    // Same rule as in the user list: an empty id or "0" is a guest. The figures are emptied as
    // well as hidden, so none of the previous user's remain.
    const bool guest = account.empty() || account == "0";
    info.figures->visible = !guest;
    info.figures->setText(guest ? "" : "W: " + varText(user->variable("wins")) + "  L: " +
                                           varText(user->variable("losses")) + "  R: " +
                                           varText(user->variable("avgRating")));
    info.profilePane->createAvatar(VX_Avatar::safe(varText(user->variable("avatar"))));
    info.profilePane->draw();
}

std::string VX_PlayerInfo::nameText() const { return playerName->text(); }

std::string VX_PlayerInfo::figuresText() const { return figures->visible ? figures->text() : ""; }

void VX_PlayerInfo::destruct() {
    RM::destruct(profilePane);
    RM::dispose(this);
}
