#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/FlatRecord.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Shape.hpp"
#include "shell/lobby/VX_HeroLists.hpp"

class VX_GameLobby;
class VX_LobbyUsersPanel;
class VX_LobbyPartyBuilder;
class VX_PlayerOptionsEditor;
class VX_ProfilePane;
class Zeph_TouchCheckBox;
namespace platform {
class TextField;
}

// The strip of a party's three portraits: mage, first and second guardian.
class VX_PartyProfiles : public platform::Sprite {
public:
    VX_PartyProfiles();
    void setSize(double width, double height);
    // Art names ("wizard_Profile") of the three panes, in one colour.
    void show(const std::array<std::string, 3>& art, std::uint32_t color);
    void setColor(std::uint32_t color);
    void setDimmed(bool dimmed);
    std::array<std::shared_ptr<VX_ProfilePane>, 3> panes;  // magePane, guard1Pane, guard2Pane
    std::array<std::string, 3> art() const;
    void destruct() override;

private:
    std::shared_ptr<platform::Shape> dim_;
    double width_ = 0, height_ = 0;
};

// One of the lobby's eight player slots: who sits there (a person, a computer player,
// an invited friend, nobody, or nobody allowed), colour, team, start zone, ready box
// and party. Every change travels as "updatePlayerHeroes" or "updatePlayerOptions",
// which the sender applies through the same receiving road as everybody else.
class VX_PlayerOptionsBox : public platform::Sprite {
public:
    static constexpr double kWidth = 396, kHeight = 52;
    static inline const std::vector<std::string> kDefaultActions{"Open", "Computer", "Closed"};
    static inline const std::vector<std::string> kHumanActions{"Make Spectator", "Make Game Host", "Boot", "Ban"};
    static inline const std::vector<std::string> kOfflineActions{"Open", "Computer"};
    static inline const std::vector<std::string> kAsyncActions{"Open", "Computer", "Invite"};

    VX_PlayerOptionsBox(VX_GameLobby& lobby, int boxNumber);
    ~VX_PlayerOptionsBox() override;

    const int boxNumber;
    bool myBox = false;
    bool isBot = false;
    bool isClosed = false;
    bool isInvite = false;
    bool isPopulated() const { return isPopulated_; }
    void setPopulated(bool on);
    std::uint32_t colorSelected() const { return color_; }
    void setColorSelected(std::uint32_t color);
    std::uint32_t teamColorSelected() const { return teamColor_; }
    void setTeamColorSelected(std::uint32_t color);
    int teamIndex() const;
    void setTeamIndex(int index);
    int colorIndex() const;
    int startZoneSelected() const { return startZone_; }
    void setStartZoneSelected(int zone);
    std::vector<std::string> startZonesDP;
    std::vector<std::string> pSlotOptionDP;
    int pSlotOptionIndex = -1;
    void setSlotOptions(const std::vector<std::string>& list);
    VX_HeroLists::Lists heroLists;
    int mageIndex = 0, guard1Index = 0, guard2Index = 0;
    std::optional<VX_HeroLists::Hero> mage, guard1, guard2;
    int userId = -1;
    std::int64_t vxId = 0;
    std::shared_ptr<VX_PlayerOptionsEditor> playerOptionsEditor;

    std::string playerName() const { return name_; }
    void setPlayerName(const std::string& name);
    bool readySelected() const;
    void setReady(bool on);
    bool selectHeroes() const;
    bool selectStartZones() const;
    bool selectTeams() const;

    // ---- operations the lobby runs on every slot by name ----
    void changeStartZoneDP();
    void showPlayerBox();
    void hidePlayerBox();
    void enableSlotOption();
    void disableSlotOption();
    void sendBotData();
    void disableBotControl();
    void clearPlayerBox();
    void uncheckReady();
    void showHeroBoxes();
    void hideHeroBoxes();
    void showHeroBoxesControlled();
    void showTeamBox();
    void hideTeamBox();
    void showStartZoneBox();
    void hideStartZoneBox();

    // ---- commands ----
    void sendPlayerHeroes(int toUserId = -1);
    void sendPlayerOptionsUpdate(int toUserId = -1);
    FlatRecord playerHeroesCommand();
    FlatRecord playerOptionsCommand() const;
    void receivePlayerHeroes(const FlatRecord& command);
    void receivePlayerOptionsUpdate(const FlatRecord& command);

    // ---- occupation and control ----
    void openPlayerBox();
    void closePlayerBox();
    void resetOptions();
    void enableControl();
    void disableControl();
    void makeBot();
    void invitePlayer(const std::string& playerName, std::int64_t vxId);
    // Builds the hero lists from a roster (an empty one: the table for a computer, else the
    // local roster) and takes the remembered positions for the own slot.
    void assignDataProviders(const nlohmann::json& roster);
    // Resolves "Random": the heroes the start command takes. False when a list holds no hero.
    bool getSelectedHeroes();
    void updatePartyProfiles(bool remember = false);
    void updatePartyColor();
    void updateHeroRoster();
    bool checkIfReady() const;
    void checkColorAvailability();
    void checkStartZoneAvailablity();
    // A tap on the slot: its editor over the lobby.
    void openEditor();
    bool opensEditorOnTap() const { return opensEditor_; }

    // What the slot's editor reaches of the lobby.
    bool lobbyLiveRoom() const { return liveRoom(); }
    bool lobbyHostControls() const;
    // Live room: the seat's room variable freed, or set to "Computer" or "Closed".
    void freeSeat();
    void takeSeat(const std::string& value);
    void lobbyInvitePlayer();
    VX_LobbyUsersPanel& lobbyUsersPanel();
    VX_LobbyPartyBuilder& lobbyPartyBuilder();
    void lobbyCloseSlotEditor(VX_PlayerOptionsEditor& editor);

    // The shown parts.
    std::shared_ptr<platform::Shape> cellBG, publicColor, publicTeamColor, teamBorder, startZoneBorder;
    std::shared_ptr<platform::TextField> pName, pTeamLabel, pStartZone, readyLabel;
    std::shared_ptr<Zeph_TouchCheckBox> pReady;
    std::shared_ptr<VX_PartyProfiles> partyProfiles;

    void destruct() override;

private:
    bool liveRoom() const;
    bool isOwnName() const;
    void drawBackground(bool highlighted);
    void sendCommand(const FlatRecord& command, int toUserId);
    void refreshEditor();
    VX_GameLobby& lobby_;
    bool isPopulated_ = false;
    std::uint32_t color_ = 0, teamColor_ = 0;
    int startZone_ = 0;
    std::string name_;
    bool heroBoxes_ = true, teamBox_ = false, startZoneBox_ = false;
    bool opensEditor_ = false;
    bool highlighted_ = false;
    platform::EventListenerId tapListener_ = 0;
};

// The lobby's eight slots, `playerBox1` to `playerBox8`, in two columns.
class VX_PlayerOptionsArea : public platform::Sprite {
public:
    explicit VX_PlayerOptionsArea(VX_GameLobby& lobby);
    std::array<std::shared_ptr<VX_PlayerOptionsBox>, 8> boxes;
    VX_PlayerOptionsBox& box(int boxNumber) { return *boxes[static_cast<std::size_t>(boxNumber - 1)]; }
    void destruct() override;
};
