#include "vx/VX_ManaGenerator.hpp"

void VX_ManaGenerator::resetManaGenerator(bool /*giveLentCardsBack*/) {
    cardsMarkedForDiscard.clear();
    manaGeneratedValue = 0;
    (void)engine_;
}
