#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.hpp"

namespace platform {
class MovieClip;
class TextField;
}  // namespace platform

// What one die slot of a dice set shows: at rest on frame 1, rolling from frame 2, its
// number (text, colour, whether it is on the die and its alpha) and its glow.
struct VX_DieSlot {
    int slot = 0;
    bool visible = false;
    int frame = 1;
    std::string resultText;
    std::uint32_t resultColor = 0xFFFFFF;
    bool resultOnDie = false;
    double resultAlpha = 0;
    bool glowing = false;
};

// The 13-slot dice set of the dice display: the bundle's set clip, whose slots "dice1"
// on stand where the art puts them, over the pane. Each slot keeps what it shows, and
// its clip shows it once `showSlot` is called; without the art (headless, no bundles)
// only the record is kept.
class VX_LargeDiceRoller : public platform::DisplayObjectContainer {
public:
    VX_LargeDiceRoller() : VX_LargeDiceRoller(13, 330, 210, "VX_LargeDiceSet") {}

    int numDice() const { return static_cast<int>(dice_.size()); }
    int authoredWidth() const { return authoredWidth_; }
    int authoredHeight() const { return authoredHeight_; }
    // The slot of that number (1 to numDice), or null.
    VX_DieSlot* slot(int number);
    const VX_DieSlot* slot(int number) const;
    // Invisible, stopped at frame 1, number off the die at alpha 0, no glow.
    void resetSlots(const std::vector<int>& numbers);
    // Puts the record of a slot onto its clip: shown or not, rolling from frame 2 when
    // it starts, its number and colour, its glow.
    void showSlot(int number);
    // The number field on a slot's die (null without the art), for its fade-in.
    std::shared_ptr<platform::TextField> resultField(int number) const;
    // The set's size in pixels: the pane takes it whole, the slots scale with its width.
    // The set is centred on its own origin.
    void setSize(int width, int height);

protected:
    VX_LargeDiceRoller(int numDice, int authoredWidth, int authoredHeight, const char* artName);

private:
    struct SlotArt {
        std::shared_ptr<platform::MovieClip> clip;
        std::shared_ptr<platform::TextField> result;
        std::shared_ptr<platform::MovieClip> glow;
        int shownFrame = 0;
        bool shownGlow = false;
    };
    void makeArt(const char* artName);

    std::vector<VX_DieSlot> dice_;
    std::vector<SlotArt> art_;
    std::shared_ptr<platform::DisplayObject> pane_;
    std::shared_ptr<platform::DisplayObject> diceSet_;
    int authoredWidth_;
    int authoredHeight_;
};
