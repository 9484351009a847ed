#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.hpp"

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

// The 13-slot dice set of the dice display. The art behind each slot (pane, die
// picture, roll and glow clips) belongs to the view; this keeps what each slot shows.
class VX_LargeDiceRoller : public platform::DisplayObjectContainer {
public:
    VX_LargeDiceRoller() : VX_LargeDiceRoller(13, 330, 210) {}

    int numDice() const { return static_cast<int>(dice_.size()); }
    int authoredWidth() const { return authoredWidth_; }
    int authoredHeight() const { return authoredHeight_; }
    // The slot of that number (1 to numDice), or null.
    VX_DieSlot* slot(int number);
    const VX_DieSlot* slot(int number) const;
    // Invisible, stopped at frame 1, number off the die at alpha 0, no glow.
    void resetSlots(const std::vector<int>& numbers);

protected:
    VX_LargeDiceRoller(int numDice, int authoredWidth, int authoredHeight);

private:
    std::vector<VX_DieSlot> dice_;
    int authoredWidth_;
    int authoredHeight_;
};
