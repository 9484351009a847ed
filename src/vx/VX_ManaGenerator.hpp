#pragma once

#include <vector>

class VX_Engine;

// The targeting and cost-payment panel of the local player.
class VX_ManaGenerator {
public:
    explicit VX_ManaGenerator(VX_Engine& engine) : engine_(engine) {}
    std::vector<int> cardsMarkedForDiscard;
    unsigned manaGeneratedValue = 0;
    void resetManaGenerator(bool giveLentCardsBack);

private:
    VX_Engine& engine_;
};
