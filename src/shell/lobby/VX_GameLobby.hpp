#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "foundation/FlatRecord.hpp"
#include "shell/MapItem.hpp"
#include "shell/VX_SP_MapList.hpp"
#include "shell/lobby/VX_GameOptions.hpp"
#include "shell/lobby/VX_LobbySeams.hpp"
#include "shell/screens/VX_Room.hpp"

class VX_PlayerOptionsArea;
class VX_PlayerOptionsBox;
class VX_PlayerOptionsEditor;
class VX_SP_GameOptions;
class VX_TouchButton;
class VX_Grid;
class VX_ChatPane;
namespace platform {
class TextField;
class Sprite;
}

// The one screen on which every game but a tutorial mission is set up: the single-player
// quick and custom battles, a live game among the users of a game room, an invitation
// game and a match-making request. Eight player slots, the options summary with the
// host's name, a preview of the map, the room's users and chat; it applies the lobby
// commands, runs the start checks and writes the start command.
class VX_GameLobby : public VX_Room, public VX_GameLobbyApi {
public:
    static inline const std::string kNoticeTitle = "Game Notice";
    static inline const std::string kNotReady = "All players must select \"Ready\" before the game can begin.";
    static inline const std::string kInviteSomeone = "You must invite at least one player.";
    static inline const std::string kUniqueTeams =
        "There must be at least 2 unique teams and 1 team with at least 2 players.";
    static inline const std::string kRankedMembers =
        "At least 2 members must play on opposing teams for this game to be ranked.";
    static inline const std::string kRankedObjective =
        "In order to play a ranked game, the objective must be \"Elimination\".";
    static std::string tooManyPlayersMessage(int maxPlayers);
    static std::string randomTeamsMessage(int teams);
    // A single-player name: no separator and no markup character.
    static bool isAcceptableName(const std::string& name);

    VX_GameLobby();
    ~VX_GameLobby() override;

    // ---- fields ----
    int myPlayerBoxNumber = -1;
    int maxPlayers = 2;
    MapItem selectedMap;
    bool asyncMode = false;
    FlatRecord gameVarObj;
    // The options editor or a slot editor while one is open over the lobby.
    std::shared_ptr<VX_PlayerOptionsEditor> activeSlotEditor;
    bool hostControlsEnabled() const { return hostControls_; }
    static const std::vector<std::string>& sZList();
    VX_SP_MapList spMapList;

    // ---- parts ----
    std::shared_ptr<VX_PlayerOptionsArea> playerOptionsArea;
    VX_PlayerOptionsBox& playerBox(int boxNumber);
    const VX_PlayerOptionsBox& playerBox(int boxNumber) const;
    VX_GameOptions& gameOptionsEditor() { return *gameOptions_; }
    const VX_GameOptions& gameOptionsEditor() const { return *gameOptions_; }
    std::shared_ptr<platform::Sprite> gameOptionsArea;
    std::shared_ptr<platform::TextField> gameOptionsSummary, gameHostLabel, gameHost, optionsLabel;
    std::shared_ptr<VX_Grid> grid;
    std::shared_ptr<VX_SP_GameOptions> spOptions;
    std::shared_ptr<VX_TouchButton> playersButton, usersButton, leaveGameButton, startGameButton;
    std::shared_ptr<VX_ChatPane> lobbyChatPane;
    std::shared_ptr<Zeph_TouchList> userList_lb;

    // ---- the seams other parts fill ----
    void setGameOptionsEditor(std::unique_ptr<VX_GameOptions> editor);
    void setUsersPanel(std::unique_ptr<VX_LobbyUsersPanel> panel);
    void setPartyBuilder(std::unique_ptr<VX_LobbyPartyBuilder> builder);
    void setInvitations(std::unique_ptr<VX_LobbyInvitations> invitations);
    VX_LobbyUsersPanel& usersPanel() { return *usersPanel_; }
    VX_LobbyPartyBuilder& partyBuilder() { return *partyBuilder_; }
    VX_LobbyInvitations& invitations() { return *invitations_; }

    // ---- queries over the slots ----
    std::vector<VX_PlayerOptionsBox*> playerSettingsList() const;
    int numBots() const override;
    int openPlayerSlots() const override;
    std::string getHumanPlayersList() const;
    std::vector<std::uint32_t> getTakenColors(int boxNumber) const;
    std::vector<int> getTakenStartZones(int boxNumber) const;
    bool connected() const;
    // Connected and not an invitation game.
    bool liveRoom() const;
    bool heroesRandomMode() const;
    std::int64_t ownVxId() const;
    // The account's stored maps, and the layout of one fetched from the server kept there.
    std::vector<MapItem> customMaps() const;
    void keepFetchedMap(const MapItem& item);
    // To the others in the room when connected, then applied here like a received one.
    void sendLobbyCommand(const FlatRecord& command);

    // ---- set-up roads ----
    void loadSinglePlayerMaps();
    void generateQuickBattle();
    // The first start-zone and teams entries, a random built-in map of at most four players.
    void setupRandomMatch();
    // A request for a random opponent: the own slot, a computer slot standing for the
    // opponent, and the random match's start command sent as "MatchMake".
    void sendMatchMakeCommand();
    // The own player record of a random match, for joining a waiting match-made game.
    FlatRecord getMatchMakePlayerOptions();
    // An invitation game, as its organiser (who invites friends into the slots) or as an
    // invited player (who answers the invitation).
    void setupCustomAsync(bool organiser = true);
    // The "LoadInvite" reply: the invitation's start command shown in the slots and options.
    void loadGameData(const nlohmann::json& reply);

    // ---- room roads (VX_GameLobbyApi) ----
    void disableGameHostControls() override;
    void enableGameHostControls(bool uncheckReady) override;
    void enableGameHostUserButtons() override;
    void clearPlayerBoxes() override;
    void setMyPlayerBoxNumber(int slot) override { myPlayerBoxNumber = slot; }
    void assignPlayerBox(int boxNumber, const std::string& name) override;
    void sendMyDataToNewUser(int userId) override;
    void setGameHostName(const std::string& name) override;
    std::string gameHostName() const { return hostName_; }
    bool isBot(int slot) const override;
    bool isClosed(int slot) const override;
    std::string botName(int slot) const override;
    void clearPlayerBox(int slot) override;
    void showPlayerBox(int slot) override;
    std::string firstUserName() const override;
    void closeOptionsEditor() override;
    void enableGameOptions();
    void disableGameOptions();
    // Runs that slot operation on slots 1 to 8 in order.
    void playerOptionsFunction(void (VX_PlayerOptionsBox::*operation)());
    void updateHeroRoster();
    void updateSPName(const std::string& name);

    // ---- room screen (VX_Room) ----
    void enterRoom(const std::string& name, int id) override;
    void clearUsersList() override { VX_Room::clearUsersList(); }
    void addUser(const std::string& name, int id, const platform::ServerVariables& vars) override;
    void removeUser(int id) override;
    void sortUsers() override { VX_Room::sortUsers(); }
    void updateUserVars(const platform::UserRecord& user) override;

    // ---- lobby commands ----
    void receivePlayerHeroes(FlatRecord& command);
    void receivePlayerOptionsUpdate(FlatRecord& command);
    void receiveGameOptionsUpdate(FlatRecord& command);
    void receiveMapUpdate(FlatRecord& command);
    void loadMapList(const std::vector<MapItem>& maps);
    void receiveLoadMapExtResponse(const nlohmann::json& reply);
    void setStartZoneColors();
    void showMapPreview(const MapItem& item);

    // ---- start and leave ----
    // The first start check that fails, as its "Game Notice" text; "" when all pass.
    std::string startCheckFailure() const;
    struct StartCheckSlot {
        bool populated = false, ready = false;
        int teamIndex = 0;
        std::int64_t vxId = 0;
    };
    static std::string startChecks(const std::vector<StartCheckSlot>& slots, const VX_GameSetup::GameOptionChoices& options,
                                   int maxPlayers, bool connected, bool asyncMode);
    void startGame();
    FlatRecord createGameVars();
    void sendStartGameCommand(FlatRecord record);
    void fireUpGameWithRecordID(int id);
    void leaveGameRoom();
    // The "CreateGameRecord" reply: its id starts the battle.
    void receiveGameRecord(const nlohmann::json& reply);

    // ---- views ----
    void showPlayersView();
    void showUsersView();
    void optionsAreaTapped();
    void openSlotEditor(const std::shared_ptr<VX_PlayerOptionsEditor>& editor);
    void closeSlotEditor(VX_PlayerOptionsEditor& editor);

    void transitionIn(bool animate = true) override;
    void transitionOut(bool animate = true) override;
    void destruct() override;

private:
    void layOut();
    void updateUsersButton();
    bool hostControls_ = false;
    platform::EventListenerId enterListener_ = 0;
    std::string hostName_;
    std::unique_ptr<VX_GameOptions> gameOptions_;
    std::unique_ptr<VX_LobbyUsersPanel> usersPanel_;
    std::unique_ptr<VX_LobbyPartyBuilder> partyBuilder_;
    std::unique_ptr<VX_LobbyInvitations> invitations_;
    std::vector<std::string> chatLines_;
};
