#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vx/static/VX_SoundEffects.hpp"

namespace platform {
class DisplayObject;
}
class VX_DeckCard;
class VX_Player;
class VX_StatusEffect;
class VX_UnitApi;

// What a player's badge in the players pane shows; the view draws it, the rules
// write it. Headless battles keep it as plain state.
struct VX_BadgeState {
    std::string cardsLeft = "0";
    std::string manaLeft = "0";
    std::string valor = "0";
    bool eliminated = false;
    bool disconnected = false;
    bool asyncDisconnected = false;
    bool dropButtonMade = false;
    bool dropButtonVisible = false;
    bool dropButtonEnabled = false;
    std::string dropTimerText;
    bool dropTimerVisible = false;
    int redraws = 0;
    bool operator==(const VX_BadgeState&) const = default;
};

// The resource bar's texts for the local player and the turn clock.
struct VX_ResourceBarState {
    std::string timeField;
    std::uint32_t timeColor = 0xFFFFFF;
    bool infinityVisible = false;
    bool logoVisible = false;
    int cards = 0;
    int mana = 0;
    int valor = 0;
};

// What the rules engine asks of the battle screen. The null view does nothing, so
// a battle runs with no window.
class VX_GameViewApi {
public:
    virtual ~VX_GameViewApi() = default;
    // The drawn view lays the screen out once its pieces exist (the engine's initGame),
    // and is taken apart with the battle.
    virtual void initScreen() {}
    virtual void destruct() {}
    // The end-turn button: the keyboard presses it, the engine enables it.
    virtual bool hasEndTurnButton() const { return false; }
    virtual void pressEndTurnButton() {}
    virtual void setEndTurnButtonEnabled(bool /*on*/) {}
    // A creature card of a summon spell shown on the unit panes, and the user they showed.
    virtual void showCreatureCard(VX_UnitApi& /*creature*/) {}
    virtual void showOverlayMessage(const std::string& /*html*/) {}
    // A room message that arrives during the battle, for the chat box (which formats it).
    virtual void receiveChatMessage(const std::string& /*text*/, const std::string& /*type*/,
                                    const std::string& /*sender*/) {}
    virtual void setNotificationText(const std::string& /*html*/) {}
    virtual void playSound(const std::string& /*name*/) {}
    virtual void stopMusic() {}
    virtual void nextTrack() {}
    virtual void setTrackOrder(const std::vector<int>& /*order*/) {}
    virtual void setTrackIndex(int /*index*/) {}
    virtual int playlistSize() const { return 2; }
    virtual void addProfile(int /*slot*/, VX_Player& /*player*/) {}
    virtual void setPlayerTakingTurn(VX_Player& /*player*/, bool /*animate*/) {}
    virtual void switchView(const std::string& /*name*/) {}
    virtual void badgeChanged(VX_Player& /*player*/) {}
    virtual void updateLog() {}
    // The unit card and the unit actions pane show a unit (null: none).
    virtual void setUnitCardUser(VX_UnitApi* /*unit*/) {}
    // The own-units pane of the local player: emptied, then one portrait per unit.
    virtual void clearUnitProfiles() {}
    virtual void addUnitProfile(VX_UnitApi& /*unit*/) {}
    // The spell card shows a status effect (null: the card keeps what it shows).
    virtual void showEffectCard(VX_StatusEffect* /*effect*/) {}
    // A unit's numbers changed: the unit card rewrites them when it shows that unit.
    virtual void updateUnitCard(VX_UnitApi& /*unit*/) {}
    // The board's selection ring on a unit, in a colour; `mock` when an enemy is picked.
    virtual void showSelectionRing(VX_UnitApi& /*unit*/, std::uint32_t /*color*/, bool /*mock*/) {}
    virtual void hideSelectionRing(VX_UnitApi& /*unit*/) {}
    // The own-units pane turns to the page that holds the unit's portrait.
    virtual void showUnitProfilePageOf(VX_UnitApi& /*unit*/) {}
    // The event pop-up of an action about to resolve: who acts, with what, on whom (the
    // target may be none). It owns the three pictures and stands for the action's event wait.
    virtual void showActionEvent(std::shared_ptr<platform::DisplayObject> /*actionIcon*/,
                                 std::shared_ptr<platform::DisplayObject> /*attackerProfile*/,
                                 std::shared_ptr<platform::DisplayObject> /*targetProfile*/) {}
    // The spell bar of the local player.
    virtual void spellBarAddCard(VX_DeckCard& /*card*/) {}
    virtual void spellBarRemoveCard(VX_DeckCard& /*card*/) {}
    virtual void spellBarRemoveAllCards() {}
    // The cost panel borrows the local player's hand cards while they pay for an ability.
    virtual void spellBarPoolCards(VX_Player& /*player*/) {}
    virtual void spellBarReturnCards(VX_Player& /*player*/) {}

    // The battle screen's controls as the keyboard presses them; headless, none is enabled.
    virtual bool chatButtonEnabled() const { return false; }
    virtual bool chatInputShown() const { return false; }
    virtual void clearKeyboardFocus() {}
    virtual void sendChatLine() {}
    virtual void openChatInput(bool /*teamChat*/) {}
    virtual bool logButtonEnabled() const { return false; }
    virtual void pressLogButton() {}
    virtual bool lineOfSightButtonEnabled() const { return false; }
    virtual void pressLineOfSightButton() {}
    // The full targeting reset ended the line-of-sight tool: the button goes off, the cards back to the bar.
    virtual void lineOfSightToolEnded() {}
    // The spell bar numbers its buttons "1" to n in bar order (the hand's order).
    virtual std::string spellBarLabel(int handPosition) const { return std::to_string(handPosition + 1); }
    virtual void tapSpellBarCard(VX_DeckCard& /*card*/) {}
    virtual bool spellActionsShown() const { return false; }
    virtual bool castButtonEnabled() const { return false; }
    virtual void pressCastButton() {}
    virtual bool discardButtonEnabled() const { return false; }
    virtual void pressDiscardButton() {}
    virtual bool spellCancelEnabled() const { return false; }
    virtual void pressSpellCancel() {}
    virtual bool boardTakesPointer() const { return true; }
    // The users view: the game-host indicator's name and the ban button.
    virtual bool hasUserActionsPane() const { return false; }
    virtual void setGameHostIndicator(const std::string& /*hostName*/, bool /*banEnabled*/) {}
    // The board's pan and zoom controller; headless there is none.
    virtual bool hasZoomController() const { return false; }
    virtual void setZoomParams(double /*maxScale*/, unsigned /*widthBound*/, unsigned /*heightBound*/) {}
    virtual int maxTouchPoints() const { return 0; }
};

// The event sounds the rules ask the view to play: the sound service's names, so the view
// finds them in the bundles.
namespace vxsounds {
inline constexpr const char* VICTORY = VX_SoundEffects::VICTORY;
inline constexpr const char* DEFEAT = VX_SoundEffects::DEFEAT;
inline constexpr const char* TURN_START = VX_SoundEffects::TURN_START;
inline constexpr const char* TURN_START_ALLY = VX_SoundEffects::TURN_START_ALLY;
inline constexpr const char* TURN_START_ENEMY = VX_SoundEffects::TURN_START_ENEMY;
}  // namespace vxsounds
