#pragma once

#include "view/ui/VX_InDeck.hpp"

// The number of cards in play.
class VX_InPlay : public VX_CardCounter {
public:
    VX_InPlay() : VX_CardCounter("mana_icon") {}
};
