#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "platform/display/DisplayObject.hpp"
#include "vx/VX_LargeDiceRoller.hpp"
#include "vx/VX_SmallDiceRoller.hpp"

// The one source of dice of a battle, and the display of a roll between two portraits.
// Drawing and showing never meet: callers count hits themselves and only wait
// diceDelay frames before applying the outcome.
class VX_DiceRoller : public platform::DisplayObjectContainer {
public:
    static constexpr int AUTHORED_WIDTH = 300;
    static constexpr int AUTHORED_HEIGHT = 200;
    static constexpr int SMALL_SET_MAX_RESULTS = 6;
    static constexpr int FADE_FRAMES = 5;
    static constexpr int SOUND_DELAY_FRAMES = 10;
    static constexpr int DIE_START_INTERVAL = 2;
    static constexpr int RESULT_SHOW_DELAY = 21;
    static constexpr const char* ROLL_SOUND = "diceRollSound";

    VX_DiceRoller();

    unsigned minRollResult = 1;
    unsigned maxRollResult = 20;
    unsigned minFixedRollResult = 1;
    unsigned maxFixedRollResult = 20;
    unsigned numFixedDice = 0;

    // Exactly count rolls: the first numFixedDice from the fixed range, the rest 1 to 20.
    std::vector<int> generateDiceResults(int count) const;

    // Shows the results unchanged and returns at once; the roller owns both portraits.
    // Without naturalTwentyHits (attacks that hit on a fixed number) a natural 20 glows
    // only when it reaches the number, so only the dice that hit glow.
    void rollDice(const std::vector<int>& results, int targetDefense = 99, int precisionBonus = 0,
                  std::shared_ptr<platform::DisplayObject> leftProfile = nullptr,
                  std::shared_ptr<platform::DisplayObject> rightProfile = nullptr, bool naturalTwentyHits = true);
    // Frames from the last rollDice until the roller has left the display.
    int diceDelay() const { return diceDelay_; }
    // 50 + 10 n for up to 6 results, 80 + 10 n from 7 on.
    static int diceDelayFor(int numResults);

    void setItemSize(int width, int height);
    void setSize(int width, int height);
    void draw();

    // What the display shows now.
    const VX_LargeDiceRoller* selectedSet() const { return selected_.get(); }
    const VX_LargeDiceRoller& smallSet() const { return *small_; }
    const VX_LargeDiceRoller& largeSet() const { return *large_; }
    // The slot that shows result i, for the results that have a slot.
    const std::vector<int>& shownSlots() const { return shownSlots_; }
    const std::vector<int>& results() const { return results_; }
    const platform::DisplayObjectContainer& scaler() const { return *scaler_; }
    const std::shared_ptr<platform::DisplayObject>& leftProfile() const { return leftProfile_; }
    const std::shared_ptr<platform::DisplayObject>& rightProfile() const { return rightProfile_; }

    void destruct() override;

private:
    void showDiceRoller();
    void rollTheDice();
    void startDie(int index);
    void glowHits();
    void hideDiceRoller();
    void removeThis();
    void resetDice();
    void layoutProfiles();
    void track(const AnimateProcessPtr& process);

    std::shared_ptr<VX_SmallDiceRoller> small_;
    std::shared_ptr<VX_LargeDiceRoller> large_;
    std::shared_ptr<VX_LargeDiceRoller> selected_;
    std::vector<int> currentSlots_;
    std::shared_ptr<platform::DisplayObjectContainer> scaler_;
    std::shared_ptr<platform::DisplayObject> leftProfile_;
    std::shared_ptr<platform::DisplayObject> rightProfile_;
    std::vector<AnimateProcessPtr> processes_;
    std::vector<int> results_;
    std::vector<int> shownSlots_;
    int targetDefense_ = 99;
    int precisionBonus_ = 0;
    bool naturalTwentyHits_ = true;
    int diceDelay_ = 0;
    int width_ = AUTHORED_WIDTH;
    int height_ = AUTHORED_HEIGHT;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
};
