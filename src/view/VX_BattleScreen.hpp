#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Zeph_PinchZoom.hpp"
#include "platform/core/FrameClock.hpp"
#include "view/VX_GameInterface.hpp"
#include "vx/services/VX_ViewServices.hpp"

class VX_Engine;
class VX_PlayerBadge;
class VX_Unit;
class VX_UnitApi;

// The drawn battle screen: the view the engine talks to when a battle is shown. It owns
// the game interface (layout, buttons, views) and the board's pan and zoom, keeps the
// panes showing what the rules hold, plays the sounds, and lays the screen out again
// once a changed stage size has settled.
class VX_BattleScreen : public VX_GameViewApi {
public:
    // Frames a new stage size must stay unchanged before the screen is laid out again.
    static constexpr int kResizeSettleFrames = 40;

    VX_BattleScreen(VX_Engine& engine, std::function<int()> screenDpi);
    ~VX_BattleScreen() override;
    // The drawn screen of a battle, or null (headless, or not made yet): the layers above the
    // view reach it here rather than through the rules' view interface.
    static VX_BattleScreen* of(const VX_Engine* engine);

    VX_GameInterface& gameInterface() { return *gameInterface_; }
    Zeph_PinchZoom* pinchZoom() { return pinchZoom_.get(); }
    // The layout figures and the placed rectangles, as the script driver prints them.
    std::string layoutText() const;
    // Brings every pane up to date with the rules now (also run once a frame).
    void refresh();

    void initScreen() override;
    void destruct() override;
    void showOverlayMessage(const std::string& html) override;
    void receiveChatMessage(const std::string& text, const std::string& type, const std::string& sender) override;
    void setNotificationText(const std::string& html) override;
    void playSound(const std::string& name) override;
    void stopMusic() override;
    void nextTrack() override;
    void setTrackOrder(const std::vector<int>& order) override;
    void setTrackIndex(int index) override;
    int playlistSize() const override;
    void switchView(const std::string& name) override;
    void setPlayerTakingTurn(VX_Player& player, bool animate) override;
    void setUnitCardUser(VX_UnitApi* unit) override;
    void updateUnitCard(VX_UnitApi& unit) override;
    void clearUnitProfiles() override;
    void showSelectionRing(VX_UnitApi& unit, std::uint32_t color, bool mock) override;
    void hideSelectionRing(VX_UnitApi& unit) override;
    void showDrawnRing(VX_Unit& unit, std::uint32_t color);
    void addUnitProfile(VX_UnitApi& unit) override;
    void showUnitProfilePageOf(VX_UnitApi& unit) override;
    void addProfile(int slot, VX_Player& player) override;
    void badgeChanged(VX_Player& player) override;
    void showActionEvent(std::shared_ptr<platform::DisplayObject> actionIcon,
                         std::shared_ptr<platform::DisplayObject> attackerProfile,
                         std::shared_ptr<platform::DisplayObject> targetProfile) override;
    void showEffectCard(VX_StatusEffect* effect) override;
    void spellBarAddCard(VX_DeckCard& card) override;
    void spellBarRemoveCard(VX_DeckCard& card) override;
    void spellBarRemoveAllCards() override;
    void spellBarPoolCards(VX_Player& player) override;
    void spellBarReturnCards(VX_Player& player) override;
    // The badge the players pane shows for a player (null before the battle starts).
    VX_PlayerBadge* badgeOf(const VX_Player& player) const;
    bool chatButtonEnabled() const override;
    bool chatInputShown() const override;
    void clearKeyboardFocus() override;
    void sendChatLine() override;
    void openChatInput(bool teamChat) override;
    bool logButtonEnabled() const override;
    void pressLogButton() override;
    bool lineOfSightButtonEnabled() const override;
    void pressLineOfSightButton() override;
    void lineOfSightToolEnded() override;
    void tapSpellBarCard(VX_DeckCard& card) override;
    bool spellActionsShown() const override;
    bool castButtonEnabled() const override;
    void pressCastButton() override;
    bool discardButtonEnabled() const override;
    void pressDiscardButton() override;
    bool spellCancelEnabled() const override;
    void pressSpellCancel() override;
    bool boardTakesPointer() const override { return true; }
    bool hasEndTurnButton() const override { return true; }
    void pressEndTurnButton() override;
    void setEndTurnButtonEnabled(bool on) override;
    bool hasUserActionsPane() const override { return gameInterface_ != nullptr; }
    void setGameHostIndicator(const std::string& hostName, bool banEnabled) override;
    bool hasZoomController() const override { return pinchZoom_ != nullptr; }
    void setZoomParams(double maxScale, unsigned widthBound, unsigned heightBound) override;
    int maxTouchPoints() const override;

private:
    using ButtonPtr = std::shared_ptr<VX_TouchButton>;
    void onFrame();
    void watchStageSize();
    void refreshTokens();
    void refreshUnitPanes();
    void showUnitActions(VX_Unit* unit);
    void refreshBars();
    void refreshBadges();
    void refreshSpellBar();
    void nameSpellBarButtons();
    void refreshTexts();

    VX_Engine& engine_;
    std::unique_ptr<VX_GameInterface> gameInterface_;
    std::unique_ptr<Zeph_PinchZoom> pinchZoom_;
    platform::FrameClock::ListenerId frameId_ = 0;
    int lastWidth_ = -1, lastHeight_ = -1, stableFrames_ = 0;
    bool relayoutPending_ = false;
    bool destructed_ = false;
    // What the unit actions pane shows, to rebuild it only when that changes.
    const VX_UnitApi* unitPaneUser_ = nullptr;
    std::vector<const platform::DisplayObject*> portraitsShown_;
    std::optional<VX_ResourceBarState> resourceBarShown_;
    // One badge per player, and the rules' record it last showed.
    struct Badge {
        std::shared_ptr<VX_PlayerBadge> badge;
        VX_BadgeState shown;
        bool applied = false;
    };
    std::map<const VX_Player*, Badge> badges_;
    // What the spell bar's dimming was worked out for; it is worked out again when it changes.
    std::string spellStatusKey_;
};
