#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/VX_IconContainer.hpp"
#include "platform/display/Shape.hpp"
#include "platform/text/TextField.hpp"
#include "vx/services/VX_ViewPieces.hpp"

// A card counter of the spell deck: an icon and a number that the deck writes.
class VX_CardCounter : public VX_CardCounterPiece {
public:
    explicit VX_CardCounter(const std::string& icon);
    std::shared_ptr<platform::TextField> counter;
    std::shared_ptr<VX_IconContainer> cardIcon;
    // The text and its colour (white after a shuffle, red when the cards do not add up).
    void setCount(const std::string& text, std::uint32_t color) override;
    std::uint32_t countColor() const { return color_; }

private:
    std::uint32_t color_ = 0xFFFFFF;
};

// The number of cards left in the deck.
class VX_InDeck : public VX_CardCounter {
public:
    VX_InDeck() : VX_CardCounter("card_icon") {}
};
