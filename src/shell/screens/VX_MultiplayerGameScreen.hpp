#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/lobby/VX_PartyBuilder.hpp"
#include "shell/screens/VX_Screen.hpp"

class VX_TouchButton;
class VX_MultiplayerGameOptions;
namespace platform {
class TextField;
class DisplayObject;
}

// The hub for a new multiplayer game: the player's party (chosen in the party builder,
// remembered for every game the player then sets up) and three ways to play: a random
// opponent found by the server, a live game in a new game room, and a game with invited
// friends.
class VX_MultiplayerGameScreen : public VX_Screen, public VX_PartyBuilderHost {
public:
    static constexpr std::uint32_t kPortraitColor = 0xFF8000;
    static inline const std::string kJiveSound = "s_ui_ig_rampage_order";
    static constexpr double kJiveDistance = 80;
    static constexpr int kJiveOut = 5;
    static constexpr int kJiveBack = 25;

    VX_MultiplayerGameScreen();
    ~VX_MultiplayerGameScreen() override;

    std::shared_ptr<VX_TouchButton> lobbyButton;
    std::shared_ptr<platform::TextField> screenHeader;
    std::shared_ptr<VX_MultiplayerGameOptions> multiplayerOptions;
    // The builder while it is open over the hub.
    std::shared_ptr<VX_PartyBuilder> partyBuilder;
    // The running press animations of the picture buttons.
    std::vector<AnimateProcessPtr> animations;

    int mageIndex = 0, guard1Index = 0, guard2Index = 0;

    // ---- the party builder's host ----
    const std::vector<Hero>& magesDP() const override { return magesDP_; }
    const std::vector<Hero>& guardiansDP() const override { return guardiansDP_; }
    Party partyIndexes() const override { return {mageIndex, guard1Index, guard2Index}; }
    void setPartyIndexes(const Party& party) override;
    void updatePartyProfiles(bool remember = false) override;
    void updateHeroRoster() override;

    // Builds both lists from the roster and takes the remembered party; an index past the
    // end of its rebuilt list falls back to "Random".
    void assignDataProviders();
    void chooseHeroes();
    // The press animation, then the action; the hub takes no input meanwhile.
    void jiveIt(const std::shared_ptr<platform::DisplayObject>& button, std::function<void()> action);
    // The three actions after the animation.
    void findRandomOpponent();
    void createLiveGame();
    void inviteFriends();

    void transitionIn(bool animate = true) override;
    void resizeScreen() override;
    void destruct() override;

private:
    void wirePress(const std::shared_ptr<platform::DisplayObject>& button, void (VX_MultiplayerGameScreen::*action)());
    std::vector<Hero> magesDP_, guardiansDP_;
    std::vector<std::pair<std::weak_ptr<platform::DisplayObject>, platform::EventListenerId>> pressListeners_;

protected:
    double slideDistance() const override;
};
