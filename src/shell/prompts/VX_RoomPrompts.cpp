/*
 * Builds three modal forms: one joins a game room, one creates a room and one sends a private
 * message. Each constructor lays out its fields and buttons and ends with finishLayout;
 * setPromptParameters later resets the texts and gives OK and Enter the same action. That action
 * copies what it needs out of the form, closes the prompt and only then calls the multiuser
 * client. Each destruct ends the form's own controls first and the base last.
 */
#include "shell/prompts/VX_RoomPrompts.hpp"

#include "platform/net/ServerFields.hpp"
#include "foundation/RM.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchCheckBox.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "platform/display/Events.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_Main.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "view/VX_OutsideText.hpp"

namespace {

constexpr int kPaneWidth = 500;
constexpr int kPaneHeight = 300;
constexpr double kButtonWidth = 115, kButtonHeight = 60, kButtonTop = 220;

using platform::toInt;

// Items are added in order, so an item's index is its number minus `from`. With an initial value
// of 2, a box from 2 to 8 selects index 0 and a box from 0 to 8 selects index 2. `initial` must
// lie between `from` and `to`, or the index points outside the list.
std::shared_ptr<Zeph_TouchComboBox> numberBox(int from, int to, int initial, double x, double y) {
    auto box = std::make_shared<Zeph_TouchComboBox>();
    for (int n = from; n <= to; ++n) box->addItem(platform::ListItem::make(std::to_string(n), n));
    box->setSelectedIndex(initial - from);
    box->setSize(90, 40);
    box->x = x;
    box->y = y;
    return box;
}

}  // namespace

// Has to run before VX_Prompt::create is asked for one of these names. Each string repeats the
// class name that the constructor hands to VX_Prompt, so className() matches the name used for
// lookup.
void registerRoomPrompts() {
    registerPrompt<VX_JoinGamePrompt>("VX_JoinGamePrompt");
    registerPrompt<VX_NewGamePrompt>("VX_NewGamePrompt");
    registerPrompt<VX_SendPrivateMessagePrompt>("VX_SendPrivateMessagePrompt");
}

// ---- join ----

VX_JoinGamePrompt::VX_JoinGamePrompt(const std::string& title, const std::string& message,
                                     const VX_PromptParams& params)
    : VX_Prompt("VX_JoinGamePrompt", title, message, params, kPaneWidth, kPaneHeight) {
    player = std::make_shared<Zeph_TouchCheckBox>();
    player->x = 60;
    player->y = 160;
    spectator = std::make_shared<Zeph_TouchCheckBox>();
    spectator->x = 260;
    spectator->y = 160;
    playerLabel = multiuser::label("Player", 105, 166, 140, 30);
    spectatorLabel = multiuser::label("Spectator", 305, 166, 140, 30);
    password = promptField(125, 110, 250);
    password->setDisplayAsPassword(true);
    for (auto part : std::vector<std::shared_ptr<platform::DisplayObject>>{player, spectator, playerLabel,
                                                                           spectatorLabel, password})
        addChild(part);
    okButton = makeButton("OK", 120, kButtonTop, kButtonWidth, kButtonHeight);
    cancelButton = makeButton("Cancel", 265, kButtonTop, kButtonWidth, kButtonHeight);
    finishLayout();
}

void VX_JoinGamePrompt::setPromptParameters(const VX_PromptParams& params) {
    roomToJoin = toInt(params.text("roomToJoin"), -1);
    const std::string joinAs = params.text("joinAs");
    // A joinAs of "player" or "spectator" fixes the role and hides the boxes with their labels.
    // Any other text, or none, leaves the choice to the user.
    const bool fixed = joinAs == "player" || joinAs == "spectator";
    for (auto part : std::vector<std::shared_ptr<platform::DisplayObject>>{player, spectator, playerLabel,
                                                                           spectatorLabel})
        part->visible = !fixed;
    // The boxes carry the role even while hidden, because joinGame reads it from the spectator
    // box. "spectator" sets them to false and true; "player" or a free choice sets them to true
    // and false.
    player->setSelected(!fixed || joinAs == "player");
    spectator->setSelected(joinAs == "spectator");
    // The two boxes are one choice: the box tapped is the one ticked.
    auto only = [this](const std::shared_ptr<Zeph_TouchCheckBox>& ticked) {
        // Both boxes are set on every change, so tapping the ticked one ticks it again and the
        // pair never ends up with neither. The handler captures this and a shared_ptr to a box, so
        // destruct has to remove it.
        return [this, ticked](platform::Event&) {
            player->setSelected(ticked == player);
            spectator->setSelected(ticked == spectator);
        };
    };
    listeners_.push_back(player->addEventListener(platform::EventType::Change, only(player)));
    listeners_.push_back(spectator->addEventListener(platform::EventType::Change, only(spectator)));
    // Only the exact text "true" shows the password field. The field is cleared either way, so a
    // room without a password is joined with an empty one.
    password->visible = params.text("password") == "true";
    password->setText("");
    if (password->visible) password->setFocus();
    okButton->setOnClick([this] { joinGame(); });
    cancelButton->setOnClick([] { closePrompt(); });
    onEnterPress = [this] { joinGame(); };
}

// No member is read after closePrompt, since closing may tear down the prompt and its fields;
// hence the local copies of role, password and room.
void VX_JoinGamePrompt::joinGame() {
    const bool asSpectator = spectator->selected();
    const std::string typed = password->text();
    const int room = roomToJoin;
    closePrompt();
    // Without a client the prompt has still closed, and no join request goes out.
    if (auto* c = multiuser::client()) c->joinRoom(room, typed, asSpectator);
}

void VX_JoinGamePrompt::destruct() {
    // The list does not record which box an id came from, so each id is removed from both.
    for (auto id : listeners_) {
        player->removeEventListener(id);
        spectator->removeEventListener(id);
    }
    listeners_.clear();
    player->deconstruct();
    spectator->deconstruct();
    RM::destruct(password);
    RM::destruct(okButton);
    RM::destruct(cancelButton);
    VX_Prompt::destruct();
}

// ---- new game ----

VX_NewGamePrompt::VX_NewGamePrompt(const std::string& title, const std::string& message,
                                   const VX_PromptParams& params)
    : VX_Prompt("VX_NewGamePrompt", title, message, params, kPaneWidth, kPaneHeight) {
    addChild(multiuser::label("Game name", 30, 36, 140, 30));
    addChild(multiuser::label("Password", 30, 86, 140, 30));
    addChild(multiuser::label("Players", 30, 146, 90, 30));
    addChild(multiuser::label("Spectators", 250, 146, 110, 30));
    gameRoomName = promptField(170, 30, 290);
    gameRoomPassword = promptField(170, 80, 290);
    // A game needs at least two players but may have no spectators, hence the different lower ends
    // of the two boxes.
    maxPlayers = numberBox(2, 8, 2, 130, 140);
    maxSpectators = numberBox(0, 8, 2, 370, 140);
    // Fits between the number boxes, which end at 140 + 40 = 180, and the buttons at 220: the
    // notice covers 184 to 214. It stays hidden until createGame finds the name empty.
    nameMissing = multiuser::label("<p align='center'><font color='#FF8080'>" + kNameMissing + "</font></p>", 30,
                                   184, 440, 30);
    nameMissing->visible = false;
    for (auto part : std::vector<std::shared_ptr<platform::DisplayObject>>{gameRoomName, gameRoomPassword,
                                                                           maxPlayers, maxSpectators, nameMissing})
        addChild(part);
    okButton = makeButton("OK", 120, kButtonTop, kButtonWidth, kButtonHeight);
    cancelButton = makeButton("Cancel", 265, kButtonTop, kButtonWidth, kButtonHeight);
    finishLayout();
}

// The parameters are ignored. Only the texts and the notice are reset here; the number boxes keep
// the selection made in the constructor.
void VX_NewGamePrompt::setPromptParameters(const VX_PromptParams&) {
    gameRoomName->setText("");
    gameRoomPassword->setText("");
    nameMissing->visible = false;
    gameRoomName->setFocus();
    okButton->setOnClick([this] { createGame(); });
    cancelButton->setOnClick([] { closePrompt(); });
    onEnterPress = [this] { createGame(); };
}

void VX_NewGamePrompt::createGame() {
    // The name is the one required entry; an empty password goes through as it is.
    if (gameRoomName->text().empty()) {
        // The prompt stays for the name; the player is told why nothing happened.
        nameMissing->visible = true;
        gameRoomName->setFocus();
        return;
    }
    auto* p = multiuser::part();
    platform::RoomSettings room;
    room.name = gameRoomName->text();
    room.password = gameRoomPassword->text();
    // The fallbacks, 2 and 0, are the lowest entries of their boxes.
    room.maxUsers = toInt(maxPlayers->value(), 2);
    room.maxSpectators = toInt(maxSpectators->value(), 0);
    room.isGame = true;
    room.isTemp = true;
    // When there is no multiuser part, both versions go out as empty strings, so the room
    // variables keep the same three keys.
    const std::string version = p ? p->appVersion() : "";
    const std::string minVersion = p ? p->minCompatibleVersion() : "";
    room.vars = {{"gameStatus", 0}, {"clientVersion", version}, {"minVersion", minVersion}};
    // The settings are complete by now, because the fields must not be read once the prompt is
    // closed.
    closePrompt();
    if (auto* c = multiuser::client()) c->createRoom(room);
}

void VX_NewGamePrompt::destruct() {
    maxPlayers->deconstruct();
    maxSpectators->deconstruct();
    RM::destruct(gameRoomName);
    RM::destruct(gameRoomPassword);
    RM::destruct(okButton);
    RM::destruct(cancelButton);
    VX_Prompt::destruct();
}

// ---- private message ----

VX_SendPrivateMessagePrompt::VX_SendPrivateMessagePrompt(const std::string& title, const std::string& message,
                                                         const VX_PromptParams& params)
    : VX_Prompt("VX_SendPrivateMessagePrompt", title, message, params, kPaneWidth, kPaneHeight) {
    messageToSend = promptField(40, 130, 420);
    addChild(messageToSend);
    okButton = makeButton("OK", 120, kButtonTop, kButtonWidth, kButtonHeight);
    cancelButton = makeButton("Cancel", 265, kButtonTop, kButtonWidth, kButtonHeight);
    finishLayout();
}

void VX_SendPrivateMessagePrompt::setPromptParameters(const VX_PromptParams& params) {
    recipient = toInt(params.text("recipient"), -1);
    messageToSend->setText("");
    messageToSend->setFocus();
    okButton->setOnClick([this] { send(); });
    cancelButton->setOnClick([] { closePrompt(); });
    onEnterPress = [this] { send(); };
}

void VX_SendPrivateMessagePrompt::send() {
    const std::string text = messageToSend->text();
    // With nothing typed the prompt stays open and, unlike createGame, shows no notice.
    if (text.empty()) return;
    // Copied for the same reason as the text: the member may be gone after closePrompt.
    const int to = recipient;
    closePrompt();
    // The test for empty text ran on what was typed, so the filter's result is sent whatever its
    // length.
    if (auto* c = multiuser::client()) c->sendPrivateMessage(VX_OutsideText::filterMessage(text), to);
}

void VX_SendPrivateMessagePrompt::destruct() {
    RM::destruct(messageToSend);
    RM::destruct(okButton);
    RM::destruct(cancelButton);
    VX_Prompt::destruct();
}
