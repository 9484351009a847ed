#pragma once

#include <cstdint>
#include <string>

class VX_AbilityContainer;

// The spell card: what it shows of the container it was given (name, text, icon,
// cost and card type). The rules write it; the game view draws it.
class VX_SpellDetailsPane {
public:
    VX_AbilityContainer* cardUser() const { return cardUser_; }
    // Fills the card from the container (null empties it).
    void setCardUser(VX_AbilityContainer* container);
    // Fills the card again from the same container.
    void refresh() { setCardUser(cardUser_); }

    std::string name;
    std::string text;
    std::string icon;
    std::string costText;
    std::uint32_t costColor = 0xFFFFFF;
    std::string cardType;
    int fills = 0;

private:
    VX_AbilityContainer* cardUser_ = nullptr;
};
