/*
 * Handles invitations in the lobby, for the organiser and for the invited player.
 * VX_LobbyInvitationsPart puts one of two panels into the lobby: the organiser's starts or leaves
 * the game through the lobby, the invited player's sends a reply to the server. It also opens the
 * friend prompt for a slot; the slot's number travels in the prompt parameters, and once a friend
 * is chosen the prompt calls that slot back through the lobby.
 */
#include "shell/lobby/VX_LobbyPanels.hpp"

#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "platform/display/Events.hpp"
#include "platform/net/ServerFields.hpp"
#include "shell/VX_Main.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "view/VX_OutsideText.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {

constexpr double kPanelX = 402, kPanelY = 247;
constexpr double kButtonWidth = 180, kButtonHeight = 56;
constexpr int kPromptWidth = 460, kPromptHeight = 260;

std::shared_ptr<VX_TouchButton> panelButton(platform::Sprite& panel, const char* name, const char* label, double x) {
    auto b = multiuser::button(label, x, 60, kButtonWidth, kButtonHeight);
    b->name = name;
    panel.addChild(b);
    return b;
}

// 0 stands both for no hero and for a hero without an id.
std::int64_t heroIdOf(const std::optional<VX_HeroLists::Hero>& hero) {
    return hero && hero->id ? *hero->id : 0;
}

}  // namespace

// The name must match the one VX_LobbyInvitationsPart::invitePlayer passes to showPrompt.
void registerLobbyPrompts() {
    registerPrompt<VX_InvitePlayerPrompt>("VX_InvitePlayerPrompt");
}

// ---- panels ----

VX_Async_GameOptions::VX_Async_GameOptions(VX_GameLobby& lobby) {
    x = kPanelX;
    y = kPanelY;
    addChild(multiuser::label("Invite friends into the open slots, then send the invitation.", 10, 6, 380, 44, 14));
    sendInviteButton = panelButton(*this, "sendInviteButton", "Send Invite", 10);
    cancelButton = panelButton(*this, "cancelButton", "Cancel", 206);
    // Sending the invitation is the lobby's normal start of a game. Both handlers keep a reference
    // to the lobby, so it must outlive the panel.
    sendInviteButton->setOnClick([&lobby] { lobby.startGame(); });
    cancelButton->setOnClick([&lobby] {
        VX_SoundEffects::playSound("s_ui_glb_bttn_cancel");
        lobby.leaveGameRoom();
    });
}

void VX_Async_GameOptions::destruct() {
    // The buttons go first, while the panel that holds them is still intact.
    RM::destruct(sendInviteButton);
    RM::destruct(cancelButton);
    platform::Sprite::destruct();
}

VX_Invite_GameOptions::VX_Invite_GameOptions(VX_GameLobby& lobby) : lobby_(lobby) {
    x = kPanelX;
    y = kPanelY;
    addChild(multiuser::label("You were invited to this game. Choose your party, then answer.", 10, 6, 380, 44, 14));
    acceptButton = panelButton(*this, "acceptButton", "Accept", 10);
    declineButton = panelButton(*this, "declineButton", "Decline", 206);
    acceptButton->setOnClick([this] { answer(true); });
    declineButton->setOnClick([this] { answer(false); });
}

// Builds the reply without touching any state. A refusal carries 0 for the three heroes whatever
// ids are passed in.
nlohmann::json VX_Invite_GameOptions::inviteReply(int gameRecordId, std::int64_t vxId, bool accept,
                                                  std::int64_t mageHeroId, std::int64_t guard1HeroId,
                                                  std::int64_t guard2HeroId) {
    return {{"gId", gameRecordId},
            {"vxId", vxId},
            {"accept", accept ? 1 : 0},
            {"vxHId", accept ? mageHeroId : 0},
            {"g1HId", accept ? guard1HeroId : 0},
            {"g2HId", accept ? guard2HeroId : 0}};
}

// Without a connection nothing happens, not even the sound. The hero ids are filled in only when
// accepting.
void VX_Invite_GameOptions::answer(bool accept) {
    auto* main = VX_Main::VXMain;
    auto* client = multiuser::client();
    if (!main || !client || !client->isConnected()) return;
    std::int64_t mage = 0, guard1 = 0, guard2 = 0;
    // Boxes count from 1, so a lower number means there is no own slot to read.
    if (accept && lobby_.myPlayerBoxNumber >= 1) {
        // The party as the own slot resolves it: "Random" drawn from the own roster.
        auto& own = lobby_.playerBox(lobby_.myPlayerBoxNumber);
        // This call has to come before the three reads, as it settles which heroes the slot holds.
        // When it returns false the ids stay 0.
        if (own.getSelectedHeroes()) {
            mage = heroIdOf(own.mage);
            guard1 = heroIdOf(own.guard1);
            guard2 = heroIdOf(own.guard2);
        }
    }
    VX_SoundEffects::playSound(accept ? "s_ui_glb_bttn_accept" : "s_ui_glb_bttn_cancel");
    client->sendExtensionMessage(VX_GameServerClient::EXTENSION, "GameInviteReply",
                                 inviteReply(main->gameRecordId(), lobby_.ownVxId(), accept, mage, guard1, guard2));
}

void VX_Invite_GameOptions::destruct() {
    RM::destruct(acceptButton);
    RM::destruct(declineButton);
    platform::Sprite::destruct();
}

// ---- the friend invitation prompt ----

VX_InvitePlayerPrompt::VX_InvitePlayerPrompt(const std::string& title, const std::string& message,
                                             const VX_PromptParams& params)
    : VX_Prompt("VX_InvitePlayerPrompt", title, message, params, kPromptWidth, kPromptHeight) {
    friendSelector = std::make_shared<Zeph_TouchComboBox>(300, 40);
    friendSelector->name = "friendSelector";
    // Centres the 300 wide list at x 80, in line with the buttons below, which run from 80 to 380.
    friendSelector->x = (kPromptWidth - 300) / 2.0;
    friendSelector->y = 90;
    okButton = makeButton("OK", 80, 180, 130, 56);
    cancelButton = makeButton("Cancel", 250, 180, 130, 56);
    addChild(friendSelector);
    finishLayout();
}

void VX_InvitePlayerPrompt::setPromptParameters(const VX_PromptParams& params) {
    // Without the parameter the target is -1, and ok() then closes the prompt without inviting.
    populateTarget = static_cast<int>(params.number("populateTarget", -1));
    // Stays disabled until the selection changes.
    okButton->disable();
    // The value -1 marks this entry, and ok() tells it from a friend by that. It is added outside
    // the loop, so it is offered even when there is no friends list.
    friendSelector->addItem(platform::ListItem::make(kAddFriend, -1));
    if (auto* part = multiuser::part(); part && part->friendsList.is_array())
        for (const auto& f : part->friendsList) {
            if (!f.is_object()) continue;
            auto item = platform::ListItem::make(f.value("n", ""), platform::intOf<std::int64_t>(f, "fId", 0));
            // `g` and `s` travel with the entry so that ok() can check them without searching the
            // friends list again.
            item->fields["g"] = platform::intOf(f, "g", 0);
            item->fields["s"] = platform::intOf(f, "s", 0);
            friendSelector->addItem(item);
        }
    friendSelector->addEventListener(platform::EventType::Change, [this](platform::Event&) { okButton->enable(); });
    // A tap on an entry of the open list is the choice itself.
    friendSelector->dropdown()->addEventListener("itemClick", [this](platform::Event&) { ok(); });
    okButton->setOnClick([this] { ok(); });
    cancelButton->setOnClick([] { closePrompt(); });
    // Enter reaches ok() even while the button is disabled, which is why ok() itself checks that
    // something is selected.
    onEnterPress = [this] { ok(); };
}

// Takes the button, the Enter key and a tap in the list. The checks run in order: the add entry, a
// pending friend, a name already in the lobby. Each of them shows another prompt and returns, so
// the slot is filled only when none applies.
void VX_InvitePlayerPrompt::ok() {
    auto* main = VX_Main::VXMain;
    const auto chosen = friendSelector->selectedItem();
    if (!main || !chosen) return;
    const auto id = static_cast<std::int64_t>(chosen->data.number());
    if (id == -1) {
        // The account screen, if there is one, is switched in before the prompt is shown over it.
        if (main->screenNamed("myAccountScreen")) main->switchScreen(main->screenNamed("myAccountScreen"), false);
        main->showPrompt("VX_AddFriendPrompt", "Add Friend");
        return;
    }
    const std::string name = chosen->label;
    // Both conditions must hold: an entry with `s` at -1 but `g` at 0 goes on to the invitation.
    if (chosen->field("s").number() == -1 && chosen->field("g").number() != 0) {
        main->showPrompt("VX_MessagePrompt", "Notice", kPendingFriendMessage);
        return;
    }
    auto lobby = main->gameLobby();
    if (!lobby) return;
    // Players are compared by their exact name, since the lobby's list is one text of names and
    // carries no ids.
    for (const auto& player : splitHumanPlayers(lobby->getHumanPlayersList()))
        if (player == name) {
            main->showPrompt("VX_MessagePrompt", "Notice", "You've already invited " + VX_OutsideText::escape(name) + ".");
            return;
        }
    // The target, the name, the id and the lobby are all in locals before the prompt closes, so
    // the last line reads no member of a prompt that may be gone. Resetting the member keeps a
    // second call from inviting again.
    const int target = populateTarget;
    populateTarget = -1;
    closePrompt();
    // Slots are numbered 1 to 8; other values, such as the -1 of a missing target, invite no one.
    if (target >= 1 && target <= 8) lobby->playerBox(target).invitePlayer(name, id);
}

// An empty text gives an empty list and a trailing comma adds nothing: "A,B," gives A and B. An
// empty name between two commas is kept.
std::vector<std::string> VX_InvitePlayerPrompt::splitHumanPlayers(const std::string& joined) {
    std::vector<std::string> out;
    std::string part;
    for (char ch : joined) {
        if (ch == ',') {
            out.push_back(part);
            part.clear();
        } else {
            part += ch;
        }
    }
    if (!part.empty()) out.push_back(part);
    return out;
}

void VX_InvitePlayerPrompt::destruct() {
    // The list closes itself down before it is destroyed, and the base class comes last because it
    // holds the prompt these parts sit in.
    friendSelector->deconstruct();
    RM::destruct(friendSelector);
    RM::destruct(okButton);
    RM::destruct(cancelButton);
    VX_Prompt::destruct();
}

// ---- the lobby's invitation side ----

VX_LobbyInvitationsPart::~VX_LobbyInvitationsPart() {
    // A panel taken off the display still exists, so both are destroyed here whether shown or not.
    if (asyncOptions) RM::destruct(asyncOptions);
    if (inviteOptions) RM::destruct(inviteOptions);
}

void VX_LobbyInvitationsPart::invitePlayer(VX_PlayerOptionsBox& slot) {
    auto* main = VX_Main::VXMain;
    if (!main) return;
    VX_PromptParams params;
    // Parameter values are text; setPromptParameters turns this one back into a number.
    params.values["populateTarget"] = std::to_string(slot.boxNumber);
    main->showPrompt("VX_InvitePlayerPrompt", "Invite Player", "", params);
}

// Clearing first means that at most one panel is shown, even when the role changes. Each panel is
// created on first use and reused afterwards. Index 0 puts it behind the lobby's other children.
void VX_LobbyInvitationsPart::showPanels(bool organiser) {
    removePanels();
    if (organiser) {
        if (!asyncOptions) asyncOptions = std::make_shared<VX_Async_GameOptions>(lobby_);
        lobby_.addChildAt(asyncOptions, 0);
    } else {
        if (!inviteOptions) inviteOptions = std::make_shared<VX_Invite_GameOptions>(lobby_);
        lobby_.addChildAt(inviteOptions, 0);
    }
}

// Only takes the panels off the display. The objects stay for the next showPanels, and calling
// this with none created does nothing.
void VX_LobbyInvitationsPart::removePanels() {
    if (asyncOptions) RM::removeFromDisplay(asyncOptions.get());
    if (inviteOptions) RM::removeFromDisplay(inviteOptions.get());
}
